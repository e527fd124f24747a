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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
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
    VirtualWaits clock(VirtualWaits::Held);
    RangeServer server;
    server.addResource("/r.bin", B + 1);
    TempDir dir;
    const std::string cache = dir.file("r.cache");
    {
        std::atomic<int64_t> counted{0};
        Mcio m = openMcio(server.url("/r.bin"), cache);
        ASSERT_TRUE(m);
        EXPECT_EQ(mcio_worker_total(m.get()), 2);
        EXPECT_EQ(avio_size(mcio_reader(m.get())), B + 1);
        // The workers are still in their staggering pauses: the one that starts first
        // finds the reader at the last block, a single byte, and fetches it from its own
        // offset (the other one fetches the block behind).
        ASSERT_EQ(avio_seek(mcio_reader(m.get()), B, SEEK_SET), B);
        clock.move();
        const std::vector<uint8_t> last = readAt(m.get(), B, 1);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_TRUE(matchesPattern(B, last.data(), 1));
        const std::vector<uint8_t> all = readAt(m.get(), 0, B + 1);
        ASSERT_EQ(all.size(), static_cast<size_t>(B + 1));
        EXPECT_TRUE(matchesPattern(0, all.data(), all.size()));
        // The size itself is a valid position; reading there is the end.
        EXPECT_EQ(avio_seek(mcio_reader(m.get()), B + 1, SEEK_SET), B + 1);
        uint8_t byte;
        EXPECT_EQ(avio_read(mcio_reader(m.get()), &byte, 1), AVERROR_EOF);
        EXPECT_LT(avio_seek(mcio_reader(m.get()), B + 2, SEEK_SET), 0);
        // What the workers stored before a session's counter came still counts, once.
        mcio_set_bytes_counter(m.get(), &counted);
        EXPECT_EQ(counted.load(), B + 1);
    }
    EXPECT_EQ(bodyRequestsFrom(server, B), 1);
    for (const auto &r : server.requests())
        EXPECT_EQ(r.headers.at("user-agent"), "QuorvelTest/1");
    const std::vector<uint8_t> map = readBytes(cache + ".map");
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

// A cache file left by another resource: its bytes, and a map of that resource's size whose first
// blocks are marked as fetched.
static bool seedCacheOfAnotherResource(const std::string &cache, const std::string &bytes, int64_t size,
                                       int64_t fetchedBlocks)
{
    std::ofstream(cache, std::ios::binary) << bytes;
    FFMcioBlocks other;
    other.reset(size);
    for (int64_t i = 0; i < fetchedBlocks; ++i)
        other.set(i);
    return mcio_map_write_file(other, cache + ".map");
}

TEST(FFMcio, AMapOfAnotherSizeResetsTheCache)
{
    // Held: the workers stay in their staggering pauses until the open's counts are read.
    VirtualWaits clock(VirtualWaits::Held);
    RangeServer server;
    server.addResource("/r.bin", 3 * B);
    TempDir dir;
    const std::string cache = dir.file("r.cache");
    ASSERT_TRUE(seedCacheOfAnotherResource(cache, std::string(100, 'x'), 5 * B, 3));
    Mcio m = openMcio(server.url("/r.bin"), cache);
    ASSERT_TRUE(m);
    int64_t cached = -1, total = -1;
    mcio_stats(m.get(), &cached, &total);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(cached, 0);
    clock.move();
    const std::vector<uint8_t> head = readAt(m.get(), 0, 1000);
    EXPECT_TRUE(matchesPattern(0, head.data(), head.size()));
    // The stale bytes were not served: the file was cut before any download.
    EXPECT_EQ(head.size(), 1000u);
}

