/* Reference-counted pixel buffers and a pool that recycles buffers of one size and
 * format. A released pooled buffer goes back to its pool (which it keeps alive) instead
 * of being freed, up to kFFPoolKeep idle buffers. */
#ifndef FFCORE_VIDEO_FFPIXELBUFFERPOOL_H
#define FFCORE_VIDEO_FFPIXELBUFFERPOOL_H

#include "ffcore/FFCore.h"

struct FFPixelBufferPool;

inline constexpr int kFFPoolKeep = 5;

/* A cleared (all zero) buffer with one reference, or NULL. */
FFPixelBuffer *ffcore_pixbuf_create(uint32_t format, int width, int height);
FFPixelBufferPool *ffcore_pool_create(uint32_t format, int width, int height);
/* Drops the owner's hold; buffers still out return to nothing and are freed. */
void ffcore_pool_release(FFPixelBufferPool *pool);
/* A buffer with one reference (contents undefined), or NULL. */
FFPixelBuffer *ffcore_pool_get(FFPixelBufferPool *pool);

#endif
