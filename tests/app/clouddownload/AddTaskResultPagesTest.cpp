// The add result sheet's pages: failed links first, then created ones, 50 a page.
#include "Quorvel/features/clouddownload/AddTaskResultPages.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// results(70, 50) gives ok0, bad0 and so on up to ok49, bad49, then bad50 to bad69: 120 entries.
QList<czk::CloudTaskAddResult> results(int failed, int succeeded)
{
    QList<czk::CloudTaskAddResult> list;
    // Interleaved, as a batch answers: the split keeps each kind's order.
    for (int i = 0; i < std::max(failed, succeeded); ++i) {
        czk::CloudTaskAddResult result;
        if (i < succeeded) {
            result.url = QStringLiteral("ok%1").arg(i);
            result.success = true;
            list.append(result);
        }
        // The list holds its own copy of the entry above, so reusing the object does not alter it.
        if (i < failed) {
            result.url = QStringLiteral("bad%1").arg(i);
            result.success = false;
            result.errorCode = 10004;
            list.append(result);
        }
    }
    return list;
}

} // namespace

TEST(AddTaskResultPages, APageShowsFailedThenCreatedResults)
{
    AddTaskResultPages pages(results(70, 50));
    EXPECT_EQ(pages.pageCount(), 3);
    using R = AddTaskResultPages::Range;
    // Ranges are half-open positions in each kind's own list; 70 failed links fill the whole first
    // page.
    EXPECT_EQ(pages.failedRange(), R(0, 50));
    EXPECT_EQ(pages.succeededRange(), R(0, 0));
    // On the first page this does nothing.
    pages.previousPage();
    EXPECT_EQ(pages.page(), 1);
    pages.nextPage();
    // Page 2 covers rows 50 to 100: the last 20 failed links, then the first 30 created ones.
    EXPECT_EQ(pages.failedRange(), R(50, 70));
    EXPECT_EQ(pages.succeededRange(), R(0, 30));
    pages.nextPage();
    // Already on the last page, so this second step is ignored.
    pages.nextPage();
    EXPECT_EQ(pages.page(), 3);
    // Past the failed links the range is empty at their end, not reset to 0.
    EXPECT_EQ(pages.failedRange(), R(70, 70));
    EXPECT_EQ(pages.succeededRange(), R(30, 50));
    EXPECT_EQ(pages.rangeText(), QStringLiteral("第 101-120 条，共 120 条"));
    EXPECT_EQ(pages.pageText(), QStringLiteral("3 / 3"));
    // failed() and the link text cover all pages: bad0 is first even on page 3, and 70 links are
    // joined by 69 line breaks.
    EXPECT_EQ(pages.failed().first().url, "bad0");
    EXPECT_EQ(pages.failedLinksText().count('\n'), 69);

    // New results while on page 3: the page stays and the ranges clamp.
    pages.setResults(results(2, 1));
    // Three results fill one page only, yet the page number is kept and both ranges are empty at
    // their list's end.
    EXPECT_EQ(pages.page(), 3);
    EXPECT_EQ(pages.failedRange(), R(2, 2));
    EXPECT_EQ(pages.succeededRange(), R(1, 1));
}

TEST(AddTaskResultPages, FiftyResultsMakeOnePageAndFiftyOneTwo)
{
    EXPECT_EQ(AddTaskResultPages(results(50, 0)).pageCount(), 1);
    // No results still count as one page.
    EXPECT_EQ(AddTaskResultPages().pageCount(), 1);
    AddTaskResultPages pages(results(30, 21));
    EXPECT_EQ(pages.pageCount(), 2);
    pages.nextPage();
    EXPECT_EQ(pages.rangeText(), QStringLiteral("第 51-51 条，共 51 条"));
    // Page 1 takes 30 failed and 20 created results, which leaves the created one at position 20.
    EXPECT_EQ(pages.succeededRange(), AddTaskResultPages::Range(20, 21));
}
