/*
 * Exercises the ffcore C interface around opening: calls on a null or not yet opened session,
 * fixtures of several kinds, chapters, failed opens and reuse, disc images, the start position and
 * header values. A test makes a session, opens something with it and then queries it; several open
 * the same session again to see that the earlier result is replaced. Fixtures come from mediaPath,
 * broken or renamed files are written into a TempDir, and HTTP failures come from a RangeServer.
 */
#include "FFRangeServer.h"
#include "FFTempDir.h"
#include "FFTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

using namespace fftest;

TEST(FFSession, NullSessionAnswersFixedValues)
{
    // The literal word "null" tells a missing session from a fresh one, whose error text is empty.
    EXPECT_STREQ(ffcore_last_error(nullptr), "null");
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int status = -1;
    EXPECT_EQ(ffcore_last_failure(nullptr, &status), FF_FAILURE_NONE);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ffcore_open(nullptr, "x", nullptr), AVERROR(EINVAL));
    EXPECT_EQ(ffcore_duration(nullptr), -1);
    EXPECT_EQ(ffcore_has_video(nullptr), 0);
    EXPECT_EQ(ffcore_video_fps(nullptr), 0);
    EXPECT_EQ(ffcore_chapter_count(nullptr), 0);
    // Every out pointer is null and the title size is 0, so the -1 has to come without writing
    // through any of them.
    EXPECT_EQ(ffcore_chapter_info(nullptr, 0, nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(ffcore_video_index_entry_count(nullptr), -1);
    EXPECT_TRUE(std::isnan(ffcore_demuxed_until(nullptr)));
    EXPECT_EQ(ffcore_seek(nullptr, 1), AVERROR(EINVAL));
    EXPECT_EQ(ffcore_seek_accurate(nullptr, 1), AVERROR(EINVAL));
    EXPECT_EQ(ffcore_seek_preroll(nullptr, 1, 2), AVERROR(EINVAL));
    EXPECT_TRUE(std::isnan(ffcore_get_position(nullptr)));
    // Starting from 0 makes the -1 below an answer of the call and not a leftover; the later reads
    // reset it for the same reason.
    status = 0;
    EXPECT_EQ(ffcore_read_video_frame(nullptr, nullptr, &status, nullptr), nullptr);
    EXPECT_EQ(status, -1);
    float out[4];
    status = 0;
    EXPECT_EQ(ffcore_read_audio(nullptr, out, 1, nullptr, &status), 0);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(ffcore_audio_track_info(nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr, 0), -1);
    EXPECT_EQ(ffcore_select_audio_track(nullptr, 0), AVERROR(EINVAL));
    EXPECT_EQ(ffcore_select_subtitle(nullptr, 0), AVERROR(EINVAL));
    FFSubtitleCue cue;
    status = 0;
    EXPECT_EQ(ffcore_read_subtitle(nullptr, &cue, &status), nullptr);
    EXPECT_EQ(status, -1);
    // AVERROR negates the errno value, so on Linux, where EAGAIN is 11, this passes -11.
    EXPECT_EQ(ffcore_is_eagain(AVERROR(EAGAIN)), 1);
    EXPECT_EQ(ffcore_is_eagain(-35), 0); // the macOS number means nothing here
    // These calls return nothing: what is tested is that a null session does not crash them.
    ffcore_destroy(nullptr);
    ffcore_abort(nullptr);
    ffcore_set_cookie(nullptr, "a=b");
}

TEST(FFSession, FreshAndClosedSessionsAnswerLikeNull)
{
    Session s = makeSession();
    ASSERT_TRUE(s);
    EXPECT_STREQ(ffcore_last_error(s.get()), "");
    EXPECT_EQ(ffcore_last_failure(s.get(), nullptr), FF_FAILURE_NONE);
    EXPECT_EQ(ffcore_duration(s.get()), -1);
    EXPECT_EQ(ffcore_audio_track_count(s.get()), 0);
    EXPECT_EQ(ffcore_subtitle_count(s.get()), 0);
    EXPECT_EQ(ffcore_open(s.get(), nullptr, nullptr), AVERROR(EINVAL));
    // Seeking before any open gives EAGAIN, not the EINVAL of a null session, so a caller can tell
    // "not ready" from a wrong call.
    const int r = ffcore_seek(s.get(), 2);
    EXPECT_EQ(r, AVERROR(EAGAIN));
    EXPECT_EQ(ffcore_is_eagain(r), 1);
}

// One fixture and the answers expected after opening it. The duration is in seconds, and a row
// without video also expects 0 fps.
struct OpenCase {
    const char *file;
    int hasVideo;
    double duration;
    double fps;
    int audioTracks;
    int subtitles;
};

class FFOpenKinds : public ::testing::TestWithParam<OpenCase> {};

TEST_P(FFOpenKinds, OpensWithItsStreamsAndDuration)
{
    const OpenCase &c = GetParam();
    // Both values of threaded must give the same answers. The options are value-initialised, so
    // those not set here are zero.
    for (int threaded = 0; threaded <= 1; ++threaded) {
        Session s = makeSession();
        FFOpenOptions o{};
        o.threaded = threaded;
        ASSERT_EQ(ffcore_open(s.get(), mediaPath(c.file).c_str(), &o), 0) << c.file << ": " << ffcore_last_error(s.get());
        EXPECT_EQ(ffcore_has_video(s.get()), c.hasVideo) << c.file;
        // The tolerance of 0.15 s is wider than one frame at either rate in the table: 0.04 s at
        // 25 fps and 0.1 s at 10 fps.
        EXPECT_NEAR(ffcore_duration(s.get()), c.duration, 0.15) << c.file;
        EXPECT_NEAR(ffcore_video_fps(s.get()), c.fps, 0.01) << c.file;
        EXPECT_EQ(ffcore_audio_track_count(s.get()), c.audioTracks) << c.file;
        EXPECT_EQ(ffcore_subtitle_count(s.get()), c.subtitles) << c.file;
    }
}

// Each row becomes a test of its own. The numbers describe the fixtures as they are, so a fixture
// made anew with other streams or another length needs its row changed too.
INSTANTIATE_TEST_SUITE_P(Media, FFOpenKinds,
                         ::testing::Values(OpenCase{"h264_aac.mp4", 1, 4.0, 25, 1, 0},
                                           OpenCase{"video_only.mp4", 1, 1.0, 10, 0, 0},
                                           OpenCase{"cover_audio.flac", 0, 1.0, 0, 1, 0},
                                           OpenCase{"hevc10_hdr10.mkv", 1, 1.0, 10, 0, 0},
                                           OpenCase{"subs.mkv", 1, 4.0, 25, 0, 4},
                                           OpenCase{"cbr.ts", 1, 10.0, 25, 0, 0},
                                           OpenCase{"audio_51.m4a", 0, 0.5, 0, 1, 0},
                                           OpenCase{"hls/master.m3u8", 1, 3.0, 25, 2, 0}));

TEST(FFOpen, VideoOnlyFileHasNoAudioStream)
{
    Session s = makeSession();
    ASSERT_EQ(ffcore_open(s.get(), mediaPath("video_only.mp4").c_str(), nullptr), 0);
    EXPECT_EQ(ffcore_audio_sample_rate(s.get()), 0);
    EXPECT_EQ(ffcore_audio_channels(s.get()), 0);
    float out[16];
    int status = 0;
    // An open file without audio answers like a null session, with status -1. That is final,
    // unlike the 2 with which the frame and subtitle reads say "nothing yet".
    EXPECT_EQ(ffcore_read_audio(s.get(), out, 4, nullptr, &status), 0);
    EXPECT_EQ(status, -1);
}

TEST(FFOpen, ContainerChaptersWithTitles)
{
    Session s = makeSession();
    ASSERT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), nullptr), 0);
    ASSERT_EQ(ffcore_chapter_count(s.get()), 2);
    double start = -1, end = -1;
    char title[64];
    ASSERT_EQ(ffcore_chapter_info(s.get(), 0, &start, &end, title, sizeof title), 0);
    EXPECT_NEAR(start, 0, 1e-6);
    EXPECT_NEAR(end, 2, 1e-3);
    EXPECT_STREQ(title, "Opening");
    // A null end pointer is allowed when the end is not wanted. start still holds 0 from the first
    // call, so the 2 below must be new.
    ASSERT_EQ(ffcore_chapter_info(s.get(), 1, &start, nullptr, title, sizeof title), 0);
    EXPECT_NEAR(start, 2, 1e-3);
    // title held "Opening" until now: a chapter without a title has to overwrite the buffer, not
    // leave the old text in it.
    EXPECT_STREQ(title, "");
    // Valid indexes run from 0 to count - 1, so with two chapters 2 is the first to be refused.
    EXPECT_EQ(ffcore_chapter_info(s.get(), 2, &start, &end, title, sizeof title), -1);
    EXPECT_GT(ffcore_video_index_entry_count(s.get()), 0);
}

