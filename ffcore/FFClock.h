/* The native playback core's monotonic clock. No Qt in this module. */
#ifndef FFCORE_FFCLOCK_H
#define FFCORE_FFCLOCK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Seconds on a clock that never goes back (CLOCK_MONOTONIC), from an arbitrary origin. */
double ffcore_monotonic_seconds(void);
/* The same clock in whole microseconds. */
int64_t ffcore_monotonic_us(void);

#ifdef __cplusplus
}
#endif

#endif
