/*
 * Works out what the player window shows as pure functions of their arguments: frames, sizes,
 * percentages, hint and card choices, and finished texts. Nothing is kept between calls except one
 * constant help table, so equal inputs give equal answers for a given language. Decisions are made
 * in one place and reused: waitText() asks centreStatus() which hint applies, etaLine() wraps
 * etaText(), and the disc and buffer texts share percent(). Where several conditions hold at once,
 * the order of the early returns is the priority, so moving one changes what the user sees.
 * Numbers that may be missing, infinite or not a number are caught before they are formatted or
 * cast.
 */
#include "Quorvel/features/player/window/VideoPlayerWindowRules.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/SubtitleParser.h"
#include "Quorvel/features/player/controls/PlayerControlRules.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

using Kind = czk::EngineState::Kind;

QString localized(const QString &key)
{
    return czk::AppLanguageBundle::localized(key);
}

bool isLoadingOrBuffering(const czk::EngineState &state)
{
    return state.kind == Kind::loading || state.kind == Kind::buffering;
}

// A bottom cue's distance from the bottom edge over the control bars.
constexpr double kCueOverBar = 130;
constexpr double kCueOverMiniBar = 76;

} // namespace

// An anchor's frame is returned as it stands, without being fitted into `available` or raised to
// the minimum size.
QRect VideoPlayerWindowRules::initialFrame(const std::optional<QRect> &anchor, const QRect &available)
{
    if (anchor)
        return *anchor;
    QRect frame(QPoint(0, 0), kDefaultSize);
    // With no valid area the default frame stays at the origin instead of being centred on a
    // meaningless point.
    if (available.isValid())
        frame.moveCenter(available.center());
    return frame;
}

// Rounds to the nearest pixel where miniFrame() rounds down, so the two can differ by one: 366
// wide is 205.875, which gives 206 here and 205 there.
int VideoPlayerWindowRules::miniHeight(int width)
{
    return int(std::lround(width * 9.0 / 16.0));
}

// For a visible area of 1920 × 1040 at the origin the width is min(1888, 480) = 480 and the height
// 270, which puts the top left corner at (1424, 754).
QRect VideoPlayerWindowRules::miniFrame(const QRect &visible)
{
    // The lower bound of 1 keeps the width positive when the area is no wider than the two insets
    // together.
    const int width = std::max(1, std::min(visible.width() - 2 * kMiniInset, kMiniMaxWidth));
    // 368 wide gives 207 (207.0 exactly); rounding keeps what the ratio asks.
    const int height = int(std::floor(width * 9.0 / 16.0));
    // The edge is x + width because QRect::right() is one pixel less, which would move the window
    // left by one; the bottom edge is computed the same way.
    const int right = visible.x() + visible.width();
    const int bottom = visible.y() + visible.height();
    return QRect(right - width - kMiniInset, bottom - height - kMiniInset, width, height);
}

QString VideoPlayerWindowRules::speedText(double bytesPerSecond)
{
    // Written as a negated comparison so that a value that is not a number, for which every
    // comparison is false, also gives the empty text.
    if (!(bytesPerSecond >= 0))
        return QString();
    // The unit is chosen before rounding: 1572864 gives "1.5 MB/s", 512000 gives "500 KB/s", and a
    // rate one byte short of the limit still reads "1024 KB/s".
    if (bytesPerSecond >= 1048576.0)
        return QString::asprintf("%.1f MB/s", bytesPerSecond / 1048576.0);
    return QString::asprintf("%.0f KB/s", bytesPerSecond / 1024.0);
}

QSizeF VideoPlayerWindowRules::pictureBox(QSizeF window, AspectMode mode)
{
    const std::optional<double> ratio = aspectRatio(mode);
    // The size checks also keep the divisions below away from a zero height and from values that
    // are not numbers.
    if (!ratio || !(window.width() > 0) || !(window.height() > 0))
        return window;
    // A window wider than the ratio is limited by its height, otherwise by its width. At 1000 ×
    // 640 (1.5625) a ratio of 4/3 gives about 853 × 640, and one of 16/9 gives 1000 × 562.5.
    if (window.width() / window.height() > *ratio)
        return QSizeF(window.height() * *ratio, window.height());
    return QSizeF(window.width(), window.width() / *ratio);
}

// The form QML calls, with the mode as its raw string; a string that names no mode is treated as
// fit.
QSizeF VideoPlayerWindowRules::pictureBox(double width, double height, const QString &aspectMode)
{
    return pictureBox(QSizeF(width, height), aspectModeFromRaw(aspectMode).value_or(AspectMode::fit));
}

