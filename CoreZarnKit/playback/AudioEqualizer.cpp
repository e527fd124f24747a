/*
 * Filters planar audio in place through a chain of second-order filters, then applies a global
 * gain. The gain setters store atomics and raise a generation counter; process() compares it with
 * the generation it last applied and recomputes the coefficients only when they differ. Each
 * channel and band keeps its own last two inputs and outputs between calls, so the filters run on
 * smoothly across block edges.
 */
#include "CoreZarnKit/playback/AudioEqualizer.h"

#include <cmath>
#include <numbers>

namespace czk {

namespace {

// Bands this close to the Nyquist frequency cannot be made stable; they stay flat.
constexpr double kMaxFrequencyOfRate = 0.45;

} // namespace

AudioEqualizer::AudioEqualizer(double sampleRate, int channels)
    : m_sampleRate(sampleRate), m_channels(std::max(channels, 1)), m_state(size_t(m_channels))
{
}

void AudioEqualizer::setBypass(bool bypass)
{
    // process() reads this flag directly, so no new generation is needed. Gains changed during a
    // bypass are taken up at the first block after it.
    m_bypass = bypass;
}

void AudioEqualizer::setGlobalGain(float decibels)
{
    m_globalGain = decibels;
    ++m_generation;
}

void AudioEqualizer::setBandGain(int band, float decibels)
{
    if (band < 0 || band >= kBands)
        return;
    m_gains[size_t(band)] = decibels;
    // Raised after the gain is stored, so a block that sees the new generation also sees the new
    // gain.
    ++m_generation;
}

void AudioEqualizer::updateCoefficients()
{
    // The cookbook's peaking filter, its bandwidth in octaves.
    for (int band = 0; band < kBands; ++band) {
        const double gain = m_gains[size_t(band)].load();
        const double f0 = kFrequencies[size_t(band)];
        // A band at 0 dB would return its input unchanged, so it is skipped. At a 32000 Hz sample
        // rate the limit is 14400 Hz, which leaves out the 16 kHz band.
        m_active[size_t(band)] = gain != 0 && std::isfinite(gain) && f0 < kMaxFrequencyOfRate * m_sampleRate;
        if (!m_active[size_t(band)])
            continue;
        // The square root of the band's linear gain: 6 dB gives about 1.41, and the filter reaches
        // its square, about 2, at the centre frequency.
        const double a = std::pow(10.0, gain / 40.0);
        const double w0 = 2 * std::numbers::pi * f0 / m_sampleRate;
        const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * kBandwidthOctaves * w0 / std::sin(w0));
        const double a0 = 1 + alpha / a;
        Coefficients &c = m_coefficients[size_t(band)];
        c.b0 = (1 + alpha * a) / a0;
        c.b1 = -2 * std::cos(w0) / a0;
        c.b2 = (1 - alpha * a) / a0;
        c.a1 = -2 * std::cos(w0) / a0;
        c.a2 = (1 - alpha / a) / a0;
    }
    const double global = m_globalGain.load();
    m_linearGain = std::isfinite(global) ? std::pow(10.0, global / 20.0) : 1;
}

void AudioEqualizer::process(float *const *channels, int channelCount, qint64 frames)
{
    if (m_bypass)
        return;
    const quint64 generation = m_generation.load();
    if (generation != m_appliedGeneration) {
        // Recorded before the gains are read, so a setter that lands during the update causes
        // another one at the next block. The counters start at 1 and 0, so the first block that is
        // not bypassed computes the coefficients.
        m_appliedGeneration = generation;
        updateCoefficients();
    }
    for (int ch = 0; ch < std::min(channelCount, m_channels); ++ch) {
        float *samples = channels[ch];
        for (int band = 0; band < kBands; ++band) {
            if (!m_active[size_t(band)])
                continue;
            const Coefficients &c = m_coefficients[size_t(band)];
            State &s = m_state[size_t(ch)][size_t(band)];
            for (qint64 i = 0; i < frames; ++i) {
                const double x = samples[i];
                const double y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2;
                s.x2 = s.x1;
                s.x1 = x;
                s.y2 = s.y1;
                s.y1 = y;
                // Written back at once, because the next active band takes this band's output as
                // its input.
                samples[i] = float(y);
            }
        }
        if (m_linearGain != 1) {
            for (qint64 i = 0; i < frames; ++i)
                samples[i] = float(samples[i] * m_linearGain);
        }
    }
}

} // namespace czk
