// External subtitle renderers: ASS through libass, PGS (.sup) and VobSub (.sub/.idx), as
// premultiplied BGRA pictures with a flag that tells whether the picture changed.
#include "FFTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace fftest;

namespace {

std::string subtitlePath(const std::string &name)
{
    return fixturePath("subtitles", name);
}

// The result points into `s`, so the string has to outlive the use of the pointer.
const uint8_t *bytes(const std::string &s)
{
    return reinterpret_cast<const uint8_t *>(s.data());
}

// In the byte order of BGRA memory, widened to int so that comparisons and printed values are
// plain numbers.
struct Pixel {
    int b, g, r, a;
};

Pixel at(const FFPixelBuffer *p, int x, int y)
{
    // A picture smaller than expected is reported as a failure and read as transparent, so that
    // the test does not read outside the buffer.
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) {
        ADD_FAILURE() << "pixel " << x << "," << y << " outside " << p->width << "x" << p->height;
        return {0, 0, 0, 0};
    }
    // Rows are found by the stride, which may be larger than width x 4: pixel (20, 15) lies at 15
    // strides + 80 bytes.
    const uint8_t *px = p->planes[0] + static_cast<size_t>(y) * p->strides[0] + static_cast<size_t>(x) * 4;
    return {px[0], px[1], px[2], px[3]};
}

// Premultiplied: no colour above its alpha. Returns the number of visible pixels.
int checkPremultiplied(const FFPixelBuffer *p)
{
    int visible = 0;
    for (int y = 0; y < p->height; ++y) {
        for (int x = 0; x < p->width; ++x) {
            const Pixel q = at(p, x, y);
            EXPECT_LE(std::max({q.b, q.g, q.r}), q.a) << x << "," << y;
            if (q.a > 0)
                ++visible;
            // Stops at the first failure, or a bad picture would log one for each of its pixels.
            // The flag covers the whole running test, so after an earlier failed EXPECT this
            // returns at the first pixel and the count means nothing.
            if (::testing::Test::HasFailure())
                return visible;
        }
    }
    return visible;
}

// The handle is freed at the end of the scope, also when a failed ASSERT leaves the test early.
// The two structs below do the same for their renderers.
struct Ass {
    FFExternalASS *h;
    explicit Ass(FFExternalASS *handle) : h(handle) {}
    ~Ass() { ffcore_ass_free(h); }
};
struct Pgs {
    FFExternalPGS *h;
    explicit Pgs(FFExternalPGS *handle) : h(handle) {}
    ~Pgs() { ffcore_pgs_free(h); }
};
struct VobSub {
    FFExternalVobSub *h;
    explicit VobSub(FFExternalVobSub *handle) : h(handle) {}
    ~VobSub() { ffcore_vobsub_free(h); }
};

// Takes ownership of the picture and presets `changed` to -1, so that a renderer that does not
// write it matches neither 0 nor 1. An empty result has two meanings that the flag tells apart:
// with 1 the screen is to be cleared, with 0 the picture already shown stays.
template <typename Render, typename Handle>
Pixbuf render(Render fn, Handle h, int64_t ms, int *changed)
{
    *changed = -1;
    return Pixbuf(fn(h, ms, changed));
}

} // namespace

