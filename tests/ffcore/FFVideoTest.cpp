#include "FFTestSupport.h"

#include "ffcore/open/FFDecoderThreads.h"
#include "ffcore/video/FFHardware.h"
#include "ffcore/video/FFPixelBufferPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace fftest;

namespace {

Session openFile(const char *name, bool threaded = false)
{
    Session s = makeSession();
    FFOpenOptions o{};
    o.threaded = threaded ? 1 : 0;
    EXPECT_EQ(ffcore_open(s.get(), mediaPath(name).c_str(), &o), 0) << ffcore_last_error(s.get());
    return s;
}

// Up to `count` next pictures, each as its time and a digest of its luma; fewer at the end.
std::vector<std::pair<double, uint64_t>> hashedPictures(FFSession *s, int count)
{
    std::vector<std::pair<double, uint64_t>> seen;
    for (int i = 0; i < count; ++i) {
        double t = 0;
        int status = 0;
        Pixbuf f = nextFrame(s, &t, &status);
        if (status != 0 || !f)
            break;
        ffcore_pixbuf_lock(f.get());
        uint64_t hash = 1469598103934665603ull;
        for (int y = 0; y < f->height; ++y) {
            for (int x = 0; x < f->width; ++x)
                hash = (hash ^ f->planes[0][y * f->strides[0] + x]) * 1099511628211ull;
        }
        seen.emplace_back(t, hash);
    }
    return seen;
}

// The times of up to `count` next pictures.
std::vector<double> pictureTimes(FFSession *s, int count)
{
    std::vector<double> times;
    for (const auto &[time, digest] : hashedPictures(s, count))
        times.push_back(time);
    return times;
}

} // namespace

TEST(FFVideo, H264FramesAreNv12WithSdrColour)
{
    Session s = openFile("h264_aac.mp4");
    FFVideoColor c;
    double t = -1;
    int status = -1;
    Pixbuf f = nextFrame(s.get(), &t, &status, &c);
    ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->format, FF_PIXFMT_NV12);
    EXPECT_EQ(f->width, 160);
    EXPECT_EQ(f->height, 90);
    EXPECT_EQ(f->plane_count, 2);
    EXPECT_EQ(f->primaries, FF_PRIMARIES_ITU_R_709_2);
    EXPECT_EQ(f->transfer, FF_TRANSFER_ITU_R_709_2);
    EXPECT_EQ(f->matrix, FF_MATRIX_ITU_R_709_2);
    EXPECT_EQ(c.mode, 0);
    EXPECT_EQ(c.trc, 1);
    EXPECT_FLOAT_EQ(c.sig_scale, 1.0f);
    EXPECT_FLOAT_EQ(c.l2_slope, 1.0f);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(ffcore_last_frame_is_hw(s.get()), 0);
    // Luma of the test pattern is not flat: the conversion wrote real pixels.
    int distinct = 0;
    for (int x = 1; x < f->width; ++x)
        distinct += f->planes[0][x] != f->planes[0][x - 1];
    EXPECT_GT(distinct, 5);
}

TEST(FFVideo, DecodesEveryFrameThenEndsInBothModes)
{
    for (bool threaded : {false, true}) {
        Session s = openFile("h264_aac.mp4", threaded);
        int frames = 0, status = 0;
        double t = 0, last = -1;
        for (;;) {
            Pixbuf f = nextFrame(s.get(), &t, &status);
            if (status != 0)
                break;
            EXPECT_GT(t, last);
            last = t;
            ++frames;
        }
        EXPECT_EQ(status, 1) << ffcore_last_error(s.get());
        EXPECT_EQ(frames, 100);
        EXPECT_NEAR(last, 3.96, 0.001);
    }
}

