#include "FFTempDir.h"
#include "FFTestSupport.h"

#include "ffcore/open/FFDecoderThreads.h"
#include "ffcore/reader/FFReaderFaults.h"
#include "ffcore/session/FFSessionPrivate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

using namespace fftest;
using Clock = std::chrono::steady_clock;

namespace {

struct Refresher {
    std::vector<std::string> answers; // consumed in order; "" declines
    std::vector<std::string> reasons;
    std::mutex lock;
    std::condition_variable released, asked;
    bool held = false; // answers wait for release() (at most 5 s)
    size_t next = 0;

    // Until the reader has asked `count` times (false if it has not within 10 s).
    bool waitForRequests(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return asked.wait_for(guard, std::chrono::seconds(10), [&] { return reasons.size() >= count; });
    }

    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        held = false;
        released.notify_all();
    }

    static const char *callback(void *user, const char *reason)
    {
        auto *self = static_cast<Refresher *>(user);
        std::unique_lock<std::mutex> guard(self->lock);
        self->reasons.emplace_back(reason);
        self->asked.notify_all();
        self->released.wait_for(guard, std::chrono::seconds(5), [self] { return !self->held; });
        if (self->next >= self->answers.size())
            return nullptr;
        return self->answers[self->next++].c_str();
    }
};

// Opens the address with the reader thread and a one-second network timeout, the
// refresher answering the reader's requests for a fresh address.
int openRefreshed(FFSession *s, const std::string &url, Refresher &refresher)
{
    ffcore_set_url_refresh_callback(s, Refresher::callback, &refresher);
    FFOpenOptions o{};
    o.threaded = 1;
    o.rw_timeout = 1000000;
    return ffcore_open(s, url.c_str(), &o);
}

// Plays video to the end; returns the last frame time and the final status.
double playToEnd(FFSession *s, int *status)
{
    double t = 0, last = -1;
    for (int i = 0; i < 1000; ++i) {
        Pixbuf f = nextFrame(s, &t, status);
        if (*status != 0)
            break;
        last = t;
    }
    return last;
}

// What the first `bytes` of a local file hold: its video packets that lie wholly inside them,
// and the latest packet time (of any stream) the reader can queue from them.
struct HeldPackets {
    int video = 0;
    double lastTime = NAN;
};

HeldPackets packetsWithin(const std::string &path, int64_t bytes)
{
    HeldPackets held;
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0)
        return held;
    avformat_find_stream_info(fmt, nullptr);
    const int video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket *pkt = av_packet_alloc();
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->pos >= 0 && pkt->pos + pkt->size <= bytes) {
            held.video += pkt->stream_index == video ? 1 : 0;
            const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
            const double t = static_cast<double>(ts) * av_q2d(fmt->streams[pkt->stream_index]->time_base);
            if (ts != AV_NOPTS_VALUE && !(t <= held.lastTime))
                held.lastTime = t;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    return held;
}

} // namespace

TEST(FFHttp, OpensOverHttpWithTheCallersHeaders)
{
    LoopbackServer server;
    server.setRoute("/v.mp4", {readFile(mediaPath("h264_aac.mp4"))});
    Session s = makeSession();
    FFOpenOptions o{};
    o.threaded = 1;
    o.user_agent = "QuorvelTest/1";
    o.cookie = "sid=abc";
    o.referer = "https://example.invalid/page";
    o.rw_timeout = 2000000;
    ASSERT_EQ(ffcore_open(s.get(), server.url("/v.mp4").c_str(), &o), 0) << ffcore_last_error(s.get());
    EXPECT_NEAR(ffcore_duration(s.get()), 4.0, 0.1);
    int status;
    EXPECT_NEAR(playToEnd(s.get(), &status), 3.96, 0.001);
    EXPECT_EQ(status, 1);
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].headers.at("user-agent"), "QuorvelTest/1");
    EXPECT_EQ(requests[0].headers.at("cookie"), "sid=abc");
    EXPECT_EQ(requests[0].headers.at("referer"), "https://example.invalid/page");
}

TEST(FFHttp, HlsPlaylistWithTwoVariants)
{
    LoopbackServer server;
    for (const char *name : {"master.m3u8", "v0.m3u8", "v1.m3u8", "v0_000.ts", "v0_001.ts", "v0_002.ts", "v1_000.ts",
                             "v1_001.ts", "v1_002.ts"})
        server.setRoute(std::string("/hls/") + name, {readFile(mediaPath(std::string("hls/") + name))});
    Session s = makeSession();
    FFOpenOptions o{};
    o.threaded = 1;
    ASSERT_EQ(ffcore_open(s.get(), (server.url("/hls/master.m3u8") + "?sign=x").c_str(), &o), 0)
        << ffcore_last_error(s.get());
    EXPECT_EQ(ffcore_audio_track_count(s.get()), 2);
    int status;
    EXPECT_NEAR(playToEnd(s.get(), &status), 2.96, 0.05);
    EXPECT_EQ(status, 1);
}

