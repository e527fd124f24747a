/*
 * Tests subtitles from the track list to the finished cue: names, rendered ASS pictures, plain
 * text, bitmap cues and zlib-compressed packets. A test opens a file with openSubs, selects a
 * track, seeks to 0 and collects cues with readCues, which polls while the session's reader
 * demuxes. The seek has to follow the selection, because the reader may already have passed the
 * early cues. Picture tests then inspect BGRA bytes through expectPremultiplied and pixel.
 */
#include "FFTempDir.h"
#include "FFTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace fftest;

namespace {

// Threaded by default, because cues arrive through the reader thread. The check is an EXPECT since
// gtest's ASSERT macros cannot be used in a function that returns a value; the caller gets the
// session even when the open failed.
Session openSubs(const std::string &path, bool threaded = true)
{
    Session s = makeSession();
    FFOpenOptions o{};
    o.threaded = threaded ? 1 : 0;
    EXPECT_EQ(ffcore_open(s.get(), path.c_str(), &o), 0) << ffcore_last_error(s.get());
    return s;
}

// A cue and the buffer returned with it. picture is null for text cues and for a cue that only
// clears the screen.
struct Cue {
    FFSubtitleCue cue;
    Pixbuf picture;
};

// Reads cues until `count` came or the input is exhausted (the reader delivers them as it
// demuxes; the wait for that is generous, since a loaded machine can starve the reader thread).
std::vector<Cue> readCues(FFSession *s, size_t count)
{
    std::vector<Cue> cues;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (cues.size() < count && std::chrono::steady_clock::now() < deadline) {
        Cue c{};
        int status = -1;
        // A null return is normal for a text cue, so the status decides: 0 is a cue, 2 means
        // nothing yet, and anything else ends the loop. Fewer cues than asked for may come back,
        // so callers check the size before they index.
        c.picture.reset(ffcore_read_subtitle(s, &c.cue, &status));
        if (status == 0)
            cues.push_back(std::move(c));
        else if (status == 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        else
            break;
    }
    return cues;
}

// In premultiplied BGRA the colour bytes are already scaled by alpha, so none may exceed byte 3.
// An ASSERT that fails here leaves only this function, not the calling test.
void expectPremultiplied(const FFPixelBuffer *b)
{
    int painted = 0;
    for (int y = 0; y < b->height; ++y) {
        // Rows are reached through the stride, which may be larger than width * 4.
        const uint8_t *row = b->planes[0] + static_cast<size_t>(y) * b->strides[0];
        for (int x = 0; x < b->width; ++x) {
            const uint8_t *px = row + x * 4;
            ASSERT_LE(px[0], px[3]);
            ASSERT_LE(px[1], px[3]);
            ASSERT_LE(px[2], px[3]);
            painted += px[3] > 0;
        }
    }
    // A fully transparent picture would pass all the comparisons above, so at least one pixel must
    // show something.
    EXPECT_GT(painted, 0);
}

// Gives the four bytes of one pixel in the order blue, green, red, alpha. Nothing checks the
// bounds: x and y must lie inside the picture.
const uint8_t *pixel(const FFPixelBuffer *b, int x, int y)
{
    return b->planes[0] + static_cast<size_t>(y) * b->strides[0] + x * 4;
}

} // namespace

TEST(FFSubtitle, TracksAreNamedForTheMenu)
{
    Session s = openSubs(mediaPath("subs.mkv"), false);
    ASSERT_EQ(ffcore_subtitle_count(s.get()), 4);
    // Numbers in the names count from one, so index 2 is "字幕 3"; a language, where shown, follows
    // in parentheses.
    const char *names[] = {"字幕 1 (chi)", "English (eng)", "字幕 3", "Notes"};
    const int bitmap[] = {0, 0, 1, 0};
    char name[64];
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(ffcore_subtitle_name(s.get(), i, name, sizeof name), 0);
        EXPECT_STREQ(name, names[i]);
        EXPECT_EQ(ffcore_subtitle_is_bitmap(s.get(), i), bitmap[i]);
    }
    EXPECT_EQ(ffcore_subtitle_name(s.get(), 4, name, sizeof name), -1);
    // A buffer of size 0 has no room even for the terminating zero, so a valid track is refused as
    // well.
    EXPECT_EQ(ffcore_subtitle_name(s.get(), 0, name, 0), -1);
    EXPECT_EQ(ffcore_subtitle_is_bitmap(s.get(), 4), 0);
    // Past the last track is an error, whereas -1 is accepted and switches subtitles off.
    EXPECT_EQ(ffcore_select_subtitle(s.get(), 4), AVERROR(EINVAL));
}