TEST(FFExternalAss, RendersStylesAndChineseAndReportsChanges)
{
    const std::string script = readFile(subtitlePath("styled.ass"));
    // Creation fails on missing data, on a canvas without width and on a script that has a header
    // but no events.
    EXPECT_EQ(ffcore_ass_create(nullptr, 10, 320, 180), nullptr);
    EXPECT_EQ(ffcore_ass_create(bytes(script), script.size(), 0, 180), nullptr);
    const std::string noEvents = "[Script Info]\nScriptType: v4.00+\n";
    EXPECT_EQ(ffcore_ass_create(bytes(noEvents), noEvents.size(), 320, 180), nullptr);

    Ass ass(ffcore_ass_create(bytes(script), script.size(), 320, 180));
    ASSERT_TRUE(ass.h);
    int changed;
    Pixbuf p = render(ffcore_ass_render, ass.h, 0, &changed);
    EXPECT_FALSE(p); // nothing due, but the first render always reports a change
    EXPECT_EQ(changed, 1);
    p = render(ffcore_ass_render, ass.h, 500, &changed);
    EXPECT_FALSE(p);
    EXPECT_EQ(changed, 0);

    p = render(ffcore_ass_render, ass.h, 1500, &changed);
    ASSERT_TRUE(p);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(p->format, FF_PIXFMT_BGRA);
    EXPECT_EQ(p->width, 320);
    EXPECT_EQ(p->height, 180);
    EXPECT_GT(checkPremultiplied(p.get()), 50);
    bool opaqueWhite = false;
    for (int y = 0; y < 180 && !opaqueWhite; ++y)
        for (int x = 0; x < 320 && !opaqueWhite; ++x) {
            const Pixel q = at(p.get(), x, y);
            // Just an opaque white pixel counts: antialiased edges are partly transparent, so this
            // shows that the inside of a letter has its full colour.
            opaqueWhite = q.a == 255 && q.r == 255 && q.g == 255 && q.b == 255;
        }
    EXPECT_TRUE(opaqueWhite);
    // The same line is still due at 1.6 s, so no picture is handed out again and the flag tells
    // the caller to keep the last one.
    EXPECT_FALSE(render(ffcore_ass_render, ass.h, 1600, &changed));
    EXPECT_EQ(changed, 0);

    // The Chinese line in its own red style, at the top.
    p = render(ffcore_ass_render, ass.h, 2500, &changed);
    ASSERT_TRUE(p);
    EXPECT_EQ(changed, 1);
    EXPECT_GT(checkPremultiplied(p.get()), 50);
    int red = 0, lowerHalf = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const Pixel q = at(p.get(), x, y);
            // Pure opaque red must come from the line's own style, since the first line was white.
            if (q.a == 255 && q.r == 255 && q.g == 0 && q.b == 0)
                ++red;
            if (q.a > 0 && y >= 90)
                ++lowerHalf;
        }
    EXPECT_GT(red, 20);
    // Nothing may be visible from row 90 down, which also shows that the first line is gone from
    // the new picture.
    EXPECT_EQ(lowerHalf, 0);

    // A fully transparent colour draws nothing.
    p = render(ffcore_ass_render, ass.h, 4500, &changed);
    EXPECT_EQ(changed, 1);
    // Both outcomes are accepted, no picture or one with no visible pixel; the change has to be
    // reported either way.
    if (p)
        EXPECT_EQ(checkPremultiplied(p.get()), 0);
    p = render(ffcore_ass_render, ass.h, 6000, &changed);
    EXPECT_FALSE(p);
    EXPECT_EQ(changed, 1);
}

TEST(FFExternalPgs, DisplaySetsInTimeOrderAndAfterJumps)
{
    const std::string sup = readFile(subtitlePath("external.sup"));
    // 12 bytes are one short of a segment header, which takes 13.
    EXPECT_EQ(ffcore_pgs_create(bytes(sup), 12), nullptr);
    // Each segment must start with "PG"; this data matches the first letter but not the second.
    const std::string noise(4000, 'P');
    EXPECT_EQ(ffcore_pgs_create(bytes(noise), noise.size()), nullptr);

    Pgs pgs(ffcore_pgs_create(bytes(sup), sup.size()));
    ASSERT_TRUE(pgs.h);
    int changed;
    EXPECT_FALSE(render(ffcore_pgs_render, pgs.h, 500, &changed));
    // As with ASS, the first render reports a change although nothing is shown yet, so that a
    // caller can clear what it had before.
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(render(ffcore_pgs_render, pgs.h, 600, &changed));
    EXPECT_EQ(changed, 0);

    Pixbuf p = render(ffcore_pgs_render, pgs.h, 1500, &changed);
    ASSERT_TRUE(p);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(p->width, 320);
    EXPECT_EQ(p->height, 180);
    // The box is 40 x 20, so exactly 800 pixels are visible and the rest of the canvas stays
    // transparent.
    EXPECT_EQ(checkPremultiplied(p.get()), 40 * 20);
    Pixel q = at(p.get(), 20, 15);
    EXPECT_EQ(q.a, 255);
    // Bounds and not exact values, because PGS palettes are in YCbCr and the conversion to RGB
    // rounds.
    EXPECT_GT(q.r, 200);
    EXPECT_LT(q.b, 60);
    // Column 9 lies outside the box, which pins its left edge.
    EXPECT_EQ(at(p.get(), 9, 15).a, 0);
    EXPECT_FALSE(render(ffcore_pgs_render, pgs.h, 1900, &changed));
    EXPECT_EQ(changed, 0);

    // Two sets at 2 s: the later one (blue, at 60,40) is shown.
    p = render(ffcore_pgs_render, pgs.h, 2500, &changed);
    ASSERT_TRUE(p);
    q = at(p.get(), 70, 45);
    EXPECT_EQ(q.a, 255);
    EXPECT_GT(q.b, 200);
    // The first box is gone: a new set replaces the picture and does not draw over it.
    EXPECT_EQ(at(p.get(), 20, 15).a, 0);

    EXPECT_FALSE(render(ffcore_pgs_render, pgs.h, 3500, &changed)); // the clearing set
    EXPECT_EQ(changed, 1);

    // A palette-only update shows the blue set's object in half-transparent grey.
    p = render(ffcore_pgs_render, pgs.h, 4500, &changed);
    ASSERT_TRUE(p);
    // The same 800 pixels as before, now with alpha 128: the object was kept from the earlier set,
    // and just its colours are new.
    EXPECT_EQ(checkPremultiplied(p.get()), 40 * 20);
    EXPECT_EQ(at(p.get(), 70, 45).a, 128);

    // Before the first set again: cleared once.
    EXPECT_FALSE(render(ffcore_pgs_render, pgs.h, 100, &changed));
    // Going back in time counts as a change too, because the grey box of 4.5 s was still on show.
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(render(ffcore_pgs_render, pgs.h, 200, &changed));
    EXPECT_EQ(changed, 0);

    // A renderer that jumps straight to 4.5 s replays from the epoch start.
    Pgs jump(ffcore_pgs_create(bytes(sup), sup.size()));
    // The set due here brings a palette but no object, so the result is right only if the earlier
    // sets were decoded first, although their pictures were never asked for.
    p = render(ffcore_pgs_render, jump.h, 4500, &changed);
    ASSERT_TRUE(p);
    EXPECT_EQ(at(p.get(), 70, 45).a, 128);

    // A file cut inside its last set keeps the complete ones.
    Pgs cut(ffcore_pgs_create(bytes(sup), sup.size() - 5));
    ASSERT_TRUE(cut.h);
    // Puts the blue box on show first, so that the clearing set has something to remove and the
    // next render reports a change.
    EXPECT_TRUE(render(ffcore_pgs_render, cut.h, 2500, &changed));
    p = render(ffcore_pgs_render, cut.h, 4500, &changed);
    EXPECT_FALSE(p); // still the clearing set of 3 s
    EXPECT_EQ(changed, 1);
}

