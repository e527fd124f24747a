// The subtitle display settings over real user defaults: the size rule, labels and colours,
// the offset's steps and text, the defaults test and the reset, the encoding list.
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using Settings = SubtitleDisplaySettings;

// Runs the subtitle display settings against a real defaults store in a temporary folder, made
// anew for each test, so nothing stored by one test reaches the next. The static rules take raw
// values directly. The object's own methods are tried through the store: a test writes a key and
// reads the result from the settings, or changes a setting and checks what it then reports. The
// interface language is not part of the fixture, so the test that switches it has to put it back
// itself.
class SubtitleDisplaySettingsTest : public ::testing::Test {
protected:
    // The order of these members matters: the store needs the folder's path and the settings need
    // the store. Destruction runs the other way, so the settings go first and the folder last.
    QTemporaryDir m_folder;
    platform::UserDefaults m_defaults{m_folder.filePath(QStringLiteral("defaults.json"))};
    Settings m_settings{m_defaults};
};

TEST_F(SubtitleDisplaySettingsTest, SizesFromOldStepsAndPoints)
{
    // Stored 1 and 2 are old steps for 22 and 28 points; the larger numbers are points, held
    // within 16...56. The mini player draws 0.65 of the shown size, held within 12...20: 22 gives
    // 14.3, 16 would give 10.4 and becomes 12, 40 would give 26 and becomes 20.
    const std::vector<std::tuple<int, int, double>> cases = {
        // stored, shown, drawn in the mini player
        {1, 22, 14.3}, {2, 28, 18.2}, {5, 16, 12}, {22, 22, 14.3}, {40, 40, 20}, {80, 56, 20}, {100, 56, 20}, {10, 16, 12}, {-3, 16, 12},
    };
    for (const auto &[stored, shown, mini] : cases) {
        EXPECT_EQ(Settings::fontSize(stored), shown) << stored;
        EXPECT_NEAR(Settings::drawnFontSize(stored, true), mini, 1e-9) << stored;
        EXPECT_EQ(Settings::drawnFontSize(stored, false), shown) << stored;
    }
    m_defaults.set(Settings::kFontSize.key(), 2);
    EXPECT_EQ(m_settings.sizeText(), QStringLiteral("28px"));
    // The slider stores rounded points within 16...56.
    for (const auto &[points, stored] : std::vector<std::pair<double, int>>{{22.5, 23}, {16.4, 16}, {70, 56}, {3, 16}}) {
        // What is stored can never be 1 or 2, so a size from the slider is not mistaken for an old
        // step.
        m_settings.setFontSize(points);
        EXPECT_EQ(m_settings.fontSizeRaw(), stored) << points;
    }
}

TEST_F(SubtitleDisplaySettingsTest, LabelsAndColours)
{
    EXPECT_EQ(Settings::positionLabel(2), QStringLiteral("顶部"));
    EXPECT_EQ(Settings::positionLabel(7), QStringLiteral("底部")) << "any other position reads as the bottom";
    EXPECT_EQ(Settings::effectLabel(3), QStringLiteral("边框"));
    // An unknown effect reads as off instead of giving an empty label.
    EXPECT_EQ(Settings::effectLabel(-1), QStringLiteral("关闭"));
    // "关闭" as a choice reads "Off" in English, not the "Close" of a window's button.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(Settings::effectLabel(0), QStringLiteral("Off"));
    czk::AppLanguageBundle::setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(Settings::effectLabel(0), QStringLiteral("關閉"));
    // The language is set through static calls and would outlast this test. The checks above are
    // EXPECTs, which do not return early, so a failure still reaches this line.
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
    EXPECT_EQ(Settings::textColor(0xFF4B30), QColor(0xFF, 0x4B, 0x30));
    // Comparing rgb() leaves the alpha out, so only the choice between black and white is checked
    // here.
    EXPECT_EQ(Settings::outlineColor(0xFFFF00).rgb(), QColor(Qt::black).rgb()) << "yellow is light";
    EXPECT_EQ(Settings::outlineColor(0x2777F8).rgb(), QColor(Qt::white).rgb()) << "this blue is dark";
    EXPECT_EQ(Settings::swatchColor(0xFFFFFF), QColor(0xD8, 0xD8, 0xD8)) << "white is drawn light grey on the page";
    EXPECT_EQ(Settings::swatchColor(0x000000), QColor(Qt::black));
    EXPECT_EQ(Settings::styleWarning(QStringLiteral("ASS")), QStringLiteral("ASS 特效字幕按其内置样式渲染（大小/颜色设置不生效）"));
    EXPECT_EQ(Settings::styleWarning(QStringLiteral("sup")), QStringLiteral("图形字幕按片源位图呈现（大小/颜色/位置设置不生效）"));
    EXPECT_TRUE(Settings::styleWarning(QStringLiteral("srt")).isEmpty());
    EXPECT_TRUE(Settings::styleWarning(std::nullopt).isEmpty());
}

