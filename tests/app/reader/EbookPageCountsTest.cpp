// Page numbers of a partly laid-out book: real counts, counts measured in the background,
// estimates from character counts, and the average of the laid-out chapters.
#include "Quorvel/features/reader/EbookPageCounts.h"

#include <gtest/gtest.h>

using quorvel::EbookPageCounts;

TEST(EbookPageCountsTest, UnlaidChaptersCountAsTheAverageOrTheirEstimate)
{
    EbookPageCounts counts{3, {{0, 12}}, {}, 500, {}};
    EXPECT_EQ(counts.bookProgress(0, 0), std::make_pair(qint64(1), qint64(36)));
    EXPECT_EQ(counts.bookProgress(1, 3), std::make_pair(qint64(16), qint64(36)));
    // A page past the estimate stays within the total.
    EXPECT_EQ(counts.bookProgress(2, 40).first, 36);

    counts.characterCounts.insert(2, 1001);
    EXPECT_EQ(counts.estimatedPages(2), 3);
    EXPECT_EQ(counts.bookProgress(2, 0), std::make_pair(qint64(25), qint64(27)));
    // Pages measured in the background stand before the estimate, a laid-out chapter's before them.
    counts.measuredPages = {{0, 11}, {2, 7}};
    EXPECT_EQ(counts.estimatedPages(2), 7);
    EXPECT_EQ(counts.estimatedPages(0), 12);
    counts.measuredPages.clear();
    counts.laidOutPages.insert(1, 5);
    EXPECT_EQ(counts.averageLaidOutPageCount(), 8);
    EXPECT_EQ(EbookPageCounts{}.averageLaidOutPageCount(), 1);
    EXPECT_EQ(EbookPageCounts{}.bookProgress(0, 0), std::make_pair(qint64(1), qint64(1)));
}

TEST(EbookPageCountsTest, AFractionLandsOnItsChapterAndPage)
{
    const EbookPageCounts counts{3, {{0, 12}}, {}, 500, {}};
    struct Row {
        double fraction;
        std::pair<qint64, qint64> place;
    };
    const Row rows[] = {{0, {0, 0}}, {0.5, {1, 5}}, {12.0 / 36, {0, 11}}, {13.0 / 36, {1, 0}}, {1, {2, 11}}};
    for (const auto &row : rows)
        EXPECT_EQ(counts.placeAtFraction(row.fraction), row.place) << row.fraction;
}
