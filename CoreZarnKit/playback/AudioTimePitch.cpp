/*
 * Changes the tempo of pulled audio, or lets the source write straight into the caller's buffers
 * when no change is wanted or possible. On the tempo path render() pulls planar chunks,
 * interleaves them for SoundTouch and splits its output back into channels until the block is full
 * or the source runs dry. What SoundTouch has not handed out stays inside it for the next call.
 */
#include "CoreZarnKit/playback/AudioTimePitch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace czk {

namespace {

constexpr qint64 kFeedFrames = 1024;

} // namespace

AudioTimePitch::AudioTimePitch(double sampleRate, int channels)
    : m_channels(std::max(channels, 1)), m_tempoAvailable(sampleRate > 0 && sampleRate <= kMaxTempoSampleRate),
      m_touch(std::make_unique<soundtouch::SoundTouch>()), m_planar(size_t(m_channels), std::vector<float>(kFeedFrames))
{
    if (m_tempoAvailable)
        m_touch->setSampleRate(uint(sampleRate));
    m_touch->setChannels(uint(m_channels));
    // Room for one chunk of kFeedFrames frames; it serves both directions, so feeds and receives
    // are each capped at that size.
    m_interleaved.resize(size_t(kFeedFrames * m_channels));
}

AudioTimePitch::~AudioTimePitch() = default;

bool AudioTimePitch::render(const Source &source, float *const *channels, int channelCount, qint64 frames)
{
    const float rate = m_rate.load();
    // The negated test also catches NaN; a rate that is NaN, infinite, zero or negative plays like
    // rate 1.
    const bool passThrough = !m_tempoAvailable || !(std::isfinite(rate) && rate > 0) || rate == 1.0f;
    if (passThrough) {
        if (m_appliedRate != 1.0f) {
            // Leaving a tempo: what SoundTouch still holds is dropped.
            m_touch->clear();
            m_appliedRate = 1.0f;
        }
        return source(channels, frames) > 0;
    }
    if (rate != m_appliedRate) {
        m_touch->setTempo(rate);
        m_appliedRate = rate;
    }
    const int c = std::min(channelCount, m_channels);
    bool sound = false;
    std::vector<float *> feed(static_cast<size_t>(m_channels));
    for (int ch = 0; ch < m_channels; ++ch)
        feed[size_t(ch)] = m_planar[size_t(ch)].data();
    qint64 done = 0;
    while (done < frames) {
        // The source is asked only when no output is ready. One chunk may yield nothing yet, so
        // the loop can feed several in a row; at tempo 2, 1024 output frames use up about 2048
        // source frames.
        if (m_touch->numSamples() == 0) {
            const qint64 got = source(feed.data(), kFeedFrames);
            if (got <= 0)
                break;
            sound = true;
            for (qint64 i = 0; i < got; ++i) {
                // In stereo, frame 3 of the second channel goes to index 3 * 2 + 1 = 7.
                for (int ch = 0; ch < m_channels; ++ch)
                    m_interleaved[size_t(i * m_channels + ch)] = m_planar[size_t(ch)][size_t(i)];
            }
            m_touch->putSamples(m_interleaved.data(), uint(got));
            continue;
        }
        const qint64 want = std::min(frames - done, kFeedFrames);
        const qint64 got = m_touch->receiveSamples(m_interleaved.data(), uint(want));
        for (qint64 i = 0; i < got; ++i) {
            for (int ch = 0; ch < c; ++ch)
                channels[ch][done + i] = m_interleaved[size_t(i * m_channels + ch)];
        }
        done += got;
        sound = sound || got > 0;
    }
    // Only the unfilled tail is silenced: with 300 of 1024 frames done, the last 724 become zero.
    for (int ch = 0; ch < c; ++ch)
        std::fill(channels[ch] + done, channels[ch] + frames, 0.0f);
    return sound;
}

} // namespace czk
