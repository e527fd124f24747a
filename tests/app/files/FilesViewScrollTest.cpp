// The file list's directory scroll memory and the marquee auto-scroller, over a scrolled list
// double whose content grows as pages load.
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using Memory = FilesScrollMemory::DirectoryScrollMemory;
using Key = FilesScrollMemory::ScrollKey;

// A list of `content` points in a 600-point viewport.
class ListDouble : public ScrollTarget {
public:
    double content = 0;
    double y = 0;
    double viewport = 600;
    double offset() const override { return y; }
    double viewportHeight() const override { return viewport; }
    double contentHeight() const override { return content; }
    void scrollTo(double target) override { y = std::clamp(target, 0.0, std::max(0.0, content - viewport)); }
};

const int kModel = 0;
const int kOtherModel = 1;

Key key(const QString &folder, const QString &mode = QStringLiteral("list"), std::optional<qint64> page = {})
{
    Key k{&kModel, folder, mode, std::nullopt, page};
    if (page)
        k.searchID = QUuid(QStringLiteral("{6e8c0a0e-2f57-4f0e-9d1c-1a2b3c4d5e6f}"));
    return k;
}

void turns(int count = 3)
{
    for (int i = 0; i < count; ++i)
        QCoreApplication::processEvents();
}

class ScrollMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory->settleDelay = std::chrono::milliseconds(0);
        list->content = 12000;
    }
    // The list shows `k`, then scrolls to y.
    void showAndScroll(const Key &k, double y)
    {
        memory->activate(list, k, false, false);
        ASSERT_TRUE(waitUntil([&] { return !memory->pendingRestoreKey; }));
        list->scrollTo(y);
        memory->recordOffset(list->y, k);
    }
    std::shared_ptr<Memory> memory = std::make_shared<Memory>();
    std::shared_ptr<ListDouble> list = std::make_shared<ListDouble>();
};

TEST_F(ScrollMemoryTest, ComingBackLandsWhereTheListWasAfterPagesLoad)
{
    showAndScroll(key(QStringLiteral("a")), 2000);
    memory->captureOffset(key(QStringLiteral("a")));
    showAndScroll(key(QStringLiteral("b")), 300);
    memory->captureOffset(key(QStringLiteral("b")));

    // Back in "a": only the first page (1,000 points) is there, more rows load as it scrolls.
    list->content = 1000;
    list->y = 0;
    memory->activate(list, key(QStringLiteral("a")), true, true);
    turns();
    EXPECT_EQ(list->y, 0) << "nothing runs while loading";
    memory->activate(list, key(QStringLiteral("a")), false, true);
    turns();
    EXPECT_EQ(list->y, 400) << "the pass falls short and waits for rows";
    EXPECT_TRUE(memory->pendingRestoreKey);
    memory->recordOffset(list->y, key(QStringLiteral("a")));
    for (double content : {1800.0, 2600.0}) {
        list->content = content;
        memory->activate(list, key(QStringLiteral("a")), false, content < 2600);
        turns();
    }
    ASSERT_TRUE(waitUntil([&] { return !memory->pendingRestoreKey; }));
    EXPECT_EQ(list->y, 2000);
    EXPECT_EQ(memory->offsets.value(key(QStringLiteral("a"))), 2000);

    // Beyond the content with no more rows: as far as it goes, and that is stored.
    memory->offsets[key(QStringLiteral("c"))] = 5000;
    memory->activate(list, key(QStringLiteral("c")), false, false);
    ASSERT_TRUE(waitUntil([&] { return !memory->pendingRestoreKey; }));
    EXPECT_EQ(list->y, 2000);
    EXPECT_EQ(memory->offsets.value(key(QStringLiteral("c"))), 2000);

    // Nothing stored: the top.
    memory->activate(list, key(QStringLiteral("d")), false, false);
    ASSERT_TRUE(waitUntil([&] { return !memory->pendingRestoreKey; }));
    EXPECT_EQ(list->y, 0);
}

// A key press that moves the list right after a folder opens (before the settle pass) is the
// user's: the settle pass leaves the list where the key put it.
TEST_F(ScrollMemoryTest, AMoveBeforeTheSettlePassStays)
{
    memory->settleDelay = std::chrono::milliseconds(150);
    memory->offsets[key(QStringLiteral("a"))] = 2000;
    memory->activate(list, key(QStringLiteral("a")), false, false);
    turns();
    EXPECT_EQ(list->y, 2000) << "restored at once";
    list->scrollTo(2300);
    memory->recordOffset(list->y, key(QStringLiteral("a")));
    ASSERT_TRUE(waitUntil([&] { return !memory->pendingRestoreKey; }));
    EXPECT_EQ(list->y, 2300);
    EXPECT_EQ(memory->offsets.value(key(QStringLiteral("a"))), 2300);

    // Left alone, the settle pass puts the list back where it was remembered.
    memory->activate(list, key(QStringLiteral("b")), false, false);
    ASSERT_TRUE(waitUntil([&] { return !memory->pendingRestoreKey; }));
    memory->activate(list, key(QStringLiteral("a")), false, false);
    turns();
    list->content = 12000;
    ASSERT_TRUE(waitUntil([&] { return !memory->pendingRestoreKey; }));
    EXPECT_EQ(list->y, 2300);
}

