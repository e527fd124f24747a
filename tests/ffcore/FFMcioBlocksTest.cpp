// The cached reader's block rules on their own: block counts, the block map file, which
// block a worker takes, and what a budget frees.
#include "FFTempDir.h"
#include "FFTestSupport.h"

#include "ffcore/mcio/FFMcioBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace fftest;

namespace {

constexpr int64_t kMiB = 1048576;
constexpr int64_t kGiB = 1024 * kMiB;
constexpr int64_t B = kMcioBlockSize;

} // namespace

TEST(FFMcioBlocks, BlockCountsAtTheEdges)
{
    struct Case {
        int64_t size, blocks, lastLength;
    };
    for (const Case &c : {Case{1, 1, 1}, Case{B, 1, B}, Case{B + 1, 2, 1}, Case{3 * B - 1, 3, B - 1}}) {
        FFMcioBlocks b;
        b.reset(c.size);
        EXPECT_EQ(b.block_count, c.blocks) << c.size;
        EXPECT_EQ(b.length(b.block_count - 1), c.lastLength) << c.size;
        EXPECT_EQ(b.bitmapBytes(), static_cast<size_t>((c.blocks + 7) / 8));
    }
}

TEST(FFMcioBlocks, WorkerCountsFromTheAddress)
{
    struct Case {
        const char *url;
        int cap, workers;
    };
    for (const Case &c : {Case{"http://h/v.mp4", 0, 2}, Case{"http://h/v.mp4?uc=2", 0, 1}, Case{"http://h/v.mp4?uc=5", 0, 4},
                          Case{"http://h/v.mp4?uc=8", 0, 4}, Case{"http://h/v.mp4?uc=8", 2, 2},
                          Case{"http://h/v.mp4?uc=9&c=3", 0, 2}, Case{"http://h/v.mp4?c=9&uc=4", 0, 3},
                          Case{"http://h/v.mp4?uc=5x&uc=2", 0, 2}, Case{"http://h/v.mp4?xuc=5", 0, 2},
                          Case{"http://h/v.mp4?a=1&uc=5#frag", 0, 4}, Case{"http://h/v.mp4?uc=", 0, 2}}) {
        EXPECT_EQ(mcio_worker_count(c.url, c.cap), c.workers) << c.url << " cap " << c.cap;
    }
    EXPECT_EQ(mcio_url_param("http://h/v?uc=7", "c", -1), -1);
    EXPECT_EQ(mcio_url_param("http://h/v?c=7", "c", -1), 7);
}

TEST(FFMcioBlocks, MapFileLayoutByteForByte)
{
    TempDir dir;
    FFMcioBlocks b;
    b.reset(10 * B + 5); // 11 blocks: two bitmap bytes
    b.set(0);
    b.set(7);
    b.set(8);
    b.set(10);
    ASSERT_TRUE(mcio_map_write_file(b, dir.file("c.map")));
    const std::vector<uint8_t> bytes = readBytes(dir.file("c.map"));
    const int64_t size = 10 * B + 5;
    std::vector<uint8_t> expected = {'M', 'V', 'C', '3'};
    for (int i = 0; i < 8; ++i)
        expected.push_back(static_cast<uint8_t>(static_cast<uint64_t>(size) >> (8 * i)));
    expected.push_back(0x81); // blocks 0 and 7
    expected.push_back(0x05); // blocks 8 and 10
    EXPECT_EQ(bytes, expected);
    uint32_t magic;
    memcpy(&magic, bytes.data(), 4);
    EXPECT_EQ(magic, 0x3343564Du);
    // No temporary file is left beside the map.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    FFMcioBlocks back;
    back.reset(size);
    ASSERT_TRUE(mcio_map_read_file(back, dir.file("c.map")));
    EXPECT_EQ(back.bitmap, b.bitmap);
    EXPECT_EQ(back.cached_blocks, 4);
}