double VideoPlayerWindowRules::bottomProgress(double currentTime, double duration)
{
    // Durations below one second count as one second, so an unknown length of 0 does not divide by
    // zero.
    const double p = currentTime / std::max(duration, 1.0);
    // This has to come before the clamp, which would let a value that is not a number through.
    if (!std::isfinite(p))
        return 0;
    return std::clamp(p, 0.0, 1.0);
}

// An open panel brings the line back even while the controls count as visible; without a positive
// duration there is nothing to show.
bool VideoPlayerWindowRules::showsBottomProgress(bool setting, double duration, bool controlsVisible, bool panelOpen)
{
    return setting && duration > 0 && (!controlsVisible || panelOpen);
}

// While the engine loads or buffers, the disc hint wins and needs no overlay flag, whereas the
// buffering hint waits for `bufferOverlayVisible`. An idle error is held back when an upgrade is
// needed, since the transcode panel shows in that case.
VideoPlayerWindowRules::CentreStatus VideoPlayerWindowRules::centreStatus(const czk::EngineState &state, bool discLoading,
                                                                        bool bufferOverlayVisible,
                                                                        const std::optional<QString> &errorMessage,
                                                                        bool needsUpgrade)
{
    if (isLoadingOrBuffering(state)) {
        if (discLoading)
            return CentreStatus::disc;
        return bufferOverlayVisible ? CentreStatus::buffering : CentreStatus::none;
    }
    if (state.kind == Kind::idle)
        return errorMessage && !needsUpgrade ? CentreStatus::idleMessage : CentreStatus::none;
    if (state.kind == Kind::failed)
        return CentreStatus::failure;
    return CentreStatus::none;
}

// The transcode case outranks every engine state. It also covers a needed upgrade, for which
// showsTranscodePanel() is true, so the idle branch has no upgrade check of its own. Disc
// recognition and buffering share one spinner here.
VideoPlayerWindowRules::MiniStatus VideoPlayerWindowRules::miniStatus(const czk::EngineState &state, bool showsTranscode,
                                                                    bool discLoading, bool bufferOverlayVisible,
                                                                    const std::optional<QString> &errorMessage)
{
    if (showsTranscode)
        return MiniStatus::backToFull;
    if (isLoadingOrBuffering(state))
        return bufferOverlayVisible || discLoading ? MiniStatus::spinner : MiniStatus::none;
    if (state.kind == Kind::idle)
        return errorMessage ? MiniStatus::message : MiniStatus::none;
    if (state.kind == Kind::failed)
        return MiniStatus::message;
    return MiniStatus::none;
}

QString VideoPlayerWindowRules::statusMessage(const czk::EngineState &state, const std::optional<QString> &errorMessage)
{
    // A set but empty error text still wins over the state's own message. The chosen text then
    // serves as the key for the localisation lookup.
    const QString text = errorMessage ? *errorMessage : state.message;
    return localized(text);
}

// The result is not limited to 0...100: 0.625 gives 63 and 1.2 gives 120.
qint64 VideoPlayerWindowRules::percent(double fraction)
{
    const double value = std::round(fraction * 100);
    // Converting a double outside the range of qint64 is undefined, so huge values are turned away
    // along with infinities and values that are not numbers.
    if (!std::isfinite(value) || std::abs(value) > 1e15)
        return 0;
    return qint64(value);
}

double VideoPlayerWindowRules::discFill(double discProgress, double barWidth)
{
    // On a bar 200 wide, a progress of 0 or one that is not a number fills 4, and 0.5 fills 100.
    // Only the low end is bounded.
    return barWidth * std::max(std::isfinite(discProgress) ? discProgress : 0.0, 0.02);
}

QString VideoPlayerWindowRules::discProgressText(double discProgress)
{
    return localized(QStringLiteral("当前进度 ")) + QString::number(percent(discProgress)) + QStringLiteral("%");
}

QString VideoPlayerWindowRules::discWaitText(int discElapsed)
{
    // The count is widened to qint64 to match the %lld in the format, as in the other counted
    // texts here.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已等待 %lld 秒 · 正在识别 ISO 内的光盘目录"), qint64(discElapsed));
}

QString VideoPlayerWindowRules::bufferText(const std::optional<double> &bufferProgress)
{
    // A missing figure and a figure of zero differ: the latter reads "缓冲 0%".
    if (!bufferProgress)
        return localized(QStringLiteral("缓冲中…"));
    return localized(QStringLiteral("缓冲 ")) + QString::number(percent(*bufferProgress)) + QStringLiteral("%");
}

