// The file list's bodies over a real pane: column headers per pane kind and their click rules,
// the path header's modes and select-all, the list's window, back-to-top and keyboard target
// through the screen, the marquee's edges in list and grid, the scroll memory following the
// view mode, and what rows derive from entries.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/list/FilesBodyRows.h"
#include "Quorvel/features/files/list/FilesColumnHeaders.h"
#include "Quorvel/features/files/list/FilesPathHeaderModel.h"
#include "Quorvel/features/files/list/FilesWindowRowsModel.h"
#include "Quorvel/features/files/screen/FilesView.h"

#include <QSignalSpy>

#include <limits>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using Field = czk::FileSort::Field;
using Kind = FilesColumnHeaders::Kind;

// A list of `content` points in a 600-point viewport.
class ListDouble : public ScrollTarget {
public:
    // Points, not rows: the tests set it to the row count times 48, so 200 rows make 9600.
    double content = 0;
    // The last position written by scrollTo. The tests also set it by hand, to put the list back
    // at the top before a request is repeated.
    double y = 0;
    bool shown = true;
    double offset() const override { return y; }
    double viewportHeight() const override { return 600; }
    double contentHeight() const override { return content; }
    // Clamps as a real list does, so a target past the end stops at content minus the 600-point
    // viewport. For 200 rows that is 9600 - 600 = 9000, and content shorter than the viewport
    // stays at 0.
    void scrollTo(double target) override { y = std::clamp(target, 0.0, std::max(0.0, content - 600)); }
    bool isShown() const override { return shown; }
};

// A pane of 200 entries, its rows and a ring over the first 40 of them.
struct RingOverALongList {
    // The range is set in the body because the ring must first have been built over its rows and
    // its view. Slots 0 to 39 then show positions 0 to 39.
    explicit RingOverALongList(std::unique_ptr<FilesViewModel> shown) : pane(std::move(shown)) { ring.setRange(0, 40); }
    // The order of the members is the order of construction: the view needs the pane, the rows
    // need the view, and the ring needs both. Destruction runs backwards, so nothing outlives what
    // it was built on.
    std::unique_ptr<FilesViewModel> pane;
    FilesView view{*pane};
    VirtualListRowsModel all{view};
    FilesWindowRowsModel ring{all, view};
};

// Adds two helpers to the pane fixture: a ring over a long folder, and the header titles of a pane
// as one comparable list.
class FilesViewBodiesTest : public FilesPaneTest {
protected:
    // Handed out on the heap because the members were built with references to each other and so
    // must stay at one address for the whole test.
    std::unique_ptr<RingOverALongList> ringOverALongList()
    {
        return std::make_unique<RingOverALongList>(
            paneShowing(makeFolder(kDocs, QStringLiteral("many"), 200), 200));
    }

    // Reads the cells from left to right, so a comparison checks the order of the columns as well
    // as their presence.
    QStringList titles(const FilesViewModel &pane) const
    {
        QStringList out;
        for (const auto &cell : FilesColumnHeaders::cells(pane))
            out << cell.title;
        return out;
    }
};

TEST_F(FilesViewBodiesTest, HeaderCellsFollowThePaneKind)
{
    auto folder = makePane();
    EXPECT_EQ(titles(*folder), (QStringList{"名称", "大小", "修改时间"}));
    EXPECT_TRUE(FilesColumnHeaders::cells(*folder)[2].isTimeHeader);

    // The history kind alone is not enough here: the pane is also told that it now shows its
    // history list, and the headers are read after that.
    auto uploads = makePane(false, FilesViewModel::HistoryKind::upload);
    uploads->setIsHistoryList(true);
    EXPECT_EQ(titles(*uploads), (QStringList{"名称", "大小", "上传时间", "位置"}));
    EXPECT_FALSE(FilesColumnHeaders::sortable(*uploads)) << "no header of a history list reacts";
    // The sort is copied before the click, so that the comparison below shows the click on the
    // name column was ignored.
    const czk::FileSort before = uploads->sorting()->sort();
    FilesView uploadsView(*uploads);
    FilesColumnHeaderModel model;
    model.setView(&uploadsView);
    // Columns are passed to the header model as the integer value of their sort field.
    model.sortByColumn(int(Field::name));
    EXPECT_EQ(uploads->sorting()->sort(), before);
    EXPECT_FALSE(model.cells().first().toMap().value("sortable").toBool());

    auto receives = makePane(false, FilesViewModel::HistoryKind::receive);
    receives->setIsHistoryList(true);
    EXPECT_EQ(titles(*receives), (QStringList{"名称", "大小", "接收时间", "位置", "状态"}));
    // Fixed widths by position: cell 1 is the size, cell 2 the time and cell 4 the status, which
    // is present for received files but not for uploads.
    const auto widths = FilesColumnHeaders::cells(*receives);
    EXPECT_EQ(widths[1].width, 110);
    EXPECT_EQ(widths[2].width, 170);
    EXPECT_EQ(widths[4].width, 90);

    auto starred = makePane(true);
    EXPECT_EQ(titles(*starred), (QStringList{"名称", "大小", "修改时间", "星标时间"}));
    EXPECT_EQ(FilesColumnHeaders::cells(*starred)[3].field, Field::starTime);
}

