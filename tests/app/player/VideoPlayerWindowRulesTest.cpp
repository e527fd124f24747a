// The video player window's rules without a window: frames, the title-bar row's speed, the
// picture's box and the bottom line, the status hints, the transcode card, the overlay's cue
// and place, the definition tiles and the keyboard help's table.
#include "Quorvel/features/player/window/VideoPlayerWindowRules.h"

#include <QColor>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using R = VideoPlayerWindowRules;
using Kind = czk::EngineState::Kind;

// With no anchor the 1000 × 640 window is centred on both axes: (1920 − 1000) / 2 = 460 and (1080
// − 640) / 2 = 220. With one, both the position and the size are the anchor's.
TEST(VideoPlayerWindowRules, FramesOfTheRegularAndTheMiniWindow)
{
    const QRect screen(0, 0, 1920, 1080);
    EXPECT_EQ(R::initialFrame(std::nullopt, screen), QRect(460, 220, 1000, 640)) << "centred";
    EXPECT_EQ(R::initialFrame(QRect(10, 20, 1280, 720), screen), QRect(10, 20, 1280, 720)) << "over the anchor";

    // 16 in from the right and bottom of the visible area; 368 × 207 in 400, 480 × 270 at most.
    EXPECT_EQ(R::miniFrame(QRect(100, 50, 400, 300)), QRect(100 + 400 - 368 - 16, 50 + 300 - 207 - 16, 368, 207));
    // The width is the visible width less both margins, capped at 480. Here 1920 − 32 = 1888 is
    // cut to 480, while the 400-wide area above gives 400 − 32 = 368. The height follows at 9/16.
    EXPECT_EQ(R::miniFrame(screen), QRect(1920 - 480 - 16, 1080 - 270 - 16, 480, 270));
    EXPECT_EQ(R::miniHeight(480), 270);
}

TEST(VideoPlayerWindowRules, LoadSpeedText)
{
    // A negative or NaN rate means there is no figure, so the text is empty, while 0 is a real
    // rate and is shown. NaN needs a case of its own because it fails every comparison, a "below
    // zero" one included. The unit changes at exactly 1024 × 1024 bytes: one byte less is 1023.999
    // KB, which rounds to "1024 KB/s" and not to "1.0 MB/s". 1536000 / 1048576 = 1.46 reads 1.5.
    const std::pair<double, QString> cases[] = {{-1, ""},           {std::nan(""), ""},       {0, "0 KB/s"},
                                                {1048575, "1024 KB/s"}, {1048576, "1.0 MB/s"}, {1536000, "1.5 MB/s"}};
    for (const auto &[rate, text] : cases)
        EXPECT_EQ(R::speedText(rate), text) << rate;
}

TEST(VideoPlayerWindowRules, PictureBoxAndBottomLine)
{
    // The area is 2:1, wider than 16:9, so the height limits the box: 500 × 16 / 9 = 888.9. The
    // 800 × 600 area below is narrower than 16:9, so there the width limits it: 800 × 9 / 16 =
    // 450.
    EXPECT_NEAR(R::pictureBox(QSizeF(1000, 500), AspectMode::r16_9).width(), 888.9, 0.05);
    EXPECT_EQ(R::pictureBox(QSizeF(1000, 500), AspectMode::r16_9).height(), 500);
    EXPECT_EQ(R::pictureBox(QSizeF(800, 600), AspectMode::r16_9), QSizeF(800, 450));
    EXPECT_EQ(R::pictureBox(QSizeF(800, 600), AspectMode::fit), QSizeF(800, 600));
    // An area with a zero side comes back unchanged, whichever side it is.
    EXPECT_EQ(R::pictureBox(QSizeF(0, 600), AspectMode::r4_3), QSizeF(0, 600)) << "no division by zero";
    EXPECT_EQ(R::pictureBox(QSizeF(640, 0), AspectMode::r1_1), QSizeF(640, 0));
    // This overload takes the mode by its text name. A square in 400 × 300 has the shorter side,
    // 300.
    EXPECT_EQ(R::pictureBox(400, 300, QStringLiteral("r1_1")), QSizeF(300, 300));

    // The divisor is the length but at least 1, so a length under one second does not inflate the
    // fraction.
    EXPECT_DOUBLE_EQ(R::bottomProgress(0.3, 0.5), 0.3) << "divided by 1, not 0.5";
    // A position past the end, 30 of 20, is held at 1 so that the line cannot outgrow its track.
    EXPECT_DOUBLE_EQ(R::bottomProgress(30, 20), 1.0);
    EXPECT_FALSE(R::showsBottomProgress(true, 0, false, false)) << "no length, no line";
    EXPECT_TRUE(R::showsBottomProgress(true, 10, false, false));
    // The line stands in for the control bar, so it hides while the bar is up (third argument),
    // unless a panel covers that bar (fourth). The first argument switches the line off
    // altogether, as the last case shows.
    EXPECT_TRUE(R::showsBottomProgress(true, 10, true, true)) << "a panel covers the bar";
    EXPECT_FALSE(R::showsBottomProgress(true, 10, true, false));
    EXPECT_FALSE(R::showsBottomProgress(false, 10, false, false));
}