TEST(FFHttp, HlsSeeksToItsVeryStart)
{
    // The first video packet lies a little after the container's start: HLS refuses a target
    // before it, and the seek must land on the first frame instead of failing.
    for (const int threaded : {0, 1}) {
        Session s = makeSession();
        FFOpenOptions o{};
        o.threaded = threaded;
        ASSERT_EQ(ffcore_open(s.get(), mediaPath("hls/v0.m3u8").c_str(), &o), 0) << ffcore_last_error(s.get());
        for (const double t : {1.5, 0.0}) {
            ASSERT_EQ(ffcore_seek(s.get(), t), 0) << ffcore_last_error(s.get());
            double time = -1;
            int status = -1;
            ASSERT_TRUE(nextFrame(s.get(), &time, &status)) << threaded << " " << t;
            EXPECT_NEAR(time, t, 0.05);
        }
    }
}

TEST(FFHttp, DeadForbiddenAndStalledServersFailWithoutHanging)
{
    LoopbackServer server;
    server.setRoute("/403.mp4", {"", LoopbackServer::Mode::Forbidden});
    server.setRoute("/stall.mp4", {"", LoopbackServer::Mode::Stall});
    {
        Session s = makeSession();
        FFOpenOptions o{};
        o.rw_timeout = 500000;
        EXPECT_EQ(ffcore_open(s.get(), server.url("/403.mp4").c_str(), &o), AVERROR_HTTP_FORBIDDEN);
        EXPECT_EQ(std::string(ffcore_last_error(s.get())).rfind("avformat_open_input: ", 0), 0u);
    }
    {
        Session s = makeSession();
        FFOpenOptions o{};
        o.rw_timeout = 300000;
        EXPECT_LT(ffcore_open(s.get(), server.url("/stall.mp4").c_str(), &o), 0);
        // The server holds the request until it gives up: the open's own time-out ended it.
        EXPECT_FALSE(server.gaveUp()) << "the open waited for the server to give up";
    }
    {
        // Abort from another thread breaks a blocking open at once: it comes once the
        // server holds the open's request unanswered. Without a read time-out, nothing but
        // the abort or the server's give-up ends the open.
        const auto stallRequests = [&server] {
            size_t n = 0;
            for (const auto &r : server.requests())
                n += r.path == "/stall.mp4" ? 1 : 0;
            return n;
        };
        const size_t before = stallRequests();
        Session s = makeSession();
        std::thread aborter([&] {
            // Give up only so that a request that never comes fails the case below.
            const auto giveUp = Clock::now() + LoopbackServer::kStallGiveUp;
            while (stallRequests() == before && Clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ffcore_abort(s.get());
        });
        EXPECT_EQ(ffcore_open(s.get(), server.url("/stall.mp4").c_str(), nullptr), AVERROR_EXIT);
        EXPECT_FALSE(server.gaveUp()) << "the open ended only when the server gave up";
        aborter.join();
        EXPECT_GT(stallRequests(), before);
        ffcore_clear_abort(s.get());
    }
}

TEST(FFReader, PrematureEndIsRefreshedAndPlaybackContinues)
{
    // The expired address ends at 40 % of the file although the header promises 20 s.
    const std::string body = readFile(mediaPath("long.mp4"));
    LoopbackServer server;
    server.setRoute("/expired.mp4", {body, LoopbackServer::Mode::Truncated, body.size() * 4 / 10});
    server.setRoute("/fresh.mp4", {body});
    Refresher refresher;
    refresher.answers = {server.url("/fresh.mp4")};
    // The reader may reach the early end before the cookie below is set: its request for a
    // fresh address waits until then.
    refresher.held = true;
    Session s = makeSession();
    ffcore_set_url_refresh_callback(s.get(), Refresher::callback, &refresher);
    FFOpenOptions o{};
    o.threaded = 1;
    o.cookie = "sid=old";
    o.rw_timeout = 2000000;
    ASSERT_EQ(ffcore_open(s.get(), server.url("/expired.mp4").c_str(), &o), 0) << ffcore_last_error(s.get());
    ffcore_set_cookie(s.get(), "sid=new");
    refresher.release();
    std::vector<double> times;
    int status = 0;
    double t;
    for (int i = 0; i < 200; ++i) {
        Pixbuf f = nextFrame(s.get(), &t, &status);
        if (status != 0)
            break;
        times.push_back(t);
    }
    EXPECT_EQ(status, 1) << ffcore_last_error(s.get());
    // No frame twice and playback to the real end. The packet cut off by the expired
    // address was queued truncated, so at most that keyframe's group (1 s) is lost.
    ASSERT_GE(times.size(), 190u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]);
    EXPECT_NEAR(times.back(), 19.9, 0.001);
    ASSERT_EQ(refresher.reasons.size(), 1u);
    EXPECT_EQ(refresher.reasons[0], "premature_eof");
    // The reopen sent the cookie set while the reader ran.
    bool sawFresh = false;
    for (const auto &r : server.requests()) {
        if (r.path == "/fresh.mp4") {
            sawFresh = true;
            EXPECT_EQ(r.headers.at("cookie"), "sid=new");
        }
    }
    EXPECT_TRUE(sawFresh);
}