// From its start a medium decodes its first picture without frame threads and then goes on with
// them, handing them what it had sent: the pictures and their order are those of a decode on the
// frame threads alone (after a seek to the start), the first one not given twice.
TEST(FFVideo, TheFirstPictureDecoderHandsOverWithoutAGapOrARepeat)
{
    const auto pictures = hashedPictures;
    // Two and three decoder threads are what one and two cores give: fewer threads than the
    // packets the first picture took, which the frame threads must still take over.
    struct Threads {
        ~Threads() { ffcore_set_decoder_threads_for_tests(0); }
    } restore;
    for (const int threads : {0, 2, 3}) {
        ffcore_set_decoder_threads_for_tests(threads);
        for (const char *name : {"h264_aac.mp4", "hevc10_hdr10.mkv", "sparse_keys.mp4", "vp9.webm", "mpeg2.mkv"}) {
            SCOPED_TRACE(std::string(name) + " on " + std::to_string(threads) + " threads");
            for (bool threaded : {false, true}) {
                Session opened = openFile(name, threaded);
                auto fromOpen = pictures(opened.get(), 23);
                // The frame threads take over at the first read once they are ready.
                while (!ffcore_frame_threads_ready_for_tests(opened.get()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const auto last = pictures(opened.get(), 1);
                fromOpen.insert(fromOpen.end(), last.begin(), last.end());
                if (threads > 0)
                    EXPECT_EQ(ffcore_video_decoder_threads(opened.get()), threads);
                Session sought = openFile(name, threaded);
                ASSERT_EQ(ffcore_seek(sought.get(), 0), 0) << ffcore_last_error(sought.get());
                const auto afterSeek = pictures(sought.get(), 24);
                ASSERT_GE(fromOpen.size(), 2u);
                EXPECT_EQ(fromOpen, afterSeek);
            }
        }
    }
}

// The first picture of H.264, VP9 and MPEG-2 comes sooner on one thread than on slice threads,
// whose start costs more than they gain on it: their first decoder has none.
TEST(FFVideo, TheFirstPictureOfH264Vp9AndMpeg2IsDecodedOnOneThread)
{
    for (const char *name : {"h264_aac.mp4", "vp9.webm", "mpeg2.mkv"}) {
        SCOPED_TRACE(name);
        ffcore_hold_frame_threads_for_tests(true);
        Session s = openFile(name, true);
        struct Release {
            ~Release() { ffcore_hold_frame_threads_for_tests(false); }
        } release;
        ASSERT_EQ(hashedPictures(s.get(), 1).size(), 1u) << ffcore_last_error(s.get());
        EXPECT_EQ(ffcore_video_decoder_threads(s.get()), 1);
    }
}

// A medium decodes on the one decoder its open made, through pictures and a seek, where a second
// one would only repeat it: AV1's runs threads of its own, which a second decoder would start
// again beside them, and a steady decoder on one thread (the busy machine's for MPEG-2 and AV1)
// runs as the first picture's does.
TEST(FFVideo, AMediumDecodesOnTheOneDecoderItsOpenMadeWhereASecondWouldRepeatIt)
{
    struct Threads {
        ~Threads() { ffcore_set_decoder_threads_for_tests(0); }
    } restore;
    const struct {
        const char *name;
        int threads; // 0: as the machine's free cores give
        bool one;
    } cases[] = {{"av1.mkv", 0, true}, {"av1.mkv", 3, true}, {"mpeg2.mkv", 1, true}, {"h264_aac.mp4", 1, true},
                 {"mpeg2.mkv", 3, false}, {"h264_aac.mp4", 3, false}};
    for (const auto &c : cases) {
        ffcore_set_decoder_threads_for_tests(c.threads);
        for (const bool threaded : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(c.threads) + " threads"
                         + (threaded ? " with the reader" : ""));
            Session s = openFile(c.name, threaded);
            ASSERT_EQ(hashedPictures(s.get(), 12).size(), 12u) << ffcore_last_error(s.get());
            while (!ffcore_frame_threads_ready_for_tests(s.get()))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(ffcore_seek(s.get(), 1.0), 0) << ffcore_last_error(s.get());
            const auto afterSeek = hashedPictures(s.get(), 3);
            ASSERT_EQ(afterSeek.size(), 3u) << ffcore_last_error(s.get());
            EXPECT_NEAR(afterSeek[0].first, 1.0, 0.001);
            EXPECT_EQ(ffcore_video_decoders_opened_for_tests(s.get()), c.one ? 1 : 2);
        }
    }
}

// The steady decoder takes the library's own thread count (one a core) unless the machine runs
// more than 2.5 tasks a core: then four frame threads, and one thread for MPEG-2's slices and
// AV1's decoder (fewer cores than four frame threads keep the library's count). An unknown load
// counts as a quiet machine.
TEST(FFVideo, TheSteadyDecoderTakesFewerThreadsOnABusyMachine)
{
    struct Case {
        AVCodecID codec;
        int cores;
        double load;
        int threads;
    };
    const Case cases[] = {
        {AV_CODEC_ID_H264, 15, 0.4, 0},         {AV_CODEC_ID_HEVC, 15, 45.0, 4}, {AV_CODEC_ID_VP9, 15, 37.5, 0},
        {AV_CODEC_ID_VP9, 15, 37.6, 4},         {AV_CODEC_ID_H264, 2, 30.0, 0},  {AV_CODEC_ID_H264, 15, NAN, 0},
        {AV_CODEC_ID_AV1, 15, 31.0, 0},         {AV_CODEC_ID_AV1, 15, 45.0, 1},  {AV_CODEC_ID_MPEG2VIDEO, 15, 31.0, 0},
        {AV_CODEC_ID_MPEG2VIDEO, 15, 45.0, 1},  {AV_CODEC_ID_MPEG2VIDEO, 4, 11.0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(avcodec_get_name(c.codec)) + " on " + std::to_string(c.cores) + " cores at load "
                     + std::to_string(c.load));
        EXPECT_EQ(ffcore_steady_decoder_threads(c.codec, c.cores, c.load), c.threads);
    }
}

// The frame threads take over after any picture of the first decoder, however many packets it
// was sent by then and whether it was sent the end of the stream: each hand-over point gives
// every picture of the medium once, in the order a decode on the frame threads alone gives them
// (after a seek to the start). Ten pictures of HEVC on three threads, taken over after the ninth,
// lost the last one.
TEST(FFVideo, WhereverTheFrameThreadsTakeOverEveryPictureComesOnce)
{
    const auto pictures = hashedPictures;
    struct Restore {
        ~Restore()
        {
            ffcore_hold_frame_threads_for_tests(false);
            ffcore_set_decoder_threads_for_tests(0);
        }
    } restore;
    for (const int threads : {2, 3}) {
        ffcore_set_decoder_threads_for_tests(threads);
        for (const char *name : {"hevc10_hdr10.mkv", "h264_aac.mp4"}) {
            Session whole = openFile(name);
            ASSERT_EQ(ffcore_seek(whole.get(), 0), 0) << ffcore_last_error(whole.get());
            while (!ffcore_frame_threads_ready_for_tests(whole.get()))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto expected = pictures(whole.get(), 200);
            ASSERT_GE(expected.size(), 10u);
            for (int first = 1; first <= 12; ++first) {
                for (const bool threaded : {false, true}) {
                    SCOPED_TRACE(std::string(name) + " on " + std::to_string(threads) + " threads, taken over after picture "
                                 + std::to_string(first) + (threaded ? ", with the reader" : ""));
                    ffcore_hold_frame_threads_for_tests(true);
                    Session s = openFile(name, threaded);
                    auto seen = pictures(s.get(), first);
                    ffcore_hold_frame_threads_for_tests(false);
                    while (!ffcore_frame_threads_ready_for_tests(s.get()))
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    const auto rest = pictures(s.get(), 200);
                    seen.insert(seen.end(), rest.begin(), rest.end());
                    EXPECT_EQ(seen, expected);
                    EXPECT_STREQ(ffcore_last_error(s.get()), "");
                }
            }
        }
    }
}

// A seek right after the first picture, while the frame threads are still being started, goes
// on with the decoder at hand rather than waiting for them: it decodes towards the target (its
// preroll passing over pictures before it), and the frame threads take over once ready, after
// the first picture there or on the way to it, with neither gap nor repeat.
TEST(FFVideo, AFirstSeekDecodesOnTheDecoderAtHandAndTheFrameThreadsTakeOverAfterIt)
{
    const auto pictures = pictureTimes;
    struct Threads {
        ~Threads() { ffcore_set_decoder_threads_for_tests(0); }
    } restore;
    for (const int threads : {0, 3}) {
        ffcore_set_decoder_threads_for_tests(threads);
        for (const char *name : {"h264_aac.mp4", "sparse_keys.mp4"}) {
            SCOPED_TRACE(std::string(name) + " on " + std::to_string(threads) + " threads");
            // On the frame threads before the seek.
            Session settled = openFile(name, true);
            ASSERT_EQ(pictures(settled.get(), 1).size(), 1u);
            while (!ffcore_frame_threads_ready_for_tests(settled.get()))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(pictures(settled.get(), 1).size(), 1u);
            ASSERT_EQ(ffcore_seek(settled.get(), 1.5), 0);
            const auto expected = pictures(settled.get(), 12);

            // Ready after the first picture at the target, or while decoding up to it.
            for (const bool readyBeforeTarget : {false, true}) {
                SCOPED_TRACE(readyBeforeTarget ? "ready before the target" : "ready after it");
                Session early = openFile(name, true);
                struct Release {
                    ~Release() { ffcore_hold_frame_threads_for_tests(false); }
                } release;
                ffcore_hold_frame_threads_for_tests(true);
                ASSERT_EQ(pictures(early.get(), 1).size(), 1u);
                ASSERT_EQ(ffcore_seek(early.get(), 1.5), 0) << ffcore_last_error(early.get());
                // The seek did not put the frame threads in place: they are not there yet.
                EXPECT_EQ(ffcore_video_decoder_threads(early.get()), 1);
                std::vector<double> seen;
                if (!readyBeforeTarget)
                    seen = pictures(early.get(), 1);
                ffcore_hold_frame_threads_for_tests(false);
                while (!ffcore_frame_threads_ready_for_tests(early.get()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const auto rest = pictures(early.get(), 12 - static_cast<int>(seen.size()));
                seen.insert(seen.end(), rest.begin(), rest.end());
                EXPECT_EQ(seen, expected);
                if (threads > 0)
                    EXPECT_EQ(ffcore_video_decoder_threads(early.get()), threads);
            }
        }
    }
}

// A seek waiting for a read of a picture (both on the decoding thread) ends the read between
// its packets: the read neither gives the first decoder's packets again to the frame threads
// nor decodes on towards a picture the seek drops, and the seek gives its own target exactly.
TEST(FFVideo, AReadEndsBetweenItsPacketsWhileASeekWaits)
{
    struct Ask {
        int asks = 0;
        int breakAt = -1; // the ask that breaks, and every one after it; -1: none
        static int asked(void *user)
        {
            auto *self = static_cast<Ask *>(user);
            ++self->asks;
            return self->breakAt >= 0 && self->asks >= self->breakAt ? 1 : 0;
        }
    };
    const auto times = pictureTimes;
    struct Threads {
        ~Threads() { ffcore_set_decoder_threads_for_tests(0); }
    } restore;
    ffcore_set_decoder_threads_for_tests(3);
    Session settled = openFile("h264_aac.mp4");
    ASSERT_EQ(ffcore_seek(settled.get(), 1.5), 0);
    const auto expected = times(settled.get(), 12);
    ASSERT_EQ(expected.size(), 12u);

    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "with the reader" : "without it");
        Session s = makeSession();
        Ask ask;
        ffcore_set_read_break_callback(s.get(), &Ask::asked, &ask);
        FFOpenOptions o{};
        o.threaded = threaded ? 1 : 0;
        ASSERT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &o), 0) << ffcore_last_error(s.get());
        ASSERT_EQ(times(s.get(), 1).size(), 1u);
        while (!ffcore_frame_threads_ready_for_tests(s.get()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(ffcore_video_decoder_threads(s.get()), 1);

        // The frame threads are ready, but a seek waits: they are not given the first packets.
        ask.breakAt = ask.asks + 1;
        double t = NAN;
        int status = -1;
        EXPECT_EQ(ffcore_read_video_frame(s.get(), &t, &status, nullptr), nullptr);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(ffcore_video_decoder_threads(s.get()), 1);
        ask.breakAt = -1;
        ASSERT_EQ(ffcore_seek(s.get(), 1.5), 0);
        EXPECT_EQ(times(s.get(), 12), expected);
        EXPECT_EQ(ffcore_video_decoder_threads(s.get()), 3);

        // Midway to a seek's target: three packets, then the read ends for the next seek (with
        // the reader, a read may also end sooner for a packet not queued yet, and is made again).
        ASSERT_EQ(ffcore_seek(s.get(), 3.5), 0);
        const int before = ask.asks;
        ask.breakAt = before + 4;
        Pixbuf picture;
        do {
            picture = Pixbuf(ffcore_read_video_frame(s.get(), &t, &status, nullptr));
            if (!picture && status == 2 && ask.asks < ask.breakAt)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!picture && status == 2 && ask.asks < ask.breakAt);
        EXPECT_FALSE(picture);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(ask.asks, before + 4);
        ask.breakAt = -1;
        ASSERT_EQ(ffcore_seek(s.get(), 1.5), 0);
        EXPECT_EQ(times(s.get(), 12), expected);
        EXPECT_STREQ(ffcore_last_error(s.get()), "");
    }
}

TEST(FFVideo, PicturesKeepTheirPixelsWhileHeld)
{
    // A picture may show the decoder's own planes (8-bit luma, or every 10-bit plane): held past
    // the frames decoded after it and past its session, it keeps the pixels it had when each was
    // released at once.
    const auto digest = [](FFPixelBuffer *f) {
        ffcore_pixbuf_lock(f);
        const int bytes = f->format == FF_PIXFMT_NV12 ? 1 : 2;
        const int chromaRow = f->plane_count == 3 ? (f->width + 1) / 2 * bytes : (f->width + 1) / 2 * 2 * bytes;
        std::string all;
        for (int y = 0; y < f->height; ++y)
            all.append(reinterpret_cast<const char *>(f->planes[0] + static_cast<size_t>(y) * f->strides[0]), f->width * bytes);
        for (int plane = 1; plane < f->plane_count; ++plane) {
            for (int y = 0; y < (f->height + 1) / 2; ++y)
                all.append(reinterpret_cast<const char *>(f->planes[plane] + static_cast<size_t>(y) * f->strides[plane]), chromaRow);
        }
        return std::hash<std::string>{}(all);
    };
    for (const auto &[file, frames] : {std::pair{"h264_aac.mp4", 100u}, std::pair{"hevc10_hdr10.mkv", 0u}}) {
        SCOPED_TRACE(file);
        std::vector<size_t> released;
        {
            Session s = openFile(file);
            int status = 0;
            double t = 0;
            for (Pixbuf f = nextFrame(s.get(), &t, &status); status == 0; f = nextFrame(s.get(), &t, &status))
                released.push_back(digest(f.get()));
        }
        if (frames)
            ASSERT_EQ(released.size(), frames);
        ASSERT_GT(released.size(), 1u);
        std::vector<Pixbuf> held;
        {
            Session s = openFile(file);
            int status = 0;
            double t = 0;
            for (Pixbuf f = nextFrame(s.get(), &t, &status); status == 0; f = nextFrame(s.get(), &t, &status))
                held.push_back(std::move(f));
        }
        ASSERT_EQ(held.size(), released.size());
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(digest(held[i].get()), released[i]) << "frame " << i << " changed while held, or after its session closed";
    }
}

TEST(FFVideo, ABorrowedPlaneIsDroppedOnceAndThePooledBufferGetsItsOwnBack)
{
    FFPixelBufferPool *pool = ffcore_pool_create(FF_PIXFMT_NV12, 64, 32);
    FFPixelBuffer *b = ffcore_pool_get(pool);
    ASSERT_TRUE(b);
    uint8_t *own = b->planes[0];
    const int32_t ownStride = b->strides[0];
    std::vector<uint8_t> decoded(128 * 32, 7);
    int drops = 0;
    ffcore_pixbuf_borrow_first_plane(b, decoded.data(), 128, &drops, [](void *count) { ++*static_cast<int *>(count); });
    EXPECT_EQ(b->planes[0], decoded.data());
    EXPECT_EQ(b->strides[0], 128);
    ffcore_pixbuf_retain(b);
    ffcore_pixbuf_release(b);
    EXPECT_EQ(drops, 0) << "still held";
    ffcore_pixbuf_release(b);
    EXPECT_EQ(drops, 1);
    FFPixelBuffer *again = ffcore_pool_get(pool);
    EXPECT_EQ(again, b) << "the idle buffer is reused";
    EXPECT_EQ(again->planes[0], own);
    EXPECT_EQ(again->strides[0], ownStride);
    ffcore_pixbuf_borrow_first_plane(again, decoded.data(), 128, &drops, [](void *count) { ++*static_cast<int *>(count); });
    ffcore_pool_release(pool);
    ffcore_pixbuf_release(again);
    EXPECT_EQ(drops, 2) << "a buffer freed with its pool drops what it borrowed";
}

TEST(FFVideo, Hevc10Hdr10IsP010WithThePQTransferAndPeakFromMaxCll)
{
    Session s = openFile("hevc10_hdr10.mkv");
    FFVideoColor c;
    double t;
    int status;
    Pixbuf f = nextFrame(s.get(), &t, &status, &c);
    ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
    EXPECT_EQ(f->format, FF_PIXFMT_P010);
    EXPECT_EQ(f->plane_count, 2);
    EXPECT_EQ(f->transfer, FF_TRANSFER_SMPTE_ST_2084_PQ);
    EXPECT_EQ(f->primaries, FF_PRIMARIES_ITU_R_2020);
    EXPECT_EQ(f->matrix, FF_MATRIX_ITU_R_2020);
    EXPECT_EQ(c.mode, 1);
    EXPECT_EQ(c.trc, 16);
    EXPECT_NEAR(c.sig_scale, 1.000962f, 1e-5);
    EXPECT_NEAR(c.src_peak_pq, 0.7518f, 5e-4); // MaxCLL 1000 cd/m²
    // The decoder's planes stay behind it (10-bit values in the low bits, a plane each), and the
    // lock writes them out as P010: the same values in the high bits, Cb and Cr interleaved.
    const uint8_t *source[3] = {};
    int32_t sourceStrides[3] = {};
    ASSERT_EQ(ffcore_pixbuf_source_planes(f.get(), source, sourceStrides), 1);
    ASSERT_EQ(ffcore_pixbuf_lock(f.get()), 0);
    const auto word = [](const uint8_t *plane, int32_t stride, int x, int y) {
        return reinterpret_cast<const uint16_t *>(plane + static_cast<ptrdiff_t>(y) * stride)[x];
    };
    int differing = 0, lit = 0;
    for (int y = 0; y < f->height; ++y) {
        for (int x = 0; x < f->width; ++x) {
            const uint16_t v = word(source[0], sourceStrides[0], x, y);
            differing += v > 1023 || word(f->planes[0], f->strides[0], x, y) != (v << 6);
            lit += v != 0;
        }
    }
    for (int y = 0; y < (f->height + 1) / 2; ++y) {
        for (int x = 0; x < (f->width + 1) / 2; ++x) {
            differing += word(f->planes[1], f->strides[1], 2 * x, y) != (word(source[1], sourceStrides[1], x, y) << 6);
            differing += word(f->planes[1], f->strides[1], 2 * x + 1, y) != (word(source[2], sourceStrides[2], x, y) << 6);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 0);
    // An 8-bit picture has no decoder planes behind it, and its lock changes nothing.
    Session sdr = openFile("h264_aac.mp4");
    Pixbuf g = nextFrame(sdr.get(), &t, &status, nullptr);
    ASSERT_EQ(status, 0) << ffcore_last_error(sdr.get());
    EXPECT_EQ(ffcore_pixbuf_source_planes(g.get(), source, sourceStrides), 0);
    EXPECT_EQ(ffcore_pixbuf_lock(g.get()), 0);
    EXPECT_EQ(ffcore_pixbuf_lock(nullptr), -1);
}

TEST(FFVideo, DolbyVisionProfile8HasCurvesAndLevel1Peak)
{
    Session s = openFile("dovi_p8.mkv");
    FFVideoColor c;
    double t;
    int status;
    Pixbuf f = nextFrame(s.get(), &t, &status, &c);
    ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
    EXPECT_EQ(c.mode, 2);
    EXPECT_NEAR(c.sig_scale, 1.000962f, 1e-5);
    ASSERT_EQ(c.curve[0].num_pivots, 3);
    EXPECT_NEAR(c.curve[0].pivots[1], 512.0f / 1023.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.curve[0].lo, 0.0f);
    EXPECT_FLOAT_EQ(c.curve[0].hi, 1.0f);
    EXPECT_EQ(c.curve[0].method[0], 0);
    EXPECT_NEAR(c.curve[0].poly[0][1], 1.0f, 1e-6);
    EXPECT_NEAR(c.curve[0].poly[0][2], -0.25f, 1e-6);
    EXPECT_EQ(c.curve[0].method[1], 1);
    EXPECT_EQ(c.curve[0].mmr_order[1], 1);
    EXPECT_NEAR(c.curve[0].mmr_const[1], 0.5f, 1e-6);
    EXPECT_NEAR(c.curve[0].mmr_coef[1][0][6], 0.875f, 1e-6);
    EXPECT_EQ(c.curve[1].num_pivots, 2);
    EXPECT_NEAR(c.curve[1].poly[0][1], 1.0f, 1e-6);
    EXPECT_NEAR(c.nonlinear[0], 1.0f, 1e-6);      // 8192 / 2^13
    EXPECT_NEAR(c.nl_offset[0], 0.5f, 1e-6);      // 2^27 / 2^28
    // lms2rgb = fixed × rgb_to_lms; row 0, column 0 from the fixture's matrix / 2^14.
    const double col0[3] = {5845 / 16384.0, 2568 / 16384.0, 0.0};
    EXPECT_NEAR(c.lms2rgb[0], 3.06441879 * col0[0] - 2.16597676 * col0[1], 1e-5);
    // Level 1 overrides the colour metadata's source range.
    EXPECT_NEAR(c.src_peak_pq, 3079.0f / 4095.0f, 1e-6);
    EXPECT_NEAR(c.src_min_pq, 7.0f / 4095.0f, 1e-6);
}

TEST(FFVideo, PlainSeekAndPrerollLandOnTheirTargets)
{
    for (bool threaded : {false, true}) {
        Session s = openFile("h264_aac.mp4", threaded);
        double t;
        int status;
        ASSERT_EQ(ffcore_seek(s.get(), 2.5), 0);
        EXPECT_DOUBLE_EQ(ffcore_get_position(s.get()), 2.5);
        Pixbuf f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(t, 2.52, 0.001); // the first frame at or after 2.49
        EXPECT_TRUE(std::isnan(ffcore_get_position(s.get())));

        // Seek to 1.0, deliver from 1.5.
        ASSERT_EQ(ffcore_seek_preroll(s.get(), 1.0, 1.5), 0);
        f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0);
        EXPECT_GE(t, 1.49);
        EXPECT_LT(t, 1.55);

        // With the preroll turned off the landing keyframe comes out.
        ASSERT_EQ(ffcore_seek_preroll(s.get(), 2.5, 3.5), 0);
        ffcore_set_position(s.get(), NAN);
        f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(t, 2.0, 0.001);

        // A negative time seeks to the start and lets every frame pass.
        ASSERT_EQ(ffcore_seek(s.get(), -3), 0);
        EXPECT_DOUBLE_EQ(ffcore_get_position(s.get()), -3);
        f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(t, 0);
    }
}

TEST(FFVideo, AccurateSeekOnTransportStreamLandsBeforeTheTarget)
{
    Session s = openFile("cbr.ts");
    ASSERT_EQ(ffcore_seek_accurate(s.get(), 7.0), 0) << ffcore_last_error(s.get());
    EXPECT_DOUBLE_EQ(ffcore_get_position(s.get()), 7.0);
    EXPECT_DOUBLE_EQ(ffcore_demuxed_until(s.get()), 7.0);
    double t;
    int status;
    Pixbuf f = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
    EXPECT_NEAR(t, 7.0, 0.02);
    // A second accurate seek interpolates between learned samples and still lands.
    ASSERT_EQ(ffcore_seek_accurate(s.get(), 4.0), 0);
    f = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(t, 4.0, 0.02);
}

TEST(FFVideo, AccurateSeekWithTheReaderOnlyRepositions)
{
    Session s = openFile("cbr.ts", true);
    ASSERT_EQ(ffcore_seek_accurate(s.get(), 7.5), 0);
    EXPECT_TRUE(std::isnan(ffcore_get_position(s.get())));
    double t;
    int status;
    Pixbuf f = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0);
    // No preroll: whatever keyframe the demuxer reached comes out, near the target.
    EXPECT_GE(t, 6.0);
    EXPECT_LE(t, 8.0);
}