TEST_F(ScrollMemoryTest, ListGridAndSearchPagesAreKeptApartAndAChangedFolderIsForgotten)
{
    showAndScroll(key(QStringLiteral("a")), 700);
    showAndScroll(key(QStringLiteral("a"), QStringLiteral("grid")), 900);
    showAndScroll(key(QStringLiteral("a"), QStringLiteral("list"), 2), 1100);
    EXPECT_EQ(memory->offsets.size(), 3);

    showAndScroll(key(QStringLiteral("a")), 0);
    memory->offsets[key(QStringLiteral("a"))] = 700;
    list->scrollTo(700);
    memory->forgetDirectory(&kModel, QStringLiteral("a"));
    EXPECT_EQ(memory->offsets.size(), 1) << "both positions go, the search page's stays";
    EXPECT_EQ(list->y, 0) << "the folder shown goes back to the top at once";
    memory->offsets[key(QStringLiteral("a"))] = 700;
    memory->forgetDirectory(&kOtherModel, QStringLiteral("a"));
    EXPECT_EQ(memory->offsets.size(), 2) << "another pane's folder is another";
}

TEST_F(ScrollMemoryTest, ACapturedKeyIsFrozenUntilAnotherBecomesActive)
{
    showAndScroll(key(QStringLiteral("a")), 800);
    memory->captureOffset(key(QStringLiteral("a")));
    list->scrollTo(0);
    memory->recordOffset(0, key(QStringLiteral("a")));
    EXPECT_EQ(memory->offsets.value(key(QStringLiteral("a"))), 800) << "the emptied list is not recorded";

    // A rebuilt list view for the same key restores again.
    auto rebuilt = std::make_shared<ListDouble>();
    rebuilt->content = 12000;
    memory->activate(rebuilt, key(QStringLiteral("a")), false, false);
    ASSERT_TRUE(waitUntil([&] { return !memory->pendingRestoreKey; }));
    EXPECT_EQ(rebuilt->y, 800);
    memory->activate(list, key(QStringLiteral("b")), false, false);
    EXPECT_FALSE(memory->frozenKey) << "the freeze ends with another key";

    // Leaving while a restore is pending keeps the offset reached so far.
    list->content = 1000;
    memory->offsets[key(QStringLiteral("c"))] = 3000;
    memory->activate(list, key(QStringLiteral("c")), false, true);
    turns();
    memory->captureOffset(key(QStringLiteral("c")));
    EXPECT_EQ(memory->offsets.value(key(QStringLiteral("c"))), 400);
    EXPECT_FALSE(memory->pendingRestoreKey);
}

TEST_F(ScrollMemoryTest, QueuedPassesDoNothingOnceTheListIsGone)
{
    memory->offsets[key(QStringLiteral("a"))] = 500;
    memory->activate(list, key(QStringLiteral("a")), false, false);
    list.reset();
    turns();
    EXPECT_TRUE(memory->pendingRestoreKey);
    EXPECT_FALSE(memory->restoreScheduled);
}

TEST(MarqueeAutoScroller, StepsGrowWithTheDepthUpToTheCap)
{
    using Scroller = FilesSelection::MarqueeAutoScroller;
    // A 600-point view from 1,000: the bottom band starts at 1,570.
    EXPECT_DOUBLE_EQ(Scroller::step(1590, 1000, 600), 11) << "depth 20";
    EXPECT_DOUBLE_EQ(Scroller::step(1600, 1000, 600), 14.5) << "depth 30";
    EXPECT_DOUBLE_EQ(Scroller::step(1700, 1000, 600), 28) << "100 below the view: the cap";
    EXPECT_DOUBLE_EQ(Scroller::step(1010, 1000, 600), -11);
    EXPECT_DOUBLE_EQ(Scroller::step(1300, 1000, 600), 0);

    // Ticks scroll the list and grow the rectangle; at the end of the content nothing moves.
    auto list = std::make_shared<ListDouble>();
    list->content = 1630;
    list->y = 1000;
    Scroller scroller;
    scroller.scrollView = list;
    // The pointer rests 10 points above the view's bottom edge.
    const double above = 10;
    scroller.pointer = [&] { return std::optional(QPointF(50, list->y + list->viewport - above)); };
    std::vector<QRectF> applied;
    scroller.begin(QPointF(10, 900), [&](const QRectF &rect) { applied.push_back(rect); });
    scroller.tick();
    EXPECT_EQ(list->y, 1011);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back(), QRectF(10, 900, 40, 701));
    scroller.tick();
    EXPECT_EQ(list->y, 1022);
    scroller.tick();
    EXPECT_EQ(list->y, 1030) << "limited to the content";
    scroller.tick();
    EXPECT_EQ(applied.size(), 3u) << "already at the end";

    // Short content never scrolls.
    list->content = 400;
    list->y = 0;
    scroller.tick();
    EXPECT_EQ(list->y, 0);
    scroller.stop();
    EXPECT_FALSE(scroller.timer);
}

} // namespace
} // namespace quorvel::test
