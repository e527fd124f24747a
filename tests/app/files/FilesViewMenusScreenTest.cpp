// The file list screen's row context menu and selection bar, offscreen over a pane of the
// stand-in: right-clicks on rows and cells and the rows' more button open one menu whose entries
// run their operations (by click and by keys), selecting items turns the header row into the
// selection bar, whose "更多" menu holds what its width leaves out; with the PNGs of each.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Drives the file list screen with real mouse and key events and reads the result back from the
// QML items, the FilesView object and the pane. show() takes ownership of a pane, loads the screen
// with a raw pointer to it and settles; a test then finds items by object name, acts, settles
// again and looks a menu up through openMenu(). Menus are compared by the accessible names of
// their entries, so the tests depend on the Chinese titles and on their order. The screen and the
// pane are shared by all the helpers, which work only after show().
class FilesViewMenusScreenTest : public FilesPaneTest {
protected:
    void TearDown() override
    {
        // The loaded QML holds the pane as a raw pointer in "model", so the screen goes before the
        // pane, and both go before the fixture beneath them.
        m_harness.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    // Each test calls this once, as its first step. The pane is stored before the screen loads
    // because the QML reads it from m_pane, and settle() lets the first layout finish before items
    // are searched.
    ScreenHarness &show(std::unique_ptr<FilesViewModel> pane, QSize size = {1000, 640})
    {
        m_pane = std::move(pane);
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                        {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}}, ScreenOptions{.size = size});
        m_harness->settle();
        return *m_harness;
    }
    ScreenHarness &showDocs(QSize size = {1000, 640})
    {
        return show(paneShowing(kDocs, 5), size);
    }
    // Read from the root's "screen" property on every call, so nothing is kept that could outlive
    // the harness.
    FilesView *screen() const { return m_harness->root()->property("screen").value<FilesView *>(); }
    czk::FileItem shown(const QString &name) const { return shownItem(*m_pane, name); }
    // The list row (or grid cell) showing the item.
    QQuickItem *rowOf(const QString &name, const QString &kind = QStringLiteral("listRow")) const
    {
        // Names are turned into ids first, and the items on screen are matched by id, whatever
        // text they draw.
        const QString id = shown(name).id;
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            // Hidden items are passed over, so a row counts as found only while it is shown.
            if (item->objectName() != kind || !item->isVisible())
                return false;
            // The two kinds carry the id differently: a grid cell has it as a string property, a
            // list row inside its rowView object.
            if (kind == QLatin1String("gridCell"))
                return item->property("itemId").toString() == id;
            // A row without a rowView gives null here and is no match.
            const auto *row = item->property("rowView").value<FileListRowObject *>();
            return row && row->id() == id;
        });
    }
    void rightClick(QQuickItem *item)
    {
        // A failed ASSERT leaves this helper, not the test that called it. That is why the tests
        // assert the menu again after each right-click.
        ASSERT_TRUE(item);
        const QPointF centre = m_harness->sceneRect(item).center();
        QTest::mouseClick(m_harness->window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
        m_harness->settle();
    }
    // Null stands both for a menu that does not exist and for one that is closed, so
    // EXPECT_FALSE(openMenu(...)) reads as "not open".
    QObject *openMenu(const QString &name) const
    {
        QObject *menu = m_harness->object(name);
        return menu && menu->property("opened").toBool() ? menu : nullptr;
    }
    // The menu's entries: their items in order (dividers included).
    static QList<QQuickItem *> entries(QObject *menu)
    {
        QList<QQuickItem *> list;
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem *item = nullptr;
            // The menu is known here only as a QObject, so itemAt is called by name through the
            // meta-object. The list keeps the menu's own indexes, and an index without an item
            // stays in it as null.
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            list << item;
        }
        return list;
    }
    // Their accessible names, "—" for a divider.
    static QStringList names(QObject *menu)
    {
        QStringList list;
        // Whatever is not an operationMenuEntry counts as a divider, so comparing the list checks
        // the grouping as well as the order.
        for (QQuickItem *item : entries(menu))
            list << (item->objectName() == QLatin1String("operationMenuEntry") ? ScreenHarness::accessibleName(item)
                                                                             : QStringLiteral("—"));
        return list;
    }
    // The title must match exactly: "复制到…" in the row menu is not "复制到" in the selection menu. A
    // missing title records a failure without stopping the test and returns null.
    QQuickItem *entry(QObject *menu, const QString &title) const
    {
        for (QQuickItem *item : entries(menu))
            if (item->objectName() == QLatin1String("operationMenuEntry")
                && ScreenHarness::accessibleName(item) == title)
                return item;
        ADD_FAILURE() << title.toStdString();
        return nullptr;
    }

    // Declared before the harness, so that member destruction, which runs in reverse, also frees
    // the screen first.
    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(FilesViewMenusScreenTest, RightClickingARowOpensItsMenuWhoseEntriesRunTheirOperations)
{
    ScreenHarness &h = showDocs();
    rightClick(rowOf(QStringLiteral("file2.txt")));
    QObject *menu = openMenu(QStringLiteral("rowContextMenu"));
    ASSERT_TRUE(menu);
    // The whole list is compared, so an entry added, moved or retitled fails here. The dividers
    // split the file's menu into groups of four, seven, three and two.
    EXPECT_EQ(names(menu),
              (QStringList{"打开预览", "电子书预览", "分享", "下载", "—", "星标", "置顶", "加密隐藏", "重命名", "编辑",
                           "移动到…", "复制到…", "—", "评分", "标签", "备注…", "—", "属性", "删除"}));
    EXPECT_TRUE(entry(menu, QStringLiteral("删除"))->property("destructive").toBool());
    EXPECT_EQ(ScreenHarness::accessibleRole(entry(menu, QStringLiteral("属性"))), QAccessible::MenuItem);
    // The menu acts on the clicked row without touching the selection; a right-click that selected
    // the row would bring up the selection bar too.
    EXPECT_TRUE(m_pane->selection().isEmpty()) << "the right-click selects nothing";
    h.writeVariants(QStringLiteral("FilesView-row-menu-file"));

    h.click(entry(menu, QStringLiteral("重命名")));
    h.settle();
    EXPECT_TRUE(screen()->naming()->showsRenameDialog());
    // The dialog offers the name without its extension: "file2.txt" is edited as "file2".
    EXPECT_EQ(screen()->naming()->renameText(), QStringLiteral("file2"));
    EXPECT_FALSE(openMenu(QStringLiteral("rowContextMenu")));
    // The dialog is closed before the next right-click, which has to reach a row of the list.
    screen()->naming()->cancelRename();

    // A folder's menu, chosen by keys: the first entry opens it.
    rightClick(rowOf(QStringLiteral("项目 Project")));
    menu = openMenu(QStringLiteral("rowContextMenu"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(names(menu).first(), QStringLiteral("打开"));
    EXPECT_TRUE(names(menu).contains(QStringLiteral("设为快捷入口")));
    h.writeVariants(QStringLiteral("FilesView-row-menu-folder"));
    // The entry under the pointer is the current one; the arrows move from there.
    for (int i = 0; i < 30 && menu->property("currentIndex").toInt() != 0; ++i)
        h.key(Qt::Key_Up);
    // The loop above gives up after 30 presses; this tells arriving at the first entry from
    // running out of presses.
    ASSERT_EQ(menu->property("currentIndex").toInt(), 0);
    h.key(Qt::Key_Return);
    // The folder is opened asynchronously, so the pane's directory is waited for instead of read
    // at once.
    EXPECT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == kProject; }));
}

