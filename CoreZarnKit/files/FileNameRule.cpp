/*
 * Tests a typed name against the naming rules and turns the first failed one into a localized
 * text; messageFor() joins both steps and gives an empty string for an acceptable name.
 */
#include "CoreZarnKit/files/FileNameRule.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"

namespace czk {

std::optional<FileNameProblem> FileNameRule::check(const QString &name, const QSet<QString> &taken)
{
    // Trimming serves this test alone: " a " passes it, and the later tests see the name with its
    // spaces.
    if (name.trimmed().isEmpty())
        return FileNameProblem::empty;
    for (const QChar c : name)
        if (kForbiddenCharacters.contains(c))
            return FileNameProblem::forbiddenCharacter;
    // 255 user-perceived characters pass and 256 fail; a name of 300 with a colon is reported as
    // forbiddenCharacter, since that test runs first.
    if (graphemeCount(name) > kMostCharacters)
        return FileNameProblem::tooLong;
    if (taken.contains(name))
        return FileNameProblem::taken;
    return std::nullopt;
}

QString FileNameRule::message(FileNameProblem problem)
{
    switch (problem) {
    case FileNameProblem::empty:
        return AppLanguageBundle::localized(QStringLiteral("名称不能为空"));
    case FileNameProblem::forbiddenCharacter:
        // The service's own words for the same refusal.
        return AppLanguageBundle::localized(QStringLiteral("名称不能包含以下字符：\\ / : * ? \" < > |"));
    case FileNameProblem::tooLong:
        return AppLanguageBundle::localizedFormat(QStringLiteral("名称不能超过 %lld 个字符"), kMostCharacters);
    case FileNameProblem::taken:
        return AppLanguageBundle::localized(QStringLiteral("该名称已存在"));
    }
    return {};
}

QString FileNameRule::messageFor(const QString &name, const QSet<QString> &taken)
{
    const std::optional<FileNameProblem> problem = check(name, taken);
    return problem ? message(*problem) : QString();
}

} // namespace czk