TEST(FFReader, RefreshAttemptsRunOut)
{
    const std::string body = readFile(mediaPath("long.mp4"));
    LoopbackServer server;
    server.setRoute("/expired.mp4", {body, LoopbackServer::Mode::Truncated, body.size() * 4 / 10});
    server.setRoute("/gone.mp4", {"", LoopbackServer::Mode::Forbidden});
    struct Case {
        std::vector<std::string> answers;
        std::vector<std::string> reasons;
        int status;
    } cases[] = {
        // Three declines: the premature end becomes a true end.
        {{"", "", ""}, {"premature_eof", "premature_eof", "premature_eof"}, 1},
        // A reopen that fails leaves no input; the next read fails and asks once more.
        {{"", server.url("/gone.mp4"), ""}, {"premature_eof", "premature_eof", "read_error"}, -1},
    };
    for (const Case &c : cases) {
        Refresher refresher;
        refresher.answers = c.answers;
        Session s = makeSession();
        ASSERT_EQ(openRefreshed(s.get(), server.url("/expired.mp4"), refresher), 0);
        ffcore_set_cookie(s.get(), ""); // an empty cookie sends no Cookie header
        int status;
        const double last = playToEnd(s.get(), &status);
        EXPECT_EQ(status, c.status) << ffcore_last_error(s.get());
        if (c.status < 0) {
            EXPECT_EQ(std::string(ffcore_last_error(s.get())).rfind("v read(reader): ", 0), 0u);
        }
        EXPECT_LT(last, 10.0);
        EXPECT_EQ(refresher.reasons, c.reasons);
    }
    for (const auto &r : server.requests()) {
        if (r.path == "/gone.mp4") {
            EXPECT_EQ(r.headers.count("cookie"), 0u);
        }
    }
}

// A file whose data stops at a third of its promised 60 s: a fresh address of the same file
// ends at the same place, so after three refreshes the reads end, wherever playback started,
// and the session says its input was cut short. Seeking back within the data plays again.
// (The reader reads such a small file to its end at once, so when it says so is not fixed.)
TEST(FFReader, ACutFileEndsAfterThreeRefreshesWhereverPlaybackStarts)
{
    struct Case {
        const char *file;
        double seekTo; // < 0: play from the start
    } cases[] = {{"cut_third.mkv", -1}, {"cut_third.mkv", 30}, {"cut_third.mkv", 48},
                 {"cut_third.mp4", -1}, {"cut_third.mp4", 30}, {"cut_third.mp4", 48}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(c.seekTo));
        const std::string path = mediaPath(c.file);
        Refresher refresher;
        refresher.answers.assign(20, path);
        Session s = makeSession();
        ffcore_set_url_refresh_callback(s.get(), Refresher::callback, &refresher);
        FFOpenOptions o{};
        o.threaded = 1;
        ASSERT_EQ(ffcore_open(s.get(), path.c_str(), &o), 0) << ffcore_last_error(s.get());
        ASSERT_GT(ffcore_duration(s.get()), 59);
        if (c.seekTo >= 0) {
            ASSERT_EQ(ffcore_seek(s.get(), c.seekTo), 0) << ffcore_last_error(s.get());
        }
        int status = 0;
        const double last = playToEnd(s.get(), &status);
        EXPECT_EQ(status, 1) << ffcore_last_error(s.get());
        EXPECT_EQ(refresher.reasons, std::vector<std::string>(3, "premature_eof"));
        EXPECT_EQ(ffcore_input_ended_early(s.get()), 1);
        if (c.seekTo < 0) {
            EXPECT_GT(last, 15.0) << "every picture of the data is played";
            EXPECT_LT(last, 21.0);
        } else {
            EXPECT_LT(last, 0) << "nothing lies at the target";
        }

        ASSERT_EQ(ffcore_seek(s.get(), 5), 0);
        double t = -1;
        Pixbuf f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
        EXPECT_NEAR(t, 5, 0.11);
    }
}

