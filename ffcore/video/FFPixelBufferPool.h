/* Reference-counted pixel buffers and a pool that recycles buffers of one size and
 * format (declared in FFCore.h). A released pooled buffer goes back to its pool (which it
 * keeps alive) instead of being freed, up to kFFPoolKeep idle buffers. */
#ifndef FFCORE_VIDEO_FFPIXELBUFFERPOOL_H
#define FFCORE_VIDEO_FFPIXELBUFFERPOOL_H

#include "ffcore/FFCore.h"

/* Enough for every picture a playing session holds at once (its decoded queue of 24, the
 * display's few and the one on screen), so that playing allocates, and faults in, no fresh
 * picture memory once the pipeline is full, and a seek's flush refills from the pool. */
inline constexpr int kFFPoolKeep = 32;
/* Idle buffers that stayed idle through this many takes (about 2 s of 30 fps video) are beyond
 * what the pictures in flight need, and are freed. */
inline constexpr int kFFPoolTrimGets = 64;

/* Points a buffer's first plane at memory it does not own (a decoded picture's plane, which the
 * display reads as it is), kept alive by `hold` until the buffer is freed or goes back to its
 * pool, when `drop(hold)` is called. The plane is only read. */
void ffcore_pixbuf_borrow_first_plane(FFPixelBuffer *buffer, uint8_t *plane, int32_t stride, void *hold, void (*drop)(void *));

/* Puts a decoded picture's 10-bit 4:2:0 planes (values in the low bits of 16-bit words) behind a
 * P010 buffer in place of its contents, kept alive by `hold` until the buffer is freed or goes
 * back to its pool, when `drop(hold)` is called: its own planes are written from them at its
 * first lock (ffcore_pixbuf_lock), and renderers may read them as they are. */
void ffcore_pixbuf_defer_planar10(FFPixelBuffer *buffer, const uint8_t *const planes[3], const int32_t strides[3],
                                  void *hold, void (*drop)(void *));

#endif