TEST(FFMcioBlocks, MapsThatCannotBeTrustedAreRefused)
{
    FFMcioBlocks b;
    b.reset(10 * B);
    b.set(3);
    const std::vector<uint8_t> good = mcio_map_encode(b);

    FFMcioBlocks r;
    r.reset(10 * B);
    std::vector<uint8_t> otherMagic = good;
    otherMagic[3] = '2';
    EXPECT_FALSE(mcio_map_decode(r, otherMagic.data(), otherMagic.size()));
    FFMcioBlocks otherSize;
    otherSize.reset(10 * B + 1);
    EXPECT_FALSE(mcio_map_decode(otherSize, good.data(), good.size()));
    EXPECT_FALSE(mcio_map_decode(r, good.data(), good.size() - 1)); // short bitmap
    EXPECT_FALSE(mcio_map_decode(r, good.data(), 5));
    EXPECT_EQ(r.cached_blocks, 0);

    // Trailing bytes are ignored; bits past the last block do not count as blocks.
    std::vector<uint8_t> padded = good;
    padded.back() |= 0xFC; // blocks 10...15 do not exist
    padded.push_back(0xFF);
    ASSERT_TRUE(mcio_map_decode(r, padded.data(), padded.size()));
    EXPECT_EQ(r.cached_blocks, 1);
    EXPECT_TRUE(r.has(3));
}

// Writers replace the map while readers read it: a reader sees either no map or a whole one.
TEST(FFMcioBlocks, ConcurrentWritersNeverExposeHalfAMap)
{
    TempDir dir;
    const std::string path = dir.file("c.map");
    FFMcioBlocks b;
    b.reset(20000 * B); // a 2.5 KB bitmap
    for (int64_t i = 0; i < b.block_count; i += 3)
        b.set(i);
    ASSERT_TRUE(mcio_map_write_file(b, path)); // from here on the map always exists
    std::atomic<bool> done{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&] {
            for (int i = 0; i < 150; ++i)
                mcio_map_write_file(b, path);
        });
    }
    int accepted = 0, refused = 0;
    std::thread reader([&] {
        while (!done.load()) {
            FFMcioBlocks r;
            r.reset(b.size);
            if (mcio_map_read_file(r, path) && r.bitmap == b.bitmap)
                ++accepted;
            else
                ++refused;
        }
    });
    for (std::thread &t : writers)
        t.join();
    done = true;
    reader.join();
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(refused, 0);
}

TEST(FFMcioBlocks, WorkersFillTheWindowThenRunAheadThenFillBehind)
{
    FFMcioBlocks b;
    b.reset(40 * B);
    b.pos = 5 * B + 100;
    EXPECT_EQ(mcio_choose_block(b, -1), 5);
    b.claimed[0] = 5;
    b.set(6);
    EXPECT_EQ(mcio_choose_block(b, -1), 7);
    // A connection standing at a free block inside the window continues there.
    EXPECT_EQ(mcio_choose_block(b, 9 * B), 9);
    // Not at a block start: no continuation.
    EXPECT_EQ(mcio_choose_block(b, 9 * B + 1), 7);
    for (int64_t i = 5; i < 17; ++i)
        b.set(i);
    b.claimed[0] = -1;
    EXPECT_EQ(mcio_choose_block(b, 30 * B), 30); // continuation anywhere
    EXPECT_EQ(mcio_choose_block(b, -1), 17);     // ahead of the window
    for (int64_t i = 17; i < 40; ++i)
        b.set(i);
    EXPECT_EQ(mcio_choose_block(b, -1), 0); // then behind the reader
    for (int64_t i = 0; i < 5; ++i)
        b.set(i);
    EXPECT_EQ(mcio_choose_block(b, -1), -1);

    // Near the budget the workers keep to the window.
    FFMcioBlocks near;
    near.reset(1000 * B);
    near.budget = 2 * kGiB;
    for (int64_t i = 100; i < 100 + 300; ++i)
        near.set(i); // 1.17 GiB cached: more than budget - 1 GiB
    near.pos = 0;
    for (int64_t i = 0; i < 12; ++i)
        near.set(i);
    EXPECT_EQ(mcio_choose_block(near, 600 * B), -1);
    near.clear(11);
    EXPECT_EQ(mcio_choose_block(near, -1), 11);

    // A block out of the window is abandoned only while the window has a gap.
    FFMcioBlocks w;
    w.reset(100 * B);
    w.pos = 50 * B;
    EXPECT_FALSE(mcio_block_still_wanted(w, 80));
    EXPECT_TRUE(mcio_block_still_wanted(w, 55));
    for (int64_t i = 50; i < 62; ++i)
        w.set(i);
    EXPECT_TRUE(mcio_block_still_wanted(w, 80));
}

