/*
 * Converts decoded pictures to 8-bit BGRA of a chosen size on the CPU. toBGRA takes the planes
 * through readablePlanes, samples luma and chroma as normalised floats, passes them to the
 * caller's colour function and rounds its result to bytes; BGRA input is only resampled.
 * standardColour supplies such a function for video-range YCbCr from the picture's matrix tag. The
 * samplers all read through texel, which hides sample width and bit position and clamps
 * coordinates at the edges.
 */
#include "CoreZarnKit/playback/PictureConversion.h"

#include <algorithm>
#include <cmath>

namespace czk::PictureConversion {

namespace {

struct Plane {
    const uint8_t *data;
    int stride, width, height;
    bool wide; // 16-bit samples
    int components;
    int shift = 0; // of 10-bit values in 16-bit samples: 6 when in the high bits
};

// Normalised sample c of texel (x, y), clamped to the plane.
float texel(const Plane &p, int x, int y, int c)
{
    x = std::clamp(x, 0, p.width - 1);
    y = std::clamp(y, 0, p.height - 1);
    if (p.wide) {
        // The stride counts bytes, so the row offset is applied before the cast to 16-bit samples.
        // With shift 6 a stored 4096 gives code 64, then 64 / 1023.
        const auto *row = reinterpret_cast<const uint16_t *>(p.data + size_t(y) * size_t(p.stride));
        return float(row[x * p.components + c] >> p.shift) / 1023.0f;
    }
    return float(p.data[size_t(y) * size_t(p.stride) + size_t(x * p.components + c)]) / 255.0f;
}

// Bilinear at plane coordinates (texel centres at integer + 0.5), as a GPU samples.
float bilinear(const Plane &p, float u, float v, int c)
{
    // At u = 1.0, x is 0.5 and texels 0 and 1 weigh half each. At u = 0.25, x0 is -1 and texel
    // clamps it to 0, so the edge colour is repeated.
    const float x = u - 0.5f, y = v - 0.5f;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float tx = x - float(x0), ty = y - float(y0);
    const float top = texel(p, x0, y0, c) * (1 - tx) + texel(p, x0 + 1, y0, c) * tx;
    const float bottom = texel(p, x0, y0 + 1, c) * (1 - tx) + texel(p, x0 + 1, y0 + 1, c) * tx;
    return top * (1 - ty) + bottom * ty;
}

// The mean of component c over the plane texels covering [u0, u1) x [v0, v1).
float area(const Plane &p, float u0, float u1, float v0, float v1, int c)
{
    const int x0 = int(std::floor(u0)), y0 = int(std::floor(v0));
    // At least one texel is taken on each axis, which also keeps the divisor above zero. Texels
    // touched in part count in full: [1.5, 3) averages texels 1 and 2 equally.
    const int x1 = std::max(x0 + 1, int(std::ceil(u1))), y1 = std::max(y0 + 1, int(std::ceil(v1)));
    float sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            sum += texel(p, x, y, c);
    }
    return sum / float((x1 - x0) * (y1 - y0));
}

uint8_t toByte(float v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

int bitDepth(const FFPixelBuffer &picture)
{
    return picture.format == FF_PIXFMT_P010 || picture.format == FF_PIXFMT_YUV420P10 ? 10 : 8;
}

ReadablePlanes readablePlanes(FFPixelBuffer &picture)
{
    ReadablePlanes view;
    // A P010 picture that can offer its source planes is read from those, as three planar 10-bit
    // planes; the view's format then differs from the picture's, so callers must go by the view.
    // Its pointers are borrowed, and the picture must outlive their use.
    if (picture.format == FF_PIXFMT_P010 && ffcore_pixbuf_source_planes(&picture, view.planes, view.strides)) {
        view.format = FF_PIXFMT_YUV420P10;
        return view;
    }
    ffcore_pixbuf_lock(&picture);
    view.format = picture.format;
    for (int i = 0; i < 3; ++i) {
        view.planes[i] = picture.planes[i];
        view.strides[i] = picture.strides[i];
    }
    return view;
}

std::pair<int, int> scaledToWidth(int width, int height, int targetWidth)
{
    if (width <= 0 || height <= 0 || targetWidth <= 0)
        return {0, 0};
    const double h = double(height) * double(targetWidth) / double(width);
    // The height is rounded and kept within 1 to 16384: 1920x800 at width 100 gives 41.67, so 42,
    // while 4000x1 at width 100 still gets one row.
    return {targetWidth, std::max(1, int(std::lround(std::min(h, 16384.0))))};
}

PixelBufferRef toBGRA(const PixelBufferRef &source, int width, int height, const ColourFunction &colour,
                      FFPixelBufferPool *pool)
{
    if (!source || source->width <= 0 || source->height <= 0)
        return {};
    const FFPixelBuffer &src = *source.get();
    if (width <= 0 || height <= 0) {
        width = src.width;
        height = src.height;
    }
    const ReadablePlanes view = readablePlanes(*source.get());
    const bool bgra = view.format == FF_PIXFMT_BGRA;
    const bool planar = view.format == FF_PIXFMT_YUV420P10;
    if (!bgra && !planar && view.format != FF_PIXFMT_NV12 && view.format != FF_PIXFMT_P010)
        return {};
    // The last chroma plane needed is index 2 for planar input and index 1 for interleaved. BGRA
    // needs neither chroma nor a colour function.
    if (!bgra && ((!planar && src.plane_count < 2) || !view.planes[planar ? 2 : 1] || !colour))
        return {};
    PixelBufferRef out = PixelBufferRef::adopt(pool ? ffcore_pool_get(pool) : nullptr);
    // A pool that is absent, gives nothing or holds another size is no failure: a single buffer is
    // allocated instead.
    if (!out || out->width != width || out->height != height)
        out = PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, width, height));
    if (!out)
        return {};