TEST(FFVideo, AccurateSeekOnMp4IsAPlainSeek)
{
    Session s = openFile("h264_aac.mp4");
    ASSERT_EQ(ffcore_seek_accurate(s.get(), 3.0), 0);
    EXPECT_DOUBLE_EQ(ffcore_get_position(s.get()), 3.0);
    double t;
    int status;
    Pixbuf f = nextFrame(s.get(), &t, &status);
    EXPECT_NEAR(t, 3.0, 0.001);
}

// A hardware backend whose device "exists" but whose decoder misbehaves on demand; the
// decoder itself stays a software one, so only the core's fallback logic is exercised.
namespace fakehw {

std::atomic<int> devicesMade{0};
std::atomic<int> externalErrors{0};
std::atomic<bool> swallowFrames{false};

int createDevice(AVBufferRef **out)
{
    devicesMade++;
    *out = av_buffer_allocz(16);
    return *out ? 0 : AVERROR(ENOMEM);
}

int attach(AVCodecContext *, AVBufferRef *)
{
    return 0;
}

int receive(AVCodecContext *ctx, AVFrame *frame)
{
    if (externalErrors > 0) {
        externalErrors--;
        return AVERROR_EXTERNAL;
    }
    int r = avcodec_receive_frame(ctx, frame);
    while (r >= 0 && swallowFrames) {
        av_frame_unref(frame);
        r = avcodec_receive_frame(ctx, frame);
    }
    return r;
}

const FFHwBackend kBackend = {"fake", AV_PIX_FMT_NONE, createDevice, attach, receive};

struct Installed {
    Installed()
    {
        devicesMade = 0;
        externalErrors = 0;
        swallowFrames = false;
        ffcore_set_hw_backend(&kBackend);
    }
    ~Installed() { ffcore_set_hw_backend(nullptr); }
};

} // namespace fakehw