TEST(FFMcioBlocks, BudgetReclaimKeepsTheProtectedBlocksAndWritesTheMapFirst)
{
    TempDir dir;
    const int64_t blocks = 2048; // an 8 GiB resource
    const std::string cache = dir.file("c.cache");
    const int fd = open(cache.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, blocks * B), 0); // sparse
    // Real data in a few reclaimable blocks, to see the allocated size fall.
    const std::vector<uint8_t> data(static_cast<size_t>(B), 0x5A);
    for (int64_t i : {20, 22, 1500, 1600})
        ASSERT_EQ(pwrite(fd, data.data(), data.size(), i * B), static_cast<ssize_t>(B));
    fsync(fd);
    struct stat before {};
    fstat(fd, &before);
    ASSERT_GE(before.st_blocks * 512, 4 * B);

    FFMcioBlocks b;
    b.reset(blocks * B);
    b.budget = 3 * kGiB;
    b.pos = 1000 * B + 7;
    // Every other block in the low part, so that the freed runs overflow the run list.
    for (int64_t i = 0; i < 1024; ++i) {
        if (i < 16 || i >= 744 || i % 2 == 0)
            b.set(i);
    }
    for (int64_t i = blocks - 16; i < blocks; ++i)
        b.set(i);
    for (int64_t i = 1500; i < 1591; ++i)
        b.set(i);
    EXPECT_EQ(b.cached_blocks, 767);
    EXPECT_FALSE(mcio_reclaim_due(b)); // under the budget of 768 blocks
    for (int64_t i = 1591; i < 1800; ++i)
        b.set(i);
    ASSERT_TRUE(mcio_reclaim_due(b));
    const FFMcioBlocks start = b;

    std::vector<std::string> events;
    int64_t mapCachedAtFirstWrite = -1;
    FFMcioReclaimIo io;
    io.write_map = [&] {
        events.push_back("map");
        if (mapCachedAtFirstWrite < 0)
            mapCachedAtFirstWrite = b.cached_blocks;
    };
    io.punch = [&](int64_t offset, int64_t length) {
        events.push_back("punch");
        return fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset, length) == 0;
    };
    const int64_t freed = mcio_reclaim(b, blocks * B, io);
    ASSERT_GT(freed, 0);
    EXPECT_EQ(freed, start.cached_blocks - b.cached_blocks);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "map"); // holes only after the map stopped claiming them
    EXPECT_EQ(events.back(), "punch");
    EXPECT_GE(std::count(events.begin(), events.end(), "map"), 2); // one per full run list, one at the end

    // Target: (3 GiB - 2 GiB) / 4 MiB = 256 blocks, unless the protected blocks are more.
    const int64_t u = 1000;
    int64_t protectedCached = 0;
    for (int64_t i = 0; i < blocks; ++i) {
        const bool isProtected = i < 16 || i >= blocks - 16 || (i >= u - 256 && i <= u + 512);
        if (isProtected && start.has(i)) {
            EXPECT_TRUE(b.has(i)) << "protected block " << i << " was freed";
            ++protectedCached;
        }
    }
    EXPECT_EQ(b.cached_blocks, std::max<int64_t>(256, protectedCached));
    EXPECT_FALSE(b.has(20));
    EXPECT_FALSE(b.has(1600));

    struct stat after {};
    fstat(fd, &after);
    EXPECT_EQ(after.st_size, before.st_size); // holes, not truncation
    EXPECT_LE(after.st_blocks * 512, before.st_blocks * 512 - 3 * B); // blocks 20, 22 and 1600 freed
    close(fd);
}

TEST(FFMcioBlocks, SmallResourcesAndFailedPunchesStopReclaim)
{
    FFMcioBlocks small;
    small.reset(32 * B);
    small.budget = 1; // everything is over budget
    for (int64_t i = 0; i < 32; ++i)
        small.set(i);
    EXPECT_FALSE(mcio_reclaim_due(small));

    FFMcioBlocks b;
    b.reset(2000 * B);
    b.budget = 3 * kGiB;
    for (int64_t i = 0; i < 900; ++i)
        b.set(i);
    b.pos = 1999 * B;
    int punches = 0;
    FFMcioReclaimIo io;
    io.write_map = [] {};
    io.punch = [&](int64_t, int64_t) {
        ++punches;
        return false;
    };
    mcio_reclaim(b, 2000 * B, io);
    EXPECT_EQ(punches, 1);
    EXPECT_EQ(b.reclaim_disabled, 1);
    EXPECT_FALSE(mcio_reclaim_due(b));
}
