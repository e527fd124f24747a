// The file list's bodies on screen over a real pane: the list with its column headers (rows
// built only in the window, selected, cut and hovered rows, a marquee drawn only past 10
// points), the grid, the search result's header with its scope menu, and the history header.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/list/FileListRow.h"
#include "Quorvel/features/files/screen/FilesView.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Loads one body of the file list over a live pane and searches the resulting item tree. The pane
// and the view are handed to QML as pointers, so tests declare them before the harness: locals are
// destroyed in reverse order, and the scene goes first.
class FilesBodiesScreenTest : public FilesPaneTest {
protected:
    QQuickItem *show(ScreenHarness &h, const char *region, FilesView &view, FilesViewModel &pane, QSize size)
    {
        // The region's type name is pasted into the source, so one host serves the list, the grid
        // and the header. Its two required properties must be given as initial values, or the host
        // cannot be created.
        const QByteArray qml = QByteArray(R"(
            import QtQuick
            import Quorvel
            Rectangle {
                id: host
                required property var screen
                required property FilesViewModel pane
                color: Colors.windowBackground
                )") + region + R"( { objectName: "region"; anchors.fill: parent; view: host.screen; model: host.pane }
            })";
        ScreenOptions options;
        options.size = size;
        QQuickItem *root = h.loadQml(
            qml, {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&view)}, {QStringLiteral("pane"), QVariant::fromValue(&pane)}},
            options);
        h.settle();
        return root;
    }
    static QList<QQuickItem *> all(QQuickItem *root, const QString &name)
    {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // Counts only items that are effectively visible, so a match under a hidden parent is
            // left out. The walk is depth first in child order, which is the order the tests index
            // by.
            if (item->objectName() == name && item->isVisible())
                found << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(root);
        return found;
    }
    // Each row drawn shows the entry at its position.
    static void expectDrawnRowsShowTheirEntries(QQuickItem *root, const FilesViewModel &pane)
    {
        // Row views are reused as the list scrolls or changes folder, so a row could keep an
        // earlier entry. The id it holds is compared with the pane's item at the row's position.
        // Spare rows have a negative position and must be hidden, or the index would be invalid.
        for (QQuickItem *row : all(root, QStringLiteral("listRow")))
            EXPECT_EQ(row->property("rowView").value<FileListRowObject *>()->id(),
                      pane.items()[row->property("position").toInt()].id);
    }
    // The list's row views showing a row of the window, drawn or not (spare views show none).
    static QList<QQuickItem *> windowRows(QQuickItem *root)
    {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // Visibility is not asked for here, unlike in all(): rows built just outside the
            // viewport count as well. Comparing the two results tells what exists from what is
            // drawn.
            if (item->objectName() == QLatin1String("listRow") && item->property("position").toInt() >= 0)
                found << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(root);
        return found;
    }
};