// A failed open leaves its text for the log and its kind for the caller's words, both kept after
// the close; the next open clears them.
TEST(FFOpen, BadInputEndsInItsErrorTextAndKindAndKeepsThemAfterClose)
{
    const TempDir tmp; // private: other runs of these tests may share the machine
    const std::string dir = tmp.path();
    const std::string whole = readFile(mediaPath("h264_aac.mp4"));
    const std::string garbage = dir + "/ffcore_garbage.mp4";
    std::ofstream(garbage, std::ios::binary) << std::string(4096, '\x5a');
    const std::string truncated = dir + "/ffcore_truncated.mp4";
    // The first 300 bytes of a real MP4: it starts like one and then breaks off.
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, 300);
    // The container is readable here, so the failure has to come from the check for an audio or
    // video stream.
    const std::string subsOnly = dir + "/ffcore_subs_only.srt";
    std::ofstream(subsOnly) << "1\n00:00:01,000 --> 00:00:02,000\nhi\n";

    RangeServer server;
    // Only this path is registered. /absent.mp4 in the table has no resource behind it and so is
    // expected to give 404.
    server.addResource("/refused.mp4", 4096, RangeServer::Faults{.forbidden = true});

    // An empty errorPrefix matches any text, which leaves only the non-empty check and the kind
    // for that row. httpStatus stays 0 where the failure is not an HTTP answer.
    struct Case {
        std::string path;
        const char *errorPrefix;
        int kind;
        int httpStatus = 0;
    } cases[] = {
        {dir + "/ffcore_missing.mp4", "avformat_open_input: ", FF_FAILURE_OTHER},
        {garbage, "avformat_open_input: ", FF_FAILURE_UNREADABLE},
        {truncated, "", FF_FAILURE_UNREADABLE},
        {subsOnly, "no audio/video stream", FF_FAILURE_UNREADABLE},
        {mediaPath("cut_index.mp4"), "", FF_FAILURE_UNREADABLE},
        {mediaPath("tone_silences.txt"), "", FF_FAILURE_UNREADABLE},
        {server.url("/refused.mp4"), "avformat_open_input: ", FF_FAILURE_HTTP_STATUS, 403},
        {server.url("/absent.mp4"), "avformat_open_input: ", FF_FAILURE_HTTP_STATUS, 404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        Session s = makeSession();
        const int r = ffcore_open(s.get(), c.path.c_str(), nullptr);
        EXPECT_LT(r, 0);
        EXPECT_NE(std::string(ffcore_last_error(s.get())), "");
        // rfind with position 0 can match only at the start, so this is a "starts with" test that
        // prints the whole text when it fails.
        EXPECT_EQ(std::string(ffcore_last_error(s.get())).rfind(c.errorPrefix, 0), 0u) << ffcore_last_error(s.get());
        int status = -1;
        EXPECT_EQ(ffcore_last_failure(s.get(), &status), c.kind) << ffcore_last_error(s.get());
        EXPECT_EQ(status, c.httpStatus);
        EXPECT_EQ(ffcore_has_video(s.get()), 0);
        EXPECT_EQ(ffcore_duration(s.get()), -1);
        // The same session must still be usable after the failure, and success must wipe it: for
        // /refused.mp4 the status goes from 403 back to 0.
        ASSERT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), nullptr), 0);
        EXPECT_EQ(ffcore_last_failure(s.get(), &status), FF_FAILURE_NONE);
        EXPECT_EQ(status, 0);
    }
    Session s = makeSession();
    // The table asks only for a negative result; here the exact code is checked.
    EXPECT_EQ(ffcore_open(s.get(), subsOnly.c_str(), nullptr), AVERROR_STREAM_NOT_FOUND);
}

