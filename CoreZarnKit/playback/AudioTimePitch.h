#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace czk {

// The playback rate of the player's sound: SoundTouch changes the tempo and keeps the pitch.
// At rate 1 the sound passes through untouched. The rate is set on the main thread and taken
// up by the render thread at its next block.
class AudioTimePitch {
public:
    // Pulls up to `frames` planar frames from the source; answers how many came.
    using Source = std::function<qint64(float *const *channels, qint64 frames)>;

    AudioTimePitch(double sampleRate, int channels);
    ~AudioTimePitch();

    void setRate(float rate) { m_rate = rate; }
    float rate() const { return m_rate.load(); }

    // Render thread: fills `frames` frames of every channel (silence where the source runs
    // dry); answers whether any sound came from the source.
    bool render(const Source &source, float *const *channels, int channelCount, qint64 frames);

private:
    const int m_channels;
    std::atomic<float> m_rate{1};
    float m_appliedRate = 1;
    std::unique_ptr<soundtouch::SoundTouch> m_touch;
    std::vector<std::vector<float>> m_planar;
    std::vector<float> m_interleaved;
};

} // namespace czk
