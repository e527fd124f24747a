/* Painting decoded bitmap subtitles onto a cleared BGRA canvas, premultiplied: each pixel
 * of a rectangle inside the canvas takes its palette colour (ARGB) when that colour is
 * not fully transparent, replacing what was there. */
#ifndef FFCORE_EXTERNAL_FFSUBTITLEPAINT_H
#define FFCORE_EXTERNAL_FFSUBTITLEPAINT_H

#include "ffcore/FFCore.h"
#include "ffcore/FFmpeg.h"

/* A canvas of the size with every bitmap rectangle painted, or NULL. */
FFPixelBuffer *ffcore_paint_bitmap_subtitle(const AVSubtitle &sub, int width, int height);

#endif
