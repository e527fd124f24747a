/*
 * Turns what is known about cached video data into fractions of the timeline and then into bars to
 * draw. cachedRangesNow() prefers the block map file and falls back to a single span computed from
 * the playback times; cachedRangeBar() scales one resulting range to a track's width. The
 * functions keep no state between calls.
 */
#include "CoreZarnKit/player/CachedRanges.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace czk {

namespace {
constexpr qint64 kBlockSize = 4 * 1024 * 1024;
constexpr qsizetype kHeaderSize = 12;
constexpr double kNarrowestSpan = 0.0001;
} // namespace

std::optional<QList<CachedRange>> parseCacheBlockMap(const QByteArray &data)
{
    if (data.size() < kHeaderSize || !data.startsWith("MVC3"))
        return std::nullopt;
    const qint64 length = qFromLittleEndian<qint64>(data.constData() + 4);
    if (length <= 0)
        return std::nullopt;
    // Rounded up without adding to the length, which may be near the largest value.
    const qint64 blocks = length / kBlockSize + (length % kBlockSize != 0 ? 1 : 0);
    // Blocks past the bytes present count as not cached: only those bytes are walked.
    const qint64 present = std::min<qint64>(blocks, qint64(data.size() - kHeaderSize) * 8);
    const auto *bitmap = reinterpret_cast<const uchar *>(data.constData() + kHeaderSize);
    const auto fraction = [length](qint64 block) {
        // The last block may be partial, so its end can lie past the file. For 5 MiB, block 1
        // starts at 0.8 and the end of the run, block 2, would be 1.6 without the limit.
        return std::min(double(block) * double(kBlockSize) / double(length), 1.0);
    };

    QList<CachedRange> ranges;
    std::optional<qint64> runStart;
    for (qint64 i = 0; i < present; ++i) {
        // Block 10 is bit 2 of byte 1.
        const bool cached = (bitmap[i / 8] >> (i % 8)) & 1;
        if (cached && !runStart) {
            runStart = i;
        } else if (!cached && runStart) {
            ranges.append({fraction(*runStart), fraction(i)});
            runStart.reset();
        }
    }
    // A run that reaches the last walked block has no uncached block after it to close it.
    if (runStart)
        ranges.append({fraction(*runStart), fraction(present)});
    return ranges;
}

QList<CachedRange> cachedRangeSpan(double start, double length, double duration)
{
    // The negated comparisons also reject NaN, which fails every ordering test.
    if (!(duration > 0) || !(length > 0) || std::isnan(start))
        return {};
    const double s = std::clamp(start / duration, 0.0, 1.0);
    const double e = std::clamp((start + length) / duration, 0.0, 1.0);
    if (!(e - s >= kNarrowestSpan))
        return {};
    return {CachedRange{s, e}};
}

QList<CachedRange> cachedRangesNow(const QString &path, double currentTime, double readPosition, double duration)
{
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // A valid map with no cached block returns its empty list here; only a missing or
            // unusable map leads to the span below.
            if (std::optional<QList<CachedRange>> ranges = parseCacheBlockMap(file.readAll()))
                return *ranges;
        }
    }
    return cachedRangeSpan(currentTime, readPosition - currentTime, duration);
}

std::optional<CachedRangeBar> cachedRangeBar(const CachedRange &range, double width)
{
    double x = 0;
    // A negative start leaves x at 0. On a track 200 wide, 0.25 to 0.5 gives x = 50 and a width of
    // 50.
    if (range.start >= 1)
        x = width;
    else if (range.start >= 0)
        x = range.start * width;
    const double w = std::clamp(range.end, 0.0, 1.0) * width - x;
    if (!(w > 0))
        return std::nullopt;
    // Widened only after the test above, so an empty range never becomes a visible sliver.
    return CachedRangeBar{x, std::max(w, 1.0)};
}

} // namespace czk
