/*
 * Renders a picture to BGRA on the CPU by running each pixel through a cached lookup table.
 * render() settles the output size, fetches the table and the pool, and hands both to
 * PictureConversion::toBGRA, with the table as its colour function. Both are kept between calls,
 * so a run of like pictures pays for them once.
 */
#include "CoreZarnKit/playback/HDRToneMapper.h"

#include "CoreZarnKit/playback/PictureConversion.h"

namespace czk {

std::unique_ptr<HDRToneMapper> HDRToneMapper::create()
{
    return std::unique_ptr<HDRToneMapper>(new HDRToneMapper);
}

HDRToneMapper::~HDRToneMapper()
{
    ffcore_pool_release(m_pool);
}

std::shared_ptr<const ToneMapLookupTable> HDRToneMapper::lookupTable(const FFVideoColor &color, int bitDepth)
{
    // The record is compared byte by byte, so a change in any of its fields rebuilds the table.
    if (!m_table || bitDepth != m_tableDepth || std::memcmp(&color, &m_tableColor, sizeof color) != 0) {
        m_table = ToneMapLookupTable::build(color, bitDepth);
        m_tableColor = color;
        m_tableDepth = bitDepth;
    }
    return m_table;
}

FFPixelBufferPool *HDRToneMapper::outputPool(int width, int height)
{
    if (!m_pool || width != m_poolW || height != m_poolH) {
        FFPixelBufferPool *pool = ffcore_pool_create(FF_PIXFMT_BGRA, width, height);
        if (!pool)
            return m_pool && width == m_poolW && height == m_poolH ? m_pool : nullptr;
        // The old pool goes only once the new one exists, so a failed creation leaves the pool and
        // its recorded size matching.
        ffcore_pool_release(m_pool);
        m_pool = pool;
        m_poolW = width;
        m_poolH = height;
    }
    return m_pool;
}

PixelBufferRef HDRToneMapper::render(const PixelBufferRef &picture, const FFVideoColor &color)
{
    return render(picture, color, 0);
}

PixelBufferRef HDRToneMapper::render(const PixelBufferRef &picture, const FFVideoColor &color, int targetWidth)
{
    if (!picture || picture->plane_count < 2)
        return {};
    // A target of 0, or one not below the picture's width, keeps the size: 3840x2160 with 960
    // gives 960x540.
    auto [width, height] = targetWidth > 0 && targetWidth < picture->width
                               ? PictureConversion::scaledToWidth(picture->width, picture->height, targetWidth)
                               : std::pair(picture->width, picture->height);
    const auto table = lookupTable(color, PictureConversion::bitDepth(*picture.get()));
    FFPixelBufferPool *pool = outputPool(width, height);
    if (!pool)
        return {};
    PixelBufferRef out = PictureConversion::toBGRA(
        picture, width, height, [&table](float y, float cb, float cr) { return table->lookup(y, cb, cr); }, pool);
    if (out) {
        out->primaries = FF_PRIMARIES_ITU_R_709_2;
        out->transfer = FF_TRANSFER_ITU_R_709_2;
        out->matrix = FF_MATRIX_ITU_R_709_2;
    }
    return out;
}

} // namespace czk
