/*
 * Checks the mapping of HDR pictures to 8-bit BGRA and the plain conversion beside it, mostly on
 * decoded clips. `decodeFrame` gives a picture with its colour record; these go through a mapper,
 * or through `toBGRA` with a colour function, and `rgbAt` reads the result back. `evaluate` is the
 * exact reference against which both the table and the rendered pixels are measured. Each test
 * that renders creates its own mapper, so no test depends on another, but within a test the mapper
 * keeps buffers and tables, and there the order of calls matters.
 */
#include "CoreZarnKit/playback/HDRToneMapper.h"
#include "CoreZarnKit/playback/PictureConversion.h"

#include "PlaybackFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using czk::HDRToneMapper;
using czk::ToneMapLookupTable;
using playbacktest::decodeFrame;
using playbacktest::mediaPath;

namespace {

// Reads one pixel of a BGRA buffer as red, green, blue. Bytes lie in memory as B, G, R, A, hence
// the reversed indices. Rows are stepped by the stride, which may be larger than width * 4. There
// is no bounds check, so x and y must lie inside the picture.
std::array<int, 3> rgbAt(const czk::PixelBufferRef &b, int x, int y)
{
    const uint8_t *px = b->planes[0] + size_t(y) * size_t(b->strides[0]) + size_t(x) * 4;
    return {px[2], px[1], px[0]};
}

} // namespace

TEST(HDRToneMapper, TheTableFollowsTheExactMappingClosely)
{
    const auto frame = decodeFrame(mediaPath(QStringLiteral("hdr10_patches.mkv")));
    ASSERT_TRUE(frame.picture);
    ASSERT_EQ(frame.color.mode, 1);
    const auto table = ToneMapLookupTable::build(frame.color, 10);
    // Takes normalised code values and returns the worst of the three channels' differences in
    // 8-bit steps: exact 0.500 against 0.504 gives about 1.0.
    auto error = [&](double y, double cb, double cr) {
        const auto exact = ToneMapLookupTable::evaluate(frame.color, 10, y, cb, cr);
        const auto got = table->lookup(float(y), float(cb), float(cr));
        double e = 0;
        for (size_t c = 0; c < 3; ++c)
            e = std::max(e, std::abs(exact[c] - got[c]) * 255);
        return e;
    };
    // Greys over the whole video range: within 2/255.
    for (int code = 64; code <= 940; ++code)
        ASSERT_LT(error(code / 1023.0, 512 / 1023.0, 512 / 1023.0), 2.0) << code;
    // Colours: close on the whole, though saturated ones near the gamut's edge bend more.
    std::mt19937 random(7);
    // Luma stays within the 10-bit video range, while chroma stays near neutral, which is 512 /
    // 1023, about 0.5005.
    std::uniform_real_distribution<double> luma(64.0 / 1023, 940.0 / 1023), chroma(0.42, 0.58);
    std::vector<double> errors;
    for (int i = 0; i < 4000; ++i)
        errors.push_back(error(luma(random), chroma(random), chroma(random)));
    std::sort(errors.begin(), errors.end());
    // After sorting, index 2000 of 4000 is the median, so a minority of strongly bent colours
    // cannot fail the test, whereas a general drift does.
    EXPECT_LT(errors[errors.size() / 2], 3.0);
}

TEST(HDRToneMapper, PatchesOfKnownLevelsMapInOrderAndKeepGrey)
{
    const auto frame = decodeFrame(mediaPath(QStringLiteral("hdr10_patches.mkv")));
    ASSERT_TRUE(frame.picture);
    ASSERT_EQ(frame.picture->format, FF_PIXFMT_P010);
    auto mapper = HDRToneMapper::create();
    const auto out = mapper->render(frame.picture, frame.color);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->format, FF_PIXFMT_BGRA);
    EXPECT_EQ(out->width, 64);
    EXPECT_EQ(out->height, 64);
    EXPECT_EQ(out->primaries, FF_PRIMARIES_ITU_R_709_2);
    EXPECT_EQ(out->transfer, FF_TRANSFER_ITU_R_709_2);
    EXPECT_EQ(out->matrix, FF_MATRIX_ITU_R_709_2);

    // The 64x64 picture holds four patches of 32x32, and each sample is taken at a patch's centre,
    // well away from edges where chroma could mix.
    const auto black = rgbAt(out, 16, 16), nits100 = rgbAt(out, 48, 16), nits203 = rgbAt(out, 16, 48),
               nits1000 = rgbAt(out, 48, 48);
    for (const auto &patch : {black, nits100, nits203, nits1000}) {
        EXPECT_NEAR(patch[0], patch[1], 2); // grey stays grey
        EXPECT_NEAR(patch[2], patch[1], 2);
    }
    EXPECT_LE(black[1], 2);
    EXPECT_LT(nits100[1], nits203[1]);
    EXPECT_LT(nits203[1], nits1000[1]);
    EXPECT_GE(nits1000[1], 250); // the source peak reaches full scale
    EXPECT_GT(nits100[1], 150);  // 100 cd/m² is about half of reference white in light
    // Each patch is the exact mapping of its code values.
    const auto exact = ToneMapLookupTable::evaluate(frame.color, 10, (64 + 876 * 0.5081) / 1023.0, 512 / 1023.0,
                                                    512 / 1023.0);
    // The luma passed above is 64 + 876 * 0.5081, about 509.1, or 0.4977 after dividing by 1023.
    // 876 is the video range's span, 940 - 64, and 0.5081 the PQ signal for 100 cd/m².
    EXPECT_NEAR(nits100[1], exact[1] * 255, 3);
}

