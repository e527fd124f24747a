/*
 * Keeps track of which 4 MiB blocks of a resource are in the cache file, picks the block a worker
 * downloads next, and frees old blocks once the cache reaches its budget. The bitmap, the count of
 * set bits, the read position and the workers' claims are shared state. Nothing here takes a lock,
 * so the handle's workers and reader call in while holding theirs. reset() must size the bitmap
 * before a map is decoded into it, because decoding checks the resource size and fills the bitmap
 * in place.
 */
#include "ffcore/mcio/FFMcioBlocks.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int64_t kGiB = 1073741824;

// Repeats until everything is written, since write() may accept only part. A return of 0 counts as
// failure, so the loop cannot spin without progress.
bool writeAll(int fd, const uint8_t *data, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void FFMcioBlocks::reset(int64_t bytes)
{
    size = bytes > 0 ? bytes : 0;
    // Rounds up so that a short last block counts: 9 MiB gives 3 blocks, and length(2) is then 1
    // MiB.
    block_count = (size + kMcioBlockSize - 1) / kMcioBlockSize;
    bitmap.assign(bitmapBytes(), 0);
    cached_blocks = 0;
}

bool FFMcioBlocks::has(int64_t i) const
{
    // Block i is bit i % 8 of byte i / 8, lowest bit first: block 10 is bit 2 of byte 1. The range
    // test comes first because it guards the index.
    return i >= 0 && i < block_count && (bitmap[static_cast<size_t>(i / 8)] >> (i % 8)) & 1;
}

void FFMcioBlocks::set(int64_t i)
{
    // A block already present is skipped; counting it twice would put cached_blocks above the real
    // number of set bits and distort the budget checks.
    if (i < 0 || i >= block_count || has(i))
        return;
    bitmap[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(1u << (i % 8));
    ++cached_blocks;
}

void FFMcioBlocks::clear(int64_t i)
{
    if (!has(i))
        return;
    bitmap[static_cast<size_t>(i / 8)] &= static_cast<uint8_t>(~(1u << (i % 8)));
    --cached_blocks;
}

void FFMcioBlocks::clearAll()
{
    std::fill(bitmap.begin(), bitmap.end(), 0);
    cached_blocks = 0;
}

bool FFMcioBlocks::isClaimed(int64_t i) const
{
    for (int64_t c : claimed) {
        if (c == i)
            return true;
    }
    return false;
}

int64_t FFMcioBlocks::countBits() const
{
    int64_t n = 0;
    for (uint8_t byte : bitmap)
        n += __builtin_popcount(byte);
    return n;
}

int64_t FFMcioBlocks::length(int64_t i) const
{
    if (i < 0 || i >= block_count)
        return 0;
    return std::min(kMcioBlockSize, size - i * kMcioBlockSize);
}

// Without a '?' the whole string is searched as a parameter list. Names are compared from the
// start of an item, so "c" does not match inside "uc=4". The first item with the name decides: if
// its value is empty, overflows or has trailing characters, as in "c=12x", the fallback is
// returned even when a later item would parse.
int64_t mcio_url_param(const char *url, const char *name, int64_t fallback)
{
    if (!url || !name || !*name)
        return fallback;
    const char *q = strchr(url, '?');
    const char *p = q ? q + 1 : url;
    const size_t nameLength = strlen(name);
    while (*p) {
        const char *itemEnd = strchr(p, '&');
        if (!itemEnd)
            itemEnd = p + strlen(p);
        if (static_cast<size_t>(itemEnd - p) > nameLength && strncmp(p, name, nameLength) == 0 && p[nameLength] == '=') {
            const char *digits = p + nameLength + 1;
            char *end = nullptr;
            errno = 0;
            const long long value = strtoll(digits, &end, 10);
            const bool anyDigit = end && end > digits && isdigit(static_cast<unsigned char>(end[-1]));
            if (anyDigit && errno == 0 && (*end == '\0' || *end == '#' || *end == '&'))
                return value;
            return fallback;
        }
        if (!*itemEnd)
            break;
        p = itemEnd + 1;
    }
    return fallback;
}

int mcio_worker_count(const char *url, int cap)
{
    const int64_t u = mcio_url_param(url, "uc", 3);
    const int64_t c = mcio_url_param(url, "c", 0);
    // A positive c below uc wins, and the result is one less than that number, between 1 and 4.
    // With neither parameter k is 3, giving 2 workers; uc=8&c=4 gives 3, or 2 under a cap of 2.
    int64_t k = c > 0 && c < u ? c : u;
    if (k < 3)
        k = 2;
    int workers = static_cast<int>(std::min<int64_t>(k, 5) - 1);
    if (cap > 0 && workers >= cap)
        workers = cap;
    return workers;
}

int64_t mcio_choose_block(const FFMcioBlocks &b, int64_t connection_offset)
{
    const int64_t first = b.pos / kMcioBlockSize;
    const int64_t end = std::min(first + kMcioWindowBlocks, b.block_count);
    int64_t continuation = -1;
    // Only an offset on a block boundary can continue an open connection, which saves a new
    // request. Having no connection (-1) or standing after a short last block yields no
    // continuation.
    if (connection_offset >= 0 && connection_offset % kMcioBlockSize == 0) {
        const int64_t c = connection_offset / kMcioBlockSize;
        if (c < b.block_count && b.isFree(c))
            continuation = c;
    }
    if (continuation >= first && continuation < end)
        return continuation;
    for (int64_t i = first; i < end; ++i) {
        if (b.isFree(i))
            return i;
    }
    // Blocks outside the window are fetched only while the cache is more than 1 GiB below its
    // budget; a budget of 0 or less means no limit. Window blocks above are exempt, so playback
    // goes on when the cache is full. With 8 GiB, reading further ahead stops at 1792 blocks,
    // before reclaim starts at 2048.
    if (b.budget <= 0 || b.cached_blocks * kMcioBlockSize < b.budget - kGiB) {
        if (continuation >= 0)
            return continuation;
        if (first + kMcioWindowBlocks < b.block_count) {
            for (int64_t i = end; i < b.block_count; ++i) {
                if (b.isFree(i))
                    return i;
            }
        }
        if (b.pos >= kMcioBlockSize) {
            for (int64_t i = 0; i < first && i < b.block_count; ++i) {
                if (b.isFree(i))
                    return i;
            }
        }
    }
    return -1;
}

bool mcio_block_still_wanted(const FFMcioBlocks &b, int64_t block)
{
    const int64_t j = b.pos / kMcioBlockSize;
    if (j >= b.block_count)
        return true;
    const int64_t end = std::min(j + kMcioWindowBlocks, b.block_count);
    if (block >= j && block < end)
        return true;
    // A download outside the window is given up only if a block inside it is free for the worker
    // to take instead; otherwise dropping the connection would gain nothing.
    for (int64_t i = j; i < end; ++i) {
        if (b.isFree(i))
            return false;
    }
    return true;
}

bool mcio_reclaim_due(const FFMcioBlocks &b)
{
    return b.budget > 0 && !b.reclaim_disabled && b.cached_blocks * kMcioBlockSize >= b.budget
           && b.block_count >= kMcioReclaimMinBlocks;
}

int64_t mcio_reclaim(FFMcioBlocks &b, int64_t file_length, const FFMcioReclaimIo &io)
{
    if (!mcio_reclaim_due(b))
        return 0;
    // Reclaim goes 2 GiB below the budget so that it does not run again after the next block. A
    // budget of 8 GiB leads to a target of 1536 blocks; one of 2 GiB or less gives the minimum of
    // 1.
    const int64_t target = std::max<int64_t>(1, (b.budget - 2 * kGiB) / kMcioBlockSize);
    const int64_t limit = file_length / 4096 * 4096;
    const int64_t u = b.pos / kMcioBlockSize;

    struct Run {
        int64_t a, b;
    };
    std::vector<Run> runs;
    runs.reserve(kMcioRunCapacity);
    int64_t reclaimed = 0;

    auto punchRuns = [&] {
        for (const Run &r : runs) {
            const int64_t start = r.a * kMcioBlockSize;
            const int64_t end = std::min((r.b + 1) * kMcioBlockSize, limit);
            if (start >= end)
                continue;
            if (!io.punch(start, end - start)) {
                // The bits of these blocks are already cleared, so after a failed punch they count
                // as missing although their space is still occupied.
                b.reclaim_disabled = 1;
                break;
            }
        }
        runs.clear();
    };
    auto qualifies = [&](int64_t i) {
        return b.has(i) && i > kMcioKeepHeadBlocks - 1 && i < b.block_count - kMcioKeepTailBlocks
               && (i < u - kMcioKeepBehindBlocks || i > u + kMcioKeepAheadBlocks);
    };
    // Returns false when reclaim must stop (it was disabled by a failed punch).
    auto take = [&](int64_t i, bool upward) {
        b.clear(i);
        ++reclaimed;
        if (!runs.empty()) {
            Run &last = runs.back();
            // Neighbouring blocks merge into one inclusive run, so 5, 6 and 7 need a single punch
            // from 20 to 32 MiB.
            if (upward && i == last.b + 1) {
                last.b = i;
                return true;
            }
            if (!upward && i == last.a - 1) {
                last.a = i;
                return true;
            }
        }
        if (runs.size() >= kMcioRunCapacity) {
            // The map goes to disk before any hole is punched. In the other order, an interruption
            // in between would leave a map that claims blocks whose data is gone.
            io.write_map();
            b.blocks_since_map_write = 0;
            punchRuns();
            if (b.reclaim_disabled)
                return false;
        }
        runs.push_back({i, i});
        return true;
    };

    for (int64_t i = 0; i < b.block_count && b.cached_blocks > target && !b.reclaim_disabled; ++i) {
        if (qualifies(i) && !take(i, true))
            break;
    }
    for (int64_t i = b.block_count - 1; i >= 0 && b.cached_blocks > target && !b.reclaim_disabled; --i) {
        if (qualifies(i) && !take(i, false))
            break;
    }
    if (reclaimed > 0) {
        io.write_map();
        b.blocks_since_map_write = 0;
        if (!b.reclaim_disabled)
            punchRuns();
    }
    return reclaimed;
}

std::vector<uint8_t> mcio_map_encode(const FFMcioBlocks &b)
{
    std::vector<uint8_t> out(kMcioMapHeaderSize + b.bitmapBytes());
    AV_WL32(out.data(), kMcioMapMagic);
    AV_WL64(out.data() + 4, static_cast<uint64_t>(b.size));
    std::copy(b.bitmap.begin(), b.bitmap.end(), out.begin() + kMcioMapHeaderSize);
    return out;
}

// On failure b is left unchanged, so the caller has to clear any old bits itself. Data beyond the
// expected bitmap is ignored.
bool mcio_map_decode(FFMcioBlocks &b, const uint8_t *data, size_t length)
{
    if (!data || length < static_cast<size_t>(kMcioMapHeaderSize))
        return false;
    const uint32_t magic = AV_RL32(data);
    const uint64_t size = AV_RL64(data + 4);
    if (magic != kMcioMapMagic || static_cast<int64_t>(size) != b.size)
        return false;
    const size_t bytes = b.bitmapBytes();
    if (length - kMcioMapHeaderSize < bytes)
        return false;
    std::copy(data + kMcioMapHeaderSize, data + kMcioMapHeaderSize + bytes, b.bitmap.begin());
    const int64_t tail = b.block_count % 8;
    // Clears bits past the last block, which countBits() would otherwise include. With 10 blocks,
    // tail is 2 and the last byte is masked with 0x03.
    if (tail != 0 && bytes > 0)
        b.bitmap[bytes - 1] &= static_cast<uint8_t>((1u << tail) - 1);
    b.cached_blocks = b.countBits();
    return true;
}

bool mcio_map_read_file(FFMcioBlocks &b, const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const size_t want = kMcioMapHeaderSize + b.bitmapBytes();
    std::vector<uint8_t> data(want);
    size_t got = 0;
    while (got < want) {
        const ssize_t n = read(fd, data.data() + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    // A short or unreadable file needs no handling of its own: decoding gets the number of bytes
    // actually read and rejects too few.
    return mcio_map_decode(b, data.data(), got);
}

bool mcio_map_write_file(const FFMcioBlocks &b, const std::string &path)
{
    static std::atomic<unsigned> serial{0};
    // Process id and serial number give each write its own temporary file, so simultaneous writers
    // do not mix their bytes. The rename then replaces the map in one step, and a reader sees
    // either the old map or the new one, never a partial one.
    const std::string temp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(serial.fetch_add(1));
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<uint8_t> data = mcio_map_encode(b);
    const bool written = writeAll(fd, data.data(), data.size());
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}
