// The bounded runner behind the recent page's play-length look-ups.
#include "CoreZarnKit/medialibrary/BoundedRuns.h"
#include "platform/async/RunSync.h"
#include "platform/async/Sleep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using czk::medialibrary::runBounded;

namespace {

// Shared by all runs of one test. The highest value inFlight reached stays in most after the runs
// have ended.
struct Tally {
    int inFlight = 0;
    int most = 0;
    QList<int> started;
    QList<int> ended;
};

// A run that takes a few milliseconds (longer for low keys, so that ends interleave) and
// counts how many run at once.
auto counted(std::shared_ptr<Tally> tally, int failing = -1)
{
    // The captures live in the lambda object, not in the coroutine frame, so the runner must keep
    // this callable alive until its last run has ended.
    return [tally, failing](int key) -> QCoro::Task<void> {
        tally->started << key;
        tally->most = std::max(tally->most, ++tally->inFlight);
        // Keys 0, 1 and 2 sleep 5, 10 and 15 ms, and key 3 is back at 5.
        co_await platform::sleepFor(std::chrono::milliseconds(5 + (key % 3) * 5));
        // Counted down before the throw, so a failing run also leaves inFlight at 0.
        --tally->inFlight;
        tally->ended << key;
        if (key == failing)
            throw std::runtime_error("run failed");
    };
}

} // namespace

TEST(BoundedRuns, AtMostTheLimitAtOnceAndEveryKeyOnce)
{
    // A limit of 20 with nine keys can reach just nine at once.
    const std::pair<qsizetype, int> cases[] = {{6, 6}, {1, 1}, {20, 9}};
    for (const auto &[limit, most] : cases) {
        auto tally = std::make_shared<Tally>();
        platform::runSync(runBounded(QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}, limit, counted(tally)), std::chrono::seconds(5));
        EXPECT_EQ(tally->most, most) << limit;
        EXPECT_EQ(tally->started, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "keys start in order";
        EXPECT_EQ(tally->ended.size(), 9);
        EXPECT_EQ(tally->inFlight, 0);
    }
    auto none = std::make_shared<Tally>();
    platform::runSync(runBounded(QList<int>{}, 6, counted(none)), std::chrono::seconds(5));
    EXPECT_TRUE(none->started.isEmpty());
}

TEST(BoundedRuns, AFailureIsRethrownOnlyWhenEveryRunHasEnded)
{
    auto tally = std::make_shared<Tally>();
    // Key 1 fails after about 10 ms, while later keys have yet to start; all eight must still run
    // before the exception comes out.
    EXPECT_THROW(platform::runSync(runBounded(QList<int>{0, 1, 2, 3, 4, 5, 6, 7}, 3, counted(tally, 1)), std::chrono::seconds(5)),
                 std::runtime_error);
    EXPECT_EQ(tally->ended.size(), 8) << "the failure stopped no other run";
    EXPECT_EQ(tally->inFlight, 0);
}
