/*
 * Paints decoded subtitles onto a new BGRA buffer with premultiplied alpha, from either FFmpeg's
 * palette bitmaps or libass's coverage masks. Both painters clip to the canvas pixel by pixel, so
 * a picture may lie partly or wholly outside it. They write only the pixels a subtitle covers, and
 * return null if no buffer can be had.
 */
#include "ffcore/external/FFSubtitlePaint.h"

#include "ffcore/video/FFPixelBufferPool.h"

#include <algorithm>

extern "C" {
#include <ass/ass.h>
}

FFPixelBuffer *ffcore_paint_bitmap_subtitle(const AVSubtitle &sub, int width, int height)
{
    FFPixelBuffer *b = ffcore_pixbuf_create(FF_PIXFMT_BGRA, width, height);
    if (!b)
        return nullptr;
    for (unsigned i = 0; i < sub.num_rects; ++i) {
        const AVSubtitleRect *rect = sub.rects[i];
        if (rect->type != SUBTITLE_BITMAP || !rect->data[0] || !rect->data[1] || rect->w <= 0 || rect->h <= 0)
            continue;
        const auto *palette = reinterpret_cast<const uint32_t *>(rect->data[1]);
        // A colour count outside 1 to 256 is taken as 256, the full range of a byte index. Pixels
        // with an index beyond the count are skipped below.
        const int colours = rect->nb_colors > 0 && rect->nb_colors <= 256 ? rect->nb_colors : 256;
        for (int row = 0; row < rect->h; ++row) {
            const int y = rect->y + row;
            if (y < 0 || y >= height)
                continue;
            const uint8_t *src = rect->data[0] + static_cast<ptrdiff_t>(row) * rect->linesize[0];
            uint8_t *line = b->planes[0] + static_cast<size_t>(y) * b->strides[0];
            for (int col = 0; col < rect->w; ++col) {
                const int x = rect->x + col;
                if (x < 0 || x >= width || src[col] >= colours)
                    continue;
                const uint32_t c = palette[src[col]];
                const unsigned a = c >> 24;
                // Skipping transparent pixels leaves what an earlier rectangle painted there; any
                // other pixel replaces it without blending.
                if (a == 0)
                    continue;
                uint8_t *px = line + static_cast<size_t>(x) * 4;
                // Each palette entry has alpha in its top byte, then red, green and blue. A
                // component of 200 at alpha 128 is stored as 100.
                px[0] = static_cast<uint8_t>((c & 0xFF) * a / 255);
                px[1] = static_cast<uint8_t>(((c >> 8) & 0xFF) * a / 255);
                px[2] = static_cast<uint8_t>(((c >> 16) & 0xFF) * a / 255);
                px[3] = static_cast<uint8_t>(a);
            }
        }
    }
    return b;
}

FFPixelBuffer *ffcore_paint_bitmap_subtitle_file(const AVSubtitle &sub, int width, int height)
{
    // Limits the canvas without scaling the picture, so whatever lies beyond the limit is cut off.
    return ffcore_paint_bitmap_subtitle(sub, std::min<int>(width, FF_FILE_CANVAS_MAX_WIDTH),
                                        std::min<int>(height, FF_FILE_CANVAS_MAX_HEIGHT));
}

FFPixelBuffer *ffcore_paint_ass_images(const ASS_Image *images, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    FFPixelBuffer *b = ffcore_pixbuf_create(FF_PIXFMT_BGRA, width, height);
    if (!b)
        return nullptr;
    for (const ASS_Image *img = images; img; img = img->next) {
        const unsigned alpha = img->color & 0xFF; // libass's last byte is transparency
        if (img->w <= 0 || img->h <= 0 || !img->bitmap || alpha == 255)
            continue;
        const unsigned red = (img->color >> 24) & 0xFF, green = (img->color >> 16) & 0xFF, blue = (img->color >> 8) & 0xFF;
        for (int row = 0; row < img->h; ++row) {
            const int y = img->dst_y + row;
            if (y < 0 || y >= height)
                continue;
            uint8_t *line = b->planes[0] + static_cast<size_t>(y) * b->strides[0];
            for (int col = 0; col < img->w; ++col) {
                const int x = img->dst_x + col;
                if (x < 0 || x >= width)
                    continue;
                const unsigned m = img->bitmap[static_cast<ptrdiff_t>(row) * img->stride + col];
                // Multiplies the mask's coverage by the image's opacity. A product under 255 would
                // divide down to 0 and change nothing, so it is skipped.
                unsigned o = m * (255 - alpha);
                if (m == 0 || o < 255)
                    continue;
                o /= 255;
                const unsigned u = 255 - o;
                uint8_t *px = line + static_cast<size_t>(x) * 4;
                // Blends over the images painted earlier, which libass lists from back to front.
                // With o at 128 and blue at 255, an existing 200 becomes 128 + 99 = 227.
                px[0] = static_cast<uint8_t>(o * blue / 255 + px[0] * u / 255);
                px[1] = static_cast<uint8_t>(o * green / 255 + px[1] * u / 255);
                px[2] = static_cast<uint8_t>(o * red / 255 + px[2] * u / 255);
                px[3] = static_cast<uint8_t>(o + px[3] * u / 255);
            }
        }
    }
    return b;
}
