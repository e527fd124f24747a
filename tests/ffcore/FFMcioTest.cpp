// The cached reader against a loopback server: downloading, the map beside the cache, the
// read-only overlay, and the faults of a server that changes, refuses, stalls or trickles.
#include "FFRangeServer.h"
#include "FFTempDir.h"
#include "FFTestSupport.h"

#include "ffcore/mcio/FFMcio.h"
#include "ffcore/mcio/FFMcioBlocks.h"
#include "ffcore/session/FFSessionPrivate.h"
#include "ffcore/support/FFWaitClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

using namespace fftest;

namespace {

constexpr int64_t B = 4194304;

struct McioDeleter {
    void operator()(FFMcio *m) const { mcio_close(m); }
};
using Mcio = std::unique_ptr<FFMcio, McioDeleter>;

Mcio openMcio(const std::string &url, const std::string &cache, int cap = 0, int64_t budget = 0, int readOnly = 0)
{
    return Mcio(mcio_open(url.c_str(), "QuorvelTest/1", nullptr, nullptr, cache.c_str(), cap, budget, readOnly));
}

// Reads [offset, offset + length) through the handle's stream; the bytes or a short result.
std::vector<uint8_t> readAt(FFMcio *m, int64_t offset, int64_t length, int *error = nullptr)
{
    AVIOContext *io = mcio_reader(m);
    std::vector<uint8_t> out(static_cast<size_t>(length));
    if (avio_seek(io, offset, SEEK_SET) < 0)
        return {};
    int64_t got = 0;
    while (got < length) {
        const int n = avio_read(io, out.data() + got, static_cast<int>(std::min<int64_t>(length - got, 1 << 20)));
        if (n <= 0) {
            if (error)
                *error = n;
            break;
        }
        got += n;
    }
    out.resize(static_cast<size_t>(got));
    return out;
}

std::vector<uint8_t> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int64_t bodyRequestsFrom(const RangeServer &server, int64_t from)
{
    int64_t n = 0;
    for (const auto &r : server.requests())
        n += r.from == from ? 1 : 0;
    return n;
}

} // namespace

