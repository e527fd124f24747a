/*
 * Checks the calculations behind seek thumbnails, with no network and no state shared between the
 * tests. The geometry part turns a position in the video into a bucket and back into a time,
 * judges frames and coverage, and places the preview. The playlist part follows the path of a
 * lookup: master text to one variant address, media text to timed segments, then a time to a
 * segment index. Unusable input yields 0 or an empty optional.
 */
#include "CoreZarnKit/seekthumbnail/HLSSeekThumbnailPlaylist.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace geometry = czk::SeekThumbnailGeometry;
namespace playlist = czk::HLSSeekThumbnailPlaylist;

TEST(SeekThumbnailGeometry, BucketsTimesAndRoles)
{
    // 7200 s make 3600 buckets of 2 s, but 30 s make 20 of 1.5 s, so a short video is cut more
    // finely.
    EXPECT_EQ(geometry::bucketCount(30), 20);
    EXPECT_EQ(geometry::bucketCount(7200), 3600);
    for (const double bad : {0.0, -3.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_EQ(geometry::bucketCount(bad), 0);
        EXPECT_FALSE(geometry::bucket(1, bad));
        EXPECT_EQ(geometry::time(3, bad), 0);
    }
    // 100 s have 50 buckets, so the very end is held to index 49. Bucket 0 covers 0 to 2 s and its
    // time is the middle, 1.
    EXPECT_EQ(geometry::bucket(100, 100), 49);
    EXPECT_EQ(geometry::bucket(-5, 100), 0);
    EXPECT_EQ(geometry::bucket(std::nan(""), 100), 0);
    EXPECT_DOUBLE_EQ(geometry::time(0, 100), 1);

    // The gap between the two times decides: 0.005 s is final, exactly 15 s is still coarse, 15.5
    // s is discarded.
    EXPECT_EQ(geometry::coarseFrameRole(9.995, 10), geometry::CoarseFrameRole::final);
    EXPECT_EQ(geometry::coarseFrameRole(0, 15), geometry::CoarseFrameRole::coarse);
    EXPECT_EQ(geometry::coarseFrameRole(0, 15.5), geometry::CoarseFrameRole::discard);
    EXPECT_EQ(geometry::coarseFrameRole(std::nan(""), 15.5), geometry::CoarseFrameRole::final);

    // The 10 s up to 55 must lie inside one range. 45 to 55 crosses 0.5, and touching ranges are
    // not joined.
    EXPECT_FALSE(geometry::isCovered(55, 100, 10, {{0, 0.5}, {0.5, 1}}));
    EXPECT_TRUE(geometry::isCovered(55, 100, 10, {{0, 1}}));
    EXPECT_TRUE(geometry::isCovered(5, 100, 15, {{0, 0.1}})); // clipped at 0
    EXPECT_FALSE(geometry::isCovered(-20, 100, 15, {{0, 1}}));

    // Half the preview, 80, is kept free on both sides, so 600 allows 80 to 520. A strip narrower
    // than the preview centres it: 100 gives 50.
    EXPECT_EQ(geometry::previewCenterX(10, 600, 160), 80);
    EXPECT_EQ(geometry::previewCenterX(590, 600, 160), 520);
    EXPECT_EQ(geometry::previewCenterX(300, 600, 160), 300);
    EXPECT_EQ(geometry::previewCenterX(10, 100, 160), 50);
}

TEST(HLSSeekThumbnailPlaylist, ChoosesTheCheapestVariant)
{
    const QUrl base(QStringLiteral("https://cdn.example/v/master.m3u8?t=1"));
    // Two variants tie at 300000 and the earlier one wins. The comma inside the quoted CODECS does
    // not split attributes, and a comment may stand before the address.
    const QString master = QStringLiteral(
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=1280x720\nhigh.m3u8\n"
        "#EXT-X-STREAM-INF:CODECS=\"avc1,mp4a\",BANDWIDTH=300000\n# a comment\nlow/index.m3u8\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=300000\nlow2.m3u8\n");
    EXPECT_EQ(playlist::parseVariants(master, base), QUrl(QStringLiteral("https://cdn.example/v/low/index.m3u8")));
    EXPECT_FALSE(playlist::parseVariants(QStringLiteral("#EXT-X-STREAM-INF:RESOLUTION=1x1\na.m3u8\n"), base));
    // A quoted BANDWIDTH= and an attribute whose name merely ends in it do not count.
    EXPECT_FALSE(playlist::parseVariants(
        QStringLiteral("#EXT-X-STREAM-INF:NAME=\"x,BANDWIDTH=5\",AVERAGE-BANDWIDTH=7\na.m3u8\n"), base));
    // Carriage returns stay part of the line: the number does not read.
    EXPECT_FALSE(playlist::parseVariants(QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=5\r\na.m3u8\r\n"), base));
    EXPECT_FALSE(playlist::parseVariants(QStringLiteral("#EXTINF:4,\nseg.ts\n"), base));

    EXPECT_EQ(playlist::attributeInt(QStringLiteral("BANDWIDTH"), QStringLiteral(" BANDWIDTH = -12 ")), -12);
    EXPECT_FALSE(playlist::attributeInt(QStringLiteral("BANDWIDTH"), QStringLiteral("BANDWIDTH=12x")));
    EXPECT_FALSE(playlist::attributeInt(QStringLiteral("BANDWIDTH"), QStringLiteral("BANDWIDTH=")));
}

TEST(HLSSeekThumbnailPlaylist, ListsSegmentsAndFindsTheOneOfATime)
{
    const QUrl base(QStringLiteral("http://h.example/a/b/index.m3u8"));
    // Each start is the sum of the durations before it: 0, 4, 10. The unreadable duration x drops
    // its address too.
    const auto segments = playlist::parseSegments(
        QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:4,\ns0.ts\n#EXTINF:6.0,title\n# note\n../s1.ts\n"
                       "#EXTINF:5\nhttp://other.example/s2.ts\n#EXTINF:x,\nbad.ts\n#EXT-X-ENDLIST\n"),
        base);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0], (playlist::Segment{0, 4, QUrl(QStringLiteral("http://h.example/a/b/s0.ts"))}));
    EXPECT_EQ(segments[1], (playlist::Segment{4, 6, QUrl(QStringLiteral("http://h.example/a/s1.ts"))}));
    EXPECT_EQ(segments[2], (playlist::Segment{10, 5, QUrl(QStringLiteral("http://other.example/s2.ts"))}));

    // A segment owns its start but not its end. Times outside the list go to the first or last
    // segment.
    const std::vector<std::pair<double, qsizetype>> lookups = {{-1, 0}, {3.9, 0}, {4, 1}, {9.99, 1}, {10, 2}, {100, 2}};
    for (const auto &[time, index] : lookups)
        EXPECT_EQ(playlist::segmentIndex(time, segments), index) << time;
    EXPECT_FALSE(playlist::segmentIndex(1, {}));
}
