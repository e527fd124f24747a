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
    // Full at kMaxQueued pictures waiting; taking one makes room.
    timebase->setRate(0);
    timebase->setTime(0);
    for (int i = 0; i < FFDisplayLayer::kMaxQueued + 1; ++i)
        picture.enqueue(sampleAt(1 + i * 0.1));
    EXPECT_FALSE(picture.isReadyForMoreMediaData()); // the first went on show at once
    timebase->setTime(1.15);
    EXPECT_TRUE(picture.isReadyForMoreMediaData());
}

// The video item draws when the revision differs from the one it drew: it changes with what is
// shown and how, never on queueing alone; and the item is told only of changes it must act on.
TEST(FFDisplayLayer, RevisionsAndNoticesFollowWhatIsShown)
{
    auto clock = std::make_shared<platform::ManualClock>();
    auto timebase = std::make_shared<FFTimebase>(clock);
    FFDisplayLayer picture(true);
    picture.setControlTimebase(timebase);
    int notices = 0;
    picture.setChangeHandler([&] { ++notices; });
    const quint64 empty = picture.revision();

    picture.enqueue(sampleAt(0)); // shown at once
    EXPECT_EQ(notices, 1);
    const quint64 first = picture.revision();
    EXPECT_NE(first, empty);
    picture.enqueue(sampleAt(0.5)); // waits: the item learns of its time
    EXPECT_EQ(notices, 2);
    picture.enqueue(sampleAt(1.0)); // behind a waiting one: nothing to tell
    picture.enqueue(sampleAt(1.5));
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(picture.revision(), first);

    timebase->setRate(1);
    clock->advance(0.6);
    const quint64 second = picture.revision();
    EXPECT_NE(second, first);
    EXPECT_EQ(picture.revision(), second) << "asking again, nothing new is due";
    quint64 drawn = 0;
    EXPECT_EQ(picture.currentSample(&drawn)->pts, FFTimebase::ticks(0.5));
    EXPECT_EQ(drawn, second);

    // Filters and gravity change the revision when they change, and only then.
    FFVideoFilters filters;
    filters.gamma = 1.2;
    picture.setFilters(filters);
    const quint64 filtered = picture.revision();
    EXPECT_NE(filtered, second);
    const int before = notices;
    picture.setFilters(filters);
    picture.setVideoGravity(FFVideoGravity::resizeAspect);
    EXPECT_EQ(picture.revision(), filtered);
    EXPECT_EQ(notices, before);
    picture.setVideoGravity(FFVideoGravity::resize);
    EXPECT_NE(picture.revision(), filtered);

    // A flush keeps the picture on show; a removal changes the revision.
    const quint64 shown = picture.revision();
    picture.flush();
    EXPECT_EQ(picture.revision(), shown);
    picture.flushAndRemoveImage();
    EXPECT_NE(picture.revision(), shown);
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