TEST(HDRToneMapper, RefusesOnePlanePicturesAndReusesItsPool)
{
    auto mapper = HDRToneMapper::create();
    FFVideoColor color{};
    color.mode = 1;
    color.trc = 16;
    const auto bgra = czk::PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_BGRA, 16, 16));
    // A refusal is an empty reference, not an exception, so callers have to test the result.
    EXPECT_FALSE(mapper->render(bgra, color));

    const auto a = czk::PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_P010, 32, 32));
    const auto b = czk::PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_P010, 48, 32));
    // The block ends the life of `out`, which lets its buffer return to the pool before the next
    // render. Held any longer, it would still be in use and could not be handed out again. `first`
    // is afterwards only compared, never dereferenced.
    FFPixelBuffer *first = nullptr;
    {
        const auto out = mapper->render(a, color);
        ASSERT_TRUE(out);
        first = out.get();
    }
    // The same size comes from the same pool; another size gets another pool.
    EXPECT_EQ(mapper->render(a, color).get(), first);
    const auto other = mapper->render(b, color);
    EXPECT_EQ(other->width, 48);
    // The table is built again only when the record changes.
    const auto t1 = mapper->lookupTable(color, 10);
    EXPECT_EQ(mapper->lookupTable(color, 10), t1);
    // A change to a single field of the record is enough to require another table.
    color.src_peak_pq = 0.7f;
    EXPECT_NE(mapper->lookupTable(color, 10), t1);
    EXPECT_NE(mapper->lookupTable(color, 8), mapper->lookupTable(color, 10));

    // Stills are scaled down before the mapping.
    const auto frame = decodeFrame(mediaPath(QStringLiteral("hdr10_patches.mkv")));
    const auto small = mapper->render(frame.picture, frame.color, 16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 16);
    EXPECT_EQ(small->height, 16);
    // At a quarter of the size, (12, 12) corresponds to (48, 48) in the full picture, so both
    // samples fall in the brightest patch.
    EXPECT_NEAR(rgbAt(small, 12, 12)[1], rgbAt(mapper->render(frame.picture, frame.color), 48, 48)[1], 2);
}

TEST(PictureConversion, StandardPicturesConvertAndScale)
{
    const auto frame = decodeFrame(mediaPath(QStringLiteral("h264_aac.mp4")));
    ASSERT_TRUE(frame.picture);
    ASSERT_EQ(frame.picture->format, FF_PIXFMT_NV12);
    // Zero for width and height asks for the picture's own size.
    const auto full = czk::PictureConversion::toBGRA(frame.picture, 0, 0,
                                                     czk::PictureConversion::standardColour(*frame.picture.get()));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, 160);
    const auto [w, h] = czk::PictureConversion::scaledToWidth(160, 90, 320);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    // 90 * 40 / 160 is 22.5, so the caller passes 23 as a whole number of rows; `toBGRA` takes the
    // size as given.
    const auto thumb = czk::PictureConversion::toBGRA(frame.picture, 40, 23,
                                                      czk::PictureConversion::standardColour(*frame.picture.get()));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->height, 23);
}