// A seek made while the reader waits for a fresh address, having read a cut file to the end of
// its data, stands: the rebuild it overtook neither resumes at the old end nor reads the seek's
// packets as its own progress, so the play goes on from the target and the reads still end
// after three requests in all.
TEST(FFReader, ASeekDuringARefreshIsNotUndoneByTheRebuild)
{
    struct Case {
        const char *file;
        double seekTo;
    } cases[] = {{"cut_third.mp4", 5}, {"cut_third.mkv", 5}, {"cut_third.mp4", 30}, {"cut_third.mkv", 48}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " to " + std::to_string(c.seekTo));
        const std::string path = mediaPath(c.file);
        Refresher refresher;
        refresher.answers.assign(20, path);
        refresher.held = true;
        Session s = makeSession();
        ffcore_set_url_refresh_callback(s.get(), Refresher::callback, &refresher);
        FFOpenOptions o{};
        o.threaded = 1;
        ASSERT_EQ(ffcore_open(s.get(), path.c_str(), &o), 0) << ffcore_last_error(s.get());
        // The reader reads such a small file to the end of its data at once, unconsumed.
        ASSERT_TRUE(refresher.waitForRequests(1)) << "the reader never reached the end of the data";
        ASSERT_EQ(ffcore_seek(s.get(), c.seekTo), 0) << ffcore_last_error(s.get());
        refresher.release();

        std::vector<double> times;
        int status = 0;
        double t;
        for (int i = 0; i < 1000; ++i) {
            Pixbuf f = nextFrame(s.get(), &t, &status);
            if (status != 0)
                break;
            times.push_back(t);
        }
        EXPECT_EQ(status, 1) << ffcore_last_error(s.get());
        EXPECT_EQ(refresher.reasons, std::vector<std::string>(3, "premature_eof"));
        EXPECT_EQ(ffcore_input_ended_early(s.get()), 1);
        if (c.seekTo < 15) {
            ASSERT_FALSE(times.empty());
            EXPECT_NEAR(times.front(), c.seekTo, 0.11);
            for (size_t i = 1; i < times.size(); ++i)
                EXPECT_NEAR(times[i] - times[i - 1], 0.1, 0.001) << "every picture from the target on, once";
            EXPECT_GT(times.back(), 15.0);
        } else {
            EXPECT_TRUE(times.empty()) << "nothing lies at the target, the old end's pictures neither";
        }
    }
}