TEST(FFVideoHardware, FourExternalErrorsFallBackToSoftwareForGood)
{
    fakehw::Installed hw;
    Session s = openFile("h264_aac.mp4");
    EXPECT_EQ(fakehw::devicesMade, 1);
    fakehw::externalErrors = 4;
    double t;
    int status;
    Pixbuf f = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
    EXPECT_EQ(fakehw::externalErrors, 0);
    // Errors now would no longer be seen: the decoder is a plain software one.
    fakehw::externalErrors = 10;
    for (int i = 0; i < 5; ++i) {
        f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0);
    }
    EXPECT_EQ(fakehw::externalErrors, 10);
    ASSERT_EQ(ffcore_seek(s.get(), 1.0), 0);
    f = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(fakehw::externalErrors, 10);
    // Opened again, the session stays software-only: no device is made.
    fakehw::externalErrors = 0;
    ASSERT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), nullptr), 0);
    EXPECT_EQ(fakehw::devicesMade, 1);
}

TEST(FFVideoHardware, ThreeErrorsAreRetriedOnTheHardwarePath)
{
    fakehw::Installed hw;
    Session s = openFile("h264_aac.mp4");
    fakehw::externalErrors = 3;
    double t;
    int status;
    Pixbuf f = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0);
    fakehw::externalErrors = 1; // still the hardware path: the error is seen
    f = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(fakehw::externalErrors, 0);
}

TEST(FFVideoHardware, StalledDecoderFallsBackAfterSixtySends)
{
    fakehw::Installed hw;
    for (bool threaded : {false, true}) {
        Session s = openFile("h264_aac.mp4", threaded);
        fakehw::swallowFrames = true;
        double t;
        int status;
        Pixbuf f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
        // Pictures resume at the first keyframe after the switch (every second here).
        EXPECT_NEAR(t, 3.0, 0.001);
        fakehw::swallowFrames = false;
    }
}

TEST(FFVideoHardware, ForcedSoftwareNeverMakesADevice)
{
    fakehw::Installed hw;
    Session s = makeSession();
    FFOpenOptions o{};
    o.force_software_decode = 1;
    ASSERT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &o), 0);
    EXPECT_EQ(fakehw::devicesMade, 0);
}