TEST(HDRToneMapper, DolbyVisionFramesMapThroughTheirReshaping)
{
    const auto frame = decodeFrame(mediaPath(QStringLiteral("dovi_p8.mkv")));
    ASSERT_TRUE(frame.picture);
    ASSERT_EQ(frame.color.mode, 2);
    auto mapper = HDRToneMapper::create();
    const auto out = mapper->render(frame.picture, frame.color);
    ASSERT_TRUE(out);
    // The picture comes through its (synthetic) reshaping and matrices: a fair part of it is
    // neither black nor burnt out.
    int middling = 0;
    for (int y = 0; y < out->height; ++y) {
        for (int x = 0; x < out->width; ++x) {
            const auto rgb = rgbAt(out, x, y);
            const int m = std::max({rgb[0], rgb[1], rgb[2]});
            // Judged by the brightest channel, so a saturated colour such as (200, 0, 0) counts as
            // middling although two of its channels are black.
            middling += m > 10 && m < 250 ? 1 : 0;
        }
    }
    EXPECT_GT(middling, out->width * out->height / 5);
    // Its table is its own, not the HDR10 reading of the same picture.
    FFVideoColor hdr10 = frame.color;
    hdr10.mode = 1;
    hdr10.trc = 16;
    EXPECT_NE(mapper->lookupTable(frame.color, 10)->atlas(), mapper->lookupTable(hdr10, 10)->atlas());
}

TEST(HDRToneMapper, TheDecodersPlanesConvertAsTheirP010CopyDoes)
{
    // A P010 picture as decoded (converted from the decoder's three planes behind it) and a
    // plain copy of its P010 planes (values in the high bits, Cb and Cr interleaved) give the same
    // pixels, at the picture's size and shrunk, through the tone map and through the standard
    // matrix.
    const auto frame = decodeFrame(mediaPath(QStringLiteral("hdr10_patches.mkv")));
    ASSERT_TRUE(frame.picture);
    FFPixelBuffer &planar = *frame.picture.get();
    ASSERT_EQ(planar.format, FF_PIXFMT_P010);
    const uint8_t *source[3] = {};
    int32_t sourceStrides[3] = {};
    // 1 means that the decoder's own planes are available behind the P010 picture. Without them
    // both conversions below would read the same kind of source and the comparison would prove
    // nothing.
    ASSERT_EQ(ffcore_pixbuf_source_planes(&planar, source, sourceStrides), 1);
    const auto p010 = czk::PixelBufferRef::adopt(ffcore_pixbuf_create(FF_PIXFMT_P010, planar.width, planar.height));
    ASSERT_TRUE(p010);
    // The lock comes before the loop because the loop reads `planar.planes` directly; 0 is
    // success.
    ASSERT_EQ(ffcore_pixbuf_lock(&planar), 0);
    for (int plane = 0; plane < 2; ++plane) {
        const int rows = plane == 0 ? planar.height : (planar.height + 1) / 2;
        // The second plane has half the rows and half the sample pairs, both rounded up, at two
        // bytes a sample. A width of 5 gives 3 pairs, 6 samples, 12 bytes. Copying row by row
        // allows the two buffers to have different strides.
        const size_t bytes = size_t(plane == 0 ? planar.width : (planar.width + 1) / 2 * 2) * 2;
        for (int y = 0; y < rows; ++y)
            std::memcpy(p010->planes[plane] + size_t(y) * size_t(p010->strides[plane]),
                        planar.planes[plane] + size_t(y) * size_t(planar.strides[plane]), bytes);
    }
    // 0 confirms that the copy has nothing behind it, so its conversion must use the interleaved
    // P010 data.
    EXPECT_EQ(ffcore_pixbuf_source_planes(p010.get(), source, sourceStrides), 0);
    p010->primaries = planar.primaries;
    p010->transfer = planar.transfer;
    p010->matrix = planar.matrix;
    EXPECT_EQ(czk::PictureConversion::bitDepth(*p010.get()), czk::PictureConversion::bitDepth(planar));

    // The mapper is a temporary that is gone after this statement, so the table has to outlive it;
    // the lambda below keeps its own copy of the handle.
    const auto table = HDRToneMapper::create()->lookupTable(frame.color, 10);
    const czk::PictureConversion::ColourFunction ways[] = {
        [table](float y, float cb, float cr) { return table->lookup(y, cb, cr); },
        czk::PictureConversion::standardColour(planar)};
    for (const auto &colour : ways) {
        // A third of 64 is 21, which does not divide the width evenly, so the shrinking has to
        // deal with uneven steps.
        for (const int width : {planar.width, planar.width / 3}) {
            const int height = width * planar.height / planar.width;
            const auto a = czk::PictureConversion::toBGRA(frame.picture, width, height, colour);
            const auto b = czk::PictureConversion::toBGRA(p010, width, height, colour);
            ASSERT_TRUE(a && b);
            int differing = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    differing += rgbAt(a, x, y) != rgbAt(b, x, y);
            }
            EXPECT_EQ(differing, 0) << width << " wide";
            // Two equally blank pictures would also show no differences. At 64 wide this compares
            // (48, 48), the brightest patch, with (16, 16), the black one.
            EXPECT_GT(rgbAt(a, width * 3 / 4, height * 3 / 4)[1], rgbAt(a, width / 4, height / 4)[1]) << "the picture is there";
        }
    }
}
