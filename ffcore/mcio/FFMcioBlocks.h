/* The block bookkeeping of the cached multi-connection reader, kept apart from threads and
 * sockets so that its rules (which block a worker takes, which blocks a budget frees, the
 * block map file) can be exercised on any resource size. */
#ifndef FFCORE_MCIO_FFMCIOBLOCKS_H
#define FFCORE_MCIO_FFMCIOBLOCKS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr int64_t kMcioBlockSize = 4194304;
inline constexpr int64_t kMcioWindowBlocks = 12;
inline constexpr int64_t kMcioCheckpointBytes = 524288;
inline constexpr int kMcioReaderBufferSize = 262144;
inline constexpr int kMcioWorkerSlots = 4;
inline constexpr int kMcioMapWriteEvery = 16;
inline constexpr size_t kMcioRunCapacity = 128;
inline constexpr uint32_t kMcioMapMagic = 0x3343564D; /* "MVC3" read as a little-endian word */
inline constexpr int kMcioMapHeaderSize = 12;
inline constexpr int64_t kMcioKeepHeadBlocks = 16;
inline constexpr int64_t kMcioKeepTailBlocks = 16;
inline constexpr int64_t kMcioKeepBehindBlocks = 256;
inline constexpr int64_t kMcioKeepAheadBlocks = 512;
inline constexpr int64_t kMcioReclaimMinBlocks = 33;

struct FFMcioBlocks {
    int64_t size = 0;
    int64_t block_count = 0;
    std::vector<uint8_t> bitmap;       /* bit i % 8 of byte i / 8, least significant first */
    int64_t cached_blocks = 0;         /* set bits */
    int64_t claimed[kMcioWorkerSlots] = {-1, -1, -1, -1};
    int64_t pos = 0;                   /* the reader's position */
    int64_t budget = 0;                /* bytes; <= 0 unlimited */
    int32_t reclaim_disabled = 0;
    int32_t blocks_since_map_write = 0;

    /* Sizes the bitmap for a resource of `bytes` and clears it. */
    void reset(int64_t bytes);
    bool has(int64_t i) const;
    void set(int64_t i);               /* also counts */
    void clear(int64_t i);             /* also counts */
    void clearAll();
    bool isClaimed(int64_t i) const;
    bool isFree(int64_t i) const { return !has(i) && !isClaimed(i); }
    int64_t countBits() const;
    int64_t length(int64_t i) const;   /* bytes of block i */
    size_t bitmapBytes() const { return static_cast<size_t>((block_count + 7) / 8); }
};

/* Decimal value of the first "name=" item of the URL's query, or the default. */
int64_t mcio_url_param(const char *url, const char *name, int64_t fallback);
/* Workers for the URL's "uc" and "c" parameters, 1 to 4, at most `cap` when cap > 0. */
int mcio_worker_count(const char *url, int cap);

/* The block a worker downloads next, given the block offset its open connection stands at
 * (-1 without one); -1 means wait. */
int64_t mcio_choose_block(const FFMcioBlocks &b, int64_t connection_offset);
/* False when the block fell out of the window ahead of the reader while that window still
 * has a free block: the worker then abandons it. */
bool mcio_block_still_wanted(const FFMcioBlocks &b, int64_t block);

/* Frees cached blocks down to the budget's target, keeping the first and last 16 blocks and
 * the blocks from 256 behind to 512 ahead of the reader. The map is always written before
 * holes are punched; a failed punch disables reclaim. Returns the blocks freed. The caller
 * checks the entry conditions (mcio_reclaim_due). */
struct FFMcioReclaimIo {
    std::function<void()> write_map;
    std::function<bool(int64_t offset, int64_t length)> punch; /* false: failed */
};
bool mcio_reclaim_due(const FFMcioBlocks &b);
int64_t mcio_reclaim(FFMcioBlocks &b, int64_t file_length, const FFMcioReclaimIo &io);

/* The block map file: magic, 64-bit size, bitmap; all little-endian. */
std::vector<uint8_t> mcio_map_encode(const FFMcioBlocks &b);
/* Accepts the data only when the magic and size match and the whole bitmap is there; bits
 * past the last block are dropped. On failure the bitmap is left as it was. */
bool mcio_map_decode(FFMcioBlocks &b, const uint8_t *data, size_t length);
bool mcio_map_read_file(FFMcioBlocks &b, const std::string &path);
/* Written to a temporary file beside the map and renamed over it, so that a reader never
 * sees half a map. False when it could not be written. */
bool mcio_map_write_file(const FFMcioBlocks &b, const std::string &path);

#endif