    const bool wide = view.format == FF_PIXFMT_P010 || planar;
    // Planar samples hold the 10-bit value in the low bits, P010 in the high ones. For 8-bit
    // planes texel ignores the shift.
    const int shift = planar ? 0 : 6;
    const Plane luma{view.planes[0], view.strides[0], src.width, src.height, wide, bgra ? 4 : 1, shift};
    // Cb and Cr: one interleaved plane (components 0 and 1), or a plane each.
    const int chromaWidth = (src.width + 1) / 2, chromaHeight = (src.height + 1) / 2;
    const Plane cbPlane{bgra ? nullptr : view.planes[1], bgra ? 0 : view.strides[1], chromaWidth, chromaHeight, wide,
                        planar ? 1 : 2, shift};
    const Plane crPlane = planar ? Plane{view.planes[2], view.strides[2], chromaWidth, chromaHeight, wide, 1, shift} : cbPlane;
    const int crComponent = planar ? 0 : 1;
    const bool same = width == src.width && height == src.height;
    const float sx = float(src.width) / float(width), sy = float(src.height) / float(height);
    // Shrinking on either axis selects averaging for both, so that no source pixels are skipped;
    // bilinear sampling alone would read just four texels.
    const bool shrink = sx > 1 || sy > 1;
    for (int oy = 0; oy < height; ++oy) {
        uint8_t *row = out->planes[0] + size_t(oy) * size_t(out->strides[0]);
        for (int ox = 0; ox < width; ++ox) {
            // The output pixel's footprint in source pixels: from 1920 to 640 wide, sx is 3 and
            // pixel 1 covers [3, 6).
            const float u0 = float(ox) * sx, u1 = float(ox + 1) * sx, v0 = float(oy) * sy, v1 = float(oy + 1) * sy;
            uint8_t *px = row + size_t(ox) * 4;
            if (bgra) {
                for (int c = 0; c < 4; ++c) {
                    const float v = same ? texel(luma, ox, oy, c)
                                         : shrink ? area(luma, u0, u1, v0, v1, c)
                                                  : bilinear(luma, (u0 + u1) / 2, (v0 + v1) / 2, c);
                    px[c] = toByte(v);
                }
                continue;
            }
            float y, cb, cr;
            if (shrink) {
                y = area(luma, u0, u1, v0, v1, 0);
                cb = area(cbPlane, u0 / 2, u1 / 2, v0 / 2, v1 / 2, 0);
                cr = area(crPlane, u0 / 2, u1 / 2, v0 / 2, v1 / 2, crComponent);
            } else {
                const float u = (u0 + u1) / 2, v = (v0 + v1) / 2;
                y = same ? texel(luma, ox, oy, 0) : bilinear(luma, u, v, 0);
                // Chroma is interpolated even when the size is unchanged, as its planes have half
                // the resolution. Scaling by the real plane width suits odd sizes: 1919 luma
                // columns have 960 chroma columns.
                const float cu = u / float(src.width) * float(chromaWidth);
                const float cv = v / float(src.height) * float(chromaHeight);
                cb = bilinear(cbPlane, cu, cv, 0);
                cr = bilinear(crPlane, cu, cv, crComponent);
            }
            const auto rgb = colour(y, cb, cr);
            // The colour function returns R, G, B while memory order is B, G, R, A. Values outside
            // 0 to 1 are clamped by toByte.
            px[0] = toByte(rgb[2]);
            px[1] = toByte(rgb[1]);
            px[2] = toByte(rgb[0]);
            px[3] = 255;
        }
    }
    return out;
}

