/*
 * Checks how a proposed file name is judged and how the verdict is put into words. check() takes a
 * name and the names already in the folder and gives one problem or none; messageFor() turns such
 * a verdict into text, empty when the name is acceptable. The wording depends on a language
 * setting shared by the whole process, so the bundle has to be configured and a language set
 * before messages are compared.
 */
#include "CoreZarnKit/files/FileNameRule.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::FileNameProblem;
using czk::FileNameRule;

TEST(FileNameRule, RefusesWhatTheServiceRefuses)
{
    const QSet<QString> taken{QStringLiteral("file2497.txt"), QStringLiteral("照片🌸2026")};
    // 255 user-perceived characters pass however many code units they take; the 256th fails.
    const QString flowers255 = QString(QStringLiteral("🌸")).repeated(255);
    struct Case {
        QString name;
        std::optional<FileNameProblem> problem;
    };
    // A name of blanks only counts as empty. The two taken names match the set exactly, including
    // the one outside plain ASCII.
    const Case cases[] = {
        {QStringLiteral("file2498.txt"), std::nullopt},
        {QStringLiteral("  "), FileNameProblem::empty},
        {QStringLiteral("doc/2500.txt"), FileNameProblem::forbiddenCharacter},
        {QStringLiteral("a\\b"), FileNameProblem::forbiddenCharacter},
        {QStringLiteral("what?"), FileNameProblem::forbiddenCharacter},
        {QStringLiteral("\"q\""), FileNameProblem::forbiddenCharacter},
        {QStringLiteral("a|b<c>"), FileNameProblem::forbiddenCharacter},
        {flowers255, std::nullopt},
        {flowers255 + QStringLiteral("x"), FileNameProblem::tooLong},
        {QString(260, QLatin1Char('a')), FileNameProblem::tooLong},
        {QStringLiteral("file2497.txt"), FileNameProblem::taken},
        {QStringLiteral("照片🌸2026"), FileNameProblem::taken},
        // Names compare exactly, as the service's folder does.
        {QStringLiteral("File2497.txt"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileNameRule::check(c.name, taken), c.problem) << c.name.toStdString();
}

TEST(FileNameRule, SaysWhyInTheInterfaceLanguage)
{
    // Declared before the defaults, so the folder is removed only after the object that uses a
    // file in it is gone.
    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), &defaults);
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(FileNameRule::messageFor(QStringLiteral("doc/2500.txt")),
              QStringLiteral("A name cannot contain these characters: \\ / : * ? \" < > |"));
    EXPECT_EQ(FileNameRule::messageFor(QString(260, QLatin1Char('a'))),
              QStringLiteral("A name cannot be longer than 255 characters"));
    EXPECT_EQ(FileNameRule::messageFor(QStringLiteral("a"), {QStringLiteral("a")}), QStringLiteral("This name already exists"));
    // An acceptable name gives an empty string, so callers can test the message itself.
    EXPECT_EQ(FileNameRule::messageFor(QStringLiteral("b"), {QStringLiteral("a")}), QString());
    czk::AppLanguageBundle::setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(FileNameRule::messageFor(QStringLiteral("a"), {QStringLiteral("a")}), QStringLiteral("該名稱已存在"));
    // The defaults object is local while the bundle's state is static, so the bundle is taken off
    // it before it is destroyed.
    czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), nullptr);
}
