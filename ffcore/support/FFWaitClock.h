/* The clock of the core's waits: retry pauses, worker staggering, the cached reader's
 * stall watchdog and its waits for blocks. Tests compress it with a time scale so that
 * waits of seconds pass in milliseconds; in the program the scale is 1. */
#ifndef FFCORE_SUPPORT_FFWAITCLOCK_H
#define FFCORE_SUPPORT_FFWAITCLOCK_H

#include <chrono>
#include <cstdint>

/* Monotonic nanoseconds on the (possibly compressed) wait clock. */
int64_t ffcore_wait_clock_ns(void);
/* Sleeps for the given milliseconds of the wait clock. */
void ffcore_pause_ms(int64_t ms);
/* The real duration that lasts the given milliseconds of the wait clock (at least 1 µs). */
std::chrono::microseconds ffcore_wait_real(int64_t ms);
/* Tests only: the wait clock runs `scale` times faster than real time (1 restores it). */
void ffcore_set_wait_clock_scale(double scale);

#endif