TEST_F(FilesViewMenusScreenTest, CellsAndTheMoreButtonOpenTheSameMenuForTheSelection)
{
    ScreenHarness &h = showDocs();
    // The selection is set on the pane and not by clicks, so the pointer has not yet been over any
    // row.
    m_pane->setSelection({shown(QStringLiteral("file2.txt")).id, shown(QStringLiteral("file10.txt")).id});
    h.settle();

    // The more button of a selected row: the selection's menu.
    QQuickItem *row = rowOf(QStringLiteral("file2.txt"));
    ASSERT_TRUE(row);
    h.hover(row);
    // Every rowMore on the screen has the same object name, so the right one is told by place: its
    // rectangle, mapped into the row's coordinates, must overlap the row. It is a lambda because
    // the button comes and goes with the pointer and has to be looked up afresh.
    const auto moreOf = [&] {
        return ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            return item->objectName() == QLatin1String("rowMore") && item->isVisible()
                   && row->mapRectFromItem(item, QRectF(0, 0, item->width(), item->height())).intersects(
                       QRectF(0, 0, row->width(), row->height()));
        });
    };
    QQuickItem *more = moreOf();
    ASSERT_TRUE(more);
    h.click(more);
    h.settle();
    QObject *menu = openMenu(QStringLiteral("rowContextMenu"));
    ASSERT_TRUE(menu);
    // These two entries tell the menus apart: the menu of file2.txt alone has "属性" and no "导出目录树",
    // that of the selection the reverse.
    EXPECT_TRUE(names(menu).contains(QStringLiteral("导出目录树"))) << "the two selected files";
    EXPECT_FALSE(names(menu).contains(QStringLiteral("属性")));
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(openMenu(QStringLiteral("rowContextMenu")));

    // Opened by the keys, its button shows only while the pointer is over the row: once the
    // pointer has gone, Esc gives the keys to the list that holds the row.
    h.unhover();
    h.hover(row);
    h.settle();
    more = moreOf();
    ASSERT_TRUE(more);
    // Focus is given as if by Tab, so that Space opens the menu from the button without a click.
    more->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Space);
    h.settle();
    ASSERT_TRUE(openMenu(QStringLiteral("rowContextMenu")));
    h.unhover();
    h.settle();
    // This is the condition under test: with the button gone, Esc cannot hand the keys back to
    // what opened the menu.
    ASSERT_FALSE(moreOf()) << "the row's more button shows without the pointer";
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(openMenu(QStringLiteral("rowContextMenu")));
    QQuickItem *keys = h.window()->activeFocusItem();
    // Qt names the window's content item when nothing inside it has the focus, so that answer
    // counts as lost keys, just like null.
    ASSERT_TRUE(keys && keys != h.window()->contentItem()) << "the keys are nowhere";
    // The item that gets the keys must be visible and a Tab stop, or a keyboard user could not go
    // on from it.
    EXPECT_TRUE(keys->isVisible() && keys->activeFocusOnTab()) << keys;

    // A cell of the grid, outside the selection: its own menu.
    screen()->frame()->setViewMode(true);
    h.settle();
    // The grid's cells are created after the view changes, so the cell is waited for before it is
    // clicked.
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("File1.txt"), QStringLiteral("gridCell")) != nullptr; }));
    rightClick(rowOf(QStringLiteral("File1.txt"), QStringLiteral("gridCell")));
    menu = openMenu(QStringLiteral("rowContextMenu"));
    ASSERT_TRUE(menu);
    // File1.txt is pinned and the two selected files are still selected, so "取消置顶" shows that the
    // menu was built for the clicked cell.
    EXPECT_TRUE(names(menu).contains(QStringLiteral("取消置顶")));
    h.click(entry(menu, QStringLiteral("属性")));
    EXPECT_EQ(screen()->sheets()->propertiesItem()->name, QStringLiteral("File1.txt"));
    screen()->frame()->setViewMode(false);
}

