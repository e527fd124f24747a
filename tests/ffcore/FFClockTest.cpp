#include "ffcore/FFClock.h"

#include <gtest/gtest.h>

#include <thread>

TEST(FFClock, NeverGoesBackAndAgreesWithItself)
{
    const double before = ffcore_monotonic_seconds();
    const int64_t a = ffcore_monotonic_us();
    const double as = ffcore_monotonic_seconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int64_t b = ffcore_monotonic_us();
    const double bs = ffcore_monotonic_seconds();
    EXPECT_GE(b - a, 5000);
    EXPECT_GE(bs - as, 0.005);
    // One clock: the microseconds fall between two readings of the seconds around them
    // (a preemption between the readings widens the bracket, never breaks it).
    EXPECT_GE(static_cast<double>(a) / 1e6, before - 1e-6);
    EXPECT_LE(static_cast<double>(a) / 1e6, as);
}
