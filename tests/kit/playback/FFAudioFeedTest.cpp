#include "CoreZarnKit/playback/FFAudioFeed.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "PlaybackFixtures.h"
#include "platform/async/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A feed without a core: its format, ring and clock, as the session and the audio output use them.
struct NoCore : czk::FFAudioFeed::Host {
    FFSession *core() const override { return nullptr; }
    bool cancelled() const override { return false; }
    void decodeFailed(const czk::EngineFailure &, const QString &) override {}
    void audioWritten() override {}
    void audioEnded() override {}
    bool seekWaiting() const override { return false; }
};

// Plays `frames` frames of the ring as the audio output would.
void play(czk::FFAudioRing &ring, qint64 channels, qint64 frames)
{
    std::vector<float> source(size_t(frames * channels), 0.25f);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    ASSERT_EQ(ring.write(source.data(), frames), frames);
    ASSERT_EQ(ring.readStereo(left.data(), right.data(), frames), frames);
}

} // namespace

TEST(FFAudioFeed, TheClockCountsThePlayedSoundFromItsAnchor)
{
    NoCore host;
    czk::FFAudioFeed feed(host, std::make_shared<czk::FFTimebase>(platform::SystemClock::shared()));
    ASSERT_EQ(feed.open(48000, 2), 48000);
    const auto ring = feed.ring();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->capacityFrames(), 48000 * 16);
    EXPECT_FALSE(feed.clock(0)) << "no anchor before the first sound";

    // Sound played before a seek does not count after it.
    play(*ring, 2, 4800);
    feed.anchorAt(10);
    EXPECT_DOUBLE_EQ(*feed.clock(0), 10);
    play(*ring, 2, 4800);
    EXPECT_DOUBLE_EQ(*feed.clock(0), 10.1);
    EXPECT_DOUBLE_EQ(*feed.clock(0.05), 10.05);
    EXPECT_DOUBLE_EQ(*feed.clock(1), 10) << "what the device holds never takes the clock before its anchor";

    feed.unanchor();
    EXPECT_FALSE(feed.clock(0));
}

TEST(FFAudioFeed, ATrackSwitchReplacesTheRingOnlyForANewFormat)
{
    NoCore host;
    czk::FFAudioFeed feed(host, std::make_shared<czk::FFTimebase>(platform::SystemClock::shared()));
    ASSERT_EQ(feed.open(44100, 2), 44100);
    const auto first = feed.ring();

    feed.reconfigure(44100, 2);
    EXPECT_EQ(feed.ring(), first) << "the same format keeps the ring and what it holds";
    feed.reconfigure(0, 2);
    EXPECT_EQ(feed.ring(), first) << "a track without a rate changes nothing";

    feed.reconfigure(48000, 6);
    ASSERT_TRUE(feed.ring());
    EXPECT_NE(feed.ring(), first);
    EXPECT_EQ(feed.ring()->channels(), 6);
    EXPECT_EQ(feed.sampleRate(), 48000);
    EXPECT_EQ(feed.channels(), 6);

    // A ring past its bound: no sound, and the rate says so.
    feed.reconfigure(3'000'000, 8);
    EXPECT_FALSE(feed.ring());
    EXPECT_EQ(feed.sampleRate(), 0);

    czk::FFAudioFeed unplayable(host, std::make_shared<czk::FFTimebase>(platform::SystemClock::shared()));
    EXPECT_EQ(unplayable.open(3'000'000, 8), 0);
    EXPECT_FALSE(unplayable.ring());
}

// A seek asked while the pump fills the ring waits for the playback queue: the pump stops at the
// next block rather than decoding up to 16 s of sound first, and fills on once no seek waits.
TEST(FFAudioFeed, APumpStopsAtTheNextBlockWhileASeekWaits)
{
    struct Host : NoCore {
        FFSession *session = ffcore_create();
        int blocks = 0;
        bool seekAskedAtFirstBlock = true;
        ~Host() override { ffcore_destroy(session); }
        FFSession *core() const override { return session; }
        void audioWritten() override { ++blocks; }
        bool seekWaiting() const override { return seekAskedAtFirstBlock && blocks > 0; }
    } host;
    const QByteArray path = playbacktest::mediaPath(QStringLiteral("tone_880_30s.opus")).toUtf8();
    ASSERT_EQ(ffcore_open(host.session, path.constData(), nullptr), 0) << ffcore_last_error(host.session);
    czk::FFAudioFeed feed(host, std::make_shared<czk::FFTimebase>(platform::SystemClock::shared()));
    const qint64 rate = feed.open(ffcore_audio_sample_rate(host.session), ffcore_audio_channels(host.session));
    ASSERT_GT(rate, 0);
    const auto ring = feed.ring();
    feed.pump();
    EXPECT_EQ(host.blocks, 1);
    EXPECT_LE(ring->availableFrames(), czk::FFAudioFeed::kBlockFrames);

    host.seekAskedAtFirstBlock = false;
    feed.pump();
    EXPECT_GT(ring->availableFrames(), 10 * rate);
}
