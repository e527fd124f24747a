// The video player's loading and buffering: the loading seconds, the overlay shown once
// buffering has lasted, the buffer's fill and the download speed while it buffers, and the
// stream cache's ranges while a stream plays.
#include "Quorvel/features/player/video/VideoBuffering.h"

#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"


namespace quorvel {

namespace {

using Kind = czk::EngineState::Kind;

// Each tick adds 1 to the elapsed count, so the count is in seconds only while the tick stays at
// one second.
constexpr double kLoadingTick = 1;
constexpr double kBufferPollSeconds = 0.5;
// Longer than the poll interval, so with polls every 0.5 s the speed is measured on about every
// second one.
constexpr double kSpeedSampleSeconds = 1;

} // namespace

// As a QObject child of the player, this object is destroyed with the player at the latest.
VideoBuffering::VideoBuffering(VideoPlayerModel &player) : QObject(&player), m_player(player) {}

void VideoBuffering::close()
{
    m_loadingTimerToken.cancel();
    m_bufferPollToken.cancel();
}

// Loading shows the overlay at once, buffering shows it only after a delay, and any other state
// hides it. The delay keeps short stalls from flashing the overlay.
void VideoBuffering::followState(Kind kind, bool discMode)
{
    // Disc opens show their own progress instead of the loading seconds.
    if (kind == Kind::loading && !discMode) {
        // The state may be reported repeatedly while loading; restarting the timer each time would
        // throw the count back to 0.
        if (!m_loadingTimerRunning)
            startLoadingTimer();
    } else {
        stopLoadingTimer();
    }
    const std::shared_ptr<platform::Clock> modelClock = m_player.clock();
    switch (kind) {
    case Kind::loading:
        // A delayed show still waiting from an earlier buffering state is dropped, since the
        // overlay appears right now.
        m_bufferOverlayToken.cancel();
        m_bufferOverlayPending = false;
        setBufferOverlayVisible(true);
        break;
    case Kind::buffering:
        // A repeated buffering report must not start a second wait. An overlay left visible by
        // loading simply stays, without a new delay.
        if (m_bufferOverlayPending || m_bufferOverlayVisible || !modelClock)
            break;
        m_bufferOverlayPending = true;
        m_bufferOverlayToken = platform::CancelToken();
        // The coroutine gets everything as parameters, which are copied into its frame. Captures
        // would live in the temporary lambda, which is gone once this statement ends, while the
        // coroutine is still sleeping.
        [](QPointer<VideoBuffering> self, std::shared_ptr<platform::Clock> clock,
           platform::CancelToken token) -> QCoro::Task<void> {
            try {
                co_await clock->sleep(kBufferOverlayDelay, token);
            } catch (...) {
                platform::logCaught("VideoBuffering：等待显示缓冲层");
                co_return;
            }
            // The token check comes before the flag is touched: a cancelled wait must not clear
            // the pending mark of a newer one. Whoever cancels clears the flag.
            if (!self || token.isCancelled())
                co_return;
            self->m_bufferOverlayPending = false;
            // The state is read again because it can change during the sleep; the overlay is shown
            // only if the player is still buffering.
            if (self->m_player.engineState().kind == Kind::buffering)
                self->setBufferOverlayVisible(true);
        }(this, modelClock, m_bufferOverlayToken);
        break;
    default:
        m_bufferOverlayToken.cancel();
        m_bufferOverlayPending = false;
        setBufferOverlayVisible(false);
        break;
    }
}

void VideoBuffering::followReport(Kind kind, bool discLoading)
{
    if (kind == Kind::buffering && !discLoading) {
        // Set here as well as in the poll, which sleeps before its first reading and would leave
        // the fill unknown until then.
        setBufferProgress(bufferFill());
        startBufferPoll();
        return;
    }
    stopBufferPoll();
    setBufferProgress(std::nullopt);
}

// Cancels the previous loop and counts from 0 with a new token; the old loop keeps the cancelled
// one. Without a clock the running flag stays false, so a later loading state tries again.
void VideoBuffering::startLoadingTimer()
{
    m_loadingTimerToken.cancel();
    m_loadingTimerToken = platform::CancelToken();
    if (setIfChanged(m_loadingElapsed, 0))
        emit loadingElapsedChanged();
    const std::shared_ptr<platform::Clock> modelClock = m_player.clock();
    if (!modelClock)
        return;
    m_loadingTimerRunning = true;
    [](QPointer<VideoBuffering> self, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        while (true) {
            try {
                co_await clock->sleep(kLoadingTick, token);
            } catch (...) {
                platform::logCaught("VideoBuffering：等待下次加载计时");
                co_return;
            }
            // Checked after the sleep and before the count, so a stopped timer cannot add a second
            // to the value that stopLoadingTimer() has just reset.
            if (!self || token.isCancelled())
                co_return;
            ++self->m_loadingElapsed;
            emit self->loadingElapsedChanged();
        }
    }(this, modelClock, m_loadingTimerToken);
}

void VideoBuffering::stopLoadingTimer()
{
    m_loadingTimerToken.cancel();
    m_loadingTimerRunning = false;
    if (setIfChanged(m_loadingElapsed, 0))
        emit loadingElapsedChanged();
}

void VideoBuffering::setBufferOverlayVisible(bool visible)
{
    if (setIfChanged(m_bufferOverlayVisible, visible))
        emit bufferOverlayVisibleChanged();
}

void VideoBuffering::setBufferProgress(std::optional<double> fill)
{
    if (setIfChanged(m_bufferProgress, fill))
        emit bufferProgressChanged();
}

void VideoBuffering::setDownloadBytesPerSec(double rate)
{
    if (setIfChanged(m_downloadBytesPerSec, rate))
        emit downloadBytesPerSecChanged();
}

// None without an engine, which setBufferProgress() passes on as "fill unknown".
std::optional<double> VideoBuffering::bufferFill() const
{
    const czk::PlayerEngine *engine = m_player.currentEngine();
    if (!engine)
        return std::nullopt;
    return engine->bufferFill();
}

// Repeated calls while a poll runs leave that poll alone, so reports arriving often do not keep
// pushing its next reading back.
void VideoBuffering::startBufferPoll()
{
    const std::shared_ptr<platform::Clock> modelClock = m_player.clock();
    if (m_bufferPollRunning || !modelClock)
        return;
    m_bufferPollRunning = true;
    m_bufferPollToken = platform::CancelToken();
    [](QPointer<VideoBuffering> self, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        while (true) {
            try {
                co_await clock->sleep(kBufferPollSeconds, token);
            } catch (...) {
                platform::logCaught("VideoBuffering：等待下次缓冲查询");
            }
            // The catch above does not leave the loop; a cancelled poll ends here. It leaves the
            // running flag alone, because stopBufferPoll() has cleared it and a newer poll may
            // have set it again.
            if (!self || token.isCancelled())
                co_return;
            if (self->m_player.engineState().kind != Kind::buffering) {
                // The loop ends on its own here, so it must clear the flag itself or
                // startBufferPoll() would refuse to start the next one.
                self->m_bufferPollRunning = false;
                co_return;
            }
            self->setBufferProgress(self->bufferFill());
            self->sampleDownloadSpeed();
        }
    }(this, modelClock, m_bufferPollToken);
}

void VideoBuffering::stopBufferPoll()
{
    m_bufferPollToken.cancel();
    m_bufferPollRunning = false;
}

// A sample time of 0 means "no sample yet" and a rate of -1 means "not known". The next sample
// then serves only as the new base.
void VideoBuffering::restartSpeed()
{
    m_speedSampleBytes = 0;
    m_speedSampleAt = 0;
    setDownloadBytesPerSec(-1);
}

// With 4,000,000 bytes sampled at 10.0 s, a poll at 10.5 s returns early; at 11.0 s with 5,000,000
// bytes the rate is 1,000,000 / 1.0 bytes per second.
void VideoBuffering::sampleDownloadSpeed()
{
    const double at = m_player.now();
    if (at - m_speedSampleAt < kSpeedSampleSeconds)
        return;
    qint64 bytes = 0;
    if (const czk::PlayerEngine *engine = m_player.currentEngine())
        bytes = engine->netBytesTotal();
    // A total below the last one would give a negative rate, so the rate becomes unknown instead,
    // and the lower total is the base for the next sample.
    if (m_speedSampleAt > 0 && bytes >= m_speedSampleBytes)
        setDownloadBytesPerSec(double(bytes - m_speedSampleBytes) / (at - m_speedSampleAt));
    else
        setDownloadBytesPerSec(-1);
    m_speedSampleBytes = bytes;
    m_speedSampleAt = at;
}

QVariantList VideoBuffering::cachedRangesList() const
{
    QVariantList out;
    for (const czk::CachedRange &range : m_cachedRanges)
        out.append(QVariantMap{{QStringLiteral("start"), range.start}, {QStringLiteral("end"), range.end}});
    return out;
}

// The loop ends when `generation` is no longer the current load, but that exit does not clear the
// running flag. stopCachedRangesPolling() does, so it has to run before polling can start for
// another load.
void VideoBuffering::startCachedRangesPolling(qint64 generation)
{
    const std::shared_ptr<platform::Clock> modelClock = m_player.clock();
    if (m_cachedRangesRunning || !modelClock)
        return;
    m_cachedRangesRunning = true;
    m_cachedRangesToken = platform::CancelToken();
    [](QPointer<VideoBuffering> self, std::shared_ptr<platform::Clock> clock, qint64 generation,
       platform::CancelToken token) -> QCoro::Task<void> {
        while (true) {
            try {
                co_await clock->sleep(kCachedRangesSeconds, token);
            } catch (...) {
                platform::logCaught("VideoBuffering：等待下次缓存区间查询");
            }
            if (!self || token.isCancelled() || !self->m_player.isCurrentLoad(generation))
                co_return;
            const czk::PlayerEngine *engine = self->m_player.currentEngine();
            // Without an engine the last ranges stay, and the loop sleeps before it looks again.
            if (!engine)
                continue;
            // All values are read here and copied into the worker's lambda, so the pool thread
            // touches neither the engine nor the player.
            const QString path = engine->cacheMapPath().value_or(QString());
            const double readPosition = engine->demuxReadPosition();
            const double time = self->m_player.currentTime();
            const double duration = self->m_player.duration();
            // The map file is read off the main thread.
            QList<czk::CachedRange> ranges = co_await czk::runOnThreadPool(
                [path, time, readPosition, duration] { return czk::cachedRangesNow(path, time, readPosition, duration); });
            // The object may be gone or another video loaded while the worker ran; its ranges
            // would then belong to the wrong video.
            if (!self || token.isCancelled() || !self->m_player.isCurrentLoad(generation))
                co_return;
            if (ranges != self->m_cachedRanges) {
                self->m_cachedRanges = std::move(ranges);
                emit self->cachedRangesChanged();
            }
        }
    }(this, modelClock, generation, m_cachedRangesToken);
}

// Clearing the ranges here keeps the previous stream's ranges from staying on show; the signal is
// sent only if there were any.
void VideoBuffering::stopCachedRangesPolling()
{
    m_cachedRangesToken.cancel();
    m_cachedRangesRunning = false;
    if (!m_cachedRanges.isEmpty()) {
        m_cachedRanges.clear();
        emit cachedRangesChanged();
    }
}

} // namespace quorvel
