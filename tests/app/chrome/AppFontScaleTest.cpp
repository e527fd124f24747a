#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/chrome/FontScaled.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::AppFontScale;
using quorvel::FontScaled;
using quorvel::test::ScreenHarness;

namespace {

const QString kKey = QStringLiteral("appFontScale");

class AppFontScaleTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(scale.version(), 0);
    EXPECT_EQ(store->object(kKey), QVariant(qint64(1)));
}

TEST_F(AppFontScaleTest, StoredLevelsAreClampedButNotRewritten)
{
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
    scale.setLevel(4);
    EXPECT_EQ(store->object(kKey), QVariant(qint64(7))) << "picking the clamped level changes nothing";
    EXPECT_EQ(scale.version(), 0);
}

TEST_F(AppFontScaleTest, OnlyAnEffectiveChangeIsStoredAndCounted)
{
    auto store = defaults(qint64(2));
    AppFontScale scale(*store);
    QSignalSpy levels(&scale, &AppFontScale::levelChanged);
    scale.setLevel(9);
    EXPECT_EQ(scale.level(), 4);
    EXPECT_EQ(store->object(kKey), QVariant(qint64(4)));
    EXPECT_EQ(scale.version(), 1);
    scale.setLevel(4);
    EXPECT_EQ(scale.version(), 1);
    EXPECT_EQ(levels.count(), 1);
    scale.setLevel(0);
    scale.setLevel(-1);
    EXPECT_EQ(scale.level(), 0);
    EXPECT_EQ(scale.version(), 2);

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
    auto drawnPixels = [](QQuickItem *item) {
        return item->property("font").value<QFont>().pointSizeF() * FontScaled::textDpi() / 72.0;
    };
    auto attached = [](QQuickItem *item) {
        return qobject_cast<FontScaled *>(qmlAttachedPropertiesObject<FontScaled>(item, false));
    };
    EXPECT_DOUBLE_EQ(drawnPixels(scaled), 14);
    EXPECT_DOUBLE_EQ(drawnPixels(fixed), 11);
    const qreal normalHeight = scaled->height();

    h.setFontLevel(4);
    EXPECT_EQ(attached(scaled)->pixelSize(), 17.5) << "14 × 1.24 = 17.36, to the nearest half";
    EXPECT_DOUBLE_EQ(drawnPixels(scaled), 17.5);
    EXPECT_DOUBLE_EQ(drawnPixels(fixed), 11);
    EXPECT_GT(scaled->height(), normalHeight);
    EXPECT_EQ(scaled->property("font").value<QFont>().weight(), QFont::DemiBold) << "the view's own weight stays";
    EXPECT_EQ(scaled->property("font").value<QFont>().family(), QStringLiteral("Noto Sans CJK SC"));

    h.setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(scaled->property("font").value<QFont>().family(), QStringLiteral("Noto Sans CJK TC"));
    EXPECT_DOUBLE_EQ(drawnPixels(scaled), 17.5);
    h.setFontLevel(0);
    EXPECT_DOUBLE_EQ(drawnPixels(scaled), 12.5) << "14 × 0.9 = 12.6";
}
