/* The clock of the core's waits: retry pauses, worker staggering, the cached reader's
 * stall watchdog and its waits for blocks. In the program it is the monotonic clock. Tests
 * make it virtual: it then stands still until the test moves it, so that a pause of
 * seconds ends as soon as the test moves the clock past it, and a watchdog never takes a
 * thread that the machine did not schedule for a stalled download. */
#ifndef FFCORE_SUPPORT_FFWAITCLOCK_H
#define FFCORE_SUPPORT_FFWAITCLOCK_H

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

/* Monotonic nanoseconds on the wait clock. */
int64_t ffcore_wait_clock_ns(void);
/* Sleeps for the given milliseconds of the wait clock. */
void ffcore_pause_ms(int64_t ms);
/* A pause that `done` may cut short: waits on `cond`, whose mutex `lock` holds, until
 * `done()` or until `ms` of the wait clock have passed. True when `done()` ended it. */
bool ffcore_pause_on(std::condition_variable &cond, std::unique_lock<std::mutex> &lock, int64_t ms,
                     const std::function<bool()> &done);
/* One slice of a watch that re-checks its own state after each: waits on `cond` for a
 * notification or at most `ms` of the wait clock. Unlike a pause it is no reason for a
 * virtual clock to move, and under one it returns after a short real interval. */
void ffcore_watch_slice(std::condition_variable &cond, std::unique_lock<std::mutex> &lock, int64_t ms);

/* Tests only. Virtual (non-zero): the clock keeps its reading and moves only through
 * ffcore_wait_clock_advance_to; 0 lets it follow the monotonic clock again from there. */
void ffcore_wait_clock_set_virtual(int on);
/* Virtual clock: moves it forward to `ns` (never back) and wakes the pauses it ended. */
void ffcore_wait_clock_advance_to(int64_t ns);
/* Virtual clock: where the earliest pause now in progress ends; -1 when none is. */
int64_t ffcore_wait_clock_next_pause_end(void);
/* The pauses now in progress. */
int ffcore_wait_clock_pause_count(void);
/* The watch slices now in progress. */
int ffcore_wait_clock_watch_count(void);

#endif