TEST_F(FilesViewBodiesTest, HeaderClicksFlipTheSameColumnAndKeepTheDirectionForAnother)
{
    auto pane = paneShowing(kDocs, 5);
    FilesView view(*pane);
    FilesColumnHeaderModel headers;
    headers.setView(&view);
    pane->sorting()->setTimeColumn(FilesSorting::TimeColumn::modified);
    // Starts on a column that is neither the name nor the time, and descending, so the first click
    // can be seen to change the column and keep the direction.
    pane->sorting()->setSort({Field::size, false});
    headers.sortByColumn(int(Field::name));
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::name, false})) << "another column keeps the direction";
    headers.sortByColumn(int(Field::name));
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::name, true})) << "the same column flips";
    const QVariantMap name = headers.cells().first().toMap();
    EXPECT_TRUE(name.value("active").toBool());
    EXPECT_EQ(name.value("ascending"), QVariant(true));
    // An invalid variant, not false: false would read as descending on a column that is not sorted
    // at all.
    EXPECT_FALSE(headers.cells()[1].toMap().value("ascending").isValid()) << "no direction off the sorted column";

    // The list is sorted by name, ascending, at this point. The time button is inactive, yet its
    // tooltip already tells the pane's current direction.
    EXPECT_FALSE(headers.timeActive());
    EXPECT_EQ(headers.timeTooltip(), "升序（点击改降序）") << "the tooltip follows the pane's direction";
    // Unlike a click on another plain column, the first press of the time button does not take
    // over the ascending order of the name column. It goes to descending, and a second press flips
    // it.
    headers.toggleTimeSort();
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::updateTime, false})) << "the time button starts descending";
    EXPECT_TRUE(headers.timeActive());
    EXPECT_EQ(headers.timeTooltip(), "降序（点击改升序）");
    headers.toggleTimeSort();
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::updateTime, true}));
    EXPECT_EQ(headers.timeMenu().size(), 3);
    // Choosing a time column sorts by it at once and keeps the ascending order left by the second
    // toggle. The header's title changes with it.
    headers.selectTimeColumn(int(FilesSorting::TimeColumn::opened));
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::openTime, true}));
    EXPECT_EQ(headers.timeTitle(), "上一次打开时间");

    // A search offers two time columns; choosing one keeps the direction.
    pane->search()->setSearchText(QStringLiteral("file"));
    pane->search()->submitSearch();
    // Three conditions, because the pane must show a search, hold its results and have finished
    // loading before the menu and the sort can be read reliably.
    ASSERT_TRUE(waitUntil([&] { return pane->search()->isSearchResult() && pane->search()->results()->items() && !pane->isLoading(); }));
    const QVariantList menu = headers.timeMenu();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[1].toMap().value("title"), "创建时间");
    // Read anew instead of assumed, so the check holds whichever direction the search itself
    // starts with.
    const bool ascending = pane->sorting()->sort().ascending;
    headers.selectTimeColumn(int(FilesSorting::TimeColumn::created));
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::createTime, ascending}));
    // Outside a search this same call was accepted a few steps above. Here the column is not in
    // the menu, so the request is dropped and the created column stays.
    headers.selectTimeColumn(int(FilesSorting::TimeColumn::opened));
    EXPECT_EQ(pane->sorting()->timeColumn(), FilesSorting::TimeColumn::created) << "not offered in a search";
}

