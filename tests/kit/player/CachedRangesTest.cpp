// The stream cache's block map read as ranges of the file, the read-ahead span used without
// one, and where each range is drawn on the progress bar.
#include "CoreZarnKit/player/CachedRanges.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using czk::CachedRange;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Builds a map of four magic bytes, the length as a signed little-endian 64-bit number and the
// bitmap as given. Nothing ties the bitmap's size to the length, which lets the cases leave bytes
// out.
QByteArray blockMap(qint64 length, const QByteArray &bitmap, const char *magic = "MVC3")
{
    QByteArray data(magic, 4);
    char encoded[8];
    qToLittleEndian<qint64>(length, encoded);
    data.append(encoded, 8);
    return data + bitmap;
}

} // namespace

namespace czk {
// Has to stand in the type's own namespace, where GoogleTest finds it by argument lookup to print
// a failed comparison.
inline void PrintTo(const CachedRange &range, std::ostream *out)
{
    *out << "(" << range.start << ", " << range.end << ")";
}
} // namespace czk

TEST(CachedRanges, BlockMaps)
{
    using Ranges = QList<CachedRange>;
    struct Case {
        const char *name;
        QByteArray data;
        std::optional<Ranges> expected;
    };
    // The header takes 12 bytes, so 11 are too few. Blocks are 4 MiB and the lowest bit comes
    // first: 0x05 in a 16 MiB file sets blocks 0 and 2, giving 0 to 0.25 and 0.5 to 0.75. A 10 MiB
    // file has three blocks, and the partial last one ends at 1.0, not beyond. An unusable map
    // gives no value, while a valid map with nothing cached gives an empty list.
    const std::vector<Case> cases = {
        {"11 bytes", blockMap(10 * kMiB, {}).left(11), std::nullopt},
        {"another magic", blockMap(10 * kMiB, QByteArray(1, '\x07'), "MVC2"), std::nullopt},
        {"length 0", blockMap(0, QByteArray(1, '\xff')), std::nullopt},
        {"length -1", blockMap(-1, QByteArray(1, '\xff')), std::nullopt},
        {"three blocks, the last partial", blockMap(10 * kMiB, QByteArray(1, '\x07')), Ranges{{0.0, 1.0}}},
        {"blocks 0 and 2 of 4", blockMap(16 * kMiB, QByteArray(1, '\x05')), Ranges{{0.0, 0.25}, {0.5, 0.75}}},
        {"no bit set", blockMap(16 * kMiB, QByteArray(1, '\x00')), Ranges{}},
        {"no bitmap at all", blockMap(16 * kMiB, {}), Ranges{}},
        // 25 blocks with one byte present: blocks 8 to 24 are not cached.
        {"bytes missing", blockMap(100 * kMiB, QByteArray(1, '\xff')), Ranges{{0.0, 0.32}}},
        {"a run over a byte boundary", blockMap(16 * 4 * kMiB, QByteArray("\x80\x01", 2)),
         Ranges{{7.0 / 16, 9.0 / 16}}},
        // A damaged map stating a length near the largest value: read as far as its bytes go.
        {"an enormous length", blockMap(std::numeric_limits<qint64>::max(), QByteArray(2, '\xff')),
         Ranges{{0.0, 16.0 * 4 * kMiB / double(std::numeric_limits<qint64>::max())}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(czk::parseCacheBlockMap(c.data), c.expected) << c.name;
}

TEST(CachedRanges, FallbackSpansAndTheMapFileRead)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double start, length, duration;
        QList<CachedRange> expected;
    };
    // A span is start and start + length over the duration, cut to 0 and 1: -10 + 20 of 100 ends
    // at 0.1, and 95 + 20 stops at 1.0. Empty or tiny spans, a zero duration and NaN give no
    // range.
    const std::vector<Case> cases = {
        {30, 0, 100, {}},
        {-10, 20, 100, {{0.0, 0.1}}},
        {95, 20, 100, {{0.95, 1.0}}},
        {50, 0.005, 100, {}},
        {10, 20, 0, {}},
        {nan, 20, 100, {}},
        {10, nan, 100, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(czk::cachedRangeSpan(c.start, c.length, c.duration), c.expected)
            << c.start << " + " << c.length << " of " << c.duration;

    // The file when it is a map; the span from the position to the read position otherwise.
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("k.cache.map"));
    QFile file(map);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(blockMap(16 * kMiB, QByteArray(1, '\x05')));
    // Closed first, so the bytes are on disk when the map is read by its path.
    file.close();
    // Two ranges can come only from the map, as the fallback gives a single span.
    EXPECT_EQ(czk::cachedRangesNow(map, 10, 30, 100).size(), 2);
    EXPECT_EQ(czk::cachedRangesNow(dir.filePath(QStringLiteral("none.map")), 10, 30, 100),
              (QList<CachedRange>{{0.1, 0.3}}));
    EXPECT_EQ(czk::cachedRangesNow(QString(), 10, nan, 100), QList<CachedRange>{});
}

TEST(CachedRanges, BarsOnTheTrack)
{
    struct Case {
        CachedRange range;
        std::optional<czk::CachedRangeBar> expected;
    };
    // On a track 200 wide a bar is its left edge and width after cutting to the track: 0.9 to 1.4
    // becomes 180 and 20. A width of 0.2 is raised to 1 so that it stays visible. A range starting
    // at the right end, or ending before its start, has no bar.
    const std::vector<Case> cases = {
        {{0.25, 0.5}, czk::CachedRangeBar{50, 50}},
        {{-0.1, 0.2}, czk::CachedRangeBar{0, 40}},
        {{0.9, 1.4}, czk::CachedRangeBar{180, 20}},
        {{1.0, 1.2}, std::nullopt},
        {{0.5, 0.501}, czk::CachedRangeBar{100, 1}},
        {{0.6, 0.5}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(czk::cachedRangeBar(c.range, 200), c.expected) << c.range.start << "..." << c.range.end;
}
