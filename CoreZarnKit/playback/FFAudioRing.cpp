/*
 * Keeps interleaved frames in a circular buffer whose positions and count are in frames,
 * multiplied by the channel count only when memory is touched. write() fills from the write
 * position; both reads go through take(), which copies or downmixes under the lock and then shapes
 * the output outside it. The fade-in flag links one read to the next: a read, skip or flush that
 * empties the ring sets it, and the next read that gets frames fades in.
 */
#include "CoreZarnKit/playback/FFAudioRing.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace czk {

namespace {

// Downmix gains: 1 / (1 + 2 x 0.707) and 1 / (1 + 3 x 0.707), so a full-scale frame on every
// main channel stays at full scale.
constexpr float kSurround = 0.707f;
constexpr float kGain6 = 0.41425020f;
constexpr float kGain8 = 0.32041013f;

} // namespace

std::shared_ptr<FFAudioRing> FFAudioRing::create(qint64 capacityFrames, qint64 channels)
{
    capacityFrames = std::max<qint64>(capacityFrames, 1);
    channels = std::max<qint64>(channels, 1);
    constexpr qint64 kMaxSamples = kMaxBytes / qint64(sizeof(float));
    // Dividing the limit avoids the overflow that capacityFrames * channels could hit. With 2
    // channels, the limit of 268435456 samples allows 134217728 frames.
    if (capacityFrames > kMaxSamples / channels)
        return nullptr;
    const qint64 samples = capacityFrames * channels;
    // Not cleared: only frames written are ever read, and clearing seconds of sound touches
    // every page of it before the first frame.
    std::unique_ptr<float[]> buffer(new (std::nothrow) float[size_t(samples)]);
    if (!buffer)
        return nullptr;
    return std::shared_ptr<FFAudioRing>(new FFAudioRing(std::move(buffer), capacityFrames, channels));
}

FFAudioRing::FFAudioRing(std::unique_ptr<float[]> buffer, qint64 capacityFrames, qint64 channels)
    : m_buf(std::move(buffer)), m_capacityFrames(capacityFrames), m_channels(channels)
{
}

qint64 FFAudioRing::write(const float *source, qint64 frames)
{
    std::lock_guard lock(m_lock);
    const qint64 m = std::min(m_capacityFrames - m_count, frames);
    if (m < 1)
        return 0;
    qint64 done = 0;
    while (done < m) {
        // A run stops at the buffer's end and the next starts at 0: with capacity 10, write
        // position 8 and 5 frames to store, 2 are copied, then 3, and the position ends at 3.
        const qint64 run = std::min(m - done, m_capacityFrames - m_writePos);
        std::memcpy(m_buf.get() + m_writePos * m_channels, source + done * m_channels,
                    size_t(run * m_channels) * sizeof(float));
        m_writePos = (m_writePos + run) % m_capacityFrames;
        done += run;
    }
    m_count += m;
    return m;
}

void FFAudioRing::flush()
{
    std::lock_guard lock(m_lock);
    m_readPos = m_writePos = m_count = 0;
    m_fadeInPending = true;
}

qint64 FFAudioRing::skip(qint64 frames)
{
    std::lock_guard lock(m_lock);
    const qint64 n = std::clamp<qint64>(frames, 0, m_count);
    m_readPos = (m_readPos + n) % m_capacityFrames;
    m_count -= n;
    m_consumedFrames += n;
    if (m_count == 0)
        m_fadeInPending = true;
    return n;
}

qint64 FFAudioRing::availableFrames() const
{
    std::lock_guard lock(m_lock);
    return m_count;
}

qint64 FFAudioRing::consumed() const
{
    std::lock_guard lock(m_lock);
    return m_consumedFrames;
}

std::pair<qint64, qint64> FFAudioRing::fillAndConsumed() const
{
    std::lock_guard lock(m_lock);
    return {m_count, m_consumedFrames};
}

template<typename Emit>
qint64 FFAudioRing::take(qint64 frames, float *const *outputs, qint64 outputCount, Emit emitFrame)
{
    frames = std::max<qint64>(frames, 0);
    qint64 available = 0, n = 0;
    bool fadeIn = false, fadeOut = false;
    {
        std::lock_guard lock(m_lock);
        available = m_count;
        n = std::min(available, frames);
        // With nothing taken, the pending flag stays as it is: an armed fade-in waits for the next
        // read that gets frames.
        if (n >= 1) {
            for (qint64 k = 0; k < n; ++k)
                emitFrame(k, m_buf.get() + ((m_readPos + k) % m_capacityFrames) * m_channels);
            m_readPos = (m_readPos + n) % m_capacityFrames;
            m_count -= n;
            m_consumedFrames += n;
            fadeIn = m_fadeInPending;
            // Taking exactly what is left also fades out, since nothing is there yet to follow it.
            fadeOut = frames >= available;
            m_fadeInPending = fadeOut;
        }
    }
    // A short read shrinks the ramp to its own length. Over 192 frames the fade-in runs from 1/192
    // to 1 and the fade-out from 191/192 to 0; a read that both starts the sound and empties the
    // ring gets both.
    const qint64 fade = std::min<qint64>(n, kFadeFrames);
    for (qint64 j = 0; j < outputCount; ++j) {
        float *out = outputs[j];
        if (fadeIn) {
            for (qint64 k = 0; k < fade; ++k)
                out[k] *= float(k + 1) / float(fade);
        }
        if (fadeOut) {
            for (qint64 k = 0; k < fade; ++k)
                out[n - fade + k] *= float(fade - 1 - k) / float(fade);
        }
        if (frames > available)
            std::fill(out + n, out + frames, 0.0f);
    }
    return n;
}

qint64 FFAudioRing::readStereo(float *left, float *right, qint64 frames)
{
    float *outputs[2] = {left, right};
    const qint64 channels = m_channels;
    return take(frames, outputs, 2, [&](qint64 k, const float *s) {
        if (channels == 1) {
            left[k] = right[k] = s[0];
        } else if (channels <= 5) {
            left[k] = s[0];
            right[k] = s[1];
        } else if (channels <= 7) {
            // Index 3, the low-frequency channel, is left out, and so is index 6 when there are 7
            // channels. Full scale on indices 0, 2 and 4 gives 0.41425 x 2.414, about 1.
            left[k] = kGain6 * (s[0] + kSurround * s[2] + kSurround * s[4]);
            right[k] = kGain6 * (s[1] + kSurround * s[2] + kSurround * s[5]);
        } else {
            left[k] = kGain8 * (s[0] + kSurround * s[2] + kSurround * s[4] + kSurround * s[6]);
            right[k] = kGain8 * (s[1] + kSurround * s[2] + kSurround * s[5] + kSurround * s[7]);
        }
    });
}

qint64 FFAudioRing::read(float *const *outputs, qint64 outputCount, qint64 frames)
{
    const qint64 c = std::min(std::max<qint64>(outputCount, 0), m_channels);
    return take(frames, outputs, c, [&](qint64 k, const float *s) {
        for (qint64 j = 0; j < c; ++j)
            outputs[j][k] = s[j];
    });
}

} // namespace czk
