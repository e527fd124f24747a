/*
 * Moves decoded audio from the core into a ring and derives the playback clock from how much of
 * the ring has been consumed. open() or reconfigure() sets up the ring, restart() clears the end
 * flags, and pump() then writes blocks until the ring lacks room, a seek waits or the core gives
 * no frames. The first timed block after unanchor() sets the clock's base; later blocks are
 * checked against that base and the frames written since, and a gap is filled with silence. The
 * publish lock covers the ring and the anchor, so that clock() reads them as one set.
 */
#include "CoreZarnKit/playback/FFAudioFeed.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/playback/FFCoreFailure.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "platform/numeric/SaturatingCast.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace czk {

namespace {

constexpr double kGapSeconds = 0.05;

} // namespace

FFAudioFeed::FFAudioFeed(Host &host, std::shared_ptr<FFTimebase> timebase)
    : m_host(host), m_timebase(std::move(timebase))
{
}

qint64 FFAudioFeed::open(qint64 rate, qint64 channels)
{
    m_audioChannels = channels;
    if (rate > 0 && !replaceRing(rate, channels))
        rate = 0;
    m_audioSampleRate = rate;
    return rate;
}

void FFAudioFeed::reconfigure(qint64 rate, qint64 channels)
{
    if (rate <= 0 || (rate == m_audioSampleRate && channels == m_audioChannels))
        return;
    m_audioChannels = channels;
    replaceRing(rate, channels);
    // A refused ring leaves the rate at 0, so the next call with the same format no longer matches
    // and tries again.
    m_audioSampleRate = ring() ? rate : 0;
}

bool FFAudioFeed::replaceRing(qint64 rate, qint64 channels)
{
    // 64-bit throughout; FFAudioRing refuses more than 1 GiB.
    const auto ring = FFAudioRing::create(rate * qint64(kRingSeconds), channels);
    {
        std::lock_guard lock(m_publishLock);
        m_audioRing = ring;
    }
    if (!ring) {
        m_scratch.clear();
        playerDiagLog(QStringLiteral("音频环形缓冲超过 1GB（%1Hz × %2 声道）→ 本次播放不出声").arg(rate).arg(channels));
        return false;
    }
    m_scratch.assign(size_t(kBlockFrames * channels), 0.0f);
    return true;
}

void FFAudioFeed::restart()
{
    m_audioReachedEOF = false;
    m_audioCutShort = false;
    m_audioErrorReported = false;
}

void FFAudioFeed::drop()
{
    if (const auto ring = this->ring())
        ring->flush();
    // Silence and the carried block belong to the old position and would otherwise be written
    // ahead of the new sound.
    m_pendingSilenceFrames = m_carryFrames = 0;
}

void FFAudioFeed::anchor(double pts, qint64 consumed, qint64 written)
{
    std::lock_guard lock(m_publishLock);
    m_audioBasePts = pts;
    m_audioBaseConsumed = consumed;
    m_audioWrittenFrames = written;
}

void FFAudioFeed::anchorAt(double t)
{
    const auto ring = this->ring();
    anchor(t, ring ? ring->consumed() : 0, 0);
}

