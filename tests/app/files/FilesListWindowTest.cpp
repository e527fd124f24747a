// The virtual list's row window and the grid's columns and cell window.
#include "Quorvel/features/files/list/FilesListWindow.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// One scroll position with the window expected there: rows from lower up to, but not including,
// upper, and the two flags.
struct WindowCase {
    const char *what;
    qsizetype count;
    double offset;
    double viewport;
    qsizetype lower;
    qsizetype upper;
    bool nearEnd;
    bool backToTop;
};

TEST(FilesListWindowTest, RowsAroundTheVisiblePartInStepsOfFour)
{
    // Rows are 48 high and 12 more are kept on each side. At 4,800 the first visible row is 100,
    // less 12 is 88; the bottom edge at 5,400 falls in row 112, so the end is 112 + 1 + 12 = 125,
    // rounded up to 128. Past the end the offset is cut to 48,000 - 600 = 47,400: row 987 less 12
    // is 975, rounded down to 972.
    const WindowCase cases[] = {
        {"empty list", 0, 0, 600, 0, 0, false, false},
        {"20 entries fit: the end 28 is capped, load more", 20, 0, 600, 0, 20, true, false},
        {"1,000 entries at 4,800", 1000, 4800, 600, 88, 128, false, true},
        {"overscroll at the top counts as 0", 1000, -300, 600, 0, 28, false, false},
        {"past the end counts as the end", 1000, 90000, 600, 972, 1000, true, true},
        {"a few points more rebuild nothing", 1000, 4830, 600, 88, 128, false, true},
        {"one viewport down: no button", 1000, 600, 600, 0, 40, false, false},
        {"one point beyond a viewport: the button", 1000, 601, 600, 0, 40, false, true},
        {"the window reaches the last 12 rows", 200, 8000, 600, 152, 192, true, true},
        {"not yet", 200, 7000, 600, 132, 172, false, true},
    };
    for (const WindowCase &c : cases) {
        const FilesListWindow w = FilesListWindow::compute(c.count, c.offset, c.viewport);
        EXPECT_EQ(w.lower, c.lower) << c.what;
        EXPECT_EQ(w.upper, c.upper) << c.what;
        EXPECT_EQ(w.nearEnd, c.nearEnd) << c.what;
        EXPECT_EQ(w.showBackToTop, c.backToTop) << c.what;
        EXPECT_EQ(w.lower % 4, 0) << c.what;
        // The bound does not depend on the list's length: for 600 points it is 12 whole rows, 1
        // partly shown, 24 for the two margins and 4 for the rounding, 41 in all.
        EXPECT_LE(w.upper - w.lower, qsizetype(c.viewport / 48) + 1 + 24 + 4) << c.what;
    }
}

TEST(FilesListWindowTest, GridFitsColumnsOfAtLeast108WidenedUpTo140)
{
    // The sides take 32 points and each gap 8, so 600 usable points hold (600 + 8) / 116 = 5 whole
    // columns, each (600 - 4 × 8) / 5 = 113.6 wide.
    struct {
        double width;
        int columns;
        double cellWidth;
    } const cases[] = {
        {100, 1, 108},      // narrower than one cell: one column of the minimum
        {32 + 108, 1, 108}, // exactly one
        {32 + 224, 2, 108}, // 2 × 108 + 8
        {32 + 223, 1, 140}, // one short of two: one column, widened to the most
        {32 + 600, 5, 113.6},
        {32 + 1000, 8, 118},
    };
    for (const auto &c : cases) {
        const FilesGridLayout layout = FilesGridLayout::forWidth(c.width);
        EXPECT_EQ(layout.columns, c.columns) << c.width;
        EXPECT_NEAR(layout.cellWidth, c.cellWidth, 0.01) << c.width;
    }
    const FilesGridLayout layout = FilesGridLayout::forWidth(32 + 600);
    EXPECT_EQ(layout.frame(0), QRectF(16, 8, 113.6, 152));
    EXPECT_EQ(layout.frame(6), QRectF(16 + 121.6, 8 + 160, 113.6, 152)) << "second row, second column";
    // Eleven entries in five columns need three rows: 8 above, three cells, two gaps and 16 below.
    EXPECT_EQ(layout.contentHeight(11), 8 + 3 * 152 + 2 * 8 + 16);

    // A larger text size's taller cells move every row and the scrolled window down; a height
    // below 152 keeps 152.
    const FilesGridLayout tall = FilesGridLayout::forWidth(32 + 600, 170);
    EXPECT_EQ(tall.frame(6), QRectF(16 + 121.6, 8 + 178, 113.6, 170));
    EXPECT_EQ(tall.contentHeight(11), 8 + 3 * 170 + 2 * 8 + 16);
    EXPECT_EQ(tall.window(10000, 8 + 100 * 178, 600).lower, 88 * 5);
    EXPECT_EQ(FilesGridLayout::forWidth(32 + 600, 140).frame(6), layout.frame(6));
}

TEST(FilesListWindowTest, TheGridBuildsWholeRowsAroundTheVisibleOnes)
{
    const FilesGridLayout layout = FilesGridLayout::forWidth(32 + 600); // 5 columns
    FilesListWindow w = layout.window(10000, 0, 600);
    EXPECT_EQ(w.lower, 0);
    EXPECT_EQ(w.upper, 16 * 5) << "rows 0 to 3 visible, up to row 16";
    // Row 100 starts exactly at this offset and rows 100 to 103 show in 600 points. With 12 rows
    // on each side that is row 88 up to row 116, times 5 because the window counts entries, not
    // rows.
    w = layout.window(10000, 8 + 100 * 160, 600);
    EXPECT_EQ(w.lower, 88 * 5);
    EXPECT_EQ(w.upper, 116 * 5);
    EXPECT_TRUE(w.showBackToTop);
    EXPECT_FALSE(layout.window(10000, 600, 600).showBackToTop) << "exactly one viewport";
    EXPECT_TRUE(layout.window(10000, 601, 600).showBackToTop);
    w = layout.window(7, 0, 600);
    EXPECT_EQ(w.upper, 7) << "capped by the count";
}

} // namespace
} // namespace quorvel::test