TEST(VideoPlayerWindowRules, WhichHintShowsAndItsTexts)
{
    using S = R::CentreStatus;
    const std::optional<QString> error = QStringLiteral("出错了");
    EXPECT_EQ(R::centreStatus(czk::EngineState::loading(), true, true, std::nullopt, false), S::disc) << "the disc wins";
    EXPECT_EQ(R::centreStatus(czk::EngineState::buffering(), false, true, std::nullopt, false), S::buffering);
    // The third argument says whether the wait hint is due. Until then a buffering engine shows
    // nothing.
    EXPECT_EQ(R::centreStatus(czk::EngineState::buffering(), false, false, std::nullopt, false), S::none);
    // These states show no hint even with the disc flag, the wait flag and an error text all set,
    // so leftovers from an earlier state cannot cover the picture.
    for (const auto &state : {czk::EngineState::playing(), czk::EngineState::paused(), czk::EngineState::ended()})
        EXPECT_EQ(R::centreStatus(state, true, true, error, false), S::none);
    EXPECT_EQ(R::centreStatus(czk::EngineState::idle(), false, false, error, true), S::none) << "the prompt covers it";
    EXPECT_EQ(R::centreStatus(czk::EngineState::idle(), false, false, error, false), S::idleMessage);
    // A failure shows without a text from the model, since the state carries its own.
    // statusMessage falls back to that one.
    EXPECT_EQ(R::centreStatus(czk::EngineState::failed(QStringLiteral("own")), false, false, std::nullopt, false), S::failure);
    EXPECT_EQ(R::statusMessage(czk::EngineState::failed(QStringLiteral("own")), error), *error) << "the model's text first";
    EXPECT_EQ(R::statusMessage(czk::EngineState::failed(QStringLiteral("own")), std::nullopt), QStringLiteral("own"));

    // The fill has a floor of 2 % of the track, 360 × 0.02 = 7.2, so the bar is visible at 0.
    // Above the floor it is proportional: 0.95 × 360 = 342.
    EXPECT_DOUBLE_EQ(R::discFill(0, 360), 7.2);
    EXPECT_DOUBLE_EQ(R::discFill(0.95, 360), 342);
    // Rounded to the nearest whole, halves up: 12.5 gives 13, and 0.4 gives 0.
    EXPECT_EQ(R::percent(0.125), 13);
    EXPECT_EQ(R::percent(0.004), 0);
    EXPECT_EQ(R::bufferText(0.424), QStringLiteral("缓冲 42%"));
    EXPECT_EQ(R::bufferText(std::nullopt), QStringLiteral("缓冲中…"));
    // The waiting line is empty at one second and starts at two.
    EXPECT_EQ(R::loadingWaitText(1), QString());
    EXPECT_EQ(R::loadingWaitText(2), QStringLiteral("已等待 2 秒 · 大文件或跳转位置首次打开会稍慢"));
    EXPECT_EQ(R::countdownText(1), QStringLiteral("1 秒后播放下一个"));
    // The wait the hint tells, which names the mini player's spinner.
    EXPECT_EQ(R::waitText(czk::EngineState::loading(), true, true, std::nullopt), QStringLiteral("正在识别光盘结构"));
    // The disc text needs no wait flag and wins over a known buffer figure, in the same order as
    // centreStatus.
    EXPECT_EQ(R::waitText(czk::EngineState::buffering(), true, false, 0.5), QStringLiteral("正在识别光盘结构"));
    EXPECT_EQ(R::waitText(czk::EngineState::loading(), false, true, std::nullopt), QStringLiteral("正在加载…"));
    EXPECT_EQ(R::waitText(czk::EngineState::buffering(), false, true, 0.424), QStringLiteral("缓冲 42%"));
    EXPECT_EQ(R::waitText(czk::EngineState::buffering(), false, false, 0.424), QString()) << "no hint yet";
    EXPECT_EQ(R::waitText(czk::EngineState::playing(), true, true, std::nullopt), QString());

    using M = R::MiniStatus;
    // The way back to the full player goes before the spinner, though the engine is loading and
    // the hint is due.
    EXPECT_EQ(R::miniStatus(czk::EngineState::loading(), true, false, true, std::nullopt), M::backToFull);
    EXPECT_EQ(R::miniStatus(czk::EngineState::loading(), false, false, true, std::nullopt), M::spinner);
    EXPECT_EQ(R::miniStatus(czk::EngineState::failed(QStringLiteral("x")), false, false, false, std::nullopt), M::message);
    EXPECT_EQ(R::miniStatus(czk::EngineState::idle(), false, false, false, std::nullopt), M::none);
}