TEST_F(FilesViewBodiesTest, PathHeaderChoosesItsContentAndSelectsAll)
{
    // With the annual report already there, three entries hold "报告".
    control(QStringLiteral("/__test/pane/drive"),
            {{"action", "add"}, {"pid", kDocs}, {"name", QStringLiteral("季度报告{n}.docx")}, {"count", 2}});
    // Five entries that the folder already holds plus the two just added make the 7 that
    // select-all must reach.
    auto pane = paneShowing(kDocs, 7);
    FilesView view(*pane);
    FilesPathHeaderModel header;
    header.setView(&view);
    EXPECT_EQ(header.mode(), FilesPathHeaderModel::Mode::breadcrumb);
    ASSERT_TRUE(header.breadcrumb());
    EXPECT_EQ(header.historyReturnText(), "返回") << "a pane without a history kind";
    EXPECT_TRUE(header.showsCheckbox());

    EXPECT_FALSE(header.allSelected());
    // One of seven is a partial selection. The toggle has to complete it to 7, and only the next
    // toggle, from a full selection, clears it.
    pane->setSelection({pane->items()[0].id});
    header.toggleSelectAll();
    EXPECT_EQ(pane->selection().size(), 7) << "some selected: all";
    EXPECT_TRUE(header.allSelected());
    header.toggleSelectAll();
    EXPECT_TRUE(pane->selection().isEmpty()) << "all selected: none";

    pane->search()->setSearchText(QStringLiteral("报告"));
    pane->search()->submitSearch();
    ASSERT_TRUE(waitUntil([&] { return pane->search()->isSearchResult() && pane->search()->results()->items() && !pane->isLoading(); }));
    EXPECT_EQ(header.mode(), FilesPathHeaderModel::Mode::search);
    EXPECT_FALSE(header.showsCheckbox()) << "no select-all in a search result";
    EXPECT_EQ(header.searchBackText(), "“报告” 搜索结果，共3项");
    EXPECT_EQ(header.scopeLabel(), "范围：当前目录");
    // The position in this list is also the number that setSearchScope takes: 0 for the whole
    // drive, 1 for the current folder, which is the one checked now.
    const QVariantList entries = header.scopeEntries();
    EXPECT_EQ(entries[0].toMap().value("text"), "全盘搜索");
    EXPECT_EQ(entries[1].toMap().value("text"), "当前目录：" + pane->currentFolderName());
    EXPECT_TRUE(entries[1].toMap().value("checked").toBool());
    // Marks the requests made so far, so the check that follows looks at what the scope change
    // itself sends and not at the search above.
    markRequests();
    header.setSearchScope(1);
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/search")).empty()) << "the checked scope starts nothing";
    header.setSearchScope(0);
    EXPECT_EQ(pane->search()->searchScope(), czk::FileSearchScope::allFiles);
    // The wider scope searches again. The results must be in before the search is left, or a late
    // answer could arrive during the checks that follow.
    ASSERT_TRUE(waitUntil([&] { return pane->search()->results()->items() && !pane->isLoading(); }));
    header.exitSearch();
    EXPECT_FALSE(pane->search()->isSearchResult());
    EXPECT_EQ(header.mode(), FilesPathHeaderModel::Mode::breadcrumb);

    auto uploads = makePane(false, FilesViewModel::HistoryKind::upload);
    uploads->setIsHistoryList(true);
    FilesView uploadsView(*uploads);
    // The same header object is moved to another view, so its mode and texts must come from the
    // new pane and nothing may remain of the folder.
    header.setView(&uploadsView);
    EXPECT_EQ(header.mode(), FilesPathHeaderModel::Mode::history);
    EXPECT_EQ(header.historyTitle(), "最近上传");
    EXPECT_EQ(header.clearHistoryTooltip(), "清空全部最近上传记录");
    EXPECT_EQ(header.historyReturnText(), "返回最近上传");
    // With no items, "every item is selected" would hold trivially. The header has to treat the
    // empty list as a case of its own, and the toggle then selects nothing.
    EXPECT_FALSE(header.allSelected()) << "no items: unchecked";
    header.toggleSelectAll();
    EXPECT_TRUE(uploads->selection().isEmpty());
}