TEST_F(FilesBodiesScreenTest, AFolderListWithSelectedCutAndHoveredRows)
{
    auto pane = paneShowing(kDocs, 5);
    FilesView view(*pane);
    // The callback looks up the third item at the time of the call, so it follows the pane's
    // current order.
    view.isCutPending = [&](const QString &id) { return id == pane->items()[2].id; };
    pane->setSelection({pane->items()[1].id});
    ScreenHarness h;
    QQuickItem *root = show(h, "FilesListBody", view, *pane, QSize(900, 420));
    ASSERT_NE(root, nullptr);
    const QList<QQuickItem *> rows = all(root, QStringLiteral("listRow"));
    // Five rows of 48 points take 240 of the 420, so the whole folder is drawn and the index of a
    // row equals its position in the pane.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("sortableColumn"))), QStringLiteral("名称"));
    EXPECT_EQ(h.pixel(rows[1], QPointF(4, 4)).name(), QStringLiteral("#eaf2ff")) << "the selected row";
    // The cut row is dimmed by a lighter grey name and a faded thumbnail: its texts still read
    // at 4.5 : 1 in both schemes.
    EXPECT_TRUE(rows[2]->findChild<QQuickItem *>(QStringLiteral("fileListRow"))->property("dimmed").toBool());
    EXPECT_FALSE(rows[1]->findChild<QQuickItem *>(QStringLiteral("fileListRow"))->property("dimmed").toBool());
    for (const quorvel::ColorScheme scheme : {quorvel::ColorScheme::light, quorvel::ColorScheme::dark}) {
        h.setScheme(scheme);
        EXPECT_EQ(h.contrastFaults(), QStringList()) << (scheme == quorvel::ColorScheme::dark ? "dark" : "light");
    }
    h.setScheme(quorvel::ColorScheme::light);
    h.hover(rows[3]);
    h.settle();
    h.writeVariants(QStringLiteral("FilesListBody-folder"), [&] { h.hover(rows[3]); });

    // A drag of 8 points is no marquee; 12 points is, and it selects what it crosses.
    QQuickItem *content = h.require(QStringLiteral("listContent"));
    h.press(content, QPointF(700, 60));
    h.moveTo(content, QPointF(700, 64));
    h.moveTo(content, QPointF(700, 68));
    EXPECT_FALSE(view.selection()->hasMarqueeRect());
    h.moveTo(content, QPointF(700, 72));
    h.moveTo(content, QPointF(700, 110));
    // The drag covers 60 to 110 in the content. With rows 48 high, row 1 spans 48 to 96 and row 2
    // spans 96 to 144, so these two are selected. Releasing removes the rectangle but keeps the
    // selection.
    EXPECT_TRUE(view.selection()->hasMarqueeRect());
    h.release(content, QPointF(700, 110));
    h.settle();
    EXPECT_FALSE(view.selection()->hasMarqueeRect());
    EXPECT_EQ(pane->selection(), (QSet<QString>{pane->items()[1].id, pane->items()[2].id}));

    // A click below the rows clears the selection.
    h.click(content, QPointF(400, 5 * 48 + 40));
    EXPECT_TRUE(pane->selection().isEmpty());

    // A header click sorts.
    h.click(h.require(QStringLiteral("sortableColumn")));
    // The column found by this name is the first one, whose title was checked above to be 名称,
    // hence the name field.
    EXPECT_EQ(pane->sorting()->sort().field, czk::FileSort::Field::name);
}

// Takes the list from 200 entries to 6 and back, so that the window of rows has to shrink and then
// grow again over the same body.
TEST_F(FilesBodiesScreenTest, AShorterFolderAfterALongOneShowsItsOwnRows)
{
    const QString many = makeFolder(kDocs, QStringLiteral("many"), 200);
    auto pane = paneShowing(many, 200);
    FilesView view(*pane);
    ScreenHarness h;
    QQuickItem *root = show(h, "FilesListBody", view, *pane, QSize(900, 634));
    ASSERT_NE(root, nullptr);
    // The predicate settles the scene on every try, because the rows appear over several passes
    // and not at once on loading. The viewport at the top needs 13 rows, and the window holds 28.
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return windowRows(root).size() == 28;
    }));
    // A few rows: the window's places beyond them go, quietly (any warning fails the test).
    pane->navigate(kDocs);
    // The folder has its five entries plus the new folder "many", which makes 6. The pane must
    // have settled as well, since right after navigating it may still hold the earlier folder.
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return settled(*pane) && pane->items().size() == 6 && windowRows(root).size() == 6;
    }));
    expectDrawnRowsShowTheirEntries(root, *pane);
    // And back: the places come again, each showing its own row.
    pane->navigate(many);
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return settled(*pane) && windowRows(root).size() == 28;
    }));
    expectDrawnRowsShowTheirEntries(root, *pane);
}