TEST_F(FilesViewMenusScreenTest, TheEmptyAreaMenuUploadsOrMakesAFolder)
{
    ScreenHarness &h = showDocs();
    QQuickItem *content = h.require(QStringLiteral("listContent"));
    // Five rows of 48 points end 240 below the top of the content; another 100 puts the click at
    // 340, clear of the last row.
    const QPointF below = h.sceneRect(content).topLeft() + QPointF(300, 5 * 48 + 100);
    QTest::mouseClick(h.window(), Qt::RightButton, Qt::NoModifier, below.toPoint());
    h.settle();
    QObject *menu = openMenu(QStringLiteral("emptyAreaMenu"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(names(menu), (QStringList{"上传", "新建文件夹"}));
    // The click must open one menu only, not the row menu as well.
    EXPECT_FALSE(openMenu(QStringLiteral("rowContextMenu")));
    h.click(entry(menu, QStringLiteral("新建文件夹")));
    h.settle();
    EXPECT_TRUE(screen()->naming()->showNewFolder());
}

TEST_F(FilesViewMenusScreenTest, SelectingItemsTurnsTheHeaderRowIntoTheSelectionBar)
{
    ScreenHarness &h = showDocs();
    EXPECT_TRUE(h.require(QStringLiteral("headerRow"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("selectionBar"))->isVisible());

    m_pane->setSelection({shown(QStringLiteral("file2.txt")).id, shown(QStringLiteral("file10.txt")).id});
    h.settle();
    QQuickItem *bar = h.require(QStringLiteral("selectionBar"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("headerRow"))->isVisible());
    // The colour is read 3 points below the top edge, halfway across, and must match exactly.
    EXPECT_EQ(h.pixel(bar, QPointF(bar->width() / 2, 3)), QColor(0xEA, 0xF2, 0xFF));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("selectionCount"))), QStringLiteral("已选 2 项"));
    // 1000 points: eight operations fit; the label, rating and tree export go to "更多".
    for (const char *id : {"share", "download", "move", "batchRename", "star", "hide", "copyto", "top"})
        EXPECT_TRUE(h.item(QStringLiteral("selectionOperation_") + QLatin1String(id))) << id;
    // An operation that does not fit has no item at all, hence item() and null, while the
    // duplicates button below exists and is merely hidden.
    EXPECT_FALSE(h.item(QStringLiteral("selectionOperation_label")));
    EXPECT_FALSE(h.require(QStringLiteral("selectionDuplicates"))->isVisible());
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("selectionDelete"))), QStringLiteral("删除"));
    h.writeVariants(QStringLiteral("FilesView-selection-bar-wide"));

    h.click(h.require(QStringLiteral("selectionMore")));
    h.settle();
    QObject *more = openMenu(QStringLiteral("selectionMoreMenu"));
    ASSERT_TRUE(more);
    EXPECT_EQ(names(more), (QStringList{"标签", "评分", "—", "导出目录树"}));
    h.key(Qt::Key_Escape);
    h.settle();

    // A narrow bar shows three and moves the rest, core before a divider before info.
    h.window()->resize(620, 640);
    // The root is given the width as well as the window, so that the bar is laid out at 620
    // points.
    h.root()->setWidth(620);
    h.settle();
    // Share, download and move stay; batchRename, fourth in the bar's order, is the first to
    // leave.
    EXPECT_TRUE(h.item(QStringLiteral("selectionOperation_move")));
    EXPECT_FALSE(h.item(QStringLiteral("selectionOperation_batchRename")));
    h.writeVariants(QStringLiteral("FilesView-selection-bar-narrow"));
    h.click(h.require(QStringLiteral("selectionMore")));
    h.settle();
    more = openMenu(QStringLiteral("selectionMoreMenu"));
    ASSERT_TRUE(more);
    // Eight operations less the three shown leave five, listed in the bar's order: batchRename,
    // star, hide, copyto, top. The entries that were already in the menu at full width follow
    // after a divider.
    EXPECT_EQ(names(more), (QStringList{"重命名", "星标", "加密隐藏", "复制到", "置顶", "—", "标签", "评分", "—",
                                        "导出目录树"}));
    h.writeVariants(QStringLiteral("FilesView-selection-more-menu"));
    h.click(entry(more, QStringLiteral("复制到")));
    h.settle();
    // Asserted, because the picker is dereferenced on the next lines.
    ASSERT_TRUE(screen()->sheets()->folderPicker());
    EXPECT_EQ(screen()->sheets()->folderPicker()->mode, FilesView::FolderPickerMode::copy);
    EXPECT_EQ(screen()->sheets()->folderPicker()->items.size(), 2);
    // The picker is closed first, so the click on the bar below is not aimed at a covered button.
    screen()->sheets()->closeFolderPicker();
    h.settle();

    // "取消选择" empties the selection and gives the toolbar back.
    h.click(h.require(QStringLiteral("selectionClear")));
    h.settle();
    EXPECT_TRUE(m_pane->selection().isEmpty());
    EXPECT_TRUE(h.require(QStringLiteral("headerRow"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("selectionBar"))->isVisible());
}