TEST(FFExternalPgs, AHugeCanvasInTheFileIsCappedAtTheLargestRealOne)
{
    // The test file with every composition asking for a 12853 x 13923 canvas (683 MB a picture).
    std::string sup = readFile(subtitlePath("external.sup"));
    int compositions = 0;
    // Walks segment by segment: a 13-byte header with the type at offset 10 and the body's size at
    // 11 and 12, high byte first. A size of 00 13 is 19 bytes, so the next segment starts 13 + 19
    // = 32 bytes on.
    for (size_t off = 0; off + 13 <= sup.size(); off += 13 + ((uint8_t(sup[off + 11]) << 8) | uint8_t(sup[off + 12]))) {
        // Type 0x16 is the composition segment, whose body begins with the canvas width and
        // height.
        if (uint8_t(sup[off + 10]) != 0x16)
            continue;
        // Two bytes each, high byte first: 12853 is 32 35 and 13923 is 36 63. Four bytes replace
        // four, so the offsets of later segments stay valid.
        const char huge[4] = {char(12853 >> 8), char(12853 & 0xFF), char(13923 >> 8), char(13923 & 0xFF)};
        sup.replace(off + 13, 4, huge, 4);
        ++compositions;
    }
    // Proves that the loop found and changed the compositions; without it a walk that went wrong
    // could leave the file as it was.
    ASSERT_EQ(compositions, 5);
    Pgs pgs(ffcore_pgs_create(bytes(sup), sup.size()));
    ASSERT_TRUE(pgs.h);
    int changed;
    Pixbuf p = render(ffcore_pgs_render, pgs.h, 1500, &changed);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 3840);
    EXPECT_EQ(p->height, 2160);
    EXPECT_EQ(at(p.get(), 20, 15).a, 255) << "the box is still drawn where the file puts it";
}