// The main window keeps one screen and gives it the pane of each route: the bodies' helpers
// follow, from a screen that has no pane yet.
TEST_F(FilesViewBodiesTest, TheBodiesFollowThePaneTheScreenIsGiven)
{
    FilesView view;
    FilesPathHeaderModel header;
    FilesColumnHeaderModel columns;
    FilesBodyRows rows;
    // The helpers are attached while the view has no pane. They must answer with empty values here
    // and pick up the pane later without another setView.
    header.setView(&view);
    columns.setView(&view);
    rows.setView(&view);
    EXPECT_EQ(header.breadcrumb(), nullptr);
    EXPECT_TRUE(columns.cells().isEmpty());
    EXPECT_EQ(rows.count(), 0);

    auto folder = paneShowing(kDocs, 5);
    // Only the view is told about the pane; header, columns and rows have to learn of it through
    // the view.
    view.setModel(folder.get());
    ASSERT_NE(header.breadcrumb(), nullptr);
    EXPECT_EQ(header.mode(), FilesPathHeaderModel::Mode::breadcrumb);
    EXPECT_EQ(rows.count(), 5);
    EXPECT_FALSE(columns.cells().isEmpty());

    auto uploads = makePane(false, FilesViewModel::HistoryKind::upload);
    uploads->setIsHistoryList(true);
    view.setModel(uploads.get());
    EXPECT_EQ(header.mode(), FilesPathHeaderModel::Mode::history);
    // Titles are taken from the cells of the model that was attached before, and not computed from
    // the pane, because what is tested is that the model was refreshed.
    QStringList titles;
    for (const QVariant &cell : columns.cells())
        titles << cell.toMap().value(QStringLiteral("title")).toString();
    EXPECT_TRUE(titles.contains(QStringLiteral("上传时间"))) << titles.join(u',').toStdString();
    EXPECT_EQ(rows.count(), 0) << "the history pane's rows, not the folder's";
}

TEST_F(FilesViewBodiesTest, TheListWindowBackToTopAndKeyboardTargetFollowTheOffset)
{
    const QString many = makeFolder(kDocs, QStringLiteral("many"), 200);
    auto pane = paneShowing(many, 200);
    FilesView view(*pane);
    // Before any offset is reported the view cannot know its viewport, so it starts with a fixed
    // window of 48 rows.
    EXPECT_EQ(view.bodies()->listVisibleRange(), (std::pair<qsizetype, qsizetype>(0, 48))) << "the starting window";
    auto list = std::make_shared<ListDouble>();
    // 200 rows of 48 points, 9600 in all.
    list->content = 200 * 48;
    view.resolveScrollTarget(list);

    // Offset 4800 puts row 100 at the top, and 600 points show rows 100 to 112. The window of 88
    // to 128 (end excluded) therefore holds spare rows on both sides.
    view.bodies()->listScrollOffsetDidChange(4800, 600);
    EXPECT_EQ(view.bodies()->listVisibleRange(), (std::pair<qsizetype, qsizetype>(88, 128)));
    EXPECT_TRUE(view.scroll()->showBackToTop());
    view.bodies()->listScrollOffsetDidChange(600, 600);
    EXPECT_FALSE(view.scroll()->showBackToTop()) << "exactly one viewport";
    view.bodies()->listScrollOffsetDidChange(601, 600);
    EXPECT_TRUE(view.scroll()->showBackToTop()) << "one point beyond";
    // An overscroll above the top gives a negative offset. The window must start at row 0 and not
    // at a negative row.
    view.bodies()->listScrollOffsetDidChange(-40, 600);
    EXPECT_EQ(view.bodies()->listVisibleRange(), (std::pair<qsizetype, qsizetype>(0, 28)));
    EXPECT_FALSE(view.scroll()->showBackToTop());

    // The keyboard's target: the least scroll that shows its row whole, also for a row whose
    // view does not exist; a new request for the same row scrolls again.
    view.bodies()->requestScrollTo(pane->items()[150].id);
    EXPECT_EQ(view.bodies()->scrollTargetRow(), 150);
    // Row 150 ends at 151 * 48 = 7248. With the list at 0 the least movement puts that edge at the
    // bottom of the viewport: 7248 - 600 = 6648.
    EXPECT_EQ(list->y, 151 * 48 - 600);
    // Moves the list away without telling the view. The target row is still 150, so a view that
    // reacted only to a changed target would leave the list here.
    list->y = 0;
    view.bodies()->requestScrollTo(pane->items()[150].id);
    EXPECT_EQ(list->y, 151 * 48 - 600);
    view.bodies()->requestScrollTo(pane->items()[10].id);
    // Row 10 lies above the viewport, which now starts at 6648, so the least movement puts its top
    // edge at the top: 10 * 48 = 480.
    EXPECT_EQ(list->y, 480);
    view.bodies()->requestScrollTo(QStringLiteral("not shown"));
    // An unknown id clears the target row instead of keeping row 10, and the list stays where it
    // was.
    EXPECT_EQ(view.bodies()->scrollTargetRow(), -1);
    EXPECT_EQ(list->y, 480);

    // Clicks below the rows clear the selection; on a row they do not.
    pane->setSelection({pane->items()[3].id});
    // y = 100 falls in row 2 (96 to 144), which is not the selected row 3. A hit on any row
    // counts, selected or not, and the call returns false.
    EXPECT_FALSE(view.selection()->clickEmptyArea(QPointF(300, 100), false));
    EXPECT_EQ(pane->selection().size(), 1);
    // The rows end at 9600, so 9605 is five points below the last one.
    EXPECT_TRUE(view.selection()->clickEmptyArea(QPointF(300, 200 * 48 + 5), false));
    EXPECT_TRUE(pane->selection().isEmpty());
}

