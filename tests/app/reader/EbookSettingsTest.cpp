// The reader's preferences in a user-defaults file of their own: fallbacks, clamping, and the
// fonts and colours the cases stand for.
#include "Quorvel/features/reader/EbookSettings.h"

#include "platform/defaults/UserDefaults.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class EbookSettingsTest : public ::testing::Test {
protected:
    platform::UserDefaults &store() { return m_store; }
    // Sets one key and loads everything. Keys set by earlier calls in the same test remain, so the
    // settings returned may carry more than the value just passed.
    EbookSettings loaded(const QString &key, const QVariant &value)
    {
        m_store.set(key, value);
        return EbookSettings::load(m_store);
    }

    // Must stay above m_store: the store's path is built from the folder, and on destruction the
    // store goes before the folder is removed.
    QTemporaryDir m_folder;
    platform::UserDefaults m_store{m_folder.filePath(QStringLiteral("defaults.json"))};
};

} // namespace

TEST_F(EbookSettingsTest, NothingStoredGivesTheDefaults)
{
    const EbookSettings settings = EbookSettings::load(store());
    EXPECT_EQ(settings, EbookSettings{});
    // The comparison above would still hold if a default were changed, so each value is pinned by
    // itself from here on.
    EXPECT_EQ(settings.fontSize, 18);
    EXPECT_EQ(settings.fontFamily, EbookFontFamily::system);
    EXPECT_EQ(settings.lineSpacing, EbookLineSpacing::normal);
    EXPECT_EQ(settings.margin, EbookMargin::medium);
    EXPECT_EQ(settings.theme, EbookTheme::white);
    EXPECT_EQ(settings.pageMode, EbookPageMode::slide);
    EXPECT_EQ(settings.columns, EbookColumns::double_);
    EXPECT_EQ(settings.chineseVariant, czk::ChineseVariant::original);
    EXPECT_EQ(settings.brightness, 100);
}

TEST_F(EbookSettingsTest, StoredNumbersAreClampedOnLoad)
{
    // Each row expects both numbers, so the one that is not stored is seen to keep its default.
    // Text is read as a number where possible, "22.5" giving 22.5; a word like "big" ends at the
    // lower limit 14, not at the default 18.
    struct Row {
        const char *key;
        QVariant stored;
        double fontSize;
        double brightness;
    };
    // The store keeps no dates; a value with no number reading (data, a word) stands for one.
    const Row rows[] = {
        {"ebook.fontSize", 40.0, 30, 100},
        {"ebook.fontSize", 10, 14, 100},
        {"ebook.fontSize", QByteArray("2024-01-01"), 14, 100},
        {"ebook.fontSize", QStringLiteral("22.5"), 22.5, 100},
        {"ebook.fontSize", QStringLiteral("big"), 14, 100},
        {"ebook.brightness", 20.0, 18, 50},
        {"ebook.brightness", 75, 18, 75},
    };
    for (const auto &row : rows) {
        // The store lives across the rows. Left in place, the size "big" would still give 14 in
        // the brightness rows, which expect 18.
        store().remove(QStringLiteral("ebook.fontSize"));
        store().remove(QStringLiteral("ebook.brightness"));
        const auto settings = loaded(QString::fromLatin1(row.key), row.stored);
        EXPECT_EQ(settings.fontSize, row.fontSize) << row.key << " " << row.stored.toString().toStdString();
        EXPECT_EQ(settings.brightness, row.brightness) << row.key;
    }
}

TEST_F(EbookSettingsTest, StoredNamesMatchExactlyAndEachKeyFallsBackAlone)
{
    EXPECT_EQ(loaded(QStringLiteral("ebook.theme"), QStringLiteral("Dark")).theme, EbookTheme::white);
    EXPECT_EQ(loaded(QStringLiteral("ebook.theme"), QStringLiteral("dark")).theme, EbookTheme::dark);
    // A number where a name belongs counts as no match and gives the default.
    EXPECT_EQ(loaded(QStringLiteral("ebook.margin"), 1).margin, EbookMargin::medium);
    const auto settings = loaded(QStringLiteral("ebook.chineseVariant"), QStringLiteral("traditional"));
    EXPECT_EQ(settings.chineseVariant, czk::ChineseVariant::traditional);
    // Still dark from the call two checks earlier, while the margin, stored as 1, falls back: one
    // unreadable key doesn't spoil its neighbours.
    EXPECT_EQ(settings.theme, EbookTheme::dark);
    EXPECT_EQ(settings.margin, EbookMargin::medium);
}

