/* Painting subtitles onto a cleared BGRA canvas, premultiplied; whatever falls outside
 * the canvas is left out. */
#ifndef FFCORE_EXTERNAL_FFSUBTITLEPAINT_H
#define FFCORE_EXTERNAL_FFSUBTITLEPAINT_H

#include "ffcore/FFCore.h"
#include "ffcore/FFmpeg.h"

struct ass_image;

/* A canvas of the size with every bitmap rectangle painted, or NULL: each pixel of a
 * rectangle takes its palette colour (ARGB) when that colour is not fully transparent,
 * replacing what was there. */
FFPixelBuffer *ffcore_paint_bitmap_subtitle(const AVSubtitle &sub, int width, int height);

/* The same on the canvas of a subtitle file, whose size the file itself names (a PGS
 * composition, a VobSub index): each side is capped at the largest presentation size of
 * real disc subtitles, so a file asking for a huge canvas costs no more than a real one;
 * what falls beyond the cap is left out. */
enum { FF_FILE_CANVAS_MAX_WIDTH = 3840, FF_FILE_CANVAS_MAX_HEIGHT = 2160 };
FFPixelBuffer *ffcore_paint_bitmap_subtitle_file(const AVSubtitle &sub, int width, int height);

/* A canvas of the size with libass's images painted in order, or NULL (also for an empty
 * size): each image's coverage, scaled by its colour's opacity, lays its colour over what
 * is beneath. */
FFPixelBuffer *ffcore_paint_ass_images(const struct ass_image *images, int width, int height);

#endif
