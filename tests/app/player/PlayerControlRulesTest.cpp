// The rules of the video player's control bar and seek preview, without a window.
#include "Quorvel/features/player/controls/PlayerControlRules.h"
#include "Quorvel/foundation/ui/Palette.h"

#include "CoreZarnKit/player/EngineState.h"
#include "CoreZarnKit/player/VideoLanguageCatalog.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel::test {
namespace {

using namespace PlayerControlRules;

// Pins the rules behind the control bar, its popovers, the picture and sound tab and the subtitle
// panel by value: literals go in, and the returned text, number, colour or list is compared. No
// window, engine or service is created, so a failure points at a rule and not at timing.
// SeekPreviewHover is the exception to plain input and output: its answers depend on the calls
// made before, so the order of the lines in its test matters. Several loops stream their input
// into the failure message, because the line number alone would not tell which row failed.
TEST(PlayerControlRules, TimeLabels)
{
    // The fraction is cut, not rounded: 59.9 stays "00:59" and does not become a minute. Hours
    // appear from 3600 on and are not padded, so 3665 = 3600 + 60 + 5 gives "1:01:05". Negative,
    // infinite and NaN input all read as zero.
    const std::vector<std::pair<double, const char *>> cases = {
        {59.9, "00:59"},   {65, "01:05"},          {3599, "59:59"},
        {3600, "1:00:00"}, {3665, "1:01:05"},      {36000, "10:00:00"},
        {0, "00:00"},      {-1, "00:00"},          {std::numeric_limits<double>::infinity(), "00:00"},
        {std::nan(""), "00:00"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(formatPlaybackTime(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(PlayerControlRules, RatesAndTheirButton)
{
    // Two decimals are kept where they are needed (1.25), but one always stays, so 2 reads "2.0倍".
    const std::vector<std::pair<float, const char *>> cells = {{1.5f, "1.5倍"}, {1.25f, "1.25倍"}, {2, "2.0倍"}, {0.75f, "0.75倍"}};
    for (const auto &[rate, text] : cells)
        EXPECT_EQ(rateText(rate), QString::fromUtf8(text)) << rate;
    // A rate within a small tolerance of 1 counts as normal speed. The text and the accent have to
    // agree on it, or the button would be lit while naming no rate.
    EXPECT_EQ(rateButtonText(1.0004f), QStringLiteral("倍速"));
    EXPECT_FALSE(isRateAccented(1.0004f));
    EXPECT_EQ(rateButtonText(1.25f), QStringLiteral("1.25倍"));
    EXPECT_TRUE(isRateAccented(1.25f));
    EXPECT_EQ(rateButtonText(3), QStringLiteral("3.0倍"));
}

TEST(PlayerControlRules, ButtonsAndVolume)
{
    // Loading and buffering count as active too, so the button already offers to pause before the
    // picture moves.
    for (const czk::EngineState &state : {czk::EngineState::loading(), czk::EngineState::buffering(), czk::EngineState::playing()})
        EXPECT_EQ(playButtonHelp(state.isActive()), QStringLiteral("暂停 (空格)")) << state.description().toStdString();
    for (const czk::EngineState &state : {czk::EngineState::paused(), czk::EngineState::idle(), czk::EngineState::ended()})
        EXPECT_EQ(playButtonHelp(state.isActive()), QStringLiteral("播放 (空格)")) << state.description().toStdString();
    // Only a volume of zero offers to unmute; 0.01 is still sound and is not rounded down.
    EXPECT_EQ(muteButtonHelp(0), QStringLiteral("取消静音"));
    EXPECT_EQ(muteButtonHelp(0.01f), QStringLiteral("静音"));
    // The square is the icon plus 14, and at least 28: 100 gives 114, 14 gives 28, and 8 would
    // give 22 but is held at 28.
    EXPECT_EQ(iconButtonSquare(100), 114);
    EXPECT_EQ(iconButtonSquare(14), 28);
    EXPECT_EQ(iconButtonSquare(8), 28);
    // The position over the width, 40 / 80 = 0.5, held within 0...1 so that a drag past either end
    // of the slider stays at that end.
    EXPECT_EQ(volumeAt(40, 80), 0.5);
    EXPECT_EQ(volumeAt(-5, 80), 0);
    EXPECT_EQ(volumeAt(200, 80), 1);
}

TEST(PlayerControlRules, PopoverRowsAndCells)
{
    // Indexes count from 0 and labels from 1. The number is used only when the title is empty.
    EXPECT_EQ(chapterRowText(QString(), 0), QStringLiteral("第 1 章"));
    EXPECT_EQ(chapterRowText(QStringLiteral("片头"), 0), QStringLiteral("片头"));
    EXPECT_EQ(audioTrackRowText(QString(), 1), QStringLiteral("音轨 2"));
    // A titled track goes through the catalogue's label. The expected text comes from the same
    // call, so this checks the delegation and not the wording.
    EXPECT_EQ(audioTrackRowText(QStringLiteral("English"), 0), czk::VideoLanguageCatalog::trackLabel(QStringLiteral("English")));
    // The arguments are start, end and position. The start belongs to the chapter and the end does
    // not, so at 20 s a chapter of 10...20 has already given way to one that begins there.
    EXPECT_TRUE(isChapterCurrent(10, 20, 10));
    EXPECT_FALSE(isChapterCurrent(10, 20, 20));
    EXPECT_FALSE(isChapterCurrent(20, 20, 20)) << "an empty chapter is never current";

    // Gathers every cell that counts as chosen instead of testing one, so a tolerance wide enough
    // to light two cells would fail as well.
    const auto chosen = [](float rate) {
        std::vector<float> cells;
        for (const float cell : kPlaybackRates)
            if (isRateChosen(cell, rate))
                cells.push_back(cell);
        return cells;
    };
    EXPECT_EQ(chosen(1.0f), std::vector<float>{1.0f});
    EXPECT_EQ(chosen(1.0004f), std::vector<float>{1.0f});
    // A rate that is not in the grid lights nothing; no nearest cell is picked.
    EXPECT_TRUE(chosen(1.2f).empty());
}

TEST(PlayerControlRules, DefinitionBadge)
{
    const QList<czk::VideoDefinition> definitions = {{100, QStringLiteral("标清"), {}}, {300, QStringLiteral("超清"), {}}};
    EXPECT_EQ(definitionText(DefinitionChoice::original(), definitions), QStringLiteral("原文件"));
    EXPECT_EQ(definitionText(DefinitionChoice::transcoded(100), definitions), QStringLiteral("标清"));
    // An unknown id falls back to the end of the list, so the order of the definitions matters;
    // with an empty list the text is "自动".
    EXPECT_EQ(definitionText(DefinitionChoice::transcoded(999), definitions), QStringLiteral("超清")) << "the last one";
    EXPECT_EQ(definitionText(DefinitionChoice::transcoded(999), {}), QStringLiteral("自动"));

    const QColor gold(231, 191, 62);
    EXPECT_EQ(definitionBadgeColor(QStringLiteral("超清")), QColor(30, 136, 229));
    EXPECT_EQ(definitionBadgeColor(QStringLiteral("高清")), QColor(0, 191, 165));
    EXPECT_EQ(definitionBadgeColor(QStringLiteral("标清")), QColor(105, 146, 166));
    // Names outside the three above share the gold, whether they mean the original file or a high
    // resolution.
    for (const char *name : {"原文件", "原画", "4K", "1080P", "蓝光"})
        EXPECT_EQ(definitionBadgeColor(QString::fromUtf8(name)), gold) << name;
    // The badge's text reads on the bar's scrim, black at 80 %, over a white frame.
    for (const char *name : {"超清", "高清", "标清", "原文件", "自动"})
        EXPECT_TRUE(readsOn(definitionBadgeTextColor(QString::fromUtf8(name)), QColor(0x33, 0x33, 0x33))) << name;
}

TEST(PlayerControlRules, BarLayoutMarksAndPreviewPlacement)
{
    EXPECT_TRUE(isCompact(759));
    EXPECT_FALSE(isCompact(760));

    // The arguments are the chapter's start, the video's length and the bar's width. The result is
    // optional, and empty means that no mark is drawn.
    EXPECT_FALSE(chapterMarkOffset(10, 0, 300)) << "no marks before the length is known";
    // A chapter this close to the beginning gets no mark. The cut-off lies between 0.4 and 0.6 s.
    EXPECT_FALSE(chapterMarkOffset(0.4, 100, 300));
    // Stops the test here if there is no mark, since the next line dereferences the optional.
    // There, 0.6 / 100 * 300 = 1.8, less 1, gives 0.8.
    ASSERT_TRUE(chapterMarkOffset(0.6, 100, 300));
    EXPECT_NEAR(*chapterMarkOffset(0.6, 100, 300), 0.8, 1e-9);
    EXPECT_EQ(chapterMarkOffset(150, 100, 300), 299) << "a chapter past the end sits at the end";

    EXPECT_EQ(previewWidth(true), 160);
    EXPECT_EQ(previewWidth(false), 72);
    for (const double x : {0.0, 50.0, 100.0})
        EXPECT_EQ(previewCentre(x, 100, 160), 50) << "a preview wider than the bar sits in its middle";
    // The centre keeps half the preview's width, 80, away from both ends of the bar, so on a bar
    // of 400 it moves within 80...320.
    EXPECT_EQ(previewCentre(10, 400, 160), 80);
    EXPECT_EQ(previewCentre(390, 400, 160), 320);
    EXPECT_EQ(previewCentre(200, 400, 160), 200);
}

TEST(PlayerControlRules, HoverAsksOncePerBucket)
{
    using Outcome = SeekPreviewHover::Outcome;
    // One object serves the calls down to the reset and after it, because it remembers the bucket
    // it last asked for.
    SeekPreviewHover hover;
    // 100 s make 50 buckets of 2 s.
    EXPECT_EQ(hover.hover(10.1, 100), Outcome::request);
    // 10.1 and 11.9 both fall in bucket 5 (10...12 s), so the second asks for nothing; 12.1 opens
    // bucket 6.
    EXPECT_EQ(hover.hover(11.9, 100), Outcome::none);
    EXPECT_EQ(hover.hover(12.1, 100), Outcome::request);
    // No position means that the pointer left the bar. This also forgets the remembered bucket,
    // without which the next line would get none.
    EXPECT_EQ(hover.hover(std::nullopt, 100), Outcome::interaction) << "leaving";
    EXPECT_EQ(hover.hover(12.1, 100), Outcome::request) << "the same bucket again after a leave";
    hover.reset();
    EXPECT_EQ(hover.hover(12.1, 100), Outcome::request) << "after the controls hid";
    // Without a length nothing can be asked.
    SeekPreviewHover unknown;
    EXPECT_EQ(unknown.hover(5, 0), Outcome::none);
}

TEST(PlayerControlRules, WatchedShares)
{
    // An empty share goes with a null text: neither a bar nor a label is due.
    struct Case {
        qint64 position, length;
        bool ended;
        std::optional<double> share;
        const char *text;
    };
    // The percentage is rounded: 1 of 1000 is 0.1 % and reads 0%, 1 of 200 is 0.5 % and reads 1%.
    // A position past the end is held at 1. An ended video is fully watched even when its length
    // is unknown; otherwise a missing length or a position of 0 gives nothing.
    for (const Case &c : {Case{1, 1000, false, 0.001, "已观看0%"}, Case{1, 200, false, 0.005, "已观看1%"},
                          Case{150, 100, false, 1.0, "已观看100%"}, Case{0, 0, true, 1.0, "已观看100%"},
                          Case{30, 0, false, std::nullopt, nullptr}, Case{0, 100, false, std::nullopt, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.length));
        EXPECT_EQ(watchedShare(c.position, c.length, c.ended), c.share);
        // The null text needs its own branch: fromUtf8(nullptr) would make an optional that holds
        // a null string, which is not equal to an empty optional.
        EXPECT_EQ(watchedText(c.position, c.length, c.ended),
                  c.text ? std::optional<QString>(QString::fromUtf8(c.text)) : std::nullopt);
    }
}

TEST(PlayerControlRules, PictureAndSoundTabValues)
{
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(kHDRColorPreset, (ColorEQ{10, 15, 20, 0, 10}));
    // Halves round away from zero on both sides, so the slider behaves alike for positive and
    // negative values.
    EXPECT_EQ(colorSliderValue(12.5), 13);
    EXPECT_EQ(colorSliderValue(-12.5), -13);
    // Steps are 5 s, held within 0...600: 3 - 5 would be -2 and 598 + 5 would be 603.
    EXPECT_EQ(skipLengthStepped(3, false), 0);
    EXPECT_EQ(skipLengthStepped(598, true), 600);
    EXPECT_EQ(skipLengthStepped(30, true), 35);
    EXPECT_EQ(committedSkipLength(900), 600);
    EXPECT_EQ(committedSkipLength(0), 0);
    EXPECT_EQ(committedSkipLength(-4), 0);

    EXPECT_EQ(gainText(1), QStringLiteral("100%"));
    EXPECT_EQ(gainText(1.5f), QStringLiteral("150%"));
    // Delays are rounded to tenths and held within ±5 s.
    EXPECT_DOUBLE_EQ(committedAudioDelay(1.26), 1.3);
    EXPECT_DOUBLE_EQ(committedAudioDelay(7), 5);
    EXPECT_DOUBLE_EQ(committedAudioDelay(-9), -5);

    // The zero test follows the rounded text: 0.04 shows as "0" and so counts as zero. Positive
    // gains carry a sign.
    const std::vector<std::tuple<float, const char *, bool>> bands = {
        {0, "0", true}, {0.04f, "0", true}, {-2.5f, "-2.5", false}, {3, "+3.0", false}};
    for (const auto &[gain, value, zero] : bands) {
        EXPECT_EQ(bandValueText(gain), QString::fromUtf8(value)) << gain;
        EXPECT_EQ(bandValueIsZero(gain), zero) << gain;
    }
    // While dragging, on the 0.5 dB steps.
    for (const auto &[gain, bubble] : std::vector<std::pair<float, const char *>>{{0, "0"}, {-2.5f, "-2.5"}, {3, "+3"}, {11.5f, "+11.5"}})
        EXPECT_EQ(bandBubbleText(gain), QString::fromUtf8(bubble)) << gain;
    // A 132-point slider: 114 points of travel below a 9-point half knob.
    EXPECT_EQ(bandGainAt(-20, 132), 12);
    EXPECT_EQ(bandGainAt(9, 132), 12);
    // 57 is half of the 114 points of travel, so the knob sits midway between +12 at the top and
    // -12 at the bottom.
    EXPECT_EQ(bandGainAt(9 + 57, 132), 0);
    EXPECT_EQ(bandGainAt(500, 132), -12);
    EXPECT_EQ(bandGainAt(9 + 114 * 0.4, 132), 2.5) << "12 - 9.6 = 2.4, snapped to 0.5 dB";
}

TEST(PlayerControlRules, SubtitlePanelListsAndNames)
{
    using Source = czk::SubtitleTrack::Source;
    const auto track = [](const char *sid, Source source, const char *title = "", std::optional<QUrl> url = {}, const char *pick = "") {
        czk::SubtitleTrack t;
        t.sid = QString::fromUtf8(sid);
        t.source = source;
        t.title = QString::fromUtf8(title);
        t.url = std::move(url);
        t.pickCode = QString::fromUtf8(pick);
        return t;
    };
    const czk::SubtitleTrack online = track("101", Source::online, "简体中文", QUrl("https://cdn.zarncdn.example/s.srt"));
    const czk::SubtitleTrack stream = track("embedded:0", Source::builtin, "English");
    const czk::SubtitleTrack local = track("local:/tmp/a.srt", Source::external, "a.srt", QUrl::fromLocalFile("/tmp/a.srt"));
    const czk::SubtitleTrack added = track("0", Source::external, "b.ass", std::nullopt, "pcb");
    // Shares its sid "0" with the track above, and neither has a URL; the title and the pick code
    // tell them apart.
    const czk::SubtitleTrack folder = track("0", Source::external, "  c.srt  ", std::nullopt, "pcc");
    // The sources are mixed on purpose: the filters below must keep this order.
    const QList<czk::SubtitleTrack> all{local, added, online, folder, stream};

    EXPECT_EQ(builtinTracks(all), QList<czk::SubtitleTrack>{stream});
    EXPECT_EQ(externalTracks(all), (QList<czk::SubtitleTrack>{local, added, online, folder}));
    EXPECT_FALSE(prefersExternalList(std::nullopt, all)) << "the media's own streams first";
    EXPECT_TRUE(prefersExternalList(std::nullopt, {online}));
    // A chosen track decides by its own source, whatever else the list holds.
    EXPECT_TRUE(prefersExternalList(online, all));
    EXPECT_FALSE(prefersExternalList(stream, all));
    EXPECT_EQ(emptyListText(true), QStringLiteral("暂无外挂字幕"));
    EXPECT_EQ(emptyListText(false), QStringLiteral("视频没有内置字幕"));

    EXPECT_EQ(subtitleSourceLabel(online, {added}), QStringLiteral("在线字幕"));
    EXPECT_EQ(subtitleSourceLabel(stream, {added}), QStringLiteral("视频自带字幕"));
    EXPECT_EQ(subtitleSourceLabel(local, {added}), QStringLiteral("电脑本地"));
    // The second argument lists the tracks added from the drive. The next line passes the same
    // list with a track of the same sid, so matching by sid alone would label both "网盘添加".
    EXPECT_EQ(subtitleSourceLabel(added, {added}), QStringLiteral("网盘添加"));
    EXPECT_EQ(subtitleSourceLabel(folder, {added}), QStringLiteral("与视频同文件夹"));

    EXPECT_EQ(subtitleDisplayTitle(folder), QStringLiteral("c.srt"));
    // The media's streams by their own titles, so that two of one language tell apart; a stream
    // without a title, and the service's built-in entries, by their language.
    struct Named {
        const char *sid, *title, *shown;
    };
    // A language code in brackets at the end is dropped, but "(Part 1)" is part of the title and
    // stays.
    const Named streams[] = {
        {"embedded:0", "English", "English"},
        {"embedded:1", "简体中文 (chi)", "简体中文"},
        {"embedded:2", "繁體中文 (chi)", "繁體中文"},
        {"embedded:3", "Director's commentary (eng)", "Director's commentary"},
        {"embedded:4", "Signs (Part 1)", "Signs (Part 1)"},
    };
    for (const Named &n : streams)
        EXPECT_EQ(subtitleDisplayTitle(track(n.sid, Source::builtin, n.title)), QString::fromUtf8(n.shown)) << n.title;
    const czk::SubtitleTrack untitled = track("embedded:5", Source::builtin, "字幕 6 (eng)");
    EXPECT_EQ(subtitleDisplayTitle(untitled), subtitleLabel(untitled));
    // Without this, the line above would also pass if both functions simply returned the raw
    // title.
    EXPECT_NE(subtitleDisplayTitle(untitled), QStringLiteral("字幕 6 (eng)"));
    const czk::SubtitleTrack serverBuiltin = track("s1", Source::builtin, "[内置字幕] 中文");
    EXPECT_EQ(subtitleDisplayTitle(serverBuiltin), subtitleLabel(serverBuiltin));
    const czk::SubtitleTrack bare = track("77", Source::online);
    EXPECT_EQ(subtitleDisplayTitle(bare), QStringLiteral("77")) << "no title and no language: the sid";
    // The two names fall back differently for the same track: the display title to the sid, this
    // one to "其他".
    EXPECT_EQ(subtitleTrackName(bare), QStringLiteral("其他"));
    EXPECT_EQ(styleRowValue(2), QStringLiteral("标准 · 顶部"));
    EXPECT_EQ(styleRowValue(7), QStringLiteral("标准 · 底部"));
}

} // namespace
} // namespace quorvel::test
