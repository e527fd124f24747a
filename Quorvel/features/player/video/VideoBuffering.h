#pragma once

#include "CoreZarnKit/player/CachedRanges.h"
#include "CoreZarnKit/player/EngineState.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

class VideoPlayerModel;

// What the window shows while a stream loads and buffers: the seconds a load has taken, the
// buffering overlay, the buffer's fill, the speed the stream arrives at and what the stream
// cache holds. Main thread; every wait runs on the services' clock.
class VideoBuffering : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(int loadingElapsed READ loadingElapsed NOTIFY loadingElapsedChanged FINAL)
    Q_PROPERTY(bool bufferOverlayVisible READ bufferOverlayVisible NOTIFY bufferOverlayVisibleChanged FINAL)
    Q_PROPERTY(double bufferProgress READ bufferProgressValue NOTIFY bufferProgressChanged FINAL)
    Q_PROPERTY(double downloadBytesPerSec READ downloadBytesPerSec NOTIFY downloadBytesPerSecChanged FINAL)
    Q_PROPERTY(QVariantList cachedRanges READ cachedRangesList NOTIFY cachedRangesChanged FINAL)
public:
    // The stream cache is looked at this often while a stream plays.
    static constexpr double kCachedRangesSeconds = 2;
    // The overlay shows this long after buffering began, unless playback went on meanwhile.
    static constexpr double kBufferOverlayDelay = 1.5;

    explicit VideoBuffering(VideoPlayerModel &player);
    // Ends the loading timer and the buffer poll (the model's teardown).
    void close();

    int loadingElapsed() const { return m_loadingElapsed; }
    bool bufferOverlayVisible() const { return m_bufferOverlayVisible; }
    // The playback buffer's fill, 0...1, while buffering.
    const std::optional<double> &bufferProgress() const { return m_bufferProgress; }
    double bufferProgressValue() const { return m_bufferProgress.value_or(-1); }
    // What the stream cache holds of the playing file, for the progress bar.
    const QList<czk::CachedRange> &cachedRanges() const { return m_cachedRanges; }
    // The same as {start, end} maps.
    QVariantList cachedRangesList() const;
    // Bytes per second the stream arrives at; -1 until measured.
    double downloadBytesPerSec() const { return m_downloadBytesPerSec; }

    // Follows a change of the published state: the loading timer (not for a disc, which shows
    // its own progress) and the overlay.
    void followState(czk::EngineState::Kind kind, bool discMode);
    // Follows the engine's report: the buffer's fill is read while it buffers (not while a
    // disc loads).
    void followReport(czk::EngineState::Kind kind, bool discLoading);
    void stopBufferPoll();
    // A new stream: its speed is measured afresh.
    void restartSpeed();
    void sampleDownloadSpeed();
    // From the first playing report of a load until the next load or cancelTasks.
    void startCachedRangesPolling(qint64 generation);
    void stopCachedRangesPolling();

signals:
    void loadingElapsedChanged();
    void bufferOverlayVisibleChanged();
    void bufferProgressChanged();
    void downloadBytesPerSecChanged();
    void cachedRangesChanged();

private:
    void startLoadingTimer();
    void stopLoadingTimer();
    void setBufferOverlayVisible(bool visible);
    void setBufferProgress(std::optional<double> fill);
    std::optional<double> bufferFill() const;
    void startBufferPoll();
    void setDownloadBytesPerSec(double rate);

    VideoPlayerModel &m_player;
    int m_loadingElapsed = 0;
    platform::CancelToken m_loadingTimerToken;
    bool m_loadingTimerRunning = false;
    bool m_bufferOverlayVisible = false;
    platform::CancelToken m_bufferOverlayToken;
    bool m_bufferOverlayPending = false;
    std::optional<double> m_bufferProgress;
    platform::CancelToken m_bufferPollToken;
    bool m_bufferPollRunning = false;
    double m_downloadBytesPerSec = -1;
    QList<czk::CachedRange> m_cachedRanges;
    platform::CancelToken m_cachedRangesToken;
    bool m_cachedRangesRunning = false;
    qint64 m_speedSampleBytes = 0;
    double m_speedSampleAt = 0;
};

} // namespace quorvel
