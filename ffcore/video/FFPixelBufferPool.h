/* Reference-counted pixel buffers and a pool that recycles buffers of one size and
 * format (declared in FFCore.h). A released pooled buffer goes back to its pool (which it
 * keeps alive) instead of being freed, up to kFFPoolKeep idle buffers. */
#ifndef FFCORE_VIDEO_FFPIXELBUFFERPOOL_H
#define FFCORE_VIDEO_FFPIXELBUFFERPOOL_H

#include "ffcore/FFCore.h"

/* Enough for every picture a playing session holds at once (its decoded queue of 24, the
 * display's queue of 12 and the one on screen), so that playing allocates, and faults in,
 * no fresh picture memory once the pipeline is full. */
inline constexpr int kFFPoolKeep = 40;

#endif
