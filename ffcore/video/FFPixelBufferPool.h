/* Reference-counted pixel buffers and a pool that recycles buffers of one size and
 * format (declared in FFCore.h). A released pooled buffer goes back to its pool (which it
 * keeps alive) instead of being freed, up to kFFPoolKeep idle buffers. */
#ifndef FFCORE_VIDEO_FFPIXELBUFFERPOOL_H
#define FFCORE_VIDEO_FFPIXELBUFFERPOOL_H

#include "ffcore/FFCore.h"

inline constexpr int kFFPoolKeep = 5;

#endif