// Follows the window of rows through a scroll, a jump to the keyboard's target and the way back to
// the top. The lower bound is the first row built and the upper bound is one past the last, so
// their difference is the number of rows.
TEST_F(FilesBodiesScreenTest, OnlyTheWindowOfALongListExists)
{
    const QString many = makeFolder(kDocs, QStringLiteral("many"), 200);
    auto pane = paneShowing(many, 200);
    FilesView view(*pane);
    ScreenHarness h;
    QQuickItem *root = show(h, "FilesListBody", view, *pane, QSize(900, 634));
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return view.bodies()->listUpper() == 28;
    }));
    EXPECT_EQ(windowRows(root).size(), 28);
    // Only the rows the viewport shows are drawn: 600 points show 12.5 rows.
    EXPECT_EQ(all(root, QStringLiteral("listRow")).size(), 13);
    // The folder's remembered position (the top) is restored first.
    ASSERT_TRUE(waitUntil([&] { return !view.scroll()->directoryScrollMemory().pendingRestoreKey; }));
    auto *flick = h.require(QStringLiteral("listFlickable"));
    // Set only once the restore is done, which would otherwise put the list back at the top. 4800
    // / 48 makes row 100 the first in view. The window then runs from 88 to 128, which is 12 rows
    // before row 100 and 28 from it on. At the top there is nothing before row 0, so it is 0 to
    // 28.
    flick->setProperty("contentY", 4800);
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        return view.bodies()->listLower() == 88;
    }));
    EXPECT_EQ(windowRows(root).size(), 128 - 88);
    const QList<QQuickItem *> drawn = all(root, QStringLiteral("listRow"));
    ASSERT_EQ(drawn.size(), 13);
    for (QQuickItem *row : drawn) {
        const int position = row->property("position").toInt();
        // The viewport ends at 4800 + 600 = 5400, halfway through row 112 (5376 to 5424). That row
        // is still drawn, and row 113 is not.
        EXPECT_TRUE(position >= 100 && position < 113) << position;
    }
    expectDrawnRowsShowTheirEntries(root, *pane);
    EXPECT_TRUE(view.scroll()->showBackToTop());
    EXPECT_TRUE(waitUntil([&] {
        h.settle();
        return h.require(QStringLiteral("backToTop"))->opacity() == 1;
    })) << "it fades in";
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("backToTop"))), QStringLiteral("回到顶部"));

    // The keyboard's target 150 rows down: its row comes into view.
    view.bodies()->requestScrollTo(pane->items()[150].id);
    h.settle();
    // The list moves no further than needed: row 150 ends at 151 * 48 = 7248, and its bottom edge
    // is brought to the bottom of the 600 points, which gives 6648. The marker stands at the row's
    // top in content coordinates, 7200.
    EXPECT_EQ(flick->property("contentY").toDouble(), 151 * 48 - 600);
    EXPECT_EQ(h.require(QStringLiteral("kbdScrollMarker"))->y(), 150 * 48);
    h.click(h.require(QStringLiteral("backToTop")));
    EXPECT_EQ(flick->property("contentY").toDouble(), 0);
}

TEST_F(FilesBodiesScreenTest, TheGrid)
{
    auto pane = paneShowing(QStringLiteral("0"), 7);
    FilesView view(*pane);
    // The view mode belongs to the pane's sorting and not to the view, and it is set before the
    // body is loaded.
    pane->sorting()->setViewMode(czk::FileListViewMode::grid);
    pane->setSelection({pane->items()[0].id});
    view.isCutPending = [&](const QString &id) { return id == pane->items()[2].id; };
    ScreenHarness h;
    QQuickItem *root = show(h, "FilesGridBody", view, *pane, QSize(632, 420));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(view.bodies()->gridColumns(), 5);
    const QList<QQuickItem *> cells = all(root, QStringLiteral("gridCell"));
    ASSERT_EQ(cells.size(), 7);
    // The first cell starts after a margin of 16 and the next one after a gap of 8. With 5 columns
    // the 7 cells take two rows, so cell 1 is still in the first.
    EXPECT_EQ(cells[1]->x(), 16 + view.bodies()->gridCellWidth() + 8);
    // A cut cell is dimmed as a cut row is: its name still reads at 4.5 : 1.
    for (const quorvel::ColorScheme scheme : {quorvel::ColorScheme::light, quorvel::ColorScheme::dark}) {
        h.setScheme(scheme);
        EXPECT_EQ(h.contrastFaults(), QStringList()) << (scheme == quorvel::ColorScheme::dark ? "dark" : "light");
    }
    h.setScheme(quorvel::ColorScheme::light);
    h.writeVariants(QStringLiteral("FilesGridBody"));
}

TEST_F(FilesBodiesScreenTest, AGridNameBreaksBetweenItsWords)
{
    // English at the largest text size: "Quarterly notes" takes two lines, the first ending
    // after "Quarterly", not inside "notes".
    const QString parent = makeFolder(QStringLiteral("0"), QStringLiteral("Grid names"), 0);
    makeFolder(parent, QStringLiteral("Quarterly notes"), 0);
    // The parent holds a single empty folder, so exactly one name is on screen to measure.
    auto pane = paneShowing(parent, 1);
    FilesView view(*pane);
    pane->sorting()->setViewMode(czk::FileListViewMode::grid);
    ScreenHarness h;
    QQuickItem *root = show(h, "FilesGridBody", view, *pane, QSize(632, 420));
    ASSERT_NE(root, nullptr);
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    const QList<QQuickItem *> names = all(root, QStringLiteral("cellName"));
    ASSERT_EQ(names.size(), 1);
    // Read after the text size has changed, because the widths below must come from the font the
    // name is drawn in.
    const QFontMetricsF metrics(names[0]->property("font").value<QFont>());
    EXPECT_EQ(names[0]->property("lineCount").toInt(), 2);
    // The content width is that of the widest line. A break inside "notes" would leave "Quarterly
    // n" or more on the first line, which is wider than "Quarterly" alone. The extra point allows
    // for rounding. Two lines by themselves would not prove where the break falls.
    EXPECT_LE(names[0]->property("contentWidth").toReal(), metrics.horizontalAdvance(QStringLiteral("Quarterly")) + 1);
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));
}