TEST_F(FilesViewMenusScreenTest, TheBarDeletesRecordsInAHistoryList)
{
    ScreenHarness &h = show(makePane(false, FilesViewModel::HistoryKind::upload, false, false));
    QList<czk::FileItem> records;
    for (int i = 0; i < 3; ++i) {
        czk::FileItem record;
        // These ids lie above 2^53 (9007199254740992), where a double can no longer hold every
        // whole number; kept as strings, neighbours stay distinct.
        record.id = QString::number(9007199254741001LL + i);
        record.name = QStringLiteral("上传的文件%1.pdf").arg(i);
        records << record;
    }
    FilesViewModelBenchAccess::setItems(*m_pane, records, 3);
    // The first and the third record, leaving a gap, so that taking a run of rows would not give
    // the same selection.
    m_pane->setSelection({records[0].id, records[2].id});
    h.settle();
    QQuickItem *remove = h.require(QStringLiteral("selectionDelete"));
    EXPECT_EQ(ScreenHarness::accessibleName(remove), QStringLiteral("删除记录"));
    h.click(remove);
    h.settle();
    // The click deletes nothing yet: it fills the record targets and opens a confirmation. The
    // file targets stay empty, which keeps removing a record apart from deleting a file.
    EXPECT_EQ(screen()->naming()->recentRecordDeleteTargets().size(), 2);
    EXPECT_TRUE(screen()->naming()->deleteTargets().isEmpty());
    EXPECT_TRUE(waitUntil([&] {
        QObject *confirm = h.object(QStringLiteral("recordDeleteConfirm"));
        return confirm && confirm->property("opened").toBool();
    }));
}