TEST_F(SubtitleDisplaySettingsTest, OffsetStepsStayOnTenths)
{
    EXPECT_EQ(Settings::offsetText(0.0004), QStringLiteral("未调整"));
    // This offset rounds to 0.0 in the text but still counts as earlier; only a much smaller one,
    // such as 0.0004, reads as not adjusted.
    EXPECT_EQ(Settings::offsetText(-0.04), QStringLiteral("提前 0.0 秒"));
    EXPECT_EQ(Settings::offsetText(-1.3), QStringLiteral("提前 1.3 秒"));
    EXPECT_EQ(Settings::offsetText(12.26), QStringLiteral("延后 12.3 秒"));
    EXPECT_EQ(Settings::stepped(0.0004, false), 0.1);
    // A step lands on a tenth even from a value between two: 0.04 + 0.1 is 0.14 and becomes 0.1,
    // and 0.04 - 0.1 is -0.06 and becomes -0.1.
    EXPECT_EQ(Settings::stepped(0.04, false), 0.1);
    EXPECT_EQ(Settings::stepped(0.04, true), -0.1);

    m_defaults.set(Settings::kSyncOffset.key(), 0.1);
    m_settings.stepEarlier();
    EXPECT_EQ(m_settings.syncOffset(), 0);
    EXPECT_EQ(m_settings.offsetText(), QStringLiteral("未调整"));
    m_settings.stepEarlier();
    EXPECT_EQ(m_settings.offsetText(), QStringLiteral("提前 0.1 秒"));
    m_settings.stepLater();
    // Two steps are needed to cross over: -0.1 to 0, then 0 to 0.1.
    m_settings.stepLater();
    EXPECT_EQ(m_settings.offsetText(), QStringLiteral("延后 0.1 秒"));
}

TEST_F(SubtitleDisplaySettingsTest, DefaultsAndTheReset)
{
    // Nothing has been written yet, so missing keys count as the defaults.
    EXPECT_TRUE(m_settings.atDefaults());
    QSignalSpy changes(&m_settings, &Settings::changed);
    m_defaults.set(QStringLiteral("subtitle.other"), 1);
    EXPECT_EQ(changes.count(), 0) << "other keys are not ours";
    // The signal follows the write and not its effect: it fires although the settings still count
    // as default.
    m_defaults.set(Settings::kSyncOffset.key(), 0.0005);
    EXPECT_TRUE(m_settings.atDefaults()) << "an offset this small counts as none";
    EXPECT_EQ(changes.count(), 1);
    // Each row moves a single key away from its default, so a key left out of the check or of the
    // reset fails on its own row.
    for (const auto &[key, value] : std::vector<std::pair<QString, QVariant>>{{Settings::kSyncOffset.key(), 0.1},
                                                                            {Settings::kFontSize.key(), 100},
                                                                            {Settings::kPosition.key(), 1},
                                                                            {Settings::kColor.key(), 0},
                                                                            {Settings::kEffect.key(), 2},
                                                                            {Settings::kEncoding.key(), QStringLiteral("Big5")}}) {
        m_defaults.set(key, value);
        EXPECT_FALSE(m_settings.atDefaults()) << key.toStdString();
        m_settings.resetToDefaults(nullptr);
        EXPECT_TRUE(m_settings.atDefaults()) << key.toStdString();
    }
    // The stored size 1 is the old step for 22 points.
    m_defaults.set(Settings::kFontSize.key(), 1);
    // The check therefore goes by the size shown and not by the stored number.
    EXPECT_TRUE(m_settings.atDefaults());

    // The spy has been counting since the start of the test, so the count is compared with itself
    // and not with 0.
    const int before = changes.count();
    m_settings.chooseEncoding(QStringLiteral("auto"), nullptr);
    EXPECT_EQ(changes.count(), before) << "the stored encoding again writes nothing";
}

TEST_F(SubtitleDisplaySettingsTest, EncodingList)
{
    const auto &groups = Settings::encodingGroups();
    // An assertion, because front() and back() below must not run on an empty list.
    ASSERT_EQ(groups.size(), 14);
    EXPECT_TRUE(groups.front().title.isEmpty());
    EXPECT_EQ(groups.back().title, QStringLiteral("西欧"));
    qsizetype entries = 0;
    for (const auto &group : groups)
        entries += group.entries.size();
    EXPECT_EQ(entries, 32);
    EXPECT_EQ(Settings::encodingDisplayName(QStringLiteral("auto")), QStringLiteral("自动检测"));
    EXPECT_EQ(Settings::encodingDisplayName(QStringLiteral("macintosh")), QStringLiteral("Mac Roman"));
    // An encoding that is not in the list shows its own identifier, so the row is never blank for
    // it.
    EXPECT_EQ(Settings::encodingDisplayName(QStringLiteral("x-unknown")), QStringLiteral("x-unknown"));
}

} // namespace
} // namespace quorvel::test