QString VideoPlayerWindowRules::loadingWaitText(int loadingElapsed)
{
    if (loadingElapsed <= 1)
        return QString();
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已等待 %lld 秒 · 大文件或跳转位置首次打开会稍慢"),
                                                   qint64(loadingElapsed));
}

QString VideoPlayerWindowRules::waitText(const czk::EngineState &state, bool discLoading, bool bufferOverlayVisible,
                                         const std::optional<double> &bufferProgress)
{
    // The error and upgrade arguments are fixed because only the two waiting results produce a
    // text; the rest leave the switch and return an empty string.
    switch (centreStatus(state, discLoading, bufferOverlayVisible, std::nullopt, false)) {
    case CentreStatus::disc:
        return localized(QStringLiteral("正在识别光盘结构"));
    case CentreStatus::buffering:
        // The buffering hint covers both loading and buffering, so the engine state decides the
        // wording, and a fill figure is used only for real buffering.
        return state.kind == Kind::buffering ? bufferText(bufferProgress) : localized(QStringLiteral("正在加载…"));
    case CentreStatus::none:
    case CentreStatus::failure:
    case CentreStatus::idleMessage:
        break;
    }
    return QString();
}

QString VideoPlayerWindowRules::countdownText(int seconds)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 秒后播放下一个"), qint64(seconds));
}

bool VideoPlayerWindowRules::showsTranscodePanel(bool needsUpgrade, bool transcodeFailed, bool transcodeWaiting,
                                                 const czk::EngineState &state, const std::optional<QString> &errorMessage)
{
    if (needsUpgrade || transcodeFailed)
        return true;
    // A waiting transcode alone is not enough: once the engine leaves idle or an error is set, the
    // panel gives way to the picture or the message.
    return transcodeWaiting && state.kind == Kind::idle && !errorMessage;
}

bool VideoPlayerWindowRules::showsTranscodePanel(const VideoPlayerModel &model)
{
    return showsTranscodePanel(model.needsUpgrade(), model.streams()->transcodeFailed(), model.streams()->transcodeWaiting(), model.engineState(),
                               model.errorMessage());
}

// The upgrade prompt comes first, then a failure from either the flag or the status, so a flagged
// failure hides a status that still says queued. No status yet means the query is still running.
VideoPlayerWindowRules::TranscodeCard VideoPlayerWindowRules::transcodeCard(bool needsUpgrade, bool transcodeFailed,
                                                                          const std::optional<czk::TranscodeStatus> &status)
{
    using State = czk::TranscodeStatus::State;
    if (needsUpgrade)
        return TranscodeCard::upgrade;
    if (transcodeFailed || (status && status->state == State::failed))
        return TranscodeCard::failed;
    if (!status)
        return TranscodeCard::querying;
    switch (status->state) {
    case State::queued:
        return TranscodeCard::queued;
    case State::transcoding:
        return TranscodeCard::transcoding;
    case State::done:
    case State::success:
        return TranscodeCard::done;
    // Already returned above; listed so that the switch names this state too, and it ends in the
    // same failed card.
    case State::failed:
        break;
    }
    return TranscodeCard::failed;
}

QString VideoPlayerWindowRules::etaText(qint64 seconds)
{
    if (seconds < 1)
        return localized(QStringLiteral("未知"));
    if (seconds <= 59)
        return localized(QStringLiteral("不到 1 分钟"));
    // Adding 59 before the whole division rounds up: 60 seconds gives 1 minute, 61 gives 2.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 分钟"), (seconds + 59) / 60);
}

QString VideoPlayerWindowRules::queueText(qint64 count)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("排队中，前方 %lld 人"), count);
}

QString VideoPlayerWindowRules::etaLine(qint64 seconds)
{
    // The inner text is localised before it is inserted, so 30 seconds puts the "不到 1 分钟" wording
    // inside the "预计" phrase.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("预计 %@"), etaText(seconds));
}

QString VideoPlayerWindowRules::originFailureText(const QString &note)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("原文件播放也失败：%@"), note);
}

std::optional<czk::SubtitleCue> VideoPlayerWindowRules::overlayCue(const QList<czk::SubtitleCue> &cues, double time,
                                                                   double offset)
{
    // A positive offset delays the subtitles: at time 10 with an offset of 2, the cue for second 8
    // is looked up.
    std::optional<czk::SubtitleCue> cue = czk::SubtitleParser::cue(time - offset, cues);
    // A cue without text counts as no cue, so the overlay gets nothing to draw.
    if (cue && cue->text.isEmpty())
        return std::nullopt;
    return cue;
}

