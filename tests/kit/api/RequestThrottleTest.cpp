/*
 * Runs RequestThrottle on a manual clock: penalize() sets cool-downs for a key and for the global
 * key "*", wait() sleeps until they are over, and reset() puts the strikes back to zero. Time
 * moves only when a test calls advance() or when auto-advance lets the sleeps move it, so lengths
 * can be compared exactly. The clock's sleep log shows how long each wait asked to sleep.
 */
#include "CoreZarnKit/api/RequestThrottle.h"
#include "platform/async/RunSync.h"

#include <gtest/gtest.h>

using czk::RequestThrottle;

namespace {

// The application's configuration over a manual clock and a scripted jitter.
struct ThrottleFixture {
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    // Handed out in order, the last one repeating once the list is used up; an empty list gives 0.
    std::vector<double> jitters;
    int jitterCalls = 0;
    // The jitter lambda holds this, so the fixture has to outlive the throttle it makes; the clock
    // is kept alive by its own shared pointer.
    std::unique_ptr<RequestThrottle> make(double base = 2, double global = 1, double max = 30, double hold = 60)
    {
        auto c = clock;
        return std::make_unique<RequestThrottle>(
            base, global, max, hold, [c] { return c->now(); },
            [c](double s, platform::CancelToken t) { return c->sleep(s, std::move(t)); },
            [this] {
                ++jitterCalls;
                // jitterCalls has just been raised, so the first call reads index 0.
                return jitters.empty() ? 0.0 : jitters[std::min<size_t>(jitterCalls - 1, jitters.size() - 1)];
            });
    }
};

} // namespace

TEST(RequestThrottle, PenaltiesDoubleUpToTheCap)
{
    ThrottleFixture f;
    auto throttle = f.make();
    // The base of 2 doubles to 4, 8 and 16; the next step would be 32 and is cut to the cap of 30.
    const std::vector<double> keyCooldowns = {2, 4, 8, 16, 30, 30};
    for (size_t i = 0; i < keyCooldowns.size(); ++i)
        EXPECT_EQ(throttle->penalize("h/p"), keyCooldowns[i]) << i;
    // the global entry counted every penalty: 1, 2, 4, 8, 16, 30
    EXPECT_EQ(throttle->state("*")->strikes, 6);
    EXPECT_EQ(throttle->cooldownRemaining("*"), 30.0);

    auto other = f.make();
    EXPECT_EQ(other->penalize("*"), 2.0) << "the global key is penalised once, with the key base";
    EXPECT_EQ(other->state("*")->strikes, 1);
}

TEST(RequestThrottle, PenaltyNeverBringsAnEndForwardAndResetKeepsRunningCooldowns)
{
    ThrottleFixture f;
    // The cap of 120 leaves room for six strikes to reach 2 * 2^5 = 64 s.
    auto throttle = f.make(2, 1, 120, 60);
    for (int i = 0; i < 6; ++i)
        throttle->penalize("k"); // 64 s
    throttle->reset("k");
    EXPECT_EQ(throttle->state("k")->strikes, 0);
    EXPECT_EQ(throttle->cooldownRemaining("k"), 64.0);
    // Counting starts again from zero strikes, so this penalty is worth 2 s, and its end lies
    // before the stored one, 64 s away.
    EXPECT_EQ(throttle->penalize("k"), 2.0);
    EXPECT_EQ(throttle->cooldownRemaining("k"), 64.0) << "the stored, later end stays";
    EXPECT_EQ(throttle->state("k")->strikes, 1);

    f.clock->advance(100);
    throttle->reset("k");
    EXPECT_FALSE(throttle->state("k").has_value()) << "a reset after the end removes the entry";
    throttle->reset("never");
    EXPECT_FALSE(throttle->state("never").has_value());
}