void FFAudioFeed::pump()
{
    const auto ring = this->ring();
    FFSession *const core = m_host.core();
    if (m_host.cancelled() || !core || !ring)
        return;
    const qint64 channels = ring->channels();
    const qint64 rate = m_audioSampleRate;
    for (;;) {
        if (ring->capacityFrames() - ring->availableFrames() < kBlockFrames || m_host.seekWaiting())
            return;
        // Owed silence goes out first, a block per turn, then the carried block: 24000 frames take
        // five blocks of 4096 and one of 3520. The room check at the top of the loop runs before
        // each, so a full ring leaves the rest for the next pump().
        if (m_pendingSilenceFrames > 0) {
            if (qint64(m_silence.size()) < kBlockFrames * channels)
                m_silence.assign(size_t(kBlockFrames * channels), 0.0f);
            const qint64 n = std::min<qint64>(m_pendingSilenceFrames, kBlockFrames);
            ring->write(m_silence.data(), n);
            m_pendingSilenceFrames -= n;
            m_audioWrittenFrames += n;
            continue;
        }
        if (m_carryFrames > 0) {
            ring->write(m_carry.data(), m_carryFrames);
            m_audioWrittenFrames += m_carryFrames;
            m_carryFrames = 0;
            continue;
        }
        double time = std::numeric_limits<double>::quiet_NaN();
        int status = -1;
        const int n = ffcore_read_audio(core, m_scratch.data(), kBlockFrames, &time, &status);
        if (n <= 0) {
            if (status == 1) {
                // Set before the end itself, which is what the engine looks at first.
                m_audioCutShort = ffcore_input_ended_early(core) == 1;
                m_audioReachedEOF = true;
                m_host.audioEnded();
            } else if (status < 0 && !m_audioErrorReported) {
                // An error also counts as the end, so that isDrained() can turn true once the ring
                // is empty.
                m_audioReachedEOF = true;
                m_audioErrorReported = true;
                const QString error = QString::fromUtf8(ffcore_last_error(core));
                if (error.isEmpty())
                    m_host.decodeFailed({EngineFailure::Kind::audioDecoding}, QStringLiteral("音频解码失败"));
                else
                    m_host.decodeFailed(coreFailure(core), error);
            }
            return;
        }
        const double base = basePts();
        if (std::isnan(base) && std::isfinite(time)) {
            anchor(time, ring->consumed(), 0);
            playerDiagLog(QString::asprintf("音频基准建立 pts=%.3f 时钟=%.3f", time, m_timebase->time()));
        } else if (std::isfinite(base) && rate >= 1 && std::isfinite(time)) {
            // The time this block would have if the sound were continuous. Base 10 s with 96000
            // frames written at 48000 Hz gives 12 s; a block stamped 12.5 s leaves a gap of 0.5 s,
            // owed as 24000 silent frames. Gaps within the tolerance and blocks stamped early are
            // written as they come.
            const double expected = base + double(m_audioWrittenFrames) / double(rate);
            const double gap = time - expected;
            if (gap > kGapSeconds) {
                m_pendingSilenceFrames = platform::saturatingToInt64(gap * double(rate));
                const size_t needed = size_t(std::max<qint64>(kBlockFrames, n) * channels);
                if (m_carry.size() < needed)
                    m_carry.resize(needed);
                std::memcpy(m_carry.data(), m_scratch.data(), size_t(n * channels) * sizeof(float));
                m_carryFrames = n;
                continue;
            }
        }
        ring->write(m_scratch.data(), n);
        m_audioWrittenFrames += n;
        m_host.audioWritten();
    }
}

std::shared_ptr<FFAudioRing> FFAudioFeed::ring() const
{
    std::lock_guard lock(m_publishLock);
    return m_audioRing;
}

double FFAudioFeed::basePts() const
{
    std::lock_guard lock(m_publishLock);
    return m_audioBasePts;
}

std::optional<double> FFAudioFeed::clock(double heldSeconds) const
{
    double base = 0;
    qint64 baseConsumed = 0;
    std::shared_ptr<FFAudioRing> ring;
    {
        std::lock_guard lock(m_publishLock);
        ring = m_audioRing;
        base = m_audioBasePts;
        baseConsumed = m_audioBaseConsumed;
    }
    const qint64 rate = m_audioSampleRate;
    if (!ring || !std::isfinite(base) || rate <= 0)
        return std::nullopt;
    const qint64 consumed = ring->consumed();
    // A ring made after the anchor counts from 0 again; a count below the anchor's gives no time
    // rather than a wrong one.
    if (consumed < baseConsumed)
        return std::nullopt;
    const qint64 held = heldSeconds > 0 ? qint64(heldSeconds * double(rate)) : 0;
    // With base 10 s, 48000 frames consumed at the anchor and 144000 now, a held 0.1 s at 48000 Hz
    // takes off 4800: 91200 / 48000 gives 11.9 s. The clamp keeps the clock from falling below the
    // base.
    return base + double(std::max<qint64>(consumed - held - baseConsumed, 0)) / double(rate);
}

bool FFAudioFeed::isDrained() const
{
    const auto ring = this->ring();
    return m_audioReachedEOF && (!ring || ring->availableFrames() == 0);
}

} // namespace czk
