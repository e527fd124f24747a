// The rules of an entry's page, shared by both libraries: numbering, the pager's chips and the
// page shown, the file grid from the measured width, the sort menu's selection and label, the
// facts and the ratings.
#include "Quorvel/features/medialibrary/MediaDetailRules.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using czk::ListenFileSort;

// The id is built from both numbers, so files that differ in size or length get different ids as
// long as the length stays under 1000: file(500, 45) gets "500045".
czk::ListenFile file(qint64 size, qint64 playLong)
{
    czk::ListenFile f;
    f.fileId = QString::number(size * 1000 + playLong);
    f.fileSize = size;
    f.playLong = playLong;
    return f;
}

// The language is set through a static call and outlives a test, so it goes back to the default on
// both sides of each one. The labels expected below are the default language's, and one test ends
// in English.
class MediaDetailRulesTest : public ::testing::Test {
protected:
    void SetUp() override { czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage); }
    void TearDown() override { czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage); }
};

TEST_F(MediaDetailRulesTest, NumbersThePagerShowsPastFiftyFilesAndThePageShrinksWithTheList)
{
    // The width is a minimum: a number with more digits is kept whole, not cut.
    EXPECT_EQ(zeroPadded(7, 3), "007");
    EXPECT_EQ(zeroPadded(1234, 3), "1234");
    EXPECT_EQ(zeroPadded(9, decimalDigits(9)), "9");
    EXPECT_EQ(zeroPadded(1, decimalDigits(10)), "01");

    struct Case {
        qint64 files;
        QStringList chips;
    };
    // Chips start with the second page of 50. A last page of one file still reads as a range,
    // "51–51", and the count sets the padding: 120 has three digits, so the first chip is
    // "001–050".
    for (const Case &c : {Case{0, {}}, Case{50, {}}, Case{51, {"01–50", "51–51"}},
                          Case{120, {"001–050", "051–100", "101–120"}}})
        EXPECT_EQ(MediaFilePaging::chipLabels(c.files), c.chips) << c.files;
    // 1000 files make 20 pages of 50, the last starting at 19 × 50 + 1 = 951.
    const QStringList thousand = MediaFilePaging::chipLabels(1000);
    ASSERT_EQ(thousand.size(), 20);
    EXPECT_EQ(thousand.back(), "0951–1000") << "padded to the digits of the count";
    // An empty list still counts as one page.
    EXPECT_EQ(MediaFilePaging::pageCount(0), 1);
    // Page 3 of 120 files, shrunk to 60: the last page there is; to 30: one page, shown without
    // a pager.
    EXPECT_EQ(MediaFilePaging::shownPage(2, 120), 2);
    // Page indexes start at 0: 60 files fill pages 0 and 1, so 2 comes down to 1, and a negative
    // index goes up to 0.
    EXPECT_EQ(MediaFilePaging::shownPage(2, 60), 1);
    EXPECT_EQ(MediaFilePaging::shownPage(-4, 60), 0);
    EXPECT_EQ(MediaFilePaging::shownPage(2, 30), 0);
    EXPECT_TRUE(MediaFilePaging::chipLabels(30).isEmpty());
}

TEST_F(MediaDetailRulesTest, TheGridTakesItsColumnsFromTheMeasuredWidth)
{
    struct Case {
        double measured;
        int columns;
        double cell;
    };
    // 0: not measured yet, laid out at 800.
    for (const Case &c : {Case{1000, 6, 153.33}, Case{600, 5, 107.2}, Case{0, 5, 139.2}, Case{100, 5, 80},
                          Case{1200, 7, 157.71}, Case{400, 5, 80}}) {
        // With gaps of 16, a width of 600 leaves (600 − 4 × 16) / 5 = 107.2 a cell. At 400 the
        // same sum gives 67.2, below the least cell of 80, so the five cells keep 80 and the row
        // is wider than the measured width.
        const MediaFileGrid grid = MediaFileGrid::forMeasuredWidth(c.measured);
        EXPECT_EQ(grid.columns, c.columns) << c.measured;
        EXPECT_NEAR(grid.cellWidth, c.cell, 0.01) << c.measured;
    }
    // Whole-pixel cells: each edge at the pixel nearest its fractional place, the row ending where
    // the measured width does (6 × 153.33 + 5 × 16 = 1000); cells of 80 are 80 whatever the width.
    EXPECT_EQ(MediaFileGrid::forMeasuredWidth(1000).columnWidths(), (QList<double>{153, 154, 153, 153, 154, 153}));
    // The third cell runs from 310.4 to 449.6, rounded to 310 and 450, hence the single 140.
    // Rounding each width by itself would give 139 five times and lose a pixel.
    EXPECT_EQ(MediaFileGrid::forMeasuredWidth(0).columnWidths(), (QList<double>{139, 139, 140, 139, 139}));
    EXPECT_EQ(MediaFileGrid::forMeasuredWidth(100).columnWidths(), (QList<double>{80, 80, 80, 80, 80}));
}