TEST(RequestThrottle, WaitSleepsTheJitteredRemainderWithinTheHold)
{
    struct Case {
        double jitter;
        double expected;
    };
    // With a base of 10 the results fit 10 * (1 + 0.25 * jitter), the jitter held to 0..1: 0.5
    // gives 11.25, 1.7 counts as 1 and gives 12.5, -3 counts as 0 and gives 10.
    for (const auto &c : std::vector<Case>{{0.5, 11.25}, {0, 10}, {1.7, 12.5}, {-3, 10}}) {
        ThrottleFixture f;
        f.jitters = {c.jitter};
        auto throttle = f.make(10, 1, 30, 60);
        throttle->penalize("k");
        // Without this nothing would move the clock while runSync blocks, and the wait would not
        // end.
        f.clock->setAutoAdvance(true);
        platform::runSync(throttle->wait("k"));
        ASSERT_FALSE(f.clock->sleepLog().empty());
        EXPECT_DOUBLE_EQ(f.clock->sleepLog().front(), c.expected) << c.jitter;
    }

    // a key never penalised passes at once without sleeping or drawing a jitter
    ThrottleFixture quiet;
    auto throttle = quiet.make();
    platform::runSync(throttle->wait("k"));
    EXPECT_TRUE(quiet.clock->sleepLog().empty());
    EXPECT_EQ(quiet.jitterCalls, 0);

    // the hold ends a wait although the cool-down still runs
    ThrottleFixture held;
    // A 100 s cool-down fits under the cap of 120 but is longer than the hold of 60, so the one
    // sleep is 60 s long.
    auto holding = held.make(100, 1, 120, 60);
    holding->penalize("k");
    held.clock->setAutoAdvance(true);
    platform::runSync(holding->wait("k"));
    EXPECT_EQ(held.clock->sleepLog(), std::vector<double>({60.0}));
}

TEST(RequestThrottle, WaitSeesPenaltiesMadeWhileItSleepsAndCanBeCancelled)
{
    ThrottleFixture f;
    auto throttle = f.make();
    throttle->penalize("k"); // key 2 s, global 1 s
    auto waiting = throttle->wait("k");
    // The coroutine has already run up to its first sleep when wait() returns; the longer of the
    // two cool-downs, 2 s against 1 s, sets the length.
    EXPECT_EQ(f.clock->sleepLog(), std::vector<double>({2.0}));
    f.clock->advance(1);
    throttle->penalize("k"); // key now ends 4 s after t=1
    f.clock->advance(1);
    QCoreApplication::processEvents();
    // The first sleep ends at t=2, but the second strike moved the key's end to 1 + 4 = 5, which
    // leaves 3 s to sleep.
    EXPECT_EQ(f.clock->pendingSleepers(), 1) << "woke and slept again for the new end";
    EXPECT_EQ(f.clock->sleepLog().back(), 3.0);
    f.clock->advance(3);
    platform::runSync(std::move(waiting));

    platform::CancelToken token;
    // By t=5 the earlier cool-downs are over, so a new penalty is needed to make wait() sleep.
    // Auto-advance is off here, which leaves the cancel as the one thing that ends it.
    throttle->penalize("k");
    auto cancelled = throttle->wait("k", token);
    token.cancel();
    EXPECT_THROW(platform::runSync(std::move(cancelled)), platform::CancellationError);
}

TEST(RequestThrottle, Keys)
{
    // The key is host plus path, so requests that differ only in their query share one cool-down.
    // A URL without a host gets "?" in its place, and no URL at all gives "-".
    EXPECT_EQ(RequestThrottle::key(QUrl("https://webapi.zarn.example/files/list?x=1")), QStringLiteral("webapi.zarn.example/files/list"));
    EXPECT_EQ(RequestThrottle::key(QUrl("file:///tmp/x")), QStringLiteral("?/tmp/x"));
    EXPECT_EQ(RequestThrottle::key(std::nullopt), QStringLiteral("-"));
    EXPECT_EQ(RequestThrottle::key(QUrl("https://h.example/%E4%B8%AD")), QStringLiteral("h.example/中"));
}
