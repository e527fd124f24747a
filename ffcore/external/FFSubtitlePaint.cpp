#include "ffcore/external/FFSubtitlePaint.h"

#include "ffcore/video/FFPixelBufferPool.h"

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
                if (a == 0)
                    continue;
                uint8_t *px = line + static_cast<size_t>(x) * 4;
                px[0] = static_cast<uint8_t>((c & 0xFF) * a / 255);
                px[1] = static_cast<uint8_t>(((c >> 8) & 0xFF) * a / 255);
                px[2] = static_cast<uint8_t>(((c >> 16) & 0xFF) * a / 255);
                px[3] = static_cast<uint8_t>(a);
            }
        }
    }
    return b;
}