TEST_F(MediaDetailRulesTest, TheSortMenuSelectsAndNamesTheCurrentOrderOrReadsSort)
{
    // The flag means ascending, as the labels below show: false reads from large to small, true
    // from old to new. The custom order ignores it.
    EXPECT_EQ(selectedSortOption(ListenFileSort::custom, true), 6);
    EXPECT_EQ(selectedSortOption(ListenFileSort::custom, false), 6);
    EXPECT_EQ(selectedSortOption(ListenFileSort::fileName, false), 1);
    EXPECT_EQ(selectedSortOption(ListenFileSort::relatedTime, false), 4);
    EXPECT_EQ(selectedSortOption(ListenFileSort::uploadTime, true), -1) << "the menu then reads 排序";

    EXPECT_EQ(sortMenuLabel(ListenFileSort::custom, true), QStringLiteral("自定义的排序方式")) << "whatever the direction";
    EXPECT_EQ(sortMenuLabel(ListenFileSort::fileSize, false), QStringLiteral("文件由大到小"));
    EXPECT_EQ(sortMenuLabel(ListenFileSort::relatedTime, true), QStringLiteral("添加时间由旧到新"));
    EXPECT_EQ(sortMenuLabel(ListenFileSort::uploadTime, false), QStringLiteral("排序")) << "no option offers it";
}

// The lists are compared in order, so these cases also fix the order of the rows. Sizes count in
// thousands: 1000 + 500 bytes read "1.5 kB", and 30 + 45 seconds read "01:15".
TEST_F(MediaDetailRulesTest, FactsShowOnlyWhatHasAValue)
{
    using Pairs = QList<std::pair<QString, QString>>;
    // Before the detail: the files' summed play length, size and count.
    EXPECT_EQ(mediaMetaPairs(std::nullopt, {file(1000, 30), file(500, 45)}),
              (Pairs{{"时长", "01:15"}, {"大小", "1.5 kB"}, {"文件数", "2 个"}}));

    czk::ListenDetail song;
    // 3725 seconds are 1 h 2 min 5 s. The detail's own length wins over the 10 seconds of its
    // file.
    song.duration = 3725;
    song.language = QString();
    song.country = QStringLiteral("中国");
    song.releaseDate = QStringLiteral("2020");
    EXPECT_EQ(mediaMetaPairs(song, {file(0, 10)}),
              (Pairs{{"国家/地区", "中国"}, {"发行日期", "2020"}, {"时长", "1:02:05"}, {"文件数", "1 个"}}))
        << "no size row for 0 bytes, no language row for an empty one";
    song.duration.reset();
    EXPECT_EQ(mediaMetaPairs(song, {}), (Pairs{{"国家/地区", "中国"}, {"发行日期", "2020"}})) << "no files: no count";

    czk::WatchDetail film;
    film.language = QStringLiteral("英语");
    film.country = QString();
    film.duration = 3725;
    EXPECT_EQ(mediaMetaPairs(film, {file(0, 0)}), (Pairs{{"语言", "英语"}, {"时长", "1:02:05"}, {"文件数", "1 个"}}))
        << "no size for 0 bytes, no country for an empty one";
    // A length of 0 counts as no value, just like the unset one of the song above.
    film.duration = 0;
    EXPECT_EQ(mediaMetaPairs(film, {}), (Pairs{{"语言", "英语"}})) << "no files, no length: no count and no duration";

    // The film is unchanged: only the interface language differs, and both the row's name and its
    // value follow it.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(mediaMetaPairs(film, {}), (Pairs{{"Language", "English"}})) << "the stored language through its label";
}

TEST_F(MediaDetailRulesTest, RatingsReadUnderTheirPlatformWithOneDecimal)
{
    // A platform number with a label of its own wins over the name passed along, here "x". The
    // unlisted 9 falls back to that name.
    EXPECT_EQ(ratingPlatformLabel({1, 8, QStringLiteral("x")}), QStringLiteral("豆瓣"));
    EXPECT_EQ(ratingPlatformLabel({2, 8, QStringLiteral("x")}), QStringLiteral("猫眼"));
    EXPECT_EQ(ratingPlatformLabel({5, 8, QString()}), QStringLiteral("Quorvel"));
    EXPECT_EQ(ratingPlatformLabel({9, 8, QStringLiteral("新平台")}), QStringLiteral("新平台"));
    EXPECT_EQ(ratingPlatformLabel({9, 7.5, QStringLiteral("Other")}), QStringLiteral("Other"));
    EXPECT_EQ(ratingScoreText(8), QStringLiteral("8.0"));
}

} // namespace
} // namespace quorvel::test
