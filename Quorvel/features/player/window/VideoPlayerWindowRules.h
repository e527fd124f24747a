#pragma once

#include "CoreZarnKit/player/EngineState.h"
#include "CoreZarnKit/video/SubtitleCue.h"
#include "CoreZarnKit/video/TranscodeStatus.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "Quorvel/features/player/video/VideoOpenRules.h"
#include "Quorvel/features/player/video/VideoPlayerSettings.h"

#include <QObject>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

class VideoPlayerModel;

// The rules of the video player window that need no window: its frames, the title-bar row's
// speed, the picture's box, the bottom line, which status hint shows and its texts, the
// transcode panel's card, the subtitle overlay's cue and place, the definition menu's tiles
// and the keyboard help's table. QML only binds to them.
class VideoPlayerWindowRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit VideoPlayerWindowRules(QObject *parent = nullptr) : QObject(parent) {}

    // ---- Frames
    static constexpr QSize kDefaultSize{1000, 640};
    static constexpr QSize kMinimumSize{500, 320};
    static constexpr QSize kMiniMinimumSize{320, 180};
    static constexpr int kMiniInset = 16;
    static constexpr int kMiniMaxWidth = 480;
    // The anchor's frame, else 1000 × 640 centred in the available area.
    static QRect initialFrame(const std::optional<QRect> &anchor, const QRect &available);
    // Bottom right of the visible area, 16 in from its right and bottom edges: as wide as the
    // area less 32, at most 480, 16:9.
    static QRect miniFrame(const QRect &visible);
    // The mini window's height for a width, keeping 16:9.
    static int miniHeight(int width);

    // ---- Title-bar row
    // Empty for a negative (or not a number) rate, "… MB/s" from 1 MiB/s, else "… KB/s".
    Q_INVOKABLE static QString speedText(double bytesPerSecond);

    // ---- Picture
    // The largest box of the aspect mode's ratio inside the window; the window itself for fit
    // and for a window without area.
    static QSizeF pictureBox(QSizeF window, AspectMode mode);
    Q_INVOKABLE static QSizeF pictureBox(double width, double height, const QString &aspectMode);
    // The bottom line's lit share: current over max(duration, 1), within 0...1.
    Q_INVOKABLE static double bottomProgress(double currentTime, double duration);
    Q_INVOKABLE static bool showsBottomProgress(bool setting, double duration, bool controlsVisible, bool panelOpen);

    // ---- Status hints
    enum class CentreStatus { none, disc, buffering, failure, idleMessage };
    static CentreStatus centreStatus(const czk::EngineState &state, bool discLoading, bool bufferOverlayVisible,
                                     const std::optional<QString> &errorMessage, bool needsUpgrade);
    enum class MiniStatus { none, backToFull, spinner, message };
    static MiniStatus miniStatus(const czk::EngineState &state, bool showsTranscode, bool discLoading,
                                 bool bufferOverlayVisible, const std::optional<QString> &errorMessage);
    // The failure and idle texts: the model's error text when set, else the failure's own.
    static QString statusMessage(const czk::EngineState &state, const std::optional<QString> &errorMessage);
    // A fraction as a whole percentage, halves away from zero; 0 for what is not a number.
    static qint64 percent(double fraction);
    // The disc hint's bar lights at least 2 %.
    static double discFill(double discProgress, double barWidth);
    static QString discProgressText(double discProgress);
    static QString discWaitText(int discElapsed);
    // "缓冲中…" without a figure, else "缓冲 42%".
    static QString bufferText(const std::optional<double> &bufferProgress);
    // Empty until two seconds have passed.
    static QString loadingWaitText(int loadingElapsed);
    // What the full player's hint of a wait says of it: the disc hint's title, the buffer's fill
    // while buffering, else "正在加载…"; empty while nothing is waited for. The mini player's
    // spinner, which shows no text, is named by it.
    static QString waitText(const czk::EngineState &state, bool discLoading, bool bufferOverlayVisible,
                            const std::optional<double> &bufferProgress);
    static QString countdownText(int seconds);

    // ---- Transcode panel
    // The membership prompt, a failed transcode, or a wait with the engine idle and no error.
    static bool showsTranscodePanel(bool needsUpgrade, bool transcodeFailed, bool transcodeWaiting,
                                    const czk::EngineState &state, const std::optional<QString> &errorMessage);
    static bool showsTranscodePanel(const VideoPlayerModel &model);
    enum class TranscodeCard { upgrade, failed, querying, queued, transcoding, done };
    static TranscodeCard transcodeCard(bool needsUpgrade, bool transcodeFailed,
                                       const std::optional<czk::TranscodeStatus> &status);
    // "未知" below a second, "不到 1 分钟" within the first minute, else whole minutes rounded up.
    static QString etaText(qint64 seconds);
    static QString queueText(qint64 count);
    static QString etaLine(qint64 seconds);
    static QString originFailureText(const QString &note);

    // ---- Subtitle overlay
    // The cue shown at `time` with the sync offset: the last one starting at or before
    // time − offset, while that is before its end.
    static std::optional<czk::SubtitleCue> overlayCue(const QList<czk::SubtitleCue> &cues, double time, double offset);
    // Where a bottom cue stands above the bottom edge: over the controls while they show,
    // else a share of the height.
    Q_INVOKABLE static double bottomInset(double height, bool miniPlayer, bool controlsShowing);
    Q_INVOKABLE static double topInset(bool miniPlayer) { return miniPlayer ? 40 : 72; }

    // ---- Definition menu
    // The tiles right of the origin tile: highest bitrate first, equal ones in the model's
    // order; each {bitrate, name, color, selected}.
    static QVariantList definitionTiles(const QList<czk::VideoDefinition> &definitions, const DefinitionChoice &current);

    // ---- Keyboard help
    // [{title, items: [{keys: [...], label}]}] in the help's order.
    Q_INVOKABLE static QVariantList shortcutSections();
};

} // namespace quorvel