// Shows the path header in its two special states, each with its own harness: first over a search
// result, then over the list of recent uploads.
TEST_F(FilesBodiesScreenTest, TheSearchHeaderWithItsScopeMenuAndTheHistoryHeader)
{
    control(QStringLiteral("/__test/pane/drive"),
            {{"action", "add"}, {"pid", kDocs}, {"name", QStringLiteral("季度报告{n}.docx")}, {"count", 2}});
    // Five entries were in the folder and two have just been added, so the pane is ready at 7.
    auto pane = paneShowing(kDocs, 7);
    pane->search()->setSearchText(QStringLiteral("报告"));
    // Setting the text does not start a search, submitting does. The wait covers the results as
    // well as the mode, because the header's text includes their total: the two added files and
    // one entry that was there before.
    pane->search()->submitSearch();
    ASSERT_TRUE(waitUntil([&] { return pane->search()->isSearchResult() && pane->search()->results()->items() && !pane->isLoading(); }));
    FilesView view(*pane);
    {
        // The inner block destroys this harness before the second one is made, while the pane and
        // the view live on.
        ScreenHarness h;
        ASSERT_NE(show(h, "FilesPathHeader", view, *pane, QSize(700, 130)), nullptr);
        EXPECT_EQ(h.require(QStringLiteral("searchBackText"))->property("text").toString(),
                  QStringLiteral("“报告” 搜索结果，共3项"));
        EXPECT_EQ(h.item(QStringLiteral("selectAllCheckbox"))->isVisible(), false);
        EXPECT_EQ(h.require(QStringLiteral("searchBackText"))->property("color").value<QColor>().name(),
                  QStringLiteral("#075ce3"));
        // The entry may not exist while the menu has not been opened, so a missing item counts as
        // not shown. Settling comes first, so that the answer reflects the latest click.
        const auto menuShown = [&] {
            h.settle();
            QQuickItem *entry = h.item(QStringLiteral("searchScopeEntry"));
            return entry && entry->isVisible();
        };
        // The callback opens the menu only when it is not up, so it can run several times and
        // leaves the menu open after each.
        h.writeVariants(QStringLiteral("FilesPathHeader-search"), [&] {
            if (!menuShown())
                h.click(h.require(QStringLiteral("searchScopeMenu")));
            ASSERT_TRUE(waitUntil(menuShown));
        });
        QMetaObject::invokeMethod(h.object(QStringLiteral("searchScopeEntries")), "close");
        // The menu has to be gone before the back button is clicked, or the click could land on
        // the popup instead of the header.
        ASSERT_TRUE(waitUntil([&] { return !menuShown(); }));
        h.click(h.require(QStringLiteral("files.search.back")));
        EXPECT_FALSE(pane->search()->isSearchResult());
    }

    // The history kind chooses the wording: upload gives 最近上传 in the title and 返回最近上传 in the label
    // that leads back.
    auto uploads = makePane(false, FilesViewModel::HistoryKind::upload);
    uploads->setIsHistoryList(true);
    FilesView uploadsView(*uploads);
    ScreenHarness h;
    // show() does not fit here: the host has to count the header's clear signal, and the return
    // label and the dismiss icon are drawn beside the header, not inside it.
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            id: host
            required property var screen
            required property FilesViewModel pane
            property int cleared: 0
            implicitWidth: 700; implicitHeight: 72
            color: Colors.windowBackground
            FilesPathHeader { width: parent.width; view: host.screen; model: host.pane; onClearHistoryRequested: host.cleared++ }
            // The labels of the bar back to the history list.
            Row {
                x: 16; y: 44; height: 24; spacing: 12
                FilesHistoryReturnLabel { anchors.verticalCenter: parent.verticalCenter; view: host.screen }
                FilesDismissIcon { anchors.verticalCenter: parent.verticalCenter }
            }
        })",
                                 {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&uploadsView)},
                                  {QStringLiteral("pane"), QVariant::fromValue(uploads.get())}});
    ASSERT_NE(root, nullptr);
    h.settle();
    EXPECT_EQ(h.require(QStringLiteral("historyTitle"))->property("text").toString(), QStringLiteral("最近上传"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("clearHistory"))), QStringLiteral("清空全部"));
    EXPECT_EQ(h.require(QStringLiteral("historyReturnText"))->property("text").toString(), QStringLiteral("返回最近上传"));
    h.writeVariants(QStringLiteral("FilesPathHeader-history"));
    h.click(h.require(QStringLiteral("clearHistory")));
    // The button only sends a request, which the host counts; the header leaves the clearing to
    // its owner.
    EXPECT_EQ(root->property("cleared").toInt(), 1);
}