TEST(FFSubtitle, AssCueIsRenderedAsBgraPictureOfTheVideoSize)
{
    Session s = openSubs(mediaPath("subs.mkv"));
    ASSERT_EQ(ffcore_select_subtitle(s.get(), 0), 0);
    ASSERT_EQ(ffcore_seek(s.get(), 0), 0);
    std::vector<Cue> cues = readCues(s.get(), 1);
    ASSERT_EQ(cues.size(), 1u);
    const Cue &c = cues[0];
    EXPECT_EQ(c.cue.is_image, 1);
    EXPECT_NEAR(c.cue.start, 0.5, 1e-6);
    EXPECT_NEAR(c.cue.end, 2.0, 1e-6);
    ASSERT_TRUE(c.picture);
    EXPECT_EQ(c.picture->format, FF_PIXFMT_BGRA);
    EXPECT_EQ(c.picture->width, 160);
    EXPECT_EQ(c.picture->height, 90);
    expectPremultiplied(c.picture.get());
    // Yellow text (&H0000FFFF): some fully covered pixel has red and green, no blue.
    bool yellow = false;
    for (int y = 0; y < 90 && !yellow; ++y)
        for (int x = 0; x < 160 && !yellow; ++x) {
            // ASS writes colours as alpha, blue, green, red, and its alpha 00 means opaque.
            // &H0000FFFF therefore becomes the bytes 0, 255, 255, 255 here. Pixels at the edge of
            // a glyph are blended, so one exact match is enough.
            const uint8_t *px = pixel(c.picture.get(), x, y);
            yellow = px[3] == 255 && px[2] == 255 && px[1] == 255 && px[0] == 0;
        }
    EXPECT_TRUE(yellow);
}

TEST(FFSubtitle, SrtCuesAreTextAndZlibLookalikesAreKept)
{
    Session s = openSubs(mediaPath("subs.mkv"));
    ASSERT_EQ(ffcore_select_subtitle(s.get(), 1), 0);
    ASSERT_EQ(ffcore_seek(s.get(), 0), 0);
    // The second cue is the one that looks compressed: its first two bytes read as 0x785E, or
    // 30814, which is 31 * 994, and divisibility by 31 is the check a zlib header has to pass.
    std::vector<Cue> cues = readCues(s.get(), 2);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].cue.is_image, 0);
    EXPECT_FALSE(cues[0].picture);
    EXPECT_STREQ(cues[0].cue.text, "Line one\nLine two");
    EXPECT_NEAR(cues[0].cue.start, 0.5, 1e-6);
    EXPECT_NEAR(cues[0].cue.end, 1.5, 1e-6);
    // "x^" is 0x78 0x5E, a valid zlib header; the cue must survive the failed inflate.
    EXPECT_STREQ(cues[1].cue.text, "x^2 + y^2");
    EXPECT_NEAR(cues[1].cue.start, 2.0, 1e-6);
}

TEST(FFSubtitle, PgsCuesArePremultipliedPicturesThenAClear)
{
    Session s = openSubs(mediaPath("subs.mkv"));
    ASSERT_EQ(ffcore_select_subtitle(s.get(), 2), 0);
    ASSERT_EQ(ffcore_seek(s.get(), 0), 0);
    // The clear counts as a cue of its own, with status 0 but no picture, so two are read.
    std::vector<Cue> cues = readCues(s.get(), 2);
    ASSERT_EQ(cues.size(), 2u);
    const Cue &shown = cues[0];
    EXPECT_EQ(shown.cue.is_image, 1);
    EXPECT_NEAR(shown.cue.start, 0.5, 1e-6);
    ASSERT_TRUE(shown.picture);
    EXPECT_EQ(shown.picture->width, 160);
    EXPECT_EQ(shown.picture->height, 90);
    expectPremultiplied(shown.picture.get());
    // Three samples follow: an opaque pixel, a half transparent one and one outside the drawing.
    const uint8_t *opaque = pixel(shown.picture.get(), 65, 75);
    EXPECT_EQ(opaque[3], 255);
    EXPECT_GT(opaque[0], 200);
    const uint8_t *half = pixel(shown.picture.get(), 85, 75);
    EXPECT_EQ(half[3], 128);
    // The blue byte must be scaled by alpha: an opaque 235 would give 235 * 128 / 255 = 117 in
    // integers. The tolerance of 1 allows for the other rounding.
    EXPECT_NEAR(half[0], opaque[0] * 128 / 255, 1);
    EXPECT_EQ(pixel(shown.picture.get(), 10, 10)[3], 0);
    // The empty display set clears the picture.
    EXPECT_EQ(cues[1].cue.is_image, 1);
    EXPECT_FALSE(cues[1].picture);
    EXPECT_NEAR(cues[1].cue.start, 1.5, 1e-6);
}