TEST(FFOpen, DiscImagesRunTheDiscChain)
{
    // No disc reader recognises an MP4, so an ".ISO?query" URL without options falls back to
    // the plain open, while an explicit disc image fails with the disc text. (A missing file
    // costs each disc source its five connection attempts: on a virtual clock here.)
    VirtualWaits clock;
    const TempDir tmp; // private: other runs of these tests may share the machine
    const std::string dir = tmp.path();
    const std::string iso = dir + "/ffcore_movie.ISO";
    std::ofstream(iso, std::ios::binary) << readFile(mediaPath("h264_aac.mp4"));
    {
        Session s = makeSession();
        // To the file protocol "?token=1" is part of the file name, and no such file exists. The
        // plain path then opens in the same session.
        EXPECT_EQ(ffcore_open(s.get(), ("file:" + iso + "?token=1").c_str(), nullptr), AVERROR(ENOENT));
        EXPECT_EQ(ffcore_open(s.get(), iso.c_str(), nullptr), 0);
        EXPECT_EQ(ffcore_has_video(s.get()), 1);
    }
    {
        Session s = makeSession();
        FFOpenOptions o{};
        // Forces the disc chain although the name ends in ".mp4".
        o.is_iso = 1;
        // The Blu-ray step's code: libbluray finds no UDF volume.
        EXPECT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &o), AVERROR(EIO));
        EXPECT_STREQ(ffcore_last_error(s.get()), "光盘镜像打开失败（网络/直链问题），请重试");
        EXPECT_EQ(ffcore_last_failure(s.get(), nullptr), FF_FAILURE_DISC_IMAGE);
        EXPECT_EQ(ffcore_has_video(s.get()), 0);
    }
    {
        Session s = makeSession();
        FFOpenOptions o{};
        o.is_iso = 0;
        // Preferring SACD must not block the fallback: the content is still an MP4, and it opens.
        o.prefer_sacd = 1;
        EXPECT_EQ(ffcore_open(s.get(), iso.c_str(), &o), 0) << ffcore_last_error(s.get());
    }
}

