// The detail page's rules: numbering, file pages and their chips, the file grid, the sort menu's
// selection, the meta rows and the rating labels.
#include "Quorvel/listen/ListenDetailPage.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using czk::ListenFileSort;

// The id is made from both numbers, so files that differ get different ids as long as playLong
// stays under 1000: file(500, 45) has the id "500045".
czk::ListenFile file(qint64 size, qint64 playLong)
{
    czk::ListenFile f;
    f.fileId = QString::number(size * 1000 + playLong);
    f.fileSize = size;
    f.playLong = playLong;
    return f;
}

TEST(ListenDetailRulesTest, NumbersPagesAndChips)
{
    // Padding only lengthens: 1234 keeps its four digits at width 3. The width comes from the
    // largest number, so 9 needs one digit and 10 needs two.
    EXPECT_EQ(zeroPadded(7, 3), "007");
    EXPECT_EQ(zeroPadded(1234, 3), "1234");
    EXPECT_EQ(zeroPadded(9, decimalDigits(9)), "9");
    EXPECT_EQ(zeroPadded(1, decimalDigits(10)), "01");

    EXPECT_TRUE(MediaFilePaging::chipLabels(50).isEmpty()) << "one page, no pager";
    // A page holds 50 files, and the last may hold a single one. Labels are padded to the digits
    // of the total, so 120 files give three.
    EXPECT_EQ(MediaFilePaging::chipLabels(51), (QStringList{"01–50", "51–51"}));
    EXPECT_EQ(MediaFilePaging::chipLabels(120), (QStringList{"001–050", "051–100", "101–120"}));
    EXPECT_EQ(MediaFilePaging::pageCount(0), 1);
    // Page 3 of 120 files, shrunk to 60: the last page there is.
    EXPECT_EQ(MediaFilePaging::shownPage(2, 120), 2);
    // Pages count from 0, so index 2 is the third page. 60 files fill two, which brings it down to
    // 1, and a negative index goes up to 0.
    EXPECT_EQ(MediaFilePaging::shownPage(2, 60), 1);
    EXPECT_EQ(MediaFilePaging::shownPage(-4, 60), 0);
}

TEST(ListenDetailRulesTest, TheFileGridFollowsTheMeasuredWidth)
{
    struct Case {
        double measured;
        int columns;
        double cell;
    };
    // The first two widths fit gaps of 16: (1000 - 5 × 16) / 6 = 153.33 and (600 - 4 × 16) / 5 =
    // 107.2. A width of 100 would leave 7.2 by that sum, but the cell stays at 80. A width of 0,
    // not measured yet, still gives a usable grid.
    for (const Case &c : {Case{1000, 6, 153.33}, Case{600, 5, 107.2}, Case{0, 5, 139.2}, Case{100, 5, 80}}) {
        const MediaFileGrid grid = MediaFileGrid::forMeasuredWidth(c.measured);
        EXPECT_EQ(grid.columns, c.columns) << c.measured;
        EXPECT_NEAR(grid.cellWidth, c.cell, 0.01) << c.measured;
    }
}

TEST(ListenDetailRulesTest, TheSortMenuSelectsTheCustomOrderWhateverItsDirection)
{
    EXPECT_EQ(selectedSortOption(ListenFileSort::custom, true), 6);
    EXPECT_EQ(selectedSortOption(ListenFileSort::custom, false), 6);
    EXPECT_EQ(selectedSortOption(ListenFileSort::fileName, false), 1);
    EXPECT_EQ(selectedSortOption(ListenFileSort::relatedTime, false), 4);
    EXPECT_EQ(selectedSortOption(ListenFileSort::uploadTime, true), -1) << "the menu then reads 排序";
}

TEST(ListenDetailRulesTest, MetaRowsShowOnlyWhatHasAValue)
{
    // The labels expected below are Chinese, so the language is set before any row is made.
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
    using Pairs = QList<std::pair<QString, QString>>;
    // Without a detail the files give the duration, size and count.
    EXPECT_EQ(mediaMetaPairs(std::nullopt, {file(1000, 30), file(500, 45)}),
              (Pairs{{"时长", "01:15"}, {"大小", "1.5 kB"}, {"文件数", "2 个"}}));
    czk::ListenDetail detail;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The detail's duration goes before the 10
    // seconds of its file.
    detail.duration = 3725;
    detail.language = QString();
    detail.country = QStringLiteral("中国");
    detail.releaseDate = QStringLiteral("2020");
    EXPECT_EQ(mediaMetaPairs(detail, {file(0, 10)}),
              (Pairs{{"国家/地区", "中国"}, {"发行日期", "2020"}, {"时长", "1:02:05"}, {"文件数", "1 个"}}))
        << "no size row for 0 bytes, no language row for an empty one";
    detail.duration.reset();
    EXPECT_EQ(mediaMetaPairs(detail, {}), (Pairs{{"国家/地区", "中国"}, {"发行日期", "2020"}})) << "no files: no count";
}

TEST(ListenDetailRulesTest, RatingsReadWithOneDecimalUnderTheirPlatform)
{
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
    // Platform 1 has a label of its own, so the name "x" is passed over; 9 has none and reads by
    // the name it came with.
    EXPECT_EQ(ratingPlatformLabel({1, 8, QStringLiteral("x")}), QStringLiteral("豆瓣"));
    EXPECT_EQ(ratingPlatformLabel({9, 8, QStringLiteral("新平台")}), QStringLiteral("新平台"));
}

} // namespace
} // namespace quorvel::test
