// The application's text lookup across language choices, over string tables written for the
// test: the source language answers its keys, a chosen language its tables, and a language
// without tables (or no choice yet) the system's preferred languages.
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::LanguageForwardingBundle;

namespace {

// Writes fresh string tables into a temporary directory for each test and points the bundle at
// them. The bundle is used through static calls, so its state would outlive a test; reset() runs
// on both sides to keep a language choice from leaking into the next one.
class LanguageForwardingBundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LanguageForwardingBundle::reset();
        write(QStringLiteral("en"), R"({"下一步": "Next", "设置": "Settings"})");
        write(QStringLiteral("zh-Hant"), R"({"下一步": "下一步", "设置": "設定"})");
        // This table only rewords one source text. It has no entry for "设置", which is therefore
        // answered by the key itself.
        write(QStringLiteral("zh-Hans"), R"({"键盘快捷键（⌘ + /）": "键盘快捷键（Ctrl + /）"})");
        // No table exists for German, so without a choice the lookup ends at the source language.
        LanguageForwardingBundle::configure(m_root.path(), QStringList{QStringLiteral("de-DE")});
    }
    void TearDown() override { LanguageForwardingBundle::reset(); }

    // Returns void because ASSERT_TRUE needs that. The file is closed, and so flushed, when it
    // goes out of scope, before configure() is called.
    void write(const QString &language, const QByteArray &json)
    {
        QDir(m_root.path()).mkpath(language);
        QFile file(m_root.filePath(language + QStringLiteral("/Localizable.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    static QString lookup(const QString &key, const QString &value = {})
    {
        return LanguageForwardingBundle::localizedString(key, value);
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(LanguageForwardingBundleTest, TheSourceLanguageAnswersTheKeyOrTheDefaultEvenWhereATableTranslatesIt)
{
    LanguageForwardingBundle::setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(lookup(QStringLiteral("设置")), QStringLiteral("设置"));
    // In the source language a non-empty default beats the key; an empty one, as on the next line,
    // counts as none.
    EXPECT_EQ(lookup(QStringLiteral("设置"), QStringLiteral("设置…")), QStringLiteral("设置…"));
    EXPECT_EQ(lookup(QStringLiteral("设置"), QString()), QStringLiteral("设置"));
    // This desktop's own wording of a source text.
    EXPECT_EQ(lookup(QStringLiteral("键盘快捷键（⌘ + /）")), QStringLiteral("键盘快捷键（Ctrl + /）"));

    LanguageForwardingBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(lookup(QStringLiteral("设置")), QStringLiteral("Settings"));
    // In a translated language the order is table, then default, then key. This key is in no
    // table, so the default answers, and without one the key does.
    EXPECT_EQ(lookup(QStringLiteral("没有译文"), QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_EQ(lookup(QStringLiteral("没有译文")), QStringLiteral("没有译文"));
    EXPECT_EQ(LanguageForwardingBundle::effectiveLanguage(), QStringLiteral("en"));

    // Going back must drop the English texts again.
    LanguageForwardingBundle::setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(lookup(QStringLiteral("设置")), QStringLiteral("设置"));
    EXPECT_EQ(LanguageForwardingBundle::effectiveLanguage(), QStringLiteral("zh-Hans"));
}

TEST_F(LanguageForwardingBundleTest, ALanguageWithoutTablesAndNoChoiceFollowTheSystemsLanguages)
{
    struct Case {
        QStringList system;
        const char *expected; // the text of "设置"
    };
    // The first system language that can be served decides. French is skipped and en-GB falls to
    // the "en" table; zh-TW and zh-Hant-HK both reach "zh-Hant"; zh-CN is served by the source
    // language, so en-US after it is not used. With no match or an empty list the source text
    // remains.
    const Case cases[] = {
        {{QStringLiteral("de-DE")}, "设置"},
        {{QStringLiteral("fr-FR"), QStringLiteral("en-GB")}, "Settings"},
        {{QStringLiteral("zh-TW")}, "設定"},
        {{QStringLiteral("zh-Hant-HK")}, "設定"},
        {{QStringLiteral("zh-CN"), QStringLiteral("en-US")}, "设置"},
        {{}, "设置"},
    };
    for (const Case &c : cases) {
        LanguageForwardingBundle::configure(m_root.path(), c.system);
        EXPECT_EQ(lookup(QStringLiteral("设置")), QString::fromUtf8(c.expected)) << "no choice; " << c.system.join(',').toStdString();
        // There is no "fr" table, so this choice must give the same text as no choice.
        LanguageForwardingBundle::setLanguage(QStringLiteral("fr"));
        EXPECT_EQ(lookup(QStringLiteral("设置")), QString::fromUtf8(c.expected)) << "fr; " << c.system.join(',').toStdString();
        // Drops the "fr" choice, so the next row starts without one.
        LanguageForwardingBundle::reset();
    }
}

TEST_F(LanguageForwardingBundleTest, HandlersRunAfterTheLookupSwitchedAndTheKitsBundleIsLeftAlone)
{
    // Set to something other than "en", so a switch that leaked into the kit's bundle would show
    // below.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("zh-Hans"));
    QStringList seen;
    // The handler does a lookup itself: run before the switch, it would record "en 下一步" instead of
    // "en Next".
    LanguageForwardingBundle::addHandler([&](const QString &code) { seen << code + QLatin1Char(' ') + lookup(QStringLiteral("下一步")); });
    LanguageForwardingBundle::setLanguage(QStringLiteral("en"));
    // Choosing the current language again still runs the handlers, hence two equal entries.
    LanguageForwardingBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("en Next"), QStringLiteral("en Next")}));
    EXPECT_EQ(czk::AppLanguageBundle::currentLanguage(), QStringLiteral("zh-Hans"));
    EXPECT_EQ(LanguageForwardingBundle::language(), QStringLiteral("en"));
}