// Three or four panes side by side leave a pane a few hundred points: the fixed columns give way
// from the right so that the name keeps its room, and each title shown stands over its values,
// with the detail sidebar's toggle at the end of the header or not.
TEST_F(FilesBodiesScreenTest, ANarrowListDropsFixedColumnsAndKeepsTitlesOverValues)
{
    auto pane = paneShowing(kDocs, 5);
    FilesView view(*pane);
    // Gives the first visible item of that name or null. A column that is hidden therefore counts
    // as absent, which is what the comparisons with the expected columns rely on.
    const auto named = [](QQuickItem *root, const QString &name) {
        QList<QQuickItem *> found = all(root, name);
        return found.isEmpty() ? nullptr : found.first();
    };
    // A width and the fixed columns expected at it. The time column goes first, at 450, and the
    // size column follows at 300.
    struct Case {
        int width;
        bool size;
        bool time;
    };
    for (const Case c : {Case{900, true, true}, Case{450, true, false}, Case{300, false, false}}) {
        // Both states of the toggle are tried at each width, six scenes in all, each in a harness
        // of its own over the same pane and view. The traces put the width and the toggle into a
        // failure's message.
        for (bool toggle : {false, true}) {
            SCOPED_TRACE(c.width);
            SCOPED_TRACE(toggle);
            ScreenHarness h;
            ScreenOptions options;
            options.size = QSize(c.width, 300);
            QQuickItem *root = h.loadQml(R"(
                import QtQuick
                import Quorvel
                Rectangle {
                    id: host
                    required property var screen
                    required property FilesViewModel pane
                    required property bool toggle
                    color: Colors.windowBackground
                    FilesListBody { anchors.fill: parent; view: host.screen; model: host.pane
                                    hasDetailSidebar: host.toggle; detailSidebarExpanded: false }
                })",
                                         {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(&view)},
                                          {QStringLiteral("pane"), QVariant::fromValue(pane.get())},
                                          {QStringLiteral("toggle"), toggle}},
                                         options);
            ASSERT_NE(root, nullptr);
            h.settle();
            const QList<QQuickItem *> rows = all(root, QStringLiteral("listRow"));
            ASSERT_FALSE(rows.isEmpty());
            QQuickItem *nameColumn = named(rows.first(), QStringLiteral("rowNameColumn"));
            ASSERT_NE(nameColumn, nullptr);
            // The same minimum holds at all three widths; dropping the fixed columns is what keeps
            // it at 300.
            EXPECT_GE(nameColumn->width(), 160);
            QQuickItem *size = named(rows.first(), QStringLiteral("rowSize"));
            QQuickItem *time = named(rows.first(), QStringLiteral("rowTime"));
            EXPECT_EQ(size != nullptr, c.size);
            EXPECT_EQ(time != nullptr, c.time);
            const QList<QQuickItem *> titles = all(root, QStringLiteral("sortableColumn"));
            // Only 名称 and 大小 are sortable titles, and the time title has its own object name. The
            // count must be right before going on, because the second title is indexed below.
            ASSERT_EQ(titles.size(), c.size ? 2 : 1) << "名称, and 大小 while it fits";
            EXPECT_EQ(named(root, QStringLiteral("timeColumnTitle")) != nullptr, c.time);
            // Header and rows sit under different parents, so their x values are compared in scene
            // coordinates. Half a point allows for fractional layout.
            if (size)
                EXPECT_NEAR(h.sceneRect(titles[1]).x(), h.sceneRect(size).x(), 0.5) << "大小 over the sizes";
            if (time)
                EXPECT_NEAR(h.sceneRect(named(root, QStringLiteral("timeColumnTitle"))).x(), h.sceneRect(time).x(), 0.5);
            // With one title left there is no neighbour to run into, so the window's own width is
            // the bound.
            EXPECT_LE(h.sceneRect(titles[0]).right(), titles.size() > 1 ? h.sceneRect(titles[1]).x() : c.width)
                << "名称 and 大小 do not overlap";
        }
    }
}

} // namespace
} // namespace quorvel::test