// Only a rebuilt input that goes on past where the old one stopped gives the attempts back: a
// stream cut at 20 %, refreshed to one cut at 40 % (progress) twice more to that same cut (none)
// and then to the whole file, is asked four times and plays to its end. So is a disc image
// whose byte source is rebuilt, cut in its title the same way.
TEST(FFReader, ARefreshThatGoesFurtherGivesTheAttemptsBack)
{
    struct Case {
        const char *name;
        std::string body;
        bool disc;
        size_t first, second; // where the first address and the next three stop
        double lastPicture;   // NaN: the last picture has no time
    };
    const std::string movie = readFile(mediaPath("long.mp4"));
    // The DVD's title lies from about 95 KiB to 300 KiB of its image.
    const Case cases[] = {
        {"long.mp4", movie, false, movie.size() / 5, movie.size() * 2 / 5, 19.9},
        {"dvd.iso", readFile(discPath("dvd.iso")), true, 215000, 250000, NAN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VirtualWaits waits; // a disc's reconnects pause between their attempts
        LoopbackServer server;
        server.setRoute("/first", {c.body, LoopbackServer::Mode::Truncated, c.first});
        server.setRoute("/further", {c.body, LoopbackServer::Mode::Truncated, c.second});
        server.setRoute("/whole", {c.body});
        Refresher refresher;
        refresher.answers = {server.url("/further"), server.url("/further"), server.url("/further"), server.url("/whole")};
        Session s = makeSession();
        ffcore_set_url_refresh_callback(s.get(), Refresher::callback, &refresher);
        FFOpenOptions o{};
        o.threaded = 1;
        o.is_iso = c.disc ? 1 : 0;
        ASSERT_EQ(ffcore_open(s.get(), server.url("/first").c_str(), &o), 0) << ffcore_last_error(s.get());
        int status;
        const double last = playToEnd(s.get(), &status);
        EXPECT_EQ(status, 1) << ffcore_last_error(s.get());
        if (!std::isnan(c.lastPicture)) {
            EXPECT_NEAR(last, c.lastPicture, 0.001);
        }
        EXPECT_EQ(refresher.reasons.size(), 4u);
        EXPECT_EQ(ffcore_input_ended_early(s.get()), 0);
    }
}

// A seek asked while the reader rebuilds its input on a fresh address waits for the rebuild and
// is then made on the new input, for a file and for a disc image's byte source alike: it neither
// breaks the rebuild (which leaves no input, and the seek fails) nor runs beside it on the old
// input, whose address is the one that failed. The fresh address's answer is held until the
// seek waits with its abort pending and the rebuild's connection has been asked whether to give
// up.
TEST(FFReader, ASeekDuringAReopenWaitsForItAndIsMadeOnTheNewInput)
{
    struct Case {
        const char *name;
        std::string body;
        bool disc;
        // The first address: a file whose bytes stop here (its later reads meet an early end), or
        // an image whose answers stop here and which is refused once the open is done (a link
        // that expired: a disc's open reads all over the image first).
        size_t cut;
        double seekTo, tolerance, lastPicture;
    };
    const std::string movie = readFile(mediaPath("long.mp4"));
    // The DVD's title lies from about 95 KiB to 300 KiB of its image; its seeks land on the next
    // key frame (one a second). Its last picture has no time.
    const Case cases[] = {
        {"long.mp4", movie, false, movie.size() / 5, 15, 0.11, 19.9},
        {"dvd.iso", readFile(discPath("dvd.iso")), true, 215000, 2.5, 0.6, NAN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VirtualWaits waits; // a disc's reconnects pause between their attempts
        LoopbackServer server;
        server.setRoute("/first", {c.body, c.disc ? LoopbackServer::Mode::DropAfter : LoopbackServer::Mode::Truncated, c.cut});
        server.setRoute("/fresh", {c.body, LoopbackServer::Mode::Held});
        Refresher refresher;
        refresher.answers = {server.url("/fresh")};
        Session s = makeSession();
        ffcore_set_url_refresh_callback(s.get(), Refresher::callback, &refresher);
        FFOpenOptions o{};
        o.threaded = 1;
        o.is_iso = c.disc ? 1 : 0;
        ffcore_reader_hold(true);
        const int opened = ffcore_open(s.get(), server.url("/first").c_str(), &o);
        if (c.disc)
            server.setRoute("/first", {"", LoopbackServer::Mode::Forbidden});
        ffcore_reader_hold(false);
        ASSERT_EQ(opened, 0) << ffcore_last_error(s.get());

        // The reader meets the fault and asks for the fresh address at once.
        const auto bound = Clock::now() + std::chrono::seconds(20);
        while (server.heldRequests() == 0 && !server.gaveUp() && Clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(server.heldRequests(), 1) << "the rebuild never asked the fresh address";
        const int abortsSeen = ffcore_interrupt_aborts_seen();
        std::atomic<bool> seekDone{false};
        int seekResult = 1;
        std::thread seeker([&] {
            seekResult = ffcore_seek(s.get(), c.seekTo);
            seekDone = true;
        });
        while (!seekDone && ffcore_interrupt_aborts_seen() == abortsSeen && !server.gaveUp() && Clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(seekDone) << "the seek ran beside the rebuild";
        EXPECT_GT(ffcore_interrupt_aborts_seen(), abortsSeen);
        EXPECT_EQ(server.heldRequests(), 1) << "the seek broke the rebuild's connection";
        server.releaseHeld();
        seeker.join();
        ASSERT_EQ(seekResult, 0) << ffcore_last_error(s.get());

        double t = -1;
        int status = -1;
        Pixbuf f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
        EXPECT_NEAR(t, c.seekTo, c.tolerance);
        // And on to the end of the new input, as the end of the medium.
        const double last = playToEnd(s.get(), &status);
        EXPECT_EQ(status, 1) << ffcore_last_error(s.get());
        if (!std::isnan(c.lastPicture)) {
            EXPECT_NEAR(last, c.lastPicture, 0.001);
        }
        EXPECT_EQ(ffcore_input_ended_early(s.get()), 0);
        EXPECT_EQ(refresher.reasons.size(), 1u) << "one rebuild, which held";
    }
}

// A seek made while the reader waits for a fresh address is no progress of the input rebuilt on
// it: a file cut at a fifth of its bytes (its data ends at 1.1 s; every address of it), sought
// back while the first address is asked for, is asked three times in all and then ends as cut
// short.
TEST(FFReader, ASeekWhileAnAddressIsAskedForGivesNoAttemptsBack)
{
    const std::string body = readFile(mediaPath("long.mp4"));
    LoopbackServer server;
    server.setRoute("/cut.mp4", {body, LoopbackServer::Mode::Truncated, body.size() / 5});
    Refresher refresher;
    refresher.answers.assign(6, server.url("/cut.mp4"));
    refresher.held = true;
    Session s = makeSession();
    ASSERT_EQ(openRefreshed(s.get(), server.url("/cut.mp4"), refresher), 0);
    ASSERT_TRUE(refresher.waitForRequests(1)) << "the reader never reached the end of the data";
    ASSERT_EQ(ffcore_seek(s.get(), 0.3), 0) << ffcore_last_error(s.get());
    refresher.release();
    int status;
    const double last = playToEnd(s.get(), &status);
    EXPECT_EQ(status, 1) << ffcore_last_error(s.get());
    EXPECT_GT(last, 0.8) << "the data after the target is played";
    EXPECT_EQ(refresher.reasons, std::vector<std::string>(3, "premature_eof"));
    EXPECT_EQ(ffcore_input_ended_early(s.get()), 1);
}

TEST(FFReader, NoRefreshForAnEndNearTheDuration)
{
    // Within 10 s of the duration an end is normal; no address is asked for.
    const std::string body = readFile(mediaPath("long.mp4"));
    LoopbackServer server;
    server.setRoute("/short.mp4", {body, LoopbackServer::Mode::Truncated, body.size() * 3 / 4});
    Refresher refresher;
    Session s = makeSession();
    ffcore_set_url_refresh_callback(s.get(), Refresher::callback, &refresher);
    FFOpenOptions o{};
    o.threaded = 1;
    ASSERT_EQ(ffcore_open(s.get(), server.url("/short.mp4").c_str(), &o), 0);
    int status;
    playToEnd(s.get(), &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(refresher.reasons.empty());
}

TEST(FFReader, CookieChangesRaceFreeWithReopens)
{
    const std::string body = readFile(mediaPath("long.mp4"));
    LoopbackServer server;
    server.setRoute("/expired.mp4", {body, LoopbackServer::Mode::Truncated, body.size() / 4});
    server.setRoute("/fresh.mp4", {body, LoopbackServer::Mode::Truncated, body.size() / 4});
    Refresher refresher;
    refresher.answers = {server.url("/fresh.mp4"), server.url("/fresh.mp4"), server.url("/fresh.mp4")};
    Session s = makeSession();
    ASSERT_EQ(openRefreshed(s.get(), server.url("/expired.mp4"), refresher), 0);
    std::atomic<bool> done{false};
    std::thread cookies([&] {
        for (int i = 0; !done; ++i)
            ffcore_set_cookie(s.get(), i % 2 ? ("sid=" + std::string(200, 'a' + i % 26)).c_str() : "");
    });
    int status;
    playToEnd(s.get(), &status);
    done = true;
    cookies.join();
    EXPECT_EQ(status, 1);
    // Three reopens that succeed but end where the first address ended: the attempts run out.
    EXPECT_EQ(refresher.reasons.size(), 3u);
    // A value with a line break never replaces the cookie.
    ffcore_set_cookie(s.get(), "sid=1\r\nX-Evil: 1");
}

TEST(FFReader, PacketAllocationFailureReachesTheConsumers)
{
    Session s = makeSession();
    FFOpenOptions o{};
    o.threaded = 1;
    ffcore_reader_fail_packet_alloc_after(20);
    ASSERT_EQ(ffcore_open(s.get(), mediaPath("h264_aac.mp4").c_str(), &o), 0);
    double t;
    int status = 0;
    for (int i = 0; i < 100 && status == 0; ++i)
        Pixbuf f = nextFrame(s.get(), &t, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(std::string(ffcore_last_error(s.get())).rfind("v read(reader): ", 0), 0u) << ffcore_last_error(s.get());
    float buf[4096 * 2];
    int astatus = 0;
    for (int i = 0; i < 100 && astatus == 0; ++i)
        ffcore_read_audio(s.get(), buf, 4096, &t, &astatus);
    EXPECT_EQ(astatus, -1);
    // Once memory is back, a seek clears the error and the reader goes on.
    ffcore_reader_fail_packet_alloc_after(-1);
    ASSERT_EQ(ffcore_seek(s.get(), 1.0), 0);
    Pixbuf f = nextFrame(s.get(), &t, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(t, 1.0, 0.001);
}

// Opens `body` (h264_aac.mp4) from `server`'s "/v.mp4", which sends its first 40 % and then
// holds the connection, sending nothing, until it gives up; returns once the reader is blocked
// in its read, having queued all the server sent.
static void openBlockedInARead(FFSession *s, LoopbackServer &server, const std::string &body)
{
    const size_t sent = body.size() * 4 / 10;
    const HeldPackets held = packetsWithin(mediaPath("h264_aac.mp4"), static_cast<int64_t>(sent));
    server.setRoute("/v.mp4", {body, LoopbackServer::Mode::StallAfter, sent});
    FFOpenOptions o{};
    o.threaded = 1;
    o.rw_timeout = std::chrono::microseconds(LoopbackServer::kStallGiveUp * 2).count();
    ASSERT_EQ(ffcore_open(s, server.url("/v.mp4").c_str(), &o), 0) << ffcore_last_error(s);
    while (!server.gaveUp() && !(server.holding() > 0 && ffcore_demuxed_until(s) >= held.lastTime))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(server.gaveUp()) << "the reader never queued what the server sent";
}

TEST(FFReader, SeekWhileTheReaderIsBlockedReturnsPromptly)
{
    // The file's first 40 % arrive, then the server holds the connection, sending nothing,
    // until it gives up; without a read time-out the reader's read waits that long.
    const std::string body = readFile(mediaPath("h264_aac.mp4"));
    LoopbackServer server;
    Session s = makeSession();
    ASSERT_NO_FATAL_FAILURE(openBlockedInARead(s.get(), server, body));
    // Neither the seek nor the close waits for the blocked read: both end while the server
    // still holds it.
    ASSERT_EQ(ffcore_seek(s.get(), 0.5), 0);
    EXPECT_FALSE(server.gaveUp()) << "the seek waited for the blocked read";
    double t;
    int status;
    Pixbuf f = nextFrame(s.get(), &t, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(t, 0.52, 0.001);
    s.reset();
    EXPECT_FALSE(server.gaveUp()) << "the close waited for the blocked read";
    server.releaseStalls();
}

// The read a seek breaks leaves nothing behind it: the reader blocked in a stalled connection,
// the seek's connection served whole, the play goes on from the target to the last picture and
// ends there, rather than taking the end of the data for one more broken read.
TEST(FFReader, AReadBrokenByASeekLeavesTheEndOfTheDataAnEnd)
{
    const std::string body = readFile(mediaPath("h264_aac.mp4"));
    LoopbackServer server;
    Session s = makeSession();
    ASSERT_NO_FATAL_FAILURE(openBlockedInARead(s.get(), server, body));
    server.setRoute("/v.mp4", {body});
    ASSERT_EQ(ffcore_seek(s.get(), 0.5), 0) << ffcore_last_error(s.get());
    server.releaseStalls();
    int status;
    const double last = playToEnd(s.get(), &status);
    EXPECT_EQ(status, 1) << ffcore_last_error(s.get());
    EXPECT_NEAR(last, 3.96, 0.001) << "up to the last picture";
    EXPECT_EQ(ffcore_input_ended_early(s.get()), 0);
}

TEST(FFReader, ASeekKeepsWhatTheReaderDemuxesAtTheNewPosition)
{
    // The reader gets time to demux at the target before the seek empties the queues; what it
    // read there (the key frame first) must survive, on a short file it reads to the end.
    for (const char *name : {"cbr.ts", "h264_aac.mp4"}) {
        SCOPED_TRACE(name);
        Session s = makeSession();
        FFOpenOptions o{};
        o.threaded = 1;
        ASSERT_EQ(ffcore_open(s.get(), mediaPath(name).c_str(), &o), 0);
        ffcore_seek_pause_after_reposition(100);
        const int r = ffcore_seek(s.get(), 1.0);
        ffcore_seek_pause_after_reposition(0);
        ASSERT_EQ(r, 0);
        double t;
        int status;
        Pixbuf f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
        EXPECT_NEAR(t, 1.0, 0.05);
    }
}

TEST(FFReader, AReadThatFoundNoPacketIsCalledBackWhenOneComesOrTheReaderFails)
{
    struct Waker {
        std::mutex lock;
        std::condition_variable called;
        FFSession *session = nullptr;
        int calls = 0;
        double firstDemuxedUntil = NAN; // how far the reader had read at the first call
        static void callback(void *user)
        {
            auto *self = static_cast<Waker *>(user);
            const double until = ffcore_demuxed_until(self->session);
            std::lock_guard<std::mutex> guard(self->lock);
            if (self->calls++ == 0)
                self->firstDemuxedUntil = until;
            self->called.notify_all();
        }
        bool waitFor(int n)
        {
            std::unique_lock<std::mutex> guard(lock);
            return called.wait_for(guard, std::chrono::seconds(5), [&] { return calls >= n; });
        }
        int count()
        {
            std::lock_guard<std::mutex> guard(lock);
            return calls;
        }
    } waker;
    struct LetGo {
        ~LetGo()
        {
            ffcore_reader_hold(false);
            ffcore_reader_fail_packet_alloc_after(-1);
        }
    } letGo;
    // The first picture's decoder, on one thread, gives the picture of each packet as it comes:
    // what a read finds queued decides alone what it answers.
    ffcore_hold_frame_threads_for_tests(true);
    Session s = makeSession();
    struct Release {
        ~Release() { ffcore_hold_frame_threads_for_tests(false); }
    } release;
    waker.session = s.get();
    ffcore_set_video_packet_callback(s.get(), Waker::callback, &waker);
    FFOpenOptions o{};
    o.threaded = 1;
    ffcore_reader_hold(true);
    ASSERT_EQ(ffcore_open(s.get(), mediaPath("long.mp4").c_str(), &o), 0);

    // Held, the reader has queued nothing since the seek, which queued the packets up to its
    // first video one itself: its picture comes at once, the next read answers "not yet", and
    // the reader calls back with the next packet (not at the end of the 20 s file, which it
    // reads to its end meanwhile), after which that picture comes.
    ASSERT_EQ(ffcore_seek(s.get(), 1.0), 0);
    double t;
    int status = 0;
    Pixbuf atSeek(ffcore_read_video_frame(s.get(), &t, &status, nullptr));
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(t, 1.0, 0.05);
    EXPECT_EQ(ffcore_read_video_frame(s.get(), &t, &status, nullptr), nullptr);
    EXPECT_EQ(status, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(waker.count(), 0);
    ffcore_reader_hold(false);
    ASSERT_TRUE(waker.waitFor(1));
    EXPECT_LT(waker.firstDemuxedUntil, 3.0);
    Pixbuf f = nextFrame(s.get(), &t, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(t, 1.1, 0.05);
    // Reads that found packets waited for none: no call is owed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int settled = waker.count();

    // A reader that fails calls back too: the consumer hears of it at once.
    ffcore_reader_hold(true);
    ASSERT_EQ(ffcore_seek(s.get(), 1.0), 0);
    atSeek = Pixbuf(ffcore_read_video_frame(s.get(), &t, &status, nullptr));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ffcore_read_video_frame(s.get(), &t, &status, nullptr), nullptr);
    EXPECT_EQ(status, 2);
    ffcore_reader_fail_packet_alloc_after(0);
    ffcore_reader_hold(false);
    ASSERT_TRUE(waker.waitFor(settled + 1));
    EXPECT_EQ(ffcore_read_video_frame(s.get(), &t, &status, nullptr), nullptr);
    EXPECT_EQ(status, -1);
}

// On a file of this machine the open and each seek queue the packets up to the first video one
// themselves: the picture there comes while the reader thread has read nothing yet. Over the
// network they leave every read to the reader, whose read may wait for the server.
TEST(FFReader, OnALocalFileThePictureAfterTheOpenOrASeekNeedsNoReader)
{
    struct LetGo {
        ~LetGo() { ffcore_reader_hold(false); }
    } letGo;
    LoopbackServer server;
    server.setRoute("/long.mp4", {readFile(mediaPath("long.mp4"))});
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local file" : "over HTTP");
        // The first picture's decoder, on one thread, gives the picture of each packet as it
        // comes.
        ffcore_hold_frame_threads_for_tests(true);
        ffcore_reader_hold(true);
        Session s = makeSession();
        struct Release {
            ~Release() { ffcore_hold_frame_threads_for_tests(false); }
        } release;
        FFOpenOptions o{};
        o.threaded = 1;
        const std::string url = local ? mediaPath("long.mp4") : server.url("/long.mp4");
        ASSERT_EQ(ffcore_open(s.get(), url.c_str(), &o), 0) << ffcore_last_error(s.get());
        double t = -1;
        int status = -1;
        const Pixbuf opened(ffcore_read_video_frame(s.get(), &t, &status, nullptr));
        EXPECT_EQ(status, local ? 0 : 2);
        ASSERT_EQ(ffcore_seek(s.get(), 1.0), 0) << ffcore_last_error(s.get());
        const Pixbuf sought(ffcore_read_video_frame(s.get(), &t, &status, nullptr));
        EXPECT_EQ(status, local ? 0 : 2);
        if (local)
            EXPECT_NEAR(t, 1.0, 0.05);
        ffcore_reader_hold(false);
    }
}

// From a seek until its picture has come the reader reads only a little ahead (what it read
// beyond would be demuxed for nothing at the next seek, on the cores the picture is decoded on);
// then it reads on to its cap. A local file of 32 MiB, about half of it the packets of its
// stream: the reader banks 8 MiB of those.
TEST(FFReader, UntilASeeksPictureComesTheReaderReadsLittleAhead)
{
    TempDir dir;
    const std::string body = longTransportStream();
    const std::string local = dir.file("long.ts");
    std::ofstream(local, std::ios::binary).write(body.data(), static_cast<std::streamsize>(body.size()));
    Session s = makeSession();
    FFOpenOptions o{};
    o.threaded = 1;
    ASSERT_EQ(ffcore_open(s.get(), local.c_str(), &o), 0) << ffcore_last_error(s.get());
    const auto queued = [&s] {
        std::lock_guard<std::mutex> lock(s->queue_lock);
        return s->queued_bytes;
    };
    const auto readsUpTo = [&](uint64_t bytes) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (queued() < bytes && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return queued() >= bytes;
    };
    ASSERT_EQ(ffcore_seek(s.get(), 2.0), 0) << ffcore_last_error(s.get());
    ASSERT_TRUE(readsUpTo(kFFPictureReadAheadBytes));
    // A reader that would go past its window has 200 ms to show it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(queued(), kFFPictureReadAheadBytes + 64 * 1024);

    double t = 0;
    int status = 0;
    const Pixbuf picture = nextFrame(s.get(), &t, &status);
    ASSERT_EQ(status, 0) << ffcore_last_error(s.get());
    EXPECT_TRUE(readsUpTo(kFFBankedQueueCapBytes));
}

// A server that stops sending after the first part of the file and keeps the connection open:
// the reader waits in its read, and the pictures already read must all come out, each read of
// a picture answering "not yet" as soon as none is queued rather than waiting for the server.
// Two decoder threads hold back at most one picture; a stream's reordering holds a few more
// until the packets after them come.
TEST(FFReader, AStalledServerGivesEveryPictureItSentAndReadsDoNotWaitForIt)
{
    struct Threads {
        ~Threads() { ffcore_set_decoder_threads_for_tests(0); }
    } restore;
    ffcore_set_decoder_threads_for_tests(2);
    const std::string path = mediaPath("long.mp4");
    const std::string body = readFile(path);
    const size_t sent = body.size() * 4 / 10;
    const HeldPackets held = packetsWithin(path, static_cast<int64_t>(sent));
    ASSERT_GE(held.video, 60);
    LoopbackServer server;
    server.setRoute("/v.mp4", {body, LoopbackServer::Mode::StallAfter, sent});
    Session s = makeSession();
    FFOpenOptions o{};
    o.threaded = 1;
    // Beyond the server's give-up: with a read time-out the reconnects after it end within
    // seconds rather than backing off for minutes.
    o.rw_timeout = std::chrono::microseconds(LoopbackServer::kStallGiveUp * 2).count();
    ASSERT_EQ(ffcore_open(s.get(), server.url("/v.mp4").c_str(), &o), 0) << ffcore_last_error(s.get());

    int pictures = 0, notYet = 0;
    double t;
    int status = 0;
    // Ends once the reader has queued everything the server sent and the reads have taken it
    // all; or, at fault, once the server gives up on the held connection.
    while (!server.gaveUp()) {
        const bool allQueued = server.holding() > 0 && ffcore_demuxed_until(s.get()) >= held.lastTime;
        Pixbuf f(ffcore_read_video_frame(s.get(), &t, &status, nullptr));
        if (status == 0) {
            ++pictures;
            continue;
        }
        ASSERT_EQ(status, 2) << ffcore_last_error(s.get());
        // Answered while the server still held the connection.
        EXPECT_FALSE(server.gaveUp());
        if (allQueued && ++notYet > 3)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(server.gaveUp());
    EXPECT_GE(pictures, held.video - 5);
    server.releaseStalls();
}