TEST_F(FilesViewBodiesTest, ScrollingNearTheEndLoadsMoreInScrollMode)
{
    // Set before the pane is made, so that the pane loads its first page of 200 out of 300 in this
    // mode.
    setScrollMode(true);
    const QString many = makeFolder(kDocs, QStringLiteral("many"), 300);
    auto pane = paneShowing(many, 200);
    FilesView view(*pane);
    view.bodies()->listScrollOffsetDidChange(0, 600);
    EXPECT_EQ(pane->items().size(), 200u) << "far from the end";
    // The offset is 9600 - 600 - 240 = 8760. The viewport ends at 9360, five rows before the end
    // of the loaded ones, which is near enough to ask for the next page.
    view.bodies()->listScrollOffsetDidChange(200 * 48 - 600 - 5 * 48, 600);
    EXPECT_TRUE(waitUntil([&] { return pane->items().size() == 300 && !pane->isLoading(); }));
    // An end of 208 cannot come from the 200 rows of the first page, so the window must have been
    // computed again after the load, without a new scroll report.
    EXPECT_EQ(view.bodies()->listVisibleRange().second, 208) << "the window follows the new rows";
}

TEST_F(FilesViewBodiesTest, MarqueeEdgesInTheListAndGapsInTheGrid)
{
    auto pane = paneShowing(kDocs, 5);
    FilesView view(*pane);
    // The selection asks this variable for the modifiers through the callback below, so the test
    // can press and release Ctrl without key events.
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    view.selection()->modifierState = [&] { return keys; };
    const auto ids = [&](std::initializer_list<int> rows) {
        QSet<QString> set;
        for (int row : rows)
            set.insert(pane->items()[row].id);
        return set;
    };

    // A bottom edge exactly on a row boundary leaves the row below out; a start above the
    // first row selects from row 0.
    view.selection()->listMarqueeChanged(QPointF(10, -30), QPointF(400, 96));
    // Rows 0 and 1 cover 0 to 96. The marquee ends at exactly 96, where row 2 begins, and touching
    // that edge does not count as a hit.
    view.selection()->marqueeEnded();
    EXPECT_EQ(pane->selection(), ids({0, 1}));
    // Three points high and wholly inside row 2 (96 to 144), so a marquee need not cover a row to
    // select it. Without a modifier it replaces the earlier selection.
    view.selection()->listMarqueeChanged(QPointF(10, 97), QPointF(400, 100));
    view.selection()->marqueeEnded();
    EXPECT_EQ(pane->selection(), ids({2}));

    // The grid: frames from the layout; the gap between two cells hits nothing, Ctrl adds.
    pane->sorting()->setViewMode(czk::FileListViewMode::grid);
    // The width of 632 leaves 600 between side margins of 16. Five cells of 113.6 and four gaps of
    // 8 fill it: 568 + 32 = 600.
    view.bodies()->setGridWidth(32 + 600);
    ASSERT_EQ(view.bodies()->gridColumns(), 5);
    ASSERT_EQ(view.bodies()->gridCellFrames().size(), 5);
    // Cell 1 starts after the margin, one cell and one gap: 16 + 113.6 + 8 = 137.6.
    EXPECT_EQ(*view.bodies()->gridCellFrame(pane->items()[1].id), QRectF(137.6, 8, 113.6, 152));
    // Ctrl is down for the change and released before the marquee ends. The old selection is still
    // kept, so the modifier must be taken while the marquee is drawn.
    keys = Qt::ControlModifier;
    // The gap between cells 0 and 1 runs from 129.6 to 137.6, and the marquee from 130.5 to 137
    // stays inside it.
    view.selection()->gridLayoutMarqueeChanged(QPointF(130.5, 20), QPointF(137, 150));
    keys = Qt::NoModifier;
    EXPECT_TRUE(view.selection()->marqueeCells().isEmpty());
    view.selection()->marqueeEnded();
    EXPECT_EQ(pane->selection(), ids({2})) << "Ctrl kept the old selection, the gap added nothing";
    // From x = 100 to 300 the marquee crosses cell 0 (to 129.6), cell 1 (137.6 to 251.2) and the
    // start of cell 2 (259.2). A partial overlap is enough.
    view.selection()->gridLayoutMarqueeChanged(QPointF(100, 20), QPointF(300, 30));
    EXPECT_EQ(view.selection()->marqueeCells().size(), 3);
    view.selection()->marqueeEnded();
    EXPECT_EQ(pane->selection(), ids({0, 1, 2}));
    // x = 133 is in the gap and counts as empty area; x = 140 is already inside cell 1.
    EXPECT_TRUE(view.selection()->isEmptyArea(QPointF(133, 50), true));
    EXPECT_FALSE(view.selection()->isEmptyArea(QPointF(140, 50), true));

    // Reports merge, the later frame winning.
    const QHash<QString, QRectF> merged = FilesBodies::reduceGridCellFrames(
        {{"a", QRectF(0, 0, 1, 1)}, {"b", QRectF(1, 1, 1, 1)}}, {{"a", QRectF(5, 5, 1, 1)}});
    EXPECT_EQ(merged.value("a"), QRectF(5, 5, 1, 1));
    EXPECT_EQ(merged.value("b"), QRectF(1, 1, 1, 1));
}