TEST(FFMcio, AMapOfAnotherSizeLeavesNoOldByteInTheCacheFile)
{
    // Workers held at their start: whatever the file holds right after the open is what the
    // open left of the old resource.
    VirtualWaits clock(VirtualWaits::Held);
    RangeServer server;
    server.addResource("/r.bin", 3 * B);
    TempDir dir;
    const std::string cache = dir.file("r.cache");
    ASSERT_TRUE(seedCacheOfAnotherResource(cache, std::string(static_cast<size_t>(4 * B), '\xAA'), 4 * B + 1, 4));
    Mcio m = openMcio(server.url("/r.bin"), cache);
    ASSERT_TRUE(m);
    // The blocks of the file that hold a run of old bytes (the resource's own bytes have no
    // such run).
    const auto oldBytesAt = [&] {
        std::vector<int64_t> blocks;
        std::ifstream file(cache, std::ios::binary);
        std::vector<char> block(static_cast<size_t>(B));
        const std::string run(256, '\xAA');
        for (int64_t i = 0; file.read(block.data(), B) || file.gcount() > 0; ++i) {
            if (std::search(block.begin(), block.begin() + file.gcount(), run.begin(), run.end()) != block.begin() + file.gcount())
                blocks.push_back(i);
        }
        return blocks;
    };
    EXPECT_EQ(oldBytesAt(), std::vector<int64_t>{});
    clock.move();
    const std::vector<uint8_t> all = readAt(m.get(), 0, 3 * B);
    ASSERT_EQ(all.size(), static_cast<size_t>(3 * B));
    EXPECT_TRUE(matchesPattern(0, all.data(), all.size()));
    m.reset();
    EXPECT_EQ(oldBytesAt(), std::vector<int64_t>{});
}

TEST(FFMcio, ReadOnlyOverlayReadsWithoutWriting)
{
    VirtualWaits clock;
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
    const std::vector<uint8_t> mapBefore = readBytes(cache + ".map");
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
    EXPECT_EQ(readBytes(cache + ".map"), mapBefore);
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
    VirtualWaits clock;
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
    VirtualWaits clock;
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
        // The size probe's answer may still be on its way out when the workers begin.
        for (int i = 0; i < 400 && server.activeResponses() != 4; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(server.activeResponses(), 4);
    }
    Mcio capped = openMcio(server.url("/r.bin?uc=8"), dir.file("b.cache"), 2);
    ASSERT_TRUE(capped);
    EXPECT_EQ(mcio_worker_total(capped.get()), 2);
}

TEST(FFMcio, BodiesThatStopMidBlockAreFetchedAgain)
{
    VirtualWaits clock;
    RangeServer server;
    RangeServer::Faults drop;
    drop.spareFirst = 1; // the size probe
    drop.dropAfter = 1500000;
    server.addResource("/r.bin", 2 * B, drop);
    TempDir dir;
    Mcio m = openMcio(server.url("/r.bin"), dir.file("r.cache"));
    ASSERT_TRUE(m);
    const std::vector<uint8_t> all = readAt(m.get(), 0, 2 * B);
    ASSERT_EQ(all.size(), static_cast<size_t>(2 * B));
    EXPECT_TRUE(matchesPattern(0, all.data(), all.size()));
    // Block 0 can only come from offset 0, whose first body stopped mid-block: besides the
    // size probe, at least two requests from there. (Block 1 may come again from its own
    // offset or as the continuation of block 0's second body.)
    EXPECT_GE(bodyRequestsFrom(server, 0), 3);
}