TEST(VideoPlayerWindowRules, TranscodePanelAndItsCards)
{
    const auto idle = czk::EngineState::idle();
    // Either of the first two flags shows the panel even while a video plays. The third counts
    // only when the engine is idle and there is no error text, so the panel does not hide the
    // reason nothing plays.
    EXPECT_TRUE(R::showsTranscodePanel(true, false, false, czk::EngineState::playing(), QStringLiteral("x")));
    EXPECT_TRUE(R::showsTranscodePanel(false, true, false, czk::EngineState::playing(), std::nullopt));
    EXPECT_TRUE(R::showsTranscodePanel(false, false, true, idle, std::nullopt));
    EXPECT_FALSE(R::showsTranscodePanel(false, false, true, idle, QStringLiteral("加速失败")));
    for (const auto &state : {czk::EngineState::loading(), czk::EngineState::playing(), czk::EngineState::failed(QString())})
        EXPECT_FALSE(R::showsTranscodePanel(false, false, true, state, std::nullopt));

    using C = R::TranscodeCard;
    czk::TranscodeStatus status;
    // The cards are chosen in order: the upgrade prompt, the failure flag, a status not yet there
    // (querying), then the status's own state. A default-constructed status counts as queued.
    EXPECT_EQ(R::transcodeCard(true, true, status), C::upgrade) << "the prompt first";
    EXPECT_EQ(R::transcodeCard(false, true, status), C::failed);
    EXPECT_EQ(R::transcodeCard(false, false, std::nullopt), C::querying);
    EXPECT_EQ(R::transcodeCard(false, false, status), C::queued);
    status.state = czk::TranscodeStatus::State::success;
    EXPECT_EQ(R::transcodeCard(false, false, status), C::done);
    status.state = czk::TranscodeStatus::State::failed;
    EXPECT_EQ(R::transcodeCard(false, false, status), C::failed);

    EXPECT_EQ(R::queueText(0), QStringLiteral("排队中，前方 0 人"));
    EXPECT_EQ(R::etaLine(0), QStringLiteral("预计 未知"));
    // Zero means unknown, not "done". Under a minute has its own text, and from 60 on the minutes
    // round up, so 61 seconds read as 2 minutes.
    const std::pair<qint64, QString> etas[] = {
        {0, "未知"}, {59, "不到 1 分钟"}, {60, "1 分钟"}, {61, "2 分钟"}, {3600, "60 分钟"}};
    for (const auto &[seconds, text] : etas)
        EXPECT_EQ(R::etaText(seconds), text) << seconds;
}

