/*
 * Reads CLOCK_MONOTONIC afresh on each call and keeps no state between calls.
 */
#include "ffcore/FFClock.h"

#include <time.h>

extern "C" int64_t ffcore_monotonic_us(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncates to whole microseconds: 1 s and 1999 ns give 1000001.
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

extern "C" double ffcore_monotonic_seconds(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
