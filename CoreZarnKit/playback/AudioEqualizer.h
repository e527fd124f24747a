#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>
#include <vector>

namespace czk {

// The player's ten-band equaliser: peaking biquads an octave wide at 31 Hz ... 16 kHz, a global
// gain, and a bypass that passes the sound through untouched. The settings are written on the
// main thread and picked up by the audio render thread at its next block, without a lock.
class AudioEqualizer {
public:
    static constexpr int kBands = 10;
    static constexpr std::array<double, kBands> kFrequencies = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    static constexpr double kBandwidthOctaves = 1.0;

    AudioEqualizer(double sampleRate, int channels);

    // Main thread.
    void setBypass(bool bypass);
    void setGlobalGain(float decibels);
    void setBandGain(int band, float decibels);
    float bandGain(int band) const { return m_gains[size_t(band)].load(); }
    float globalGain() const { return m_globalGain.load(); }
    bool bypass() const { return m_bypass.load(); }

    // Render thread: filters planar channels in place.
    void process(float *const *channels, int channelCount, qint64 frames);

private:
    struct Coefficients {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    struct State {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    void updateCoefficients();

    const double m_sampleRate;
    const int m_channels;
    std::array<std::atomic<float>, kBands> m_gains{};
    std::atomic<float> m_globalGain{0};
    std::atomic<bool> m_bypass{false};
    std::atomic<quint64> m_generation{1};
    // Render thread only.
    quint64 m_appliedGeneration = 0;
    std::array<Coefficients, kBands> m_coefficients{};
    std::array<bool, kBands> m_active{};
    double m_linearGain = 1;
    std::vector<std::array<State, kBands>> m_state;
};

} // namespace czk