TEST(FFExternalVobSub, PicturesFollowTheIndex)
{
    const std::string sub = readFile(subtitlePath("external.sub"));
    const std::string idx = readFile(subtitlePath("external.idx"));
    // 13 bytes are too short for an MPEG-2 pack header, which takes 14, so even a good index does
    // not help. The 100 zero bytes below are long enough but hold no start code.
    EXPECT_EQ(ffcore_vobsub_create(bytes(sub), 13, idx.data(), idx.size()), nullptr);
    const std::string notPs(100, '\0');
    EXPECT_EQ(ffcore_vobsub_create(bytes(notPs), notPs.size(), nullptr, 0), nullptr);

    VobSub v(ffcore_vobsub_create(bytes(sub), sub.size(), idx.data(), idx.size()));
    ASSERT_TRUE(v.h);
    int changed;
    EXPECT_FALSE(render(ffcore_vobsub_render, v.h, 500, &changed));
    EXPECT_EQ(changed, 1); // the first call
    EXPECT_FALSE(render(ffcore_vobsub_render, v.h, 600, &changed));
    EXPECT_EQ(changed, 0);

    Pixbuf p = render(ffcore_vobsub_render, v.h, 1200, &changed);
    ASSERT_TRUE(p);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(p->width, 720);
    EXPECT_EQ(p->height, 480);
    // The picture covers 200 x 40 = 8000 pixels of the canvas that the index names.
    EXPECT_EQ(checkPremultiplied(p.get()), 200 * 40);
    Pixel q = at(p.get(), 150, 410);
    EXPECT_EQ(q.a, 255);
    EXPECT_EQ(q.r, 255);
    EXPECT_EQ(q.g, 0);
    // Same row, 100 pixels further right, in another colour: this shows that palette entries go to
    // the right parts of the picture.
    q = at(p.get(), 250, 410);
    EXPECT_EQ(q.a, 255);
    EXPECT_EQ(q.g, 255);
    EXPECT_FALSE(render(ffcore_vobsub_render, v.h, 2400, &changed)); // still shown
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(render(ffcore_vobsub_render, v.h, 2600, &changed)); // its stop time passed
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(render(ffcore_vobsub_render, v.h, 3000, &changed));
    EXPECT_EQ(changed, 0);

    // The last picture has no stop time: it stays 5 s.
    p = render(ffcore_vobsub_render, v.h, 4000, &changed);
    ASSERT_TRUE(p);
    // 600 x 80 = 48000 pixels, so this is the second picture and not the first one again.
    EXPECT_EQ(checkPremultiplied(p.get()), 600 * 80);
    // Shown at 4000, still there at 8900 and gone at 9100: with 5 s on screen the picture must
    // have started after 3900.
    EXPECT_FALSE(render(ffcore_vobsub_render, v.h, 8900, &changed));
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(render(ffcore_vobsub_render, v.h, 9100, &changed));
    EXPECT_EQ(changed, 1);
}

TEST(FFExternalVobSub, IndexVariants)
{
    const std::string sub = readFile(subtitlePath("external.sub"));
    const std::string idx = readFile(subtitlePath("external.idx"));
    // Edits a copy, so each variant differs from the good index in one place. `from` has to occur
    // in it: otherwise `find` returns npos and `replace` throws.
    auto replaced = [&idx](const std::string &from, const std::string &to) {
        std::string copy = idx;
        copy.replace(copy.find(from), from.size(), to);
        return copy;
    };
    struct Case {
        const char *name;
        std::string idx;
        bool withIdx;
        int64_t at;
        int width, height;
        int x, y; // a pixel that must be visible
    };
    const std::string secondTrack = replaced("langidx: 0", "langidx: 1");
    const std::string noSize = replaced("size: 720x480\n", "");
    std::string noSizeSecond = secondTrack;
    // 14 is the length of the line with its newline. With the size gone, the canvas has to come
    // from the picture itself.
    noSizeSecond.erase(noSizeSecond.find("size: 720x480\n"), 14);
    // One second earlier: the picture that the other cases see at 1200 ms must already be there at
    // 100 ms.
    const std::string delayed = replaced("id: en, index: 0\n", "id: en, index: 0\ndelay: -00:00:01:000\n");
    const std::string huge = replaced("size: 720x480", "size: 12853x13923");
    // Track 1's picture lies below line 480: on the index's 720 x 480 canvas it is cut off.
    for (const Case &c : {Case{"second track", secondTrack, true, 2100, 720, 480, -1, -1},
                          Case{"no size, picture below 480", noSizeSecond, true, 2100, 720, 576, 350, 510},
                          Case{"no size", noSize, true, 1200, 720, 480, 150, 410},
                          Case{"negative delay", delayed, true, 100, 720, 480, 150, 410},
                          Case{"no index", "", false, 1200, 720, 480, 150, 410},
                          // A huge size costs no more than the largest real canvas.
                          Case{"huge size", huge, true, 1200, 3840, 2160, 150, 410}}) {
        SCOPED_TRACE(c.name);
        // A new renderer for each case, so the first render goes straight to the time asked for.
        // Without an index both the pointer and the size are empty.
        VobSub v(ffcore_vobsub_create(bytes(sub), sub.size(), c.withIdx ? c.idx.data() : nullptr, c.withIdx ? c.idx.size() : 0));
        ASSERT_TRUE(v.h);
        int changed;
        Pixbuf p = render(ffcore_vobsub_render, v.h, c.at, &changed);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
        // A negative x marks the case with nothing to see: the picture is returned, but its pixels
        // all fall outside the canvas. Without a size line the same track gets 576 rows, and row
        // 510 is visible.
        if (c.x >= 0)
            EXPECT_GT(at(p.get(), c.x, c.y).a, 0);
        else
            EXPECT_EQ(checkPremultiplied(p.get()), 0);
    }
}