// A block whose bytes could not all be written stays missing and is fetched again; bytes
// reach the cache file while the block still downloads, so the failure can come mid-block.
TEST(FFMcio, ABlockThatCannotBeWrittenStaysMissing)
{
    // The file size limit of the process lets block 0 and half of block 1 into the file.
    struct FileSizeLimit {
        rlimit saved{};
        void (*savedHandler)(int) = nullptr;
        explicit FileSizeLimit(rlim_t bytes)
        {
            savedHandler = signal(SIGXFSZ, SIG_IGN); // writes past it then fail with EFBIG
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limit = saved;
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        void lift() { setrlimit(RLIMIT_FSIZE, &saved); }
        ~FileSizeLimit()
        {
            lift();
            signal(SIGXFSZ, savedHandler);
        }
    };
    VirtualWaits clock;
    RangeServer server;
    server.addResource("/r.bin", 2 * B);
    TempDir dir;
    const std::string cache = dir.file("r.cache");
    FileSizeLimit limit(B + B / 2);
    Mcio m = openMcio(server.url("/r.bin"), cache);
    ASSERT_TRUE(m);
    const std::vector<uint8_t> first = readAt(m.get(), 0, B);
    ASSERT_EQ(first.size(), static_cast<size_t>(B));
    EXPECT_TRUE(matchesPattern(0, first.data(), first.size()));
    // Block 1 comes whole at least twice while the limit holds: it was not taken as stored.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mcio_arrived_bytes(m.get()) < 3 * B && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(mcio_arrived_bytes(m.get()), 3 * B);
    int64_t cached = 0;
    mcio_stats(m.get(), &cached, nullptr);
    EXPECT_EQ(cached, 1);

    limit.lift();
    const std::vector<uint8_t> second = readAt(m.get(), B, B);
    ASSERT_EQ(second.size(), static_cast<size_t>(B));
    EXPECT_TRUE(matchesPattern(B, second.data(), second.size()));
    m.reset();
    const std::vector<uint8_t> map = readBytes(cache + ".map");
    ASSERT_EQ(map.size(), 13u);
    EXPECT_EQ(map[12], 0x03);
    const std::vector<uint8_t> file = readBytes(cache);
    ASSERT_EQ(file.size(), static_cast<size_t>(2 * B));
    EXPECT_TRUE(matchesPattern(0, file.data(), file.size()));
}

TEST(FFMcio, ServerFaultsEndInAHardFailure)
{
    struct Case {
        const char *name;
        RangeServer::Faults faults;
        bool stall; // ends in the stall watchdog, not in failed connections
    };
    // Every fault spares the first request: the size probe of the open.
    RangeServer::Faults forbidden;
    forbidden.spareFirst = 1;
    forbidden.forbidden = true;
    RangeServer::Faults refusing;
    refusing.spareFirst = 1;
    refusing.refuseNext = 1000;
    RangeServer::Faults resized;
    resized.spareFirst = 1;
    resized.changedSize = 3 * B + 1;
    RangeServer::Faults stalled;
    stalled.spareFirst = 1;
    stalled.stallBody = true;
    for (const Case &c : {Case{"403 after the first request", forbidden, false}, Case{"refused connections", refusing, false},
                          Case{"size changed", resized, false}, Case{"stalled body", stalled, true}}) {
        SCOPED_TRACE(c.name);
        VirtualWaits clock;
        if (c.stall)
            clock.runFree(50); // nothing pauses while the body stalls
        else
            clock.awaitPausing(2); // both workers, between their connection attempts
        RangeServer server;
        server.addResource("/r.bin", 3 * B, c.faults);
        TempDir dir;
        Mcio m = openMcio(server.url("/r.bin"), dir.file("r.cache"));
        ASSERT_TRUE(m);
        // A loaded machine schedules the reader late: that real time must not age the
        // handle past its young threshold before anything is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int64_t start = clock.elapsedMs();
        int error = 0;
        const std::vector<uint8_t> got = readAt(m.get(), 0, 100, &error);
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(error, AVERROR(EIO));
        // Failed connections end the download within the workers' retry pauses, before a
        // young handle's stall threshold (15 s) could; only the stalled body waits for it.
        if (c.stall)
            EXPECT_GT(clock.elapsedMs() - start, 15000);
        else
            EXPECT_LT(clock.elapsedMs() - start, 15000);
    }
}

// Bytes arriving slower than a block per watchdog period are progress, not a stall.
TEST(FFMcio, ATrickleIsNotAStall)
{
    Mcio m; // outlives the clock, whose gate watches it
    VirtualWaits clock;
    RangeServer server;
    RangeServer::Faults slow;
    slow.trickleBytes = 65536;
    // A block takes 64 steps: 32 s of wait clock, longer than a handle stays young (20 s)
    // and far longer than the stall thresholds (15 s young, 5 s after).
    slow.tricklePause = [] { ffcore_pause_ms(500); };
    server.addResource("/r.bin", B, slow);
    TempDir dir;
    m = openMcio(server.url("/r.bin"), dir.file("r.cache"));
    ASSERT_TRUE(m);
    // The clock moves on to the server's next step only once the last one has reached a
    // worker (give or take a second): a worker that the machine leaves unscheduled holds
    // time back instead of looking stalled.
    clock.gate([raw = m.get()] { return mcio_arrived_bytes(raw); }, 1000);
    const int64_t start = clock.elapsedMs();
    int error = 0;
    const std::vector<uint8_t> got = readAt(m.get(), 0, 4096, &error);
    ASSERT_EQ(got.size(), 4096u) << "read failed with " << error;
    EXPECT_TRUE(matchesPattern(0, got.data(), got.size()));
    EXPECT_GT(clock.elapsedMs() - start, 25000);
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

TEST(FFMcio, TheReaderBanksLittleInMemoryWhereTheInputIsBankedElsewhere)
{
    // 32 MiB of a transport stream (one file over and over, about half of it the packets of
    // the streams played): over plain HTTP the reader queues all of those (under the 64 MiB
    // cap); from a local file or through the cache file it stops at 8 MiB of packets.
    TempDir dir;
    const std::string body = longTransportStream();
    const std::string local = dir.file("long.ts");
    std::ofstream(local, std::ios::binary).write(body.data(), static_cast<std::streamsize>(body.size()));
    VirtualWaits clock;
    LoopbackServer server;
    server.setRoute("/long.ts", {body});
    const std::string cache = dir.file("long.cache");
    const std::string http = server.url("/long.ts");
    const struct {
        const char *what;
        std::string url;
        const char *cachePath;
        bool queuesAll;
    } cases[] = {{"local file", local, nullptr, false},
                 {"through the cache file", http, cache.c_str(), false},
                 {"plain HTTP", http, nullptr, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Session s = makeSession();
        FFOpenOptions o{};
        o.threaded = 1;
        o.cache_path = c.cachePath;
        ASSERT_EQ(ffcore_open(s.get(), c.url.c_str(), &o), 0) << ffcore_last_error(s.get());
        auto queued = [&s](bool *eof) {
            std::lock_guard<std::mutex> lock(s->queue_lock);
            *eof = s->input_eof != 0;
            return s->queued_bytes;
        };
        bool eof = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (queued(&eof) < kFFBankedQueueCapBytes && !eof && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(queued(&eof) >= kFFBankedQueueCapBytes || eof) << "the reader queued too little in 20 s";
        // The reader stands at the smaller cap, or reads on to the end; a reader that would go
        // past the cap has 200 ms to show it.
        while (c.queuesAll && !eof && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            queued(&eof);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const uint64_t held = queued(&eof);
        EXPECT_EQ(eof, c.queuesAll);
        if (c.queuesAll)
            EXPECT_GT(held, 12u * 1024 * 1024);
        else
            EXPECT_LT(held, kFFBankedQueueCapBytes + 256 * 1024);
    }
}

TEST(FFMcio, SessionsPlayThroughTheCacheAndOverlaysAnswerTheQueries)
{
    VirtualWaits clock;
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
    clock.advance(1001);
    EXPECT_EQ(ffcore_mcio_range_cached(overlay.get(), 2.0, 1.0), 0);
    EXPECT_EQ(ffcore_mcio_cache_stats(overlay.get(), &cached, &total), 1);
    EXPECT_EQ(cached, 0);
    EXPECT_EQ(ffcore_mcio_range_cached(nullptr, 2.0, 1.0), 0);
}
