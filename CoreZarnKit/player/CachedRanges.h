#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace czk {

// A stretch of the streamed file held in the stream cache, as fractions 0...1 of the file.
struct CachedRange {
    double start = 0;
    double end = 0;
    bool operator==(const CachedRange &) const = default;
};

// The stream cache's block map: "MVC3", the file's length (signed 64-bit little-endian) and a
// bitmap of its 4 MiB blocks, least significant bit first. The cached blocks as ranges, in
// order; an empty list when none is cached; none when the data is no usable map (too short,
// another magic, a length that is not positive). Only the bitmap bytes present are walked, so a
// damaged map that states an enormous length costs no more than its own size.
std::optional<QList<CachedRange>> parseCacheBlockMap(const QByteArray &data);

// The one range from `start` over `length` seconds of a video of `duration` seconds, clamped to
// the video; empty when the duration or length is not positive, a value is not a number, or
// the range is narrower than 0.0001 of the video.
QList<CachedRange> cachedRangeSpan(double start, double length, double duration);

// The ranges of the map file at `path`, or the span from `currentTime` to `readPosition` when
// the path is empty, the file cannot be read or is no map. Reads the file: off the main thread.
QList<CachedRange> cachedRangesNow(const QString &path, double currentTime, double readPosition, double duration);

// Where a range is drawn on a track `width` wide: its left edge and its width, none when
// nothing shows (a range that starts at or past the end); a sliver is at least 1 wide.
struct CachedRangeBar {
    double x = 0;
    double width = 0;
    bool operator==(const CachedRangeBar &) const = default;
};
std::optional<CachedRangeBar> cachedRangeBar(const CachedRange &range, double width);

} // namespace czk
