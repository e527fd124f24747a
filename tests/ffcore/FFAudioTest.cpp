/*
 * Opens media files in a session and reads their audio as interleaved float blocks, checking
 * channel counts, block times, seeks and track selection. Most reading goes through one loop that
 * calls ffcore_read_audio until it reports the end, collecting block times and sizes on the way.
 * Several tests use the reader thread, where a read may give no frames before the end, so their
 * loops wait and try again.
 */
#include "FFTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/error.h>
}

using namespace fftest;

namespace {

// Reads blocks until the end; returns the total frame count (or -1 on an error status).
int drainAudio(FFSession *s, int block, int channels, std::vector<double> *times = nullptr, int *lastBlock = nullptr,
               std::vector<int> *sizes = nullptr)
{
    // A read can fill block × channels floats, so the channel count passed in must not be below
    // the session's output count.
    std::vector<float> buf(static_cast<size_t>(block) * channels);
    int total = 0;
    // The cap keeps a stalled reader from hanging the test; running out of calls gives -1, the
    // same as an error.
    for (int i = 0; i < 10000; ++i) {
        double t = NAN;
        // Starting from -1 makes a call that leaves the status unset count as a failure.
        int status = -1;
        const int n = ffcore_read_audio(s, buf.data(), block, &t, &status);
        if (status == -1)
            return -1;
        if (status == 1)
            return total;
        if (n > 0 && times)
            times->push_back(t);
        if (n > 0 && sizes)
            sizes->push_back(n);
        if (n > 0 && lastBlock)
            *lastBlock = n;
        total += n;
        // No frames and no end status means nothing is queued yet, so the reader thread gets a
        // moment to catch up.
        if (n == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

} // namespace

// The channels field is what the session puts out and trackChannels what the file holds. They
// differ only above eight: the 12-channel file is delivered as 8.
struct ChannelCase {
    const char *file;
    int channels;
    const char *layout;
    int trackChannels;
};

class FFAudioChannels : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(FFAudioChannels, InterleavedFloatWithAtMostEightChannels)
{
    const ChannelCase &c = GetParam();
    Session s = makeSession();
    ASSERT_EQ(ffcore_open(s.get(), mediaPath(c.file).c_str(), nullptr), 0);
    char layout[64];
    int trackChannels = 0;
    ASSERT_EQ(ffcore_audio_track_info(s.get(), 0, layout, sizeof layout, &trackChannels, nullptr, 0, nullptr, 0), 0);
    EXPECT_STREQ(layout, c.layout);
    EXPECT_EQ(trackChannels, c.trackChannels);
    EXPECT_EQ(ffcore_audio_channels(s.get()), c.channels);
    // Room for 256 frames of eight channels plus one float, filled with a value no sample can come
    // near. Mono must leave index 256 untouched, eight channels index 2048, the last one.
    std::vector<float> buf(256 * 8 + 1, -100.0f);
    double t = NAN;
    int status = -1;
    const int n = ffcore_read_audio(s.get(), buf.data(), 256, &t, &status);
    ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
    ASSERT_EQ(n, 256);
    EXPECT_EQ(ffcore_audio_channels(s.get()), c.channels);
    // The block is float, in range, and only the first n × channels values were written.
    float peak = 0;
    for (int i = 0; i < n * c.channels; ++i)
        peak = std::max(peak, std::fabs(buf[static_cast<size_t>(i)]));
    // The lower bound rules out silence; the upper one leaves a little room for decoding
    // overshoot.
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(peak, 1.01f);
    EXPECT_EQ(buf[static_cast<size_t>(n * c.channels)], -100.0f);
    EXPECT_EQ(ffcore_audio_track_info(s.get(), 1, nullptr, 0, nullptr, nullptr, 0, nullptr, 0), -1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FFAudioChannels,
                         ::testing::Values(ChannelCase{"audio_mono.m4a", 1, "mono", 1},
                                           ChannelCase{"audio_51.m4a", 6, "5.1", 6},
                                           ChannelCase{"audio_71.mkv", 8, "7.1", 8},
                                           ChannelCase{"audio_12ch.mkv", 8, "12 channels", 12}));

TEST(FFAudio, FixedBlocksCarryTheTimeOfTheirFirstSample)
{
    for (bool threaded : {false, true}) {
        Session s = makeSession();
        FFOpenOptions o{};
        o.threaded = threaded;
        ASSERT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &o), 0);
        EXPECT_EQ(ffcore_audio_sample_rate(s.get()), 48000);
        std::vector<double> times;
        std::vector<int> sizes;
        int lastBlock = 0;
        const int total = drainAudio(s.get(), 4096, 2, &times, &lastBlock, &sizes);
        ASSERT_GE(times.size(), 3u);
        EXPECT_NEAR(times[0], 0, 0.03);
        // Each block starts where the one before ended (a short block included).
        for (size_t i = 1; i < times.size(); ++i)
            ASSERT_NEAR(times[i] - times[i - 1], sizes[i - 1] / 48000.0, 1e-9) << "block " << i;
        if (!threaded)
            EXPECT_EQ(sizes[0], 4096);
        // The unthreaded read gives 47 full blocks, 192512 frames or about 4.011 s, which is
        // within the tolerance.
        EXPECT_NEAR(total / 48000.0, 4.0, 0.05);
        // With the reader thread a call may also return a short block when the queue is
        // momentarily empty, so the block sizes are exact only without it.
        if (!threaded)
            EXPECT_EQ(lastBlock, 4096); // this file happens to end on a block boundary
        // With another block size the last block is partial; the end then comes with 0 frames.
        ASSERT_EQ(ffcore_seek(s.get(), 0), 0);
        // Reading again after the end must give the same total, so the seek has to clear the end
        // state and neither lose nor repeat frames.
        const int again = drainAudio(s.get(), 5000, 2, nullptr, &lastBlock);
        EXPECT_EQ(again, total);
        if (!threaded)
            EXPECT_EQ(lastBlock, total % 5000);
    }
}

TEST(FFAudio, PrerollSeekDropsWholeFramesBeforeTheTarget)
{
    for (bool threaded : {false, true}) {
        Session s = makeSession();
        FFOpenOptions o{};
        o.threaded = threaded;
        ASSERT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &o), 0);
        ASSERT_EQ(ffcore_seek_preroll(s.get(), 1.0, 2.5), 0);
        std::vector<float> buf(1024 * 2);
        double t = NAN;
        int status = -1, n = 0;
        // The loop does not look at the status, so a read error also ends here after five seconds,
        // and the assertion below then prints the session's message.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (n == 0 && std::chrono::steady_clock::now() < giveUp) {
            n = ffcore_read_audio(s.get(), buf.data(), 1024, &t, &status);
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(n, 0) << ffcore_last_error(s.get());
        EXPECT_LE(t, 2.5);
        // Whole frames are dropped, so the one containing 2.5 s is kept and may start up to 1024
        // samples early. With 5 ms of slack the first time must lie above about 2.474 s.
        EXPECT_GT(t, 2.495 - 1024.0 / 48000.0);
    }
}

TEST(FFAudio, SelectingTracks)
{
    Session s = makeSession();
    FFOpenOptions o{};
    o.threaded = 1;
    ASSERT_EQ(ffcore_open(s.get(), mediaPath("hls/master.m3u8").c_str(), &o), 0);
    ASSERT_EQ(ffcore_audio_track_count(s.get()), 2);
    EXPECT_EQ(ffcore_select_audio_track(s.get(), 0), 0); // current one: nothing changes
    // Track indexes run from 0 to 1 here, so 2 is the first one out of range.
    EXPECT_EQ(ffcore_select_audio_track(s.get(), 2), AVERROR(EINVAL));
    EXPECT_EQ(ffcore_select_audio_track(s.get(), 1), 0);
    EXPECT_EQ(ffcore_seek(s.get(), 1.0), 0);
    std::vector<double> times;
    const int total = drainAudio(s.get(), 4096, 2, &times);
    ASSERT_FALSE(times.empty());
    EXPECT_NEAR(times[0], 1.0, 0.03);
    // Two seconds left after the seek to 1 s, about 96000 frames, put the end of the selected
    // track near 3 s.
    EXPECT_NEAR(total / 48000.0, 2.0, 0.1);
}
