#include "CoreZarnKit/player/CachedRanges.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace czk::CachedRanges {

namespace {
constexpr int kHeaderSize = 12;
constexpr char kMagic[] = {'M', 'V', 'C', '3'};
} // namespace

std::optional<std::vector<CachedRange>> parseCacheBlockMap(const QByteArray &data)
{
    if (data.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), data.constData()))
        return std::nullopt;
    const qint64 length = qFromLittleEndian<qint64>(data.constData() + 4);
    if (length <= 0)
        return std::nullopt;
    const qint64 blocks = (length + kBlockSize - 1) / kBlockSize;
    const qint64 bitmapBytes = data.size() - kHeaderSize;
    const auto isCached = [&](qint64 block) {
        const qint64 byte = block / 8;
        return byte < bitmapBytes && (uchar(data[kHeaderSize + byte]) >> (block % 8) & 1) != 0;
    };
    std::vector<CachedRange> ranges;
    std::optional<qint64> runStart;
    for (qint64 j = 0; j <= blocks; ++j) {
        if (j < blocks && isCached(j)) {
            if (!runStart)
                runStart = j;
            continue;
        }
        if (runStart) {
            ranges.push_back({double(*runStart * kBlockSize) / double(length),
                              std::min(double(j * kBlockSize) / double(length), 1.0)});
            runStart.reset();
        }
        // Past the bitmap nothing more is cached.
        if (j / 8 >= bitmapBytes)
            break;
    }
    return ranges;
}

std::vector<CachedRange> cachedRangeSpan(double start, double length, double duration)
{
    if (!(duration > 0) || !(length > 0) || std::isnan(start))
        return {};
    const double s = std::clamp(start / duration, 0.0, 1.0);
    const double e = std::clamp((start + length) / duration, 0.0, 1.0);
    if (!(e - s >= 0.0001))
        return {};
    return {{s, e}};
}

} // namespace czk::CachedRanges