// Builds three rows of four, for R, G and B: factors for Y, Cb and Cr, then a constant. A matrix
// tag other than BT.601 or BT.2020 falls back to BT.709.
std::array<float, 12> standardMatrix(const FFPixelBuffer &picture)
{
    // Kr and Kb of the matrix.
    double kr = 0.2126, kb = 0.0722;
    if (picture.matrix == FF_MATRIX_ITU_R_601_4) {
        kr = 0.299;
        kb = 0.114;
    } else if (picture.matrix == FF_MATRIX_ITU_R_2020) {
        kr = 0.2627;
        kb = 0.0593;
    }
    const double kg = 1 - kr - kb;
    const double crToR = 2 * (1 - kr), cbToB = 2 * (1 - kb);
    // Green has no difference signal of its own; its factors come from solving Y = kr R + kg G +
    // kb B for G.
    const double cbToG = -2 * kb * (1 - kb) / kg, crToG = -2 * kr * (1 - kr) / kg;
    // Video range: Y' = (code - 16 u) / 219 u, C = (code - 128 u) / 224 u, u = 2^(depth - 8), with
    // codes as normalised values times 2^depth - 1.
    const int depth = bitDepth(picture);
    const double maxCode = std::ldexp(1.0, depth) - 1, unit = std::ldexp(1.0, depth - 8);
    const double ys = maxCode / (219 * unit), yo = -16.0 / 219;
    const double cs = maxCode / (224 * unit), co = -128.0 / 224;
    auto row = [&](double cb, double cr) {
        // The constant gathers the black and chroma-centre offsets. In 8 bits, luma code 235 gives
        // 235 / 219 - 16 / 219 = 1, and chroma code 128 cancels to 0.
        return std::array<double, 4>{ys, cb * cs, cr * cs, yo + cb * co + cr * co};
    };
    const auto r = row(0, crToR), g = row(cbToG, crToG), b = row(cbToB, 0);
    std::array<float, 12> m{};
    for (int i = 0; i < 4; ++i) {
        m[size_t(i)] = float(r[size_t(i)]);
        m[size_t(4 + i)] = float(g[size_t(i)]);
        m[size_t(8 + i)] = float(b[size_t(i)]);
    }
    return m;
}

ColourFunction standardColour(const FFPixelBuffer &picture)
{
    const auto m = standardMatrix(picture);
    // The matrix is captured by value, so the function may outlive the picture. Its results are
    // left unclamped.
    return [m](float y, float cb, float cr) -> std::array<float, 3> {
        return {m[0] * y + m[1] * cb + m[2] * cr + m[3], m[4] * y + m[5] * cb + m[6] * cr + m[7],
                m[8] * y + m[9] * cb + m[10] * cr + m[11]};
    };
}

} // namespace czk::PictureConversion