TEST(FFOpen, StartPositionSeeksOnlyAboveHalfASecond)
{
    // 0.5 is the limit itself and must not seek, so its first frame is at 0; 2.2 must seek.
    for (double startAt : {0.5, 2.2}) {
        Session s = makeSession();
        FFOpenOptions o{};
        o.start_at = startAt;
        ASSERT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &o), 0);
        double t = -1;
        int status = -1;
        Pixbuf frame = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0);
        // At 25 fps frames are 0.04 s apart and 2.2 s is frame 55, so a tolerance of 0.041 accepts
        // that frame or a direct neighbour.
        if (startAt > 0.5)
            EXPECT_NEAR(t, 2.2, 0.041);
        else
            EXPECT_EQ(t, 0);
    }
}

TEST(FFOpen, HeaderValuesWithLineBreaksAreRefused)
{
    Session s = makeSession();
    // One value breaks the line with CR LF, the other with LF alone. Either would end the header
    // line and turn the rest into a header of its own.
    const char *bad[] = {"a=b\r\nX-Injected: 1", "evil\nHost: x"};
    for (const char *value : bad) {
        FFOpenOptions o{};
        o.cookie = value;
        EXPECT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &o), AVERROR(EINVAL));
        EXPECT_STREQ(ffcore_last_error(s.get()), "header value holds CR or LF");
        EXPECT_EQ(ffcore_last_failure(s.get(), nullptr), FF_FAILURE_OTHER);
        // Each field is tried in fresh options, so that the refusal cannot come from a value left
        // in another field.
        FFOpenOptions r{};
        r.referer = value;
        EXPECT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &r), AVERROR(EINVAL));
        FFOpenOptions u{};
        u.user_agent = value;
        EXPECT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &u), AVERROR(EINVAL));
    }
}