TEST_F(FilesViewBodiesTest, TheScrollMemoryFollowsTheViewModeAndIgnoresAGoneGrid)
{
    auto pane = paneShowing(kDocs, 5);
    FilesView view(*pane);
    auto list = std::make_shared<ListDouble>();
    list->content = 5 * 48;
    view.resolveScrollTarget(list);
    // Asserted first because the key is optional and is dereferenced from here on.
    ASSERT_TRUE(view.scroll()->directoryScrollMemory().activeKey);
    EXPECT_EQ(view.scroll()->directoryScrollMemory().activeKey->viewMode, "list");

    pane->sorting()->setViewMode(czk::FileListViewMode::grid);
    EXPECT_EQ(view.scroll()->directoryScrollMemory().activeKey->viewMode, "grid");
    // The grid follows the same rule as the list: the button shows strictly beyond one viewport,
    // at 601 but not at 600.
    view.bodies()->gridScrollOffsetDidChange(601, 600);
    EXPECT_TRUE(view.scroll()->showBackToTop());
    view.bodies()->gridScrollOffsetDidChange(600, 600);
    EXPECT_FALSE(view.scroll()->showBackToTop());

    // The grid went away: a change of the items rebinds nothing.
    list->shown = false;
    // A copy of the key, not a reference, so the comparison at the end really sets the old value
    // against the current one.
    const auto before = view.scroll()->directoryScrollMemory().activeKey;
    pane->navigate(kPhotos);
    // The items have changed and belong to another folder by now. That is the moment when a target
    // still on screen would be bound again.
    ASSERT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == kPhotos && !pane->isLoading(); }));
    EXPECT_EQ(view.scroll()->directoryScrollMemory().activeKey, before);
}