// Without controls, a full window 720 high gives 57.6 and one 640 high is held at 56; a mini
// window 270 high gives 16.2 and one 180 high is held at 12.
double VideoPlayerWindowRules::bottomInset(double height, bool miniPlayer, bool controlsShowing)
{
    if (miniPlayer)
        return controlsShowing ? kCueOverMiniBar : std::max(height * 0.06, 12.0);
    return controlsShowing ? kCueOverBar : std::max(height * 0.08, 56.0);
}

QVariantList VideoPlayerWindowRules::definitionTiles(const QList<czk::VideoDefinition> &definitions,
                                                     const DefinitionChoice &current)
{
    // The sort works on a copy, leaving the caller's list in its order.
    QList<czk::VideoDefinition> sorted = definitions;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const czk::VideoDefinition &a, const czk::VideoDefinition &b) { return a.bitrate > b.bitrate; });
    QVariantList tiles;
    for (const czk::VideoDefinition &d : sorted) {
        // A tile is matched to the current choice by bitrate, not name, and while the origin is
        // chosen none of these tiles is selected. The map's keys are the names the view reads, so
        // renaming one means changing the view as well.
        tiles.append(QVariantMap{{QStringLiteral("bitrate"), d.bitrate},
                                 {QStringLiteral("name"), d.name},
                                 {QStringLiteral("color"), PlayerControlRules::definitionBadgeColor(d.name)},
                                 {QStringLiteral("textColor"), PlayerControlRules::definitionBadgeTextColor(d.name)},
                                 {QStringLiteral("selected"), !current.origin && current.bitrate == d.bitrate}});
    }
    return tiles;
}

// This table only describes the shortcuts; changing an entry does not change what a key does. Two
// entries in `keys` stand for a combination, such as Shift with an arrow.
QVariantList VideoPlayerWindowRules::shortcutSections()
{
    struct Item {
        QStringList keys;
        const char *label;
    };
    struct Section {
        const char *title;
        QList<Item> items;
    };
    const QString shift = QStringLiteral("Shift");
    // Built once, on the first call, and reused afterwards; the labels are passed on as written,
    // without a localisation lookup.
    static const QList<Section> table = {
        {"播放控制",
         {{{QStringLiteral("空格")}, "播放 / 暂停"},
          {{QStringLiteral("K")}, "播放 / 暂停"},
          {{QStringLiteral("→")}, "快进 5 秒"},
          {{QStringLiteral("L")}, "快进 10 秒"},
          {{QStringLiteral("←")}, "快退 5 秒"},
          {{QStringLiteral("J")}, "快退 10 秒"}}},
        {"屏幕", {{{QStringLiteral("F")}, "切换全屏"}, {{QStringLiteral("Esc")}, "关闭弹层 / 退出全屏 / 关闭播放器"}}},
        {"音量",
         {{{QStringLiteral("↑")}, "增加音量"}, {{QStringLiteral("M")}, "静音 / 取消静音"}, {{QStringLiteral("↓")}, "减少音量"}}},
        {"播放列表",
         {{{QStringLiteral("N")}, "下一个"},
          {{QStringLiteral("End")}, "播放列表最后一个"},
          {{QStringLiteral("P")}, "上一个"},
          {{QStringLiteral("Home")}, "播放列表第一个"}}},
        {"高级",
         {{{shift, QStringLiteral(",")}, "上一帧（暂停时）"},
          {{shift, QStringLiteral("←")}, "减速播放"},
          {{shift, QStringLiteral(".")}, "下一帧（暂停时）"},
          {{shift, QStringLiteral("→")}, "加速播放"},
          {{QStringLiteral("0-9")}, "跳转到视频的 0%–90%"},
          {{QStringLiteral("C")}, "如果视频支持字幕，开启 / 关闭字幕"},
          {{shift, QStringLiteral("?")}, "显示 / 隐藏此帮助"}}},
    };
    QVariantList sections;
    for (const Section &section : table) {
        QVariantList items;
        // The labels are narrow literals, so they are decoded explicitly as UTF-8.
        for (const Item &item : section.items)
            items.append(QVariantMap{{QStringLiteral("keys"), item.keys}, {QStringLiteral("label"), QString::fromUtf8(item.label)}});
        sections.append(QVariantMap{{QStringLiteral("title"), QString::fromUtf8(section.title)}, {QStringLiteral("items"), items}});
    }
    return sections;
}

} // namespace quorvel