TEST_F(EbookSettingsTest, SaveWritesEveryFieldUnclamped)
{
    // Every field differs from its default, so a field that save or load skipped would show. The
    // size 13 lies below the lower limit of 14 on purpose.
    EbookSettings settings{13, EbookFontFamily::kaiti, EbookLineSpacing::relaxed, EbookMargin::large, EbookTheme::sepia,
                           EbookPageMode::scroll, EbookColumns::single, czk::ChineseVariant::simplified, 60};
    settings.save(store());
    EXPECT_EQ(store().doubleValue(QStringLiteral("ebook.fontSize")), 13);
    EXPECT_EQ(store().string(QStringLiteral("ebook.columns")), QStringLiteral("single"));
    // One key per field; a field added to the settings changes this count.
    EXPECT_EQ(store().storedKeys().size(), 9);

    // Through the file: a fresh store reads what was written, the size clamped to 14.
    store().flush();
    // A second store on the same file while the first is still open, so it sees what the flush put
    // on disk and nothing held in memory.
    platform::UserDefaults reopened(m_folder.filePath(QStringLiteral("defaults.json")));
    auto expected = settings;
    expected.fontSize = 14;
    EXPECT_EQ(EbookSettings::load(reopened), expected);
    auto brighter = expected;
    // Equality has to take brightness into account, even though it has no part in the layout.
    brighter.brightness = 61;
    EXPECT_NE(brighter, expected);
}

TEST_F(EbookSettingsTest, CasesStandForTheirValues)
{
    EXPECT_EQ(ebookSettingFromRaw<EbookColumns>(QStringLiteral("double")), EbookColumns::double_);
    EXPECT_EQ(ebookSettingFromRaw<EbookPageMode>(QStringLiteral("Flip")), std::nullopt);
    // Every family's raw name must lead back to the same case, or a saved choice would be lost on
    // the next load.
    for (auto family : kAllEbookFontFamilies)
        EXPECT_EQ(ebookSettingFromRaw<EbookFontFamily>(toRaw(family)), family);
    EXPECT_EQ(lineHeightMultiple(EbookLineSpacing::compact), 1.5);
    EXPECT_EQ(lineHeightMultiple(EbookLineSpacing::relaxed), 2.2);
    EXPECT_EQ(horizontalMargin(EbookMargin::small), 52);
    EXPECT_EQ(horizontalMargin(EbookMargin::large), 124);
    EXPECT_EQ(paperColor(EbookTheme::dark), QColor(26, 26, 46));
    EXPECT_EQ(textColor(EbookTheme::dark), QColor(200, 200, 208));
    EXPECT_EQ(textColor(EbookTheme::white), QColor(26, 39, 52));
    EXPECT_EQ(swatchBorderColor(EbookTheme::warm), QColor(232, 213, 163));
    EXPECT_EQ(paperColor(EbookTheme::sepia).alpha(), 255);
    EXPECT_EQ(label(EbookTheme::warm), QStringLiteral("护眼"));
}

TEST_F(EbookSettingsTest, FontsFollowTheirFallbackOrder)
{
    // Makes the test for whether a font is installed, so the outcome doesn't hang on the machine's
    // own fonts. The list is captured by value because the argument is gone by the time the
    // returned function runs.
    const auto only = [](QStringList names) { return [names](const QString &name) { return names.contains(name); }; };
    // Both names are on offer, and STSong wins by its place in the order.
    EXPECT_EQ(ebookFont(EbookFontFamily::songti, 18, only({"STSong", "Noto Serif CJK SC"})).family(), QStringLiteral("STSong"));
    EXPECT_EQ(ebookFont(EbookFontFamily::kaiti, 18, only({"AR PL UKai CN"})).family(), QStringLiteral("AR PL UKai CN"));
    // With none of its fonts at hand, heiti is imitated by bold type; fangsong below merely
    // becomes the system font. The size is kept in both cases.
    const QFont heiti = ebookFont(EbookFontFamily::heiti, 20, only({}));
    EXPECT_TRUE(heiti.bold());
    EXPECT_EQ(heiti.pointSizeF(), 20);
    const QFont fangsong = ebookFont(EbookFontFamily::fangsong, 20, only({}));
    EXPECT_FALSE(fangsong.bold());
    EXPECT_EQ(fangsong.family(), ebookFont(EbookFontFamily::system, 20).family());
    EXPECT_EQ(ebookFont(EbookFontFamily::system, 20, only({"Heiti SC"})).pointSizeF(), 20);
}