TEST_F(FilesViewBodiesTest, RowsDeriveTheirTimeDurationAndFolderNameClick)
{
    czk::FileItem item;
    // Only the modified time is set, so each column shows whether it has a fallback: the modified
    // and created columns use it, the opened column stays empty.
    item.modifiedTime = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    using Column = FilesSorting::TimeColumn;
    EXPECT_EQ(FilesBodies::displayTime(item, int(Column::modified)), item.modifiedTime) << "no update time";
    EXPECT_EQ(FilesBodies::displayTime(item, int(Column::created)), item.modifiedTime) << "no creation time";
    EXPECT_EQ(FilesBodies::displayTime(item, int(Column::opened)), std::nullopt) << "never opened";
    // Three different times, so a column that read the wrong field, or still used the fallback,
    // would be noticed.
    item.updateTime = QDateTime::fromSecsSinceEpoch(2000, Qt::UTC);
    item.createTime = QDateTime::fromSecsSinceEpoch(3000, Qt::UTC);
    item.openTime = QDateTime::fromSecsSinceEpoch(4000, Qt::UTC);
    EXPECT_EQ(FilesBodies::displayTime(item, int(Column::modified)), item.updateTime);
    EXPECT_EQ(FilesBodies::displayTime(item, int(Column::created)), item.createTime);
    EXPECT_EQ(FilesBodies::displayTime(item, int(Column::opened)), item.openTime);

    auto pane = paneShowing(kDocs, 5);
    FilesView view(*pane);
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    view.selection()->modifierState = [&] { return keys; };
    // The iterator points into the pane's own items, so nothing below may reload the pane while it
    // is in use.
    const auto folder = std::find_if(pane->items().cbegin(), pane->items().cend(), [](const auto &i) { return i.isFolder; });
    ASSERT_NE(folder, pane->items().cend());
    EXPECT_EQ(view.makeListRow(*folder).videoDurationSeconds, std::nullopt) << "a folder without a duration";

    // In `open` mode a plain click on a folder's name opens it; Ctrl toggles its selection.
    view.bodies()->setFolderNameClickSetting(int(FolderNameClickAction::open));
    std::optional<QString> opened;
    view.onOpenItem = [&](const czk::FileItem &item) { opened = item.id; };
    keys = Qt::ControlModifier;
    // The row is made anew for each check, so that it carries the setting and the selection in
    // force at that moment.
    view.makeListRow(*folder).onFolderNameClick();
    EXPECT_EQ(opened, std::nullopt);
    EXPECT_TRUE(pane->selection().contains(folder->id));
    keys = Qt::NoModifier;
    view.makeListRow(*folder).onFolderNameClick();
    EXPECT_EQ(opened, folder->id);
    view.bodies()->setFolderNameClickSetting(int(FolderNameClickAction::select));
    // In select mode the name has no click of its own, so a click there is left to the row.
    EXPECT_FALSE(view.makeListRow(*folder).content().hasFolderNameClick());
    view.bodies()->setShowListCheckboxes(true);
    EXPECT_TRUE(view.makeListRow(*folder).showSelectionCheckbox);

    // The source folder of a selected entry without a parent is the shown folder.
    czk::FileItem found = pane->items()[0];
    // With its parent cleared the entry cannot name its own folder, so the answer has to come from
    // the pane.
    found.parentId.clear();
    EXPECT_EQ(view.bodies()->dragSourceDirectory(found, {found.id}), kDocs);
    // With no dragged ids there is no source folder either, even though the entry is given.
    EXPECT_EQ(view.bodies()->dragSourceDirectory(found, {}), std::nullopt);
    EXPECT_EQ(view.bodies()->itemID(4), pane->items()[4].id);
    // The pane holds five entries, so position 5 is the first one past the end and yields nothing
    // instead of reading out of range.
    EXPECT_EQ(view.bodies()->itemID(5), std::nullopt);
}

TEST_F(FilesViewBodiesTest, TheWindowsRingMovesOnlyTheRowsThatLeaveAndEnter)
{
    const auto list = ringOverALongList();
    const auto &pane = list->pane;
    FilesWindowRowsModel &ring = list->ring;
    ASSERT_EQ(ring.rowCount(), 40);
    // Counts rows, not signals, so it does not matter whether the ring announces neighbouring
    // slots together or one by one.
    int changed = 0;
    int reset = 0;
    QObject::connect(&ring, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
        changed += to.row() - from.row() + 1;
    });
    QObject::connect(&ring, &QAbstractItemModel::rowsInserted, [&] { ++reset; });
    QObject::connect(&ring, &QAbstractItemModel::rowsRemoved, [&] { ++reset; });
    // Positions 0 to 3 leave and 40 to 43 enter. A position's slot is its remainder by the ring's
    // 40 slots, so 40 goes to slot 0 while position 4 stays in slot 4.
    ring.setRange(4, 44);
    EXPECT_EQ(changed, 4) << "the four rows that came in take the slots of the four that left";
    EXPECT_EQ(ring.positionOf(0), 40);
    EXPECT_EQ(ring.positionOf(4), 4);
    changed = 0;
    // Positions 4 to 7 leave and none enters. Their four slots are kept and report -1, which costs
    // four changes and no removed rows.
    ring.setRange(8, 44);
    EXPECT_EQ(ring.rowCount(), 40) << "a smaller window leaves spare slots";
    EXPECT_EQ(ring.positionOf(4), -1);
    EXPECT_EQ(ring.data(ring.index(4), FilesWindowRowsModel::PositionRole), -1);
    EXPECT_EQ(changed, 4);
    EXPECT_EQ(reset, 0);

    // Actions go to the row the slot shows.
    ring.singleClick(0);
    EXPECT_EQ(pane->selection(), QSet<QString>{pane->items()[40].id});
    EXPECT_TRUE(ring.data(ring.index(0), VirtualListRowsModel::SelectedRole).toBool());

    // Far away: every slot shows another row, none is built anew.
    changed = 0;
    // 160 is a multiple of 40, so slots 0 to 39 show 160 to 199 in order. The spare slots 4 to 7
    // are filled again too, which makes 40 changes.
    ring.setRange(160, 200);
    EXPECT_EQ(changed, 40);
    EXPECT_EQ(reset, 0);
    ring.setRange(0, 4);
    EXPECT_EQ(ring.rowCount(), 4) << "many spare slots: the ring shrinks";
}