TEST(FFSubtitle, NothingWithoutTheReaderAndNothingWhenOff)
{
    Session sync = openSubs(mediaPath("subs.mkv"), false);
    ASSERT_EQ(ffcore_select_subtitle(sync.get(), 1), 0);
    FFSubtitleCue cue;
    int status = -1;
    double t;
    // Up to 30 frames at 25 fps reach 1.16 s, past the cue at 0.5 s. Even so, reading frames
    // without the reader thread delivers no cue, and the status stays at 2.
    for (int i = 0; i < 30; ++i) {
        int vs;
        Pixbuf f(ffcore_read_video_frame(sync.get(), &t, &vs, nullptr));
    }
    EXPECT_EQ(ffcore_read_subtitle(sync.get(), &cue, &status), nullptr);
    EXPECT_EQ(status, 2);

    Session s = openSubs(mediaPath("subs.mkv"));
    ASSERT_EQ(ffcore_select_subtitle(s.get(), 0), 0);
    ASSERT_EQ(ffcore_seek(s.get(), 0), 0); // the reader may already be past the cue
    // Reading one cue first shows that cues were arriving before the track is switched off.
    ASSERT_EQ(readCues(s.get(), 1).size(), 1u);
    ASSERT_EQ(ffcore_select_subtitle(s.get(), -1), 0);
    // With subtitles off the status is -1 and not 2, so a polling caller stops instead of waiting.
    EXPECT_EQ(ffcore_read_subtitle(s.get(), &cue, &status), nullptr);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(ffcore_read_subtitle(s.get(), nullptr, &status), nullptr);
}

// Matroska files may carry zlib-compressed subtitle packets that reach the decoder as they
// are stored; this file is muxed here with such packets next to the fixture's video.
TEST(FFSubtitle, ZlibCompressedPacketsAreInflated)
{
    const TempDir tmp;
    const std::string out = tmp.file("ffcore_zlib_subs.mkv");
    AVFormatContext *in = nullptr;
    ASSERT_EQ(avformat_open_input(&in, mediaPath("video_only.mp4").c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(in, nullptr), 0);
    AVFormatContext *mux = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&mux, nullptr, "matroska", out.c_str()), 0);
    AVStream *v = avformat_new_stream(mux, nullptr);
    avcodec_parameters_copy(v->codecpar, in->streams[0]->codecpar);
    // The tag belongs to the source container; 0 lets the Matroska muxer choose its own.
    v->codecpar->codec_tag = 0;
    v->time_base = in->streams[0]->time_base;
    AVStream *sub = avformat_new_stream(mux, nullptr);
    sub->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
    sub->codecpar->codec_id = AV_CODEC_ID_SUBRIP;
    sub->time_base = AVRational{1, 1000};
    ASSERT_GE(avio_open(&mux->pb, out.c_str(), AVIO_FLAG_WRITE), 0);
    // Writing the header may change the time bases of the streams, so the packets below are
    // rescaled to the values that stand after this call.
    ASSERT_GE(avformat_write_header(mux, nullptr), 0);

    const char *text = "compressed line";
    // compressBound gives the worst case. compress then sets packedSize to the real length, and
    // only that many bytes go into the packet.
    std::vector<uint8_t> packed(compressBound(strlen(text)));
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef *>(text), strlen(text)), Z_OK);
    bool subWritten = false;
    AVPacket *pkt = av_packet_alloc();
    while (av_read_frame(in, pkt) >= 0) {
        const double t = pkt->pts * av_q2d(in->streams[0]->time_base);
        if (!subWritten && t >= 0.2) {
            AVPacket *sp = av_packet_alloc();
            av_new_packet(sp, static_cast<int>(packedSize));
            memcpy(sp->data, packed.data(), packedSize);
            sp->stream_index = 1;
            // In milliseconds: 300 for the start and 300 + 400 = 700 for the end, which are the
            // 0.3 s and 0.7 s checked below.
            sp->pts = sp->dts = 300;
            sp->duration = 400;
            av_packet_rescale_ts(sp, AVRational{1, 1000}, sub->time_base);
            ASSERT_GE(av_interleaved_write_frame(mux, sp), 0);
            av_packet_free(&sp);
            subWritten = true;
        }
        pkt->stream_index = 0;
        av_packet_rescale_ts(pkt, in->streams[0]->time_base, v->time_base);
        // The call takes over the packet's data and leaves pkt blank, so the next av_read_frame
        // can fill it again. It also orders the packets by dts, so the subtitle may be handed in
        // ahead of its time.
        ASSERT_GE(av_interleaved_write_frame(mux, pkt), 0);
    }
    av_packet_free(&pkt);
    // Flushes the packets still queued for interleaving, so it has to come before the file is
    // closed and opened for the test.
    av_write_trailer(mux);
    avio_closep(&mux->pb);
    avformat_free_context(mux);
    avformat_close_input(&in);

    Session s = openSubs(out);
    ASSERT_EQ(ffcore_select_subtitle(s.get(), 0), 0);
    ASSERT_EQ(ffcore_seek(s.get(), 0), 0);
    std::vector<Cue> cues = readCues(s.get(), 1);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_STREQ(cues[0].cue.text, "compressed line");
    EXPECT_NEAR(cues[0].cue.start, 0.3, 1e-6);
    EXPECT_NEAR(cues[0].cue.end, 0.7, 1e-6);
}