TEST(FFMcio, DownloadsBlocksIntoTheCacheAndWritesTheMap)
{
    FastWaits fast(20);
    RangeServer server;
    server.addResource("/r.bin", B + 1);
    TempDir dir;
    const std::string cache = dir.file("r.cache");
    {
        Mcio m = openMcio(server.url("/r.bin"), cache);
        ASSERT_TRUE(m);
        EXPECT_EQ(mcio_worker_total(m.get()), 2);
        EXPECT_EQ(avio_size(mcio_reader(m.get())), B + 1);
        const std::vector<uint8_t> all = readAt(m.get(), 0, B + 1);
        ASSERT_EQ(all.size(), static_cast<size_t>(B + 1));
        EXPECT_TRUE(matchesPattern(0, all.data(), all.size()));
        // The size itself is a valid position; reading there is the end.
        EXPECT_EQ(avio_seek(mcio_reader(m.get()), B + 1, SEEK_SET), B + 1);
        uint8_t byte;
        EXPECT_EQ(avio_read(mcio_reader(m.get()), &byte, 1), AVERROR_EOF);
        EXPECT_LT(avio_seek(mcio_reader(m.get()), B + 2, SEEK_SET), 0);
    }
    // The last block is one byte, fetched from its own offset.
    EXPECT_GE(bodyRequestsFrom(server, B), 1);
    for (const auto &r : server.requests())
        EXPECT_EQ(r.headers.at("user-agent"), "QuorvelTest/1");
    const std::vector<uint8_t> map = fileBytes(cache + ".map");
    ASSERT_EQ(map.size(), 13u);
    EXPECT_EQ(std::string(map.begin(), map.begin() + 4), "MVC3");
    int64_t size = 0;
    memcpy(&size, map.data() + 4, 8);
    EXPECT_EQ(size, B + 1);
    EXPECT_EQ(map[12], 0x03);
    struct stat st {};
    ASSERT_EQ(stat(cache.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, B + 1);

    // A later handle on the same cache reads everything without fetching a byte.
    server.clearRequests();
    Mcio again = openMcio(server.url("/r.bin"), cache);
    ASSERT_TRUE(again);
    const std::vector<uint8_t> tail = readAt(again.get(), B - 10, 11);
    EXPECT_TRUE(matchesPattern(B - 10, tail.data(), tail.size()));
    EXPECT_EQ(server.requests().size(), 1u) << "a block was fetched again"; // only the size probe
}

TEST(FFMcio, AMapOfAnotherSizeResetsTheCache)
{
    FastWaits fast(20);
    RangeServer server;
    server.addResource("/r.bin", 3 * B);
    TempDir dir;
    const std::string cache = dir.file("r.cache");
    {
        std::ofstream stale(cache, std::ios::binary);
        stale << std::string(100, 'x');
        FFMcioBlocks other;
        other.reset(5 * B);
        other.set(0);
        other.set(1);
        other.set(2);
        ASSERT_TRUE(mcio_map_write_file(other, cache + ".map"));
    }
    Mcio m = openMcio(server.url("/r.bin"), cache);
    ASSERT_TRUE(m);
    int64_t cached = -1, total = -1;
    mcio_stats(m.get(), &cached, &total);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(cached, 0);
    const std::vector<uint8_t> head = readAt(m.get(), 0, 1000);
    EXPECT_TRUE(matchesPattern(0, head.data(), head.size()));
    // The stale bytes were not served: the file was cut before any download.
    EXPECT_EQ(head.size(), 1000u);
}

TEST(FFMcio, ReadOnlyOverlayReadsWithoutWriting)
{
    FastWaits fast(20);
    RangeServer server;
    server.addResource("/r.bin", 3 * B);
    TempDir dir;
    const std::string cache = dir.file("r.cache");
    {
        Mcio m = openMcio(server.url("/r.bin"), cache);
        ASSERT_TRUE(m);
        ASSERT_EQ(readAt(m.get(), 0, 10).size(), 10u); // block 0 at least
    }
    // Keep only block 0 in the map.
    FFMcioBlocks one;
    one.reset(3 * B);
    one.set(0);
    ASSERT_TRUE(mcio_map_write_file(one, cache + ".map"));
    const std::vector<uint8_t> mapBefore = fileBytes(cache + ".map");
    struct stat before {};
    stat(cache.c_str(), &before);

    server.clearRequests();
    {
        Mcio overlay = openMcio(server.url("/r.bin"), cache, 0, 0, 1);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(mcio_is_read_only(overlay.get()), 1);
        EXPECT_EQ(mcio_worker_total(overlay.get()), 0);
        const std::vector<uint8_t> a = readAt(overlay.get(), 100, 1000);
        EXPECT_TRUE(matchesPattern(100, a.data(), a.size()));
        EXPECT_EQ(server.requests().size(), 1u); // block 0 from the file: only the size probe
        const std::vector<uint8_t> b = readAt(overlay.get(), 2 * B + 5, 4096);
        ASSERT_EQ(b.size(), 4096u);
        EXPECT_TRUE(matchesPattern(2 * B + 5, b.data(), b.size()));
        EXPECT_EQ(bodyRequestsFrom(server, 2 * B + 5), 1); // fetched directly
        int64_t cached = 0, total = 0;
        mcio_stats(overlay.get(), &cached, &total);
        EXPECT_EQ(cached, 1);
        EXPECT_EQ(total, 3);
    }
    EXPECT_EQ(fileBytes(cache + ".map"), mapBefore);
    struct stat after {};
    stat(cache.c_str(), &after);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // A block the map claims but the file holds as zeros (punched) is fetched directly.
    FFMcioBlocks all;
    all.reset(3 * B);
    all.set(0);
    all.set(1);
    ASSERT_TRUE(mcio_map_write_file(all, cache + ".map"));
    Mcio overlay = openMcio(server.url("/r.bin"), cache, 0, 0, 1);
    ASSERT_TRUE(overlay);
    const std::vector<uint8_t> c = readAt(overlay.get(), B + 64, 256);
    EXPECT_TRUE(matchesPattern(B + 64, c.data(), c.size()));
}

TEST(FFMcio, AnotherHandleOnTheCacheIsNotTruncatedUnderIt)
{
    FastWaits fast(20);
    RangeServer server;
    server.addResource("/r.bin", 2 * B);
    TempDir dir;
    const std::string cache = dir.file("r.cache");
    Mcio first = openMcio(server.url("/r.bin"), cache);
    ASSERT_TRUE(first);
    ASSERT_EQ(readAt(first.get(), 0, 2 * B).size(), static_cast<size_t>(2 * B));
    std::filesystem::remove(cache + ".map");
    // A second downloading handle finds no map while the first still serves from the file.
    Mcio second = openMcio(server.url("/r.bin"), cache);
    ASSERT_TRUE(second);
    struct stat st {};
    stat(cache.c_str(), &st);
    EXPECT_EQ(st.st_size, 2 * B);
    const std::vector<uint8_t> again = readAt(first.get(), 0, 2 * B);
    EXPECT_TRUE(matchesPattern(0, again.data(), again.size()));
    second.reset();
    first.reset();
    FFMcioBlocks map;
    map.reset(2 * B);
    ASSERT_TRUE(mcio_map_read_file(map, cache + ".map"));
}

TEST(FFMcio, WorkerCountFollowsTheAddressAndTheCap)
{
    FastWaits fast(50);
    RangeServer server;
    RangeServer::Faults slow;
    slow.trickleBytes = 65536;
    slow.trickleStep = std::chrono::milliseconds(5);
    server.addResource("/r.bin", 64 * B, slow);
    TempDir dir;
    {
        Mcio m = openMcio(server.url("/r.bin?uc=8"), dir.file("a.cache"));
        ASSERT_TRUE(m);
        EXPECT_EQ(mcio_worker_total(m.get()), 4);
        for (int i = 0; i < 400 && server.activeResponses() < 4; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(server.activeResponses(), 4);
    }
    Mcio capped = openMcio(server.url("/r.bin?uc=8"), dir.file("b.cache"), 2);
    ASSERT_TRUE(capped);
    EXPECT_EQ(mcio_worker_total(capped.get()), 2);
}

TEST(FFMcio, BodiesThatStopMidBlockAreFetchedAgain)
{
    FastWaits fast(50);
    RangeServer server;
    RangeServer::Faults drop;
    drop.dropAfter = 1500000;
    drop.dropResponses = 3;
    server.addResource("/r.bin", 2 * B, drop);
    TempDir dir;
    Mcio m = openMcio(server.url("/r.bin"), dir.file("r.cache"));
    ASSERT_TRUE(m);
    const std::vector<uint8_t> all = readAt(m.get(), 0, 2 * B);
    ASSERT_EQ(all.size(), static_cast<size_t>(2 * B));
    EXPECT_TRUE(matchesPattern(0, all.data(), all.size()));
    EXPECT_GE(server.requests().size(), 5u);
}

TEST(FFMcio, ServerFaultsEndInAHardFailure)
{
    struct Case {
        const char *name;
        RangeServer::Faults faults;
        bool changeSize;
    };
    RangeServer::Faults forbidden;
    forbidden.forbidAfterFirst = true;
    RangeServer::Faults refusing;
    refusing.refuseNext = 1000;
    RangeServer::Faults stalled;
    stalled.stallBody = true;
    for (const Case &c : {Case{"403 after the first request", forbidden, false}, Case{"refused connections", refusing, false},
                          Case{"size changed", RangeServer::Faults{}, true}, Case{"stalled body", stalled, false}}) {
        SCOPED_TRACE(c.name);
        FastWaits fast(200);
        RangeServer server;
        server.addResource("/r.bin", 3 * B);
        TempDir dir;
        Mcio m = openMcio(server.url("/r.bin"), dir.file("r.cache"));
        ASSERT_TRUE(m);
        if (c.changeSize)
            server.setSize("/r.bin", 3 * B + 1);
        else if (c.faults.refuseNext)
            server.setFaults("/r.bin", c.faults);
        else if (c.faults.stallBody)
            server.setFaults("/r.bin", c.faults);
        else
            server.setFaults("/r.bin", c.faults); // the probe was the first request
        const auto start = std::chrono::steady_clock::now();
        int error = 0;
        const std::vector<uint8_t> got = readAt(m.get(), 0, 100, &error);
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(error, AVERROR(EIO));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
}

// Bytes arriving slower than a block per watchdog period are progress, not a stall.
TEST(FFMcio, ATrickleIsNotAStall)
{
    FastWaits fast(100); // the 15 s threshold of a young handle lasts 150 ms
    RangeServer server;
    RangeServer::Faults slow;
    slow.trickleBytes = 65536;
    slow.trickleStep = std::chrono::milliseconds(5); // a block takes 64 steps: ~32 s of wait clock
    server.addResource("/r.bin", B, slow);
    TempDir dir;
    Mcio m = openMcio(server.url("/r.bin"), dir.file("r.cache"));
    ASSERT_TRUE(m);
    int error = 0;
    const std::vector<uint8_t> got = readAt(m.get(), 0, 4096, &error);
    ASSERT_EQ(got.size(), 4096u) << "read failed with " << error;
    EXPECT_TRUE(matchesPattern(0, got.data(), got.size()));
}

TEST(FFMcio, NoCacheWithoutPathOrSize)
{
    RangeServer server;
    server.addResource("/empty.bin", 0);
    TempDir dir;
    EXPECT_FALSE(openMcio(server.url("/r.bin"), ""));
    EXPECT_FALSE(openMcio(server.url("/missing.bin"), dir.file("a.cache")));
    EXPECT_FALSE(openMcio(server.url("/empty.bin"), dir.file("b.cache")));
    server.addResource("/r.bin", B);
    EXPECT_FALSE(openMcio(server.url("/r.bin"), dir.file("nothing-here.cache"), 0, 0, 1)); // overlay needs the file
}

TEST(FFMcio, SessionsPlayThroughTheCacheAndOverlaysAnswerTheQueries)
{
    FastWaits fast(20);
    LoopbackServer server;
    server.setRoute("/v.mp4", {readFile(mediaPath("h264_aac.mp4"))});
    TempDir dir;
    const std::string cache = dir.file("v.cache");
    {
        Session s = makeSession();
        FFOpenOptions o{};
        o.threaded = 1;
        o.cache_path = cache.c_str();
        ASSERT_EQ(ffcore_open(s.get(), server.url("/v.mp4").c_str(), &o), 0) << ffcore_last_error(s.get());
        ASSERT_TRUE(s->mcio);
        EXPECT_EQ(ffcore_mcio_cache_stats(s.get(), nullptr, nullptr), 0); // a downloading handle answers nothing
        EXPECT_EQ(ffcore_mcio_range_cached(s.get(), 1, 1), 0);
        double t = 0;
        int status = 0;
        Pixbuf f = nextFrame(s.get(), &t, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(ffcore_bytes_read(s.get()), 72807); // one block, counted once when stored
    }
    EXPECT_EQ(readFile(cache), readFile(mediaPath("h264_aac.mp4")));

    Session overlay = makeSession();
    FFOpenOptions o{};
    o.cache_read_only = 1;
    o.cache_path = cache.c_str();
    ASSERT_EQ(ffcore_open(overlay.get(), server.url("/v.mp4").c_str(), &o), 0) << ffcore_last_error(overlay.get());
    int64_t cached = -1, total = -1;
    EXPECT_EQ(ffcore_mcio_cache_stats(overlay.get(), &cached, &total), 1);
    EXPECT_EQ(cached, 1);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(ffcore_mcio_range_cached(overlay.get(), 2.0, 1.0), 1);
    // The map loses the block: the overlay learns of it only at its next reload, which comes
    // at most once a second (on the compressed clock).
    FFMcioBlocks empty;
    empty.reset(72807);
    ASSERT_TRUE(mcio_map_write_file(empty, cache + ".map"));
    EXPECT_EQ(ffcore_mcio_range_cached(overlay.get(), 2.0, 1.0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // > 1 s of the wait clock
    EXPECT_EQ(ffcore_mcio_range_cached(overlay.get(), 2.0, 1.0), 0);
    EXPECT_EQ(ffcore_mcio_cache_stats(overlay.get(), &cached, &total), 1);
    EXPECT_EQ(cached, 0);
    EXPECT_EQ(ffcore_mcio_range_cached(nullptr, 2.0, 1.0), 0);
}