TEST_F(FilesViewBodiesTest, EachSlotKeepsOneRowObjectThatFollowsTheRowItShows)
{
    const auto list = ringOverALongList();
    const auto &pane = list->pane;
    VirtualListRowsModel &all = list->all;
    FilesWindowRowsModel &ring = list->ring;
    const auto objectOf = [&](int slot) {
        // Asks the ring as a view would, by slot and role, so the test sees the same object that a
        // delegate is given.
        return ring.data(ring.index(slot), FilesWindowRowsModel::RowViewRole).value<FileListRowObject *>();
    };
    FileListRowObject *first = objectOf(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id(), pane->items()[0].id);
    EXPECT_EQ(first->nameText(), pane->items()[0].name);
    QSignalSpy redrawn(first, &FileListRowObject::changed);
    QList<QList<int>> announced;
    // Keeps the role list of each signal. In Qt an empty list means that any role may have
    // changed; the check for the position role below rules that out.
    QObject::connect(&ring, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &, const QModelIndex &, const QList<int> &roles) { announced << roles; });

    // The window moves: the slot's object now shows the row that came in, once.
    ring.setRange(4, 44);
    EXPECT_EQ(objectOf(0), first) << "the same object";
    EXPECT_EQ(first->id(), pane->items()[40].id);
    EXPECT_EQ(redrawn.count(), 1);
    ASSERT_FALSE(announced.isEmpty());
    for (const QList<int> &roles : announced) {
        EXPECT_FALSE(roles.contains(FilesWindowRowsModel::RowViewRole)) << "views keep their object";
        EXPECT_TRUE(roles.contains(FilesWindowRowsModel::PositionRole));
    }

    // A change of the row it shows reaches it; a rebuild with nothing changed draws nothing.
    ring.singleClick(0);
    EXPECT_TRUE(first->selected());
    EXPECT_EQ(redrawn.count(), 2);
    // Rebuilds the rows from unchanged data. The object must compare what it shows, or each
    // refresh would redraw the whole window.
    all.refresh();
    EXPECT_EQ(redrawn.count(), 2);

    // Rows off screen take their new row without drawing it; it is drawn as they come on screen.
    announced.clear();
    // The window is 4 to 44, so of the shown range only positions 40 to 43 exist, in slots 0 to 3.
    // The other slots go off screen.
    ring.setShownRange(40, 52);
    ASSERT_FALSE(announced.isEmpty());
    for (const QList<int> &roles : announced)
        EXPECT_EQ(roles, QList<int>{FilesWindowRowsModel::OnScreenRole}) << "only the drawn flag changes";
    EXPECT_TRUE(ring.data(ring.index(0), FilesWindowRowsModel::OnScreenRole).toBool());
    FileListRowObject *offScreen = objectOf(20);
    EXPECT_FALSE(ring.data(ring.index(20), FilesWindowRowsModel::OnScreenRole).toBool());
    QSignalSpy offScreenRedrawn(offScreen, &FileListRowObject::changed);
    ring.setRange(24, 64); // slot 20 now shows position 60
    // Position 60 lands in slot 20 because 60 - 40 = 20. Reading the object gives the new row at
    // once, although no change was signalled.
    EXPECT_EQ(offScreen->id(), pane->items()[60].id) << "it reads the row it holds";
    EXPECT_EQ(offScreenRedrawn.count(), 0) << "not drawn off screen";
    ring.setShownRange(56, 68);
    EXPECT_EQ(offScreenRedrawn.count(), 1) << "drawn once it comes on screen";
    // An open-ended shown range puts the slots back on screen, so the spare slot below is tested
    // without the off-screen rule.
    ring.setShownRange(0, std::numeric_limits<int>::max());
    ring.setRange(4, 44);
    ASSERT_EQ(ring.positionOf(0), 40);

    // A spare slot's object shows no row; its actions do nothing.
    FileListRowObject *spare = objectOf(4);
    // Position 4 leaves the window and nothing takes slot 4, but the object stays the same one, so
    // a view that holds it is not left with a dangling pointer.
    ring.setRange(8, 44);
    EXPECT_EQ(objectOf(4), spare);
    EXPECT_TRUE(spare->id().isEmpty());
    spare->more();
    spare->toggleSelection();
    // The selection made through slot 0 must survive: had the spare object kept its former row,
    // the toggle would have added item 4.
    EXPECT_EQ(pane->selection(), QSet<QString>{pane->items()[40].id});
}

} // namespace
} // namespace quorvel::test
