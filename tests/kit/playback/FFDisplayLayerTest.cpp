#include "CoreZarnKit/playback/FFDisplayLayer.h"
#include "CoreZarnKit/playback/FFTimebase.h"
#include "platform/async/Clock.h"

#include "PlaybackFixtures.h"

#include <gtest/gtest.h>

using namespace czk;

namespace {

FFDisplaySample sampleAt(double seconds)
{
    return {PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, 4, 4)), FFTimebase::ticks(seconds), -1, nullptr};
}

} // namespace

TEST(FFDisplayLayer, ShowsTheNewestPictureDue)
{
    auto clock = std::make_shared<platform::ManualClock>();
    auto timebase = std::make_shared<FFTimebase>(clock);
    FFDisplayLayer picture(true), subtitles(false);
    picture.setControlTimebase(timebase);
    subtitles.setControlTimebase(timebase);
    timebase->setTime(1.0);
    EXPECT_FALSE(picture.currentSample());
    // The picture layer shows its first picture at once, even before its time.
    picture.enqueue(sampleAt(1.2));
    picture.enqueue(sampleAt(1.4));
    EXPECT_EQ(picture.currentSample()->pts, FFTimebase::ticks(1.2));
    // A subtitle waits for its time and stays until replaced.
    subtitles.enqueue(sampleAt(1.3));
    EXPECT_FALSE(subtitles.currentSample());
    timebase->setRate(1);
    clock->advance(0.5);
    EXPECT_EQ(picture.currentSample()->pts, FFTimebase::ticks(1.4));
    EXPECT_EQ(subtitles.currentSample()->pts, FFTimebase::ticks(1.3));
    clock->advance(10);
    EXPECT_EQ(subtitles.currentSample()->pts, FFTimebase::ticks(1.3));
    // A flush keeps what is shown; a removal clears it.
    picture.flush();
    EXPECT_EQ(picture.currentSample()->pts, FFTimebase::ticks(1.4));
    picture.flushAndRemoveImage();
    EXPECT_FALSE(picture.currentSample());
    // Full at twelve pictures waiting; taking one makes room.
    timebase->setRate(0);
    timebase->setTime(0);
    for (int i = 0; i < FFDisplayLayer::kMaxQueued + 1; ++i)
        picture.enqueue(sampleAt(1 + i * 0.1));
    EXPECT_FALSE(picture.isReadyForMoreMediaData()); // the first went on show at once
    timebase->setTime(1.15);
    EXPECT_TRUE(picture.isReadyForMoreMediaData());
}

TEST(FFDisplayLayer, ALateStopLeavesTheNewerRequestAlone)
{
    auto layer = std::make_shared<FFDisplayLayer>(true);
    platform::SerialQueue old(QStringLiteral("test.old")), current(QStringLiteral("test.current"));
    std::atomic<int> oldCalls{0}, currentCalls{0};
    layer->requestMediaDataWhenReady(old, [&] { ++oldCalls; });
    layer->requestMediaDataWhenReady(current, [&] { ++currentCalls; });
    layer->stopRequestingMediaData(old); // the old session closing after its successor registered
    const int before = currentCalls;
    ASSERT_TRUE(playbacktest::waitUntil([&] { return currentCalls > before + 2; }, 2000));
    layer->stopRequestingMediaData(current);
    current.flush();
    const int stopped = currentCalls;
    playbacktest::spin(50);
    EXPECT_EQ(currentCalls.load(), stopped);
}
