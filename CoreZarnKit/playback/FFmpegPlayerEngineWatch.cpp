// The player engine's 0.5 s watch timer: drift correction, the audio graph and frozen-clock
// watchdogs, the end of the media, and buffering with its stall watchdog.
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/playback/EngineAudioGraph.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"
#include "platform/numeric/SaturatingCast.h"

#include <cmath>

namespace czk {

namespace {

constexpr double kDriftThreshold = 0.15;
constexpr qint64 kDriftTicks = 2;
constexpr qint64 kFrozenClockTicks = 12;
constexpr double kEndTolerance = 0.05;
constexpr double kBehindThreshold = 0.2;
constexpr double kBufferingWindowSeconds = 60;
constexpr double kAudioTargetBase = 2.5;
constexpr double kAudioTargetStep = 2.5;
constexpr double kAudioTargetMax = 12;
constexpr double kVideoMargin = 0.5;
constexpr qint64 kStallTicks = 40;
constexpr qint64 kBufferDiagEvery = 50;
// A seek still waiting for its picture on this many ticks in a row (0.5 to 1 s) is told as
// buffering: one whose data comes at once never shows as such.
constexpr qint64 kSeekWaitTicks = 2;

QCoro::Task<void> watchLoop(std::shared_ptr<platform::Clock> clock, platform::CancelToken token,
                            std::function<void()> tick)
{
    for (;;) {
        try {
            co_await clock->sleep(FFmpegPlayerEngine::kWatchSeconds, token);
        } catch (...) {
            platform::logCaught("FFmpegPlayerEngine：等待下次巡检");
            co_return; // stopped: the engine may be gone, touch nothing
        }
        if (token.isCancelled())
            co_return;
        tick();
    }
}

} // namespace

void FFmpegPlayerEngine::startWatchTimer()
{
    stopWatchTimer();
    m_watchToken = platform::CancelToken();
    m_watchRunning = true;
    // A detached task: it ends when the token is cancelled (by stop and by the destructor).
    watchLoop(m_clock, m_watchToken, [this] { watchTick(); });
}

void FFmpegPlayerEngine::stopWatchTimer()
{
    if (!m_watchRunning)
        return;
    m_watchRunning = false;
    m_watchToken.cancel();
}

void FFmpegPlayerEngine::watchTick()
{
    if (!m_session)
        return;
    if (m_pendingSeek) {
        watchSeekWait();
        return;
    }
    const double t = m_timebase->time();
    const bool playing = m_state.kind == EngineState::Kind::playing;

    // Drift: the picture follows the audio clock.
    const auto clock = sessionAudioClock();
    if (playing && m_hasAudio && clock) {
        if (std::abs(*clock + m_audioDelay - t) > kDriftThreshold) {
            if (++m_driftTicks >= kDriftTicks) {
                m_timebase->setTime(*clock + m_audioDelay);
                m_driftTicks = 0;
            }
        } else {
            m_driftTicks = 0;
        }
    } else {
        m_driftTicks = 0;
    }

    // A stopped audio graph is started again.
    if (playing && m_hasAudio && m_audioGraph) {
        if (!m_audioGraph->isRunning()) {
            if (m_lastEngineRunning)
                playerDiagLog(QString::asprintf("audioEngine 停止被检测到 t=%.2f → 立即补启", t));
            QString error;
            if (startAudioGraph(&error))
                playerDiagLog(QStringLiteral("tick 补启 audioEngine 成功"));
            else if (m_lastEngineRunning)
                playerDiagLog(QStringLiteral("tick 补启 audioEngine 失败: ") + error);
        }
        m_lastEngineRunning = m_audioGraph->isRunning();
    }

    // An audio clock that stands still for 6 s while playing: restart and seek. It may stand
    // once the ring has run dry at the end of the audio; a short medium whose audio was all
    // decoded at once still has its sound to play.
    if (playing && m_hasAudio) {
        if (m_session->isAudioDrained() || m_reachedEOF || !clock) {
            m_audioClockFrozenTicks = 0;
        } else if (!(*clock == m_lastAudioClockSample)) {
            m_audioClockFrozenTicks = 0;
            m_lastAudioClockSample = *clock;
        } else if (++m_audioClockFrozenTicks >= kFrozenClockTicks) {
            m_audioClockFrozenTicks = 0;
            const auto ring = m_session->audioRing();
            const auto [count, consumed] = ring ? ring->fillAndConsumed() : std::pair<qint64, qint64>(-1, -1);
            playerDiagLog(QString::asprintf(
                "音频时钟冻结 6s（%.2f）→ 自动 seek 自愈 [ae=%s running=%d sr=%lld ch=%lld ring=%lld/%lld src=%s]", *clock,
                m_audioGraph ? "ok" : "nil", m_audioGraph && m_audioGraph->isRunning() ? 1 : 0,
                m_session->audioSampleRate(), m_session->audioChannels(), count, consumed, m_audioGraph ? "ok" : "nil"));
            if (m_audioGraph && !m_audioGraph->isRunning()) {
                QString error;
                if (startAudioGraph(&error))
                    playerDiagLog(QStringLiteral("看门狗补启 audioEngine 成功"));
                else
                    playerDiagLog(QStringLiteral("看门狗补启 audioEngine 失败: ") + error);
            }
            seek(std::max(t, 0.0));
            return;
        }
    } else {
        m_audioClockFrozenTicks = 0;
    }

    // Without a device nothing reads the decoded audio: what the clock has passed is dropped,
    // so that decoding goes on and audio alone ends when all its sound has gone by.
    if (playing && m_hasAudio && !m_audioGraph)
        dropPassedAudio(t);

    const double t2 = m_timebase->time();
    if (std::isfinite(t2) && onTimeChanged)
        onTimeChanged(t2);
    if (!m_session)
        return; // the callback stopped the engine

    if (m_state.kind == EngineState::Kind::playing) {
        bool ended = false;
        if (m_hasVideo) {
            ended = m_reachedEOF && t2 >= m_eofPts - kEndTolerance;
        } else {
            // A device that holds sound long ahead still plays the last of it when the ring has
            // run dry: the end waits for the next tick, later than its buffer lasts.
            const bool drained = m_session->isAudioDrained();
            const AudioOutput *output = m_audioGraph ? m_audioGraph->output() : nullptr;
            ended = drained && (!output || !output->longBuffer() || m_drainedLastTick);
            m_drainedLastTick = drained;
        }
        if (ended) {
            // The last picture or sound of a cut file: what follows is missing, not over.
            if (m_hasVideo ? m_eofCutShort : m_session->audioEndedCutShort()) {
                failCutShort();
                return;
            }
            m_timebase->setRate(0);
            pauseAudioGraph();
            setState(EngineState::ended());
            return;
        }
    }
    bufferingCheck(t2);
}

void FFmpegPlayerEngine::dropPassedAudio(double t)
{
    const auto ring = m_session->audioRing();
    const auto at = m_session->audioClock();
    const qint64 rate = m_session->audioSampleRate();
    if (!ring || !at || rate <= 0 || !std::isfinite(t))
        return;
    const double passed = t - m_audioDelay - *at;
    if (passed > 0)
        ring->skip(platform::saturatingToInt64(passed * double(rate)));
}

double FFmpegPlayerEngine::bufferingAudioTarget(qint64 periods)
{
    return std::min(kAudioTargetMax, kAudioTargetBase + kAudioTargetStep * double(std::max<qint64>(periods - 1, 0)));
}

void FFmpegPlayerEngine::enterBuffering()
{
    m_timebase->setRate(0);
    pauseAudioGraph();
    setState(EngineState::buffering());
    m_bufferStallTicks = 0;
    m_lastBufferStallSample.reset();
    const QDateTime now = m_clock->now();
    std::erase_if(m_recentBufferingAt, [&](const QDateTime &at) {
        return at.msecsTo(now) > qint64(kBufferingWindowSeconds * 1000);
    });
    m_recentBufferingAt.push_back(now);
}

// The playback waits for the seek's data as it would for data that ran dry: without it, a seek
// into a stalled stream stood "playing" on a frozen picture for as long as the stream stalled,
// nothing telling the wait. Only the state changes: the timebase and the sound already stand
// (seek), the stall watchdog and the buffering periods are those of a running playback, and the
// seek's completion plays on (seekCompleted).
void FFmpegPlayerEngine::watchSeekWait()
{
    if (m_state.kind != EngineState::Kind::playing || !m_playRequested)
        return;
    if (++m_seekWaitTicks < kSeekWaitTicks)
        return;
    m_bufferingForSeek = true;
    setState(EngineState::buffering());
}

void FFmpegPlayerEngine::bufferingCheck(double t)
{
    const auto ring = m_session->audioRing();
    if (m_state.kind == EngineState::Kind::playing && !m_reachedEOF) {
        if (m_hasVideo) {
            if (t > m_session->bufferedVideoPts() + kBehindThreshold)
                enterBuffering();
        } else if (m_hasAudio && !m_session->audioReachedEOF() && ring && ring->availableFrames() == 0) {
            enterBuffering();
        }
    }
    if (m_state.kind != EngineState::Kind::buffering)
        return;

    const qint64 periods = qint64(m_recentBufferingAt.size());
    const double target = bufferingAudioTarget(periods);
    const qint64 rate = m_session->audioSampleRate();
    const qint64 available = ring ? ring->availableFrames() : -1;
    const bool banked = !m_hasAudio || m_session->audioReachedEOF() || !ring || rate <= 0
                        || double(available) >= double(rate) * target;
    const bool videoShort = !m_session->hasVideoStream() || m_session->videoQueueCount() < m_session->videoQueueLimit();
    const double bufferedVideo = m_session->bufferedVideoPts();
    const bool mayResume = m_hasVideo ? (m_reachedEOF || (bufferedVideo > t + kVideoMargin && banked) || (banked && !videoShort))
                                      : banked;
    if (mayResume && m_playRequested) {
        m_bufferStallTicks = 0;
        m_lastBufferStallSample.reset();
        startStep();
        return;
    }

    const BufferStallSample sample{t, bufferedVideo, available};
    if (!m_lastBufferStallSample || !(*m_lastBufferStallSample == sample)) {
        m_lastBufferStallSample = sample;
        m_bufferStallTicks = 0;
    } else if (++m_bufferStallTicks >= kStallTicks && m_playRequested && !m_reachedEOF) {
        m_bufferStallTicks = 0;
        m_lastBufferStallSample.reset();
        playerDiagLog(QString::asprintf("缓冲停滞 %.0fs 播放水位全不动（now=%.2f bufV=%.2f 音频=%lld 字节=%lld）→ 自动 seek 重建",
                                        20.0, t, bufferedVideo, available, m_session->netBytesTotal()));
        seek(std::max(t, 0.0));
        return;
    }

    if (++m_bufferDiagCount % kBufferDiagEvery == 1) {
        const double seconds = ring ? double(available) / double(rate < 2 ? 1 : rate) : 0;
        playerDiagLog(QString::asprintf("缓冲等待 now=%.2f bufV=%.2f 音频=%.2fs/%.1fs banked=%d play=%d eof=%d 近%ds内缓冲%lld次", t,
                                        bufferedVideo, seconds, target, banked ? 1 : 0, m_playRequested ? 1 : 0,
                                        m_reachedEOF ? 1 : 0, 60, periods));
    }
}

} // namespace czk
