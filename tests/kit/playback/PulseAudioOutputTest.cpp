#include "CoreZarnKit/playback/PulseAudioOutput.h"

#include "PlaybackFixtures.h"
#include "PrivatePulse.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>

using czk::PulseAudioOutput;
using playbacktest::waitUntil;

TEST(PulseAudioOutput, PlaysIntoTheServerAndNoticesItGoing)
{
    playbacktest::PrivatePulse pulse;
    if (!pulse.ready())
        GTEST_SKIP() << "no pulseaudio daemon";

    std::atomic<qint64> rendered{0};
    PulseAudioOutput output(48000, 2, [&](float *const *channels, int count, qint64 frames) {
        for (qint64 i = 0; i < frames; ++i) {
            const float s = 0.5f * float(std::sin(2 * std::numbers::pi * 1000 * double(rendered + i) / 48000));
            for (int c = 0; c < count; ++c)
                channels[c][i] = s;
        }
        rendered += frames;
    });
    std::atomic<int> changes{0};
    output.onConfigurationChange = [&] { ++changes; };
    EXPECT_FALSE(output.isRunning());

    // Record what reaches the null sink.
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 1};
    int error = 0;
    pa_simple *monitor = pa_simple_new(pulse.server().constData(), "test", PA_STREAM_RECORD, "null.monitor", "monitor",
                                       &format, nullptr, nullptr, &error);
    ASSERT_TRUE(monitor) << pa_strerror(error);

    QString why;
    ASSERT_TRUE(output.start(&why)) << why.toStdString();
    EXPECT_TRUE(output.isRunning());
    std::vector<float> recorded(48000 / 2);
    ASSERT_EQ(pa_simple_read(monitor, recorded.data(), recorded.size() * sizeof(float), &error), 0);
    pa_simple_free(monitor);
    double sum = 0;
    for (const float s : recorded)
        sum += double(s) * s;
    // The tone came through (somewhere in the half second recorded).
    EXPECT_GT(std::sqrt(sum / double(recorded.size())), 0.05);
    // Consumed is heard: what was rendered is about what played, plus the short buffer.
    const qint64 before = rendered;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NEAR(double(rendered - before) / 48000, 0.3, 0.1);

    output.pause();
    EXPECT_FALSE(output.isRunning());
    const qint64 paused = rendered;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(rendered - paused, 48000 / 10);
    ASSERT_TRUE(output.start(nullptr));

    // The server goes away: a configuration change, and the output no longer runs.
    pulse.stop();
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }, 5000));
    EXPECT_FALSE(output.isRunning());
    EXPECT_FALSE(output.start(&why));
}

// The suite's tests share one session bus: a second private server beside the first keeps
// serving (on the bus it found the first's name taken and quit).
TEST(PulseAudioOutput, TwoPrivateServersServeSideBySide)
{
    playbacktest::PrivatePulse first;
    if (!first.ready())
        GTEST_SKIP() << "no pulseaudio daemon";
    playbacktest::PrivatePulse second;
    ASSERT_TRUE(second.ready());
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 1};
    for (const auto *pulse : {&first, &second}) {
        int error = 0;
        pa_simple *monitor = pa_simple_new(pulse->server().constData(), "test", PA_STREAM_RECORD, "null.monitor",
                                           "monitor", &format, nullptr, nullptr, &error);
        ASSERT_TRUE(monitor) << pa_strerror(error);
        std::vector<float> recorded(4800);
        EXPECT_EQ(pa_simple_read(monitor, recorded.data(), recorded.size() * sizeof(float), &error), 0)
            << pa_strerror(error);
        pa_simple_free(monitor);
    }
}

// Sound without a picture: the server is asked to hold several times more ahead (and says it
// holds it), and the render thread is woken several times less often than with the short buffer. What it holds is
// dropped by discard(): a paused output then fills it all again when it starts.
TEST(PulseAudioOutput, ALongBufferHoldsMoreAheadInFewerRequests)
{
    playbacktest::PrivatePulse pulse;
    if (!pulse.ready())
        GTEST_SKIP() << "no pulseaudio daemon";
    struct Run {
        qint64 firstFill = 0;
        int requests = 0;
        double latency = 0;
        qint64 refill = 0;
        qint64 refillKept = 0;
    };
    auto run = [](bool longBuffer) {
        std::atomic<qint64> rendered{0};
        std::atomic<int> requests{0};
        PulseAudioOutput output(48000, 2, [&](float *const *channels, int count, qint64 frames) {
            for (int c = 0; c < count; ++c)
                std::fill(channels[c], channels[c] + frames, 0.0f);
            rendered += frames;
            ++requests;
        });
        output.setLongBuffer(longBuffer);
        Run result;
        EXPECT_TRUE(output.start(nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        result.firstFill = rendered;
        // Once the sink plays (it may first wake from its idle suspension).
        EXPECT_TRUE(waitUntil([&] { return rendered > result.firstFill + 48000 / 10; }, 5000));
        const int before = requests;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        result.requests = requests - before;
        result.latency = output.latency();
        // Paused, what the server holds stays (nothing is asked for again on starting) ...
        output.pause();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // ... beyond what playing takes off meanwhile: on a loaded machine this thread reads the
        // count some tens of milliseconds after the start, and the server asked for those.
        const auto started = std::chrono::steady_clock::now();
        qint64 held = rendered;
        EXPECT_TRUE(output.start(nullptr));
        const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        result.refillKept = rendered - held - qint64(played * 48000);
        // ... and once discarded, all of it is asked for again.
        output.pause();
        output.discard();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held = rendered;
        EXPECT_TRUE(output.start(nullptr));
        result.refill = rendered - held;
        return result;
    };
    const Run shortRun = run(false);
    const Run longRun = run(true);
    EXPECT_GE(longRun.firstFill, 2 * shortRun.firstFill) << longRun.firstFill << " against " << shortRun.firstFill;
    EXPECT_LT(longRun.requests * 2, shortRun.requests) << longRun.requests << " against " << shortRun.requests;
    // What is held ahead of what is heard, as the clock takes it off.
    EXPECT_GT(shortRun.latency, 0.0);
    EXPECT_LT(shortRun.latency, 0.1);
    EXPECT_GT(longRun.latency, 0.1);
    EXPECT_LT(longRun.latency, 0.4);
    EXPECT_LT(longRun.refillKept, longRun.firstFill / 2);
    EXPECT_GE(longRun.refill, longRun.firstFill / 2) << "the room freed by discard()";
}
