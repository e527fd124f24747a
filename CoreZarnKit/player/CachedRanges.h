#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace czk {

// A stretch of a streamed file already on the local disk, as fractions of the whole file.
struct CachedRange {
    double start = 0;
    double end = 0;
    bool operator==(const CachedRange &) const = default;
};

namespace CachedRanges {

// The stream cache's unit: one bit of its block map per 4 MiB of the remote file.
inline constexpr qint64 kBlockSize = 4 * 1024 * 1024;

// The cached runs recorded in a block-map file ("MVC3", the file's 64-bit little-endian length,
// then one bit per block, least significant first), in ascending order; none when the data is
// no usable block map (too short, another magic, a length not above 0). Bits missing from a
// short bitmap count as not cached. Any thread.
std::optional<std::vector<CachedRange>> parseCacheBlockMap(const QByteArray &data);

// The stand-in when no block map can be read: the span from `start` to `start + length`
// seconds of a video of `duration`, clipped to 0...1; empty when it is shorter than 1/10,000
// of the video or an input is unusable.
std::vector<CachedRange> cachedRangeSpan(double start, double length, double duration);

} // namespace CachedRanges

} // namespace czk
