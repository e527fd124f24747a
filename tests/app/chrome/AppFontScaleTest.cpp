/*
 * Checks how a stored text-size level becomes a font size and how that size reaches QML text. The
 * first tests open a defaults store in a temporary folder, seed it, build an AppFontScale on it
 * and compare its level, its change counter and what the store then holds. The later ones load
 * small scenes in a ScreenHarness, switch level, language or text, and read back the resolved
 * font. Sizes are rounded to half pixels, and the font families depend on both the interface
 * language and the text itself.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/FontScaled.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::AppFontScale;
using quorvel::FontScaled;
using quorvel::test::ScreenHarness;

namespace {

// Used both to seed the store and to inspect it, so it has to be the key that AppFontScale reads.
const QString kKey = QStringLiteral("appFontScale");

class AppFontScaleTest : public ::testing::Test {
protected:
    // An invalid QVariant, the default argument, leaves the key absent, which differs from storing
    // a value. Calls within one test use the same path, so a seeded value replaces whatever an
    // earlier store left there.
    std::unique_ptr<platform::UserDefaults> defaults(const QVariant &stored = {})
    {
        auto store = std::make_unique<platform::UserDefaults>(folder.filePath(QStringLiteral("defaults.json")));
        if (stored.isValid())
            store->set(kKey, stored);
        return store;
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(AppFontScaleTest, AMissingLevelIsStoredAsOne)
{
    auto store = defaults();
    AppFontScale scale(*store);
    EXPECT_EQ(scale.level(), 1);
    // Writing the default is not counted as a change: the counter stays 0 although the store now
    // holds 1.
    EXPECT_EQ(scale.version(), 0);
    EXPECT_EQ(store->object(kKey), QVariant(qint64(1)));
}

TEST_F(AppFontScaleTest, StoredLevelsAreClampedButNotRewritten)
{
    // The valid range is 0 to 4, so 7 reads as 4 and -3 as 0. A text that is no number reads as 0,
    // not as the default 1, which applies only when the key is missing.
    const std::pair<QVariant, int> cases[] = {
        {qint64(7), 4},
        {qint64(-3), 0},
        {QStringLiteral("large"), 0},
        {qint64(3), 3},
    };
    for (const auto &[stored, level] : cases) {
        auto store = defaults(stored);
        AppFontScale scale(*store);
        EXPECT_EQ(scale.level(), level) << stored.toString().toStdString();
        EXPECT_EQ(store->object(kKey), stored) << "read as it is, never written back";
    }
    auto store = defaults(qint64(7));
    AppFontScale scale(*store);
    // The new level is compared with the clamped one in use, 4, and not with the stored 7. They
    // are equal, so nothing is written or counted.
    scale.setLevel(4);
    EXPECT_EQ(store->object(kKey), QVariant(qint64(7))) << "picking the clamped level changes nothing";
    EXPECT_EQ(scale.version(), 0);
}

TEST_F(AppFontScaleTest, OnlyAnEffectiveChangeIsStoredAndCounted)
{
    auto store = defaults(qint64(2));
    AppFontScale scale(*store);
    QSignalSpy levels(&scale, &AppFontScale::levelChanged);
    // Clamping comes before storing: 9 is kept as 4. Going from 2 to 4 is one change, and asking
    // for 4 again adds neither a count nor a signal.
    scale.setLevel(9);
    EXPECT_EQ(scale.level(), 4);
    EXPECT_EQ(store->object(kKey), QVariant(qint64(4)));
    EXPECT_EQ(scale.version(), 1);
    scale.setLevel(4);
    EXPECT_EQ(scale.version(), 1);
    EXPECT_EQ(levels.count(), 1);
    // Moving to 0 is the second change; -1 clamps to 0 as well, so the counter stops at 2.
    scale.setLevel(0);
    scale.setLevel(-1);
    EXPECT_EQ(scale.level(), 0);
    EXPECT_EQ(scale.version(), 2);

    // Level 1 leaves the size as it is. At level 0, 11 × 0.9 = 9.9 becomes 10; at level 4, 11 ×
    // 1.24 = 13.64 becomes 13.5. Halves are exact in a double, so plain equality works.
    const double expected[] = {10, 11, 12, 13, 13.5};
    for (int level = 0; level < 5; ++level) {
        scale.setLevel(level);
        EXPECT_EQ(scale.size(11), expected[level]) << level;
    }
}

TEST(FontScaled, EveryTextFollowsTheLevelAtOnceInTheInterfaceLanguagesFamily)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Column {
            Text { objectName: "scaled"; text: "标题 Title"; font.weight: Font.DemiBold; FontScaled.size: 14 }
            Text { objectName: "fixed"; text: "小"; FontScaled.size: 11; FontScaled.scaled: false }
        })");
    ASSERT_NE(root, nullptr);
    QQuickItem *scaled = h.require(QStringLiteral("scaled"));
    QQuickItem *fixed = h.require(QStringLiteral("fixed"));
    // The font carries a size in points, so it is converted back to pixels with the DPI used for
    // text; 72 points make an inch.
    auto drawnPixels = [](QQuickItem *item) {
        return item->property("font").value<QFont>().pointSizeF() * FontScaled::textDpi() / 72.0;
    };
    // Passing false looks up the existing attached object without creating one, so the helper
    // cannot add scaling to an item that had none.
    auto attached = [](QQuickItem *item) {
        return qobject_cast<FontScaled *>(qmlAttachedPropertiesObject<FontScaled>(item, false));
    };
    EXPECT_DOUBLE_EQ(drawnPixels(scaled), 14);
    EXPECT_DOUBLE_EQ(drawnPixels(fixed), 11);
    // Taken before the level changes, as the reference for the growth check below.
    const qreal normalHeight = scaled->height();

    h.setFontLevel(4);
    EXPECT_EQ(attached(scaled)->pixelSize(), 17.5) << "14 × 1.24 = 17.36, to the nearest half";
    EXPECT_DOUBLE_EQ(drawnPixels(scaled), 17.5);
    // With scaled set to false the item keeps its 11 pixels at every level tried here.
    EXPECT_DOUBLE_EQ(drawnPixels(fixed), 11);
    EXPECT_GT(scaled->height(), normalHeight);
    EXPECT_EQ(scaled->property("font").value<QFont>().weight(), QFont::DemiBold) << "the view's own weight stays";
    EXPECT_EQ(scaled->property("font").value<QFont>().family(), QStringLiteral("Noto Sans CJK SC"));

    // Changing the language swaps the family but must not reset the size that the level gave.
    h.setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(scaled->property("font").value<QFont>().family(), QStringLiteral("Noto Sans CJK TC"));
    EXPECT_DOUBLE_EQ(drawnPixels(scaled), 17.5);
    // 12.6 is rounded to the nearest half, which is 12.5.
    h.setFontLevel(0);
    EXPECT_DOUBLE_EQ(drawnPixels(scaled), 12.5) << "14 × 0.9 = 12.6";
}

TEST(FontScaled, LatinTextTakesTheLatinQuotesAndChineseTextKeepsItsOwn)
{
    struct Case {
        const char *text;
        bool latin;
    };
    // Letters decide: Latin and Cyrillic count as Latin text, but one Chinese character or a
    // full-width bracket is enough to turn the answer to false. Digits and signs without letters,
    // as in "100%", do not count as Latin either.
    for (const Case &c : {Case{"Transcriber\u2019s Note", true}, Case{"\u201cQuoted\u201d", true}, Case{"\u041f\u0440\u0438\u0432\u0435\u0442", true},
                          Case{"\u6807\u9898 Title", false}, Case{"\u4ed6\u8bf4\u201c\u4f60\u597d\u201d", false}, Case{"\uff08Note\uff09", false},
                          Case{"100%", false}, Case{"", false}})
        EXPECT_EQ(quorvel::UiLanguage::isLatinText(QString::fromUtf8(c.text)), c.latin) << c.text;

    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Column {
            Text { objectName: "latin"; text: "Transcriber\u2019s \u201cNote\u201d"; FontScaled.size: 14 }
            Text { objectName: "chinese"; text: "\u4ed6\u8bf4\u201c\u4f60\u597d\u201d\u2026"; FontScaled.size: 14 }
            Text { objectName: "changing"; text: "\u7b2c\u4e00\u7ae0"; FontScaled.size: 14 }
        })");
    ASSERT_NE(root, nullptr);
    const auto font = [&](const char *name) { return h.require(QLatin1String(name))->property("font").value<QFont>(); };
    const auto width = [&](const char *name) { return h.require(QLatin1String(name))->implicitWidth(); };
    // The width the text takes in one family alone.
    const auto widthIn = [&](const char *name, const QString &family) {
        // Starts from the item's resolved font, so size and weight match and only the family list
        // differs.
        QFont alone = font(name);
        alone.setFamilies({family});
        return QFontMetricsF(alone).horizontalAdvance(h.require(QLatin1String(name))->property("text").toString());
    };
    // Order matters: the first family supplies a glyph if it has one, and the next is the
    // fallback.
    EXPECT_EQ(font("latin").families(), (QStringList{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans CJK SC")}));
    // Its apostrophe and quotes are the narrow Latin ones, its letters those of the Chinese family.
    EXPECT_NEAR(width("latin"), widthIn("latin", QStringLiteral("Noto Sans CJK JP")), 1);
    // The text has three curly marks. 14 * 1.5 is 21 pixels, so together they must save more than
    // that, over 7 pixels each on average, compared with the full-width forms.
    EXPECT_LT(width("latin"), widthIn("latin", QStringLiteral("Noto Sans CJK SC")) - 14 * 1.5);
    // Chinese text is drawn as it was, its quotes a character wide.
    EXPECT_EQ(font("chinese").families(), QStringList{QStringLiteral("Noto Sans CJK SC")});
    EXPECT_NEAR(width("chinese"), widthIn("chinese", QStringLiteral("Noto Sans CJK SC")), 1);
    // Begins as Chinese text with a single family, so the later switch is caused by the new text
    // alone.
    EXPECT_EQ(font("changing").families(), QStringList{QStringLiteral("Noto Sans CJK SC")});

    // The families follow the text as it changes, and the language.
    h.require(QStringLiteral("changing"))->setProperty("text", QStringLiteral("Chapter\u2019s end"));
    EXPECT_EQ(font("changing").families().first(), QStringLiteral("Noto Sans CJK JP"));
    h.setLanguage(QStringLiteral("zh-Hant"));
    // The language changes only the Chinese family behind the Latin one; the first entry stays.
    EXPECT_EQ(font("changing").families(), (QStringList{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans CJK TC")}));
    EXPECT_EQ(font("chinese").families(), QStringList{QStringLiteral("Noto Sans CJK TC")});
    // Going back to Chinese text must remove the Latin family again, not merely move it down the
    // list.
    h.require(QStringLiteral("changing"))->setProperty("text", QStringLiteral("\u7b2c\u4e8c\u7ae0"));
    EXPECT_EQ(font("changing").families(), QStringList{QStringLiteral("Noto Sans CJK TC")});
}
