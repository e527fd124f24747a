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
// up by the render thread at its next block. SoundTouch refuses rates above 192 kHz (a
// decoded SACD plays at 352.8 kHz): such sound always passes through at its own tempo.
class AudioTimePitch {
public:
    static constexpr double kMaxTempoSampleRate = 192000;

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
    const bool m_tempoAvailable;
    std::atomic<float> m_rate{1};
    float m_appliedRate = 1;
    std::unique_ptr<soundtouch::SoundTouch> m_touch;
    std::vector<std::vector<float>> m_planar;
    std::vector<float> m_interleaved;
};

} // namespace czk
