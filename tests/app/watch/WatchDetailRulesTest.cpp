// The rules of an entry's page in the video library: the pager's chips and the page shown, the
// file grid from the measured width, the sort menu's label, the facts and the ratings.
#include "Quorvel/medialibrary/MediaDetailRules.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using czk::WatchFileSort;

// Builds a file with just the fields the facts add up. The id is derived from both numbers, so
// file(1000, 30) gets 1000030 and file(500, 45) gets 500045, and the two stay distinct.
czk::WatchFile file(qint64 size, qint64 playLong)
{
    czk::WatchFile f;
    f.fileId = QString::number(size * 1000 + playLong);
    f.fileSize = size;
    f.playLong = playLong;
    return f;
}

// The language is global to the process. It is reset before a test, in case something earlier
// changed it, and after it, because the facts test switches to English.
class WatchDetailRulesTest : public ::testing::Test {
protected:
    void SetUp() override { czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage); }
    void TearDown() override { czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage); }
};

TEST_F(WatchDetailRulesTest, ThePagerShowsPastFiftyFilesAndThePageShrinksWithTheList)
{
    struct Case {
        qint64 files;
        QStringList chips;
    };
    // A page holds 50 files and a single page gets no chips. At 51 the second chip covers one
    // file, and at 120 the labels are padded to three digits and the last one stops at the count.
    for (const Case &c : {Case{0, {}}, Case{50, {}}, Case{51, {"01–50", "51–51"}},
                          Case{120, {"001–050", "051–100", "101–120"}}})
        EXPECT_EQ(MediaFilePaging::chipLabels(c.files), c.chips) << c.files;
    const QStringList thousand = MediaFilePaging::chipLabels(1000);
    // 1000 files at 50 a page make exactly 20 chips, with no empty one after them.
    ASSERT_EQ(thousand.size(), 20);
    EXPECT_EQ(thousand.back(), "0951–1000") << "padded to the digits of the count";
    // Page 3 of 120 files; the list shrinks to 30: one page, shown without a pager.
    EXPECT_EQ(MediaFilePaging::shownPage(2, 120), 2);
    EXPECT_EQ(MediaFilePaging::shownPage(2, 30), 0);
    EXPECT_TRUE(MediaFilePaging::chipLabels(30).isEmpty());
}

TEST_F(WatchDetailRulesTest, TheGridTakesItsColumnsFromTheMeasuredWidth)
{
    struct Case {
        double measured;
        int columns;
        double cell;
    };
    // 0: not measured yet, laid out at 800.
    for (const Case &c : {Case{0, 5, 139.2}, Case{1200, 7, 157.71}, Case{400, 5, 80}}) {
        const MediaFileGrid grid = MediaFileGrid::forMeasuredWidth(c.measured);
        EXPECT_EQ(grid.columns, c.columns) << c.measured;
        EXPECT_NEAR(grid.cellWidth, c.cell, 0.01) << c.measured;
    }
}

TEST_F(WatchDetailRulesTest, TheSortMenuNamesTheCurrentOrderOrReadsSort)
{
    EXPECT_EQ(sortMenuLabel(WatchFileSort::custom, true), QStringLiteral("自定义的排序方式")) << "whatever the direction";
    // The flag means ascending: false gives large to small here, and true gives old to new below.
    EXPECT_EQ(sortMenuLabel(WatchFileSort::fileSize, false), QStringLiteral("文件由大到小"));
    EXPECT_EQ(sortMenuLabel(WatchFileSort::relatedTime, true), QStringLiteral("添加时间由旧到新"));
    EXPECT_EQ(sortMenuLabel(WatchFileSort::uploadTime, false), QStringLiteral("排序")) << "no option offers it";
}

TEST_F(WatchDetailRulesTest, FactsShowOnlyWhatHasAValue)
{
    using Pairs = QList<std::pair<QString, QString>>;
    // Before the detail: the files' summed play length, size and count.
    EXPECT_EQ(mediaMetaPairs(std::nullopt, {file(1000, 30), file(500, 45)}),
              (Pairs{{"时长", "01:15"}, {"大小", "1.5 kB"}, {"文件数", "2 个"}}));
    czk::WatchDetail detail;
    detail.language = QStringLiteral("英语");
    detail.country = QString();
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The length comes from the detail here, as
    // the one file has a play length of 0.
    detail.duration = 3725;
    EXPECT_EQ(mediaMetaPairs(detail, {file(0, 0)}), (Pairs{{"语言", "英语"}, {"时长", "1:02:05"}, {"文件数", "1 个"}}))
        << "no size for 0 bytes, no country for an empty one";
    detail.duration = 0;
    EXPECT_EQ(mediaMetaPairs(detail, {}), (Pairs{{"语言", "英语"}})) << "no files, no length: no count and no duration";

    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(mediaMetaPairs(detail, {}), (Pairs{{"Language", "English"}})) << "the stored language through its label";
}

TEST_F(WatchDetailRulesTest, RatingsReadUnderTheirPlatformWithOneDecimal)
{
    // The number decides first: platform 2 has a fixed label that wins over the name passed in,
    // and 5 has one even with an empty name. The unknown 9 falls back to its own name.
    EXPECT_EQ(ratingPlatformLabel({2, 8, QStringLiteral("x")}), QStringLiteral("猫眼"));
    EXPECT_EQ(ratingPlatformLabel({5, 8, QString()}), QStringLiteral("Quorvel"));
    EXPECT_EQ(ratingPlatformLabel({9, 7.5, QStringLiteral("Other")}), QStringLiteral("Other"));
    EXPECT_EQ(ratingScoreText(8), QStringLiteral("8.0"));
}

} // namespace
} // namespace quorvel::test