TEST(VideoPlayerWindowRules, OverlayCueAndPlace)
{
    // B lies inside A. The cue looked at is the last one that has started: at 13 that is B, and at
    // 15 it is still B, which ended at 14, so nothing shows although A runs to 20.
    const QList<czk::SubtitleCue> cues = {{10, 20, QStringLiteral("A")}, {12, 14, QStringLiteral("B")}};
    EXPECT_EQ(R::overlayCue(cues, 13, 0)->text, QStringLiteral("B"));
    EXPECT_FALSE(R::overlayCue(cues, 15, 0)) << "A is not looked at again";
    EXPECT_FALSE(R::overlayCue(cues, 5, 0));
    const QList<czk::SubtitleCue> one = {{10, 12, QStringLiteral("C")}};
    // The delay is subtracted from the playback time before the lookup: 11 − 2 = 9 is before the
    // cue's start at 10. The start is inclusive (12 − 2 = 10) and the end exclusive (14 − 2 = 12).
    // A negative delay shows the cue early: 8 + 2 = 10.
    EXPECT_FALSE(R::overlayCue(one, 11, 2));
    EXPECT_TRUE(R::overlayCue(one, 12, 2));
    EXPECT_TRUE(R::overlayCue(one, 13.9, 2));
    EXPECT_FALSE(R::overlayCue(one, 14, 2));
    EXPECT_TRUE(R::overlayCue(one, 8, -2));
    EXPECT_FALSE(R::overlayCue({{1, 2, QString()}}, 1.5, 0)) << "an empty cue shows nothing";

    // Above the controls the inset is a fixed 130. Without them it is 8 % of the height but at
    // least 56: 1000 gives 80, while 500 would give 40 and is raised to 56. The mini player has
    // fixed insets of its own, 76 and 12.
    EXPECT_EQ(R::bottomInset(1000, false, true), 130);
    EXPECT_EQ(R::bottomInset(1000, false, false), 80) << "a side panel moves it down";
    EXPECT_EQ(R::bottomInset(500, false, false), 56);
    EXPECT_EQ(R::bottomInset(300, true, true), 76);
    EXPECT_EQ(R::bottomInset(100, true, false), 12);
}

TEST(VideoPlayerWindowRules, DefinitionTilesHighestFirstAndTheHelpTable)
{
    // Given out of order and with 200 twice, so that both the sorting and its stability are
    // tested.
    const QList<czk::VideoDefinition> definitions = {
        {100, QStringLiteral("标清"), {}}, {400, QStringLiteral("4K"), {}}, {200, QStringLiteral("高清"), {}},
        {200, QStringLiteral("高清2"), {}}};
    const QVariantList tiles = R::definitionTiles(definitions, DefinitionChoice::transcoded(200));
    ASSERT_EQ(tiles.size(), 4);
    QStringList names;
    for (const QVariant &tile : tiles)
        names << tile.toMap().value(QStringLiteral("name")).toString();
    EXPECT_EQ(names, (QStringList{"4K", "高清", "高清2", "标清"})) << "equal bitrates keep their order";
    EXPECT_TRUE(tiles[1].toMap().value(QStringLiteral("selected")).toBool());
    // With the original chosen, the tile that was selected for 200 is no longer marked.
    EXPECT_FALSE(R::definitionTiles(definitions, DefinitionChoice::original())[1].toMap().value(QStringLiteral("selected")).toBool());
    EXPECT_EQ(tiles[0].toMap().value(QStringLiteral("color")).value<QColor>(), QColor(231, 191, 62)) << "gold";

    const QVariantList sections = R::shortcutSections();
    QList<int> counts;
    for (const QVariant &section : sections)
        counts << int(section.toMap().value(QStringLiteral("items")).toList().size());
    // The number of rows in each section, in display order. Adding or removing a shortcut changes
    // these, and the two lookups below depend on positions in the fifth section.
    EXPECT_EQ(counts, (QList<int>{6, 2, 3, 4, 7}));
    const QVariantMap last = sections[4].toMap().value(QStringLiteral("items")).toList().last().toMap();
    EXPECT_EQ(last.value(QStringLiteral("keys")).toStringList(), (QStringList{"Shift", "?"}));
    EXPECT_EQ(sections[4].toMap().value(QStringLiteral("items")).toList()[4].toMap().value(QStringLiteral("label")).toString(),
              QString::fromUtf8("跳转到视频的 0%–90%"));
}

} // namespace
} // namespace quorvel::test
