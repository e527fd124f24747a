/*
 * Renders the equalizer and the audio graph without a sound device and checks the samples that
 * come out. The graph tests fill a ring first, start a graph over it, pull frames by hand through
 * a sink that writes a WAV file, and read that file back. The sink exists only once the graph has
 * called its factory, so the tests start the graph before they pull.
 */
#include "CoreZarnKit/playback/AudioEqualizer.h"
#include "CoreZarnKit/playback/EngineAudioGraph.h"
#include "CoreZarnKit/playback/FFAudioRing.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"

#include "WavReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace czk;

namespace {

// Interleaved frames with the same sample on every channel; the phase is zero at frame 0, so a
// frame index maps straight to a point of the wave.
std::vector<float> sine(double frequency, double rate, qint64 frames, int channels, float amplitude = 0.5f)
{
    std::vector<float> v(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i) {
        const float s = amplitude * float(std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
        for (int c = 0; c < channels; ++c)
            v[size_t(i * channels + c)] = s;
    }
    return v;
}

// `count` is the number of samples taken, not the span they cover; it must be above zero, or the
// division yields NaN.
double rms(const float *samples, qint64 count, int stride = 1)
{
    double sum = 0;
    for (qint64 i = 0; i < count; ++i)
        sum += double(samples[i * stride]) * samples[i * stride];
    return std::sqrt(sum / double(count));
}

// Frequency from the rising zero crossings of a channel.
double frequency(const std::vector<float> &interleaved, int channels, qint64 from, qint64 to, double rate)
{
    int crossings = 0;
    qint64 first = -1, last = -1;
    // Starting one past `from` keeps i - 1 inside the window.
    for (qint64 i = from + 1; i < to; ++i) {
        if (interleaved[size_t((i - 1) * channels)] < 0 && interleaved[size_t(i * channels)] >= 0) {
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods: 219 periods of 440 Hz at 48000 Hz span about 23891
    // frames. Fewer than two crossings give 0, which fails the comparisons rather than dividing by
    // zero.
    return crossings > 1 ? double(crossings - 1) * rate / double(last - first) : 0;
}

// One graph writing into a folder of its own. The factory captures `this`, so the object must stay
// where it was built. `dir` is declared first and therefore destroyed last, after the graph that
// writes into it. `sink` only borrows the output handed to the graph.
struct Graph {
    QTemporaryDir dir;
    WavFileAudioOutput *sink = nullptr;
    std::unique_ptr<EngineAudioGraph> graph;

    Graph(qint64 rate, int channels, std::shared_ptr<FFAudioRing> ring, bool downmix)
    {
        graph = std::make_unique<EngineAudioGraph>(
            [this](qint64 r, int c, AudioOutput::Render render) {
                auto out = std::make_unique<WavFileAudioOutput>(dir.filePath(QStringLiteral("out.wav")), r, c,
                                                                std::move(render), WavFileAudioOutput::Pace::manual);
                // Taken before the return gives the ownership away.
                sink = out.get();
                return out;
            },
            rate, channels, std::move(ring), downmix);
    }
    playbacktest::Wav output()
    {
        // The file is finished before it is read. A test may pull more and call this again, so
        // finishing must leave the sink able to go on.
        sink->finish();
        return playbacktest::readWav(dir.filePath(QStringLiteral("out.wav")));
    }
};

} // namespace

TEST(AudioEqualizer, TwelveDecibelsAtOneKilohertz)
{
    struct Case {
        bool bypass;
        float band5, global;
        double expectedDb;
    };
    // Band and global gain add up in decibels, 12 - 6 = 6, and bypass switches off both.
    for (const Case c : {Case{false, 12, 0, 12}, Case{false, 12, -6, 6}, Case{true, 12, -6, 0}, Case{false, 0, 0, 0},
                         Case{false, -12, 0, -12}}) {
        AudioEqualizer eq(48000, 1);
        eq.setBypass(c.bypass);
        eq.setGlobalGain(c.global);
        eq.setBandGain(5, c.band5);
        // A low level leaves headroom: +12 dB is about four times, so the peak rises from 0.05 to
        // about 0.2.
        auto signal = sine(1000, 48000, 48000, 1, 0.05f);
        // Only the second half is measured, after the filters have settled; it holds 500 whole
        // periods.
        const double before = rms(signal.data() + 24000, 24000);
        float *channels[1] = {signal.data()};
        eq.process(channels, 1, 48000);
        const double gain = 20 * std::log10(rms(signal.data() + 24000, 24000) / before);
        EXPECT_NEAR(gain, c.expectedDb, 0.5) << c.band5 << " " << c.global << " " << c.bypass;
    }
    // Bands far from 1 kHz barely touch it; a band beyond the Nyquist frequency stays flat.
    AudioEqualizer eq(32000, 1);
    eq.setBandGain(0, 12);
    eq.setBandGain(9, 12);
    auto signal = sine(1000, 32000, 32000, 1, 0.05f);
    const double before = rms(signal.data() + 16000, 16000);
    float *channels[1] = {signal.data()};
    eq.process(channels, 1, 32000);
    EXPECT_NEAR(20 * std::log10(rms(signal.data() + 16000, 16000) / before), 0, 0.3);
}

TEST(EngineAudioGraph, RateOnePassesTheRingThroughUnchanged)
{
    auto ring = FFAudioRing::create(48000 * 2, 2);
    auto source = sine(440, 48000, 48000, 2);
    for (size_t i = 0; i < source.size(); i += 2)
        source[i + 1] = -source[i]; // tell the channels apart
    ring->write(source.data(), 48000);
    Graph g(48000, 2, ring, true);
    ASSERT_TRUE(g.graph->start(nullptr));
    // The two pulls take 40000 of the 48000 frames. The ring never empties, so no fade-out touches
    // the samples compared below.
    g.sink->pull(30000);
    g.sink->pull(10000);
    const auto wav = g.output();
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.frames(), 40000);
    // Equal to the source after the first fade.
    for (size_t i = 192 * 2; i < size_t(40000 * 2); ++i)
        ASSERT_EQ(wav.samples[i], source[i]) << i;
    EXPECT_EQ(ring->consumed(), 40000);

    // Volume and pause.
    g.graph->setVolume(0.5f);
    g.graph->pause();
    // A paused graph must neither write frames nor consume the ring.
    g.sink->pull(1000);
    EXPECT_FALSE(g.graph->isRunning());
    EXPECT_EQ(g.sink->framesWritten(), 40000);
    ASSERT_TRUE(g.graph->start(nullptr));
    g.sink->pull(1000);
    const auto after = g.output();
    // Frame 40500 lies 500 frames after the restart, past its 192-frame fade-in. The output index
    // still matches the source index because the pause consumed nothing.
    EXPECT_FLOAT_EQ(after.samples[size_t(40500 * 2)], 0.5f * source[size_t(40500 * 2)]);
}

TEST(EngineAudioGraph, TempoTwoHalvesTheLengthAndKeepsThePitch)
{
    auto ring = FFAudioRing::create(48000 * 3, 2);
    const auto source = sine(440, 48000, 96000, 2, 0.4f);
    ring->write(source.data(), 96000);
    Graph g(48000, 2, ring, true);
    g.graph->timePitch().setRate(2);
    ASSERT_TRUE(g.graph->start(nullptr));
    // Pull until the ring has run dry, then what SoundTouch still held.
    while (ring->availableFrames() > 0)
        g.sink->pull(1024);
    g.sink->pull(8192);
    const auto wav = g.output();
    // Where the sound ends: 2 s of source in about 1 s.
    qint64 end = wav.frames();
    // Cuts the trailing silence, judged by the left channel; the sample or two lost near a zero
    // crossing vanish in the 0.08 s tolerance.
    while (end > 0 && std::abs(wav.samples[size_t((end - 1) * 2)]) < 1e-4f)
        --end;
    EXPECT_NEAR(double(end) / 48000, 1.0, 0.08);
    // The window from 0.25 s to 0.75 s avoids both ends. Merely playing the samples twice as fast
    // would show 880 Hz here.
    EXPECT_NEAR(frequency(wav.samples, 2, 12000, 36000, 48000), 440, 440 * 0.02);
}

TEST(EngineAudioGraph, SoundAboveTheTempoRangePassesThroughAtItsOwnTempo)
{
    // A decoded SACD: SoundTouch refuses the rate, the sound keeps playing unchanged.
    constexpr qint64 kRate = 352800;
    auto ring = FFAudioRing::create(kRate, 2);
    const auto source = sine(1000, kRate, kRate / 4, 2, 0.4f);
    ring->write(source.data(), kRate / 4);
    Graph g(kRate, 2, ring, true);
    g.graph->timePitch().setRate(2);
    ASSERT_TRUE(g.graph->start(nullptr));
    // Asks for all the ring holds: 88200 frames, a quarter of a second or 250 periods of the tone.
    g.sink->pull(kRate / 4);
    const auto wav = g.output();
    ASSERT_EQ(wav.frames(), kRate / 4);
    EXPECT_NEAR(frequency(wav.samples, 2, 0, kRate / 4, kRate), 1000, 20);
}

TEST(EngineAudioGraph, DownmixesOrCopiesTheChannels)
{
    auto ring = FFAudioRing::create(4800, 6);
    std::vector<float> frames(size_t(2000 * 6));
    for (size_t i = 0; i < 2000; ++i) {
        const float v[6] = {0.1f, 0.2f, 0.3f, 0.9f, 0.4f, 0.5f};
        std::copy(v, v + 6, frames.begin() + long(i * 6));
    }
    // Both graphs below read this ring in turn: the first takes 500 frames, and since all frames
    // are equal the second finds the same values.
    ring->write(frames.data(), 2000);
    {
        Graph g(48000, 2, ring, true);
        g.graph->start(nullptr);
        g.sink->pull(500);
        const auto wav = g.output();
        // Left is 0.41425 * (0.1 + 0.2121 + 0.2828), about 0.2464. The fourth channel, 0.9, is
        // absent from both sums. Frame 400 is past the fade-in.
        EXPECT_NEAR(wav.samples[400 * 2], 0.41425020f * (0.1f + 0.707f * 0.3f + 0.707f * 0.4f), 1e-6);
        EXPECT_NEAR(wav.samples[400 * 2 + 1], 0.41425020f * (0.2f + 0.707f * 0.3f + 0.707f * 0.5f), 1e-6);
    }
    Graph g(48000, 6, ring, false);
    g.graph->start(nullptr);
    g.sink->pull(500);
    const auto wav = g.output();
    ASSERT_EQ(wav.channels, 6);
    // Without the downmix the fourth channel comes through at its own index and level.
    EXPECT_FLOAT_EQ(wav.samples[300 * 6 + 3], 0.9f);
    EXPECT_FLOAT_EQ(wav.samples[300 * 6 + 5], 0.5f);
}