// Every popup of the list opens by the keys and by a click with the keys inside it, named, its
// current choice marked, and closes by Esc with the keys back on what opened it: the toolbar's,
// the path bar's, and the selection bar's.
TEST_F(FilesViewMenusScreenTest, EveryPopupWorksByTheKeys)
{
    // Two levels down: the path bar has its chevrons.
    ScreenHarness &h = show(paneShowing(makeFolder(kProject, QStringLiteral("深处"), 5), 5));
    // Faults are collected, not asserted one by one, so a single run reports those of every popup.
    QStringList seen, faults;
    // The triggers are asked for anew on each sweep. The first sweep meets the toolbar and the
    // path bar, the second, with two items selected, the selection bar that takes the header row's
    // place.
    const auto sweep = [&] {
        for (QQuickItem *trigger : h.popupTriggers()) {
            seen << ScreenHarness::accessibleName(trigger);
            for (const bool byKeys : {true, false})
                faults << h.popupKeyFaults(trigger, byKeys);
        }
    };
    sweep();
    m_pane->setSelection({m_pane->items().at(0).id, m_pane->items().at(1).id});
    h.settle();
    sweep();
    // Without this check the test would also pass if the sweep found no triggers.
    for (const char *trigger : {"更多（排序筛选）", "新建", "查看「文档」的子文件夹", "查看「项目 Project」的子文件夹", "更多"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(trigger))) << trigger << " was not swept";
    EXPECT_EQ(faults, QStringList()) << seen.join(u", ").toStdString();
}

} // namespace
} // namespace quorvel::test
