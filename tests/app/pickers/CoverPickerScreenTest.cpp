// The cover picker as the file list screen shows it, offscreen over the stand-in: the path bar,
// choosing and un-choosing an image, the sort panel's dot, searching images, and the hand-over;
// the cells after scrolling; with the PNGs of each to look at.
#include "tests/app/pickers/PickerScreenFixture.h"

#include "Quorvel/foundation/components/PickerRowModel.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"

#include <QAbstractItemModel>

namespace quorvel::test {
namespace {

// Drives the cover picker by clicks, keys and property writes on the loaded screen, then compares
// what the items show with the picker's properties and the requests the service received. Setup
// opens the picker for one folder and waits for the first listing, so a test body starts at the
// drive's root with nothing chosen. Listings, covers and requests arrive later than the click that
// causes them, so a test waits for them before it looks further. The choice is read from the
// body's selectedId, while rows, sort and search results are read from its picker object.
class CoverPickerScreenTest : public PickerScreenTest {
protected:
    void SetUp() override
    {
        // The base goes first: the lines below already use the screen, the pane and the harness.
        PickerScreenTest::SetUp();
        screen().sheets()->showCoverPicker(shownItem(*m_pane, QStringLiteral("项目 Project")));
        m_harness->settle();
        waitForListing();
    }
    QObject *body() const { return m_harness->object(QStringLiteral("coverPickerBody")); }
    QObject *picker() const { return pickerOf(QStringLiteral("coverPickerBody")); }
    // Looks among grid cells and list rows alike, so a test finds an entry by name in either
    // layout.
    QQuickItem *entry(const QString &name) const
    {
        return entryNamed({QStringLiteral("coverPickerCell"), QStringLiteral("coverPickerRow")}, name);
    }
    // The path's crumbs, the current one marked with "*".
    QStringList crumbs() const
    {
        QStringList names;
        QQuickItem *row = m_harness->require(QStringLiteral("pickerCrumbs"));
        ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            // A disabled crumb is the current one, since the folder already shown can't be walked
            // to. Inside Photos/Inner this gives "全部文件", "Photos", "*Inner".
            if (item->inherits("QQuickAbstractButton") && item->isVisible() && row && row->isAncestorOf(item))
                names << (item->isEnabled() ? "" : "*") + ScreenHarness::accessibleName(item);
            // Never reporting a match keeps the search going, which turns it into a walk that
            // gathers the crumbs' names.
            return false;
        });
        return names;
    }
    void waitForListing() { waitUntilListed(QStringLiteral("coverPickerBody")); }
};

TEST_F(CoverPickerScreenTest, WalksTheDriveAndChoosesOneImage)
{
    ScreenHarness &h = *m_harness;
    EXPECT_EQ(crumbs(), QStringList{"*全部文件"}) << "the root alone, current";
    EXPECT_EQ(h.require(QStringLiteral("coverPickerTarget"))->property("text").toString(), QStringLiteral("「项目 Project」"));
    EXPECT_FALSE(h.require(QStringLiteral("coverPickerConfirm"))->isEnabled());

    // Made after the root was listed but before Photos is opened, so the listing of Photos already
    // holds it.
    const QString inner = makeFolder(kPhotos, QStringLiteral("Inner"), 0);
    h.click(entry(QStringLiteral("Photos")));
    waitForListing();
    h.click(entry(QStringLiteral("Inner")));
    waitForListing();
    EXPECT_EQ(crumbs(), (QStringList{"全部文件", "Photos", "*Inner"}));
    EXPECT_EQ(h.require(QStringLiteral("coverPickerEmptyText"))->property("text").toString(), QStringLiteral("此目录下没有图片"));
    // Clicks the Photos crumb to go up one level. Inner is empty, so no cell can carry that name,
    // and the enabled check leaves out a current crumb.
    h.click(ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
        return item->isVisible() && item->isEnabled() && ScreenHarness::accessibleName(item) == QStringLiteral("Photos");
    }));
    waitForListing();

    h.click(entry(QStringLiteral("IMG_0001.jpg")));
    EXPECT_EQ(body()->property("selectedId").toString(), QStringLiteral("9007199254741007"));
    // The covers in their cells before the picture is taken.
    ASSERT_TRUE(waitUntil([&] {
        // The search looks for a cell still lacking its picture, so the wait ends once none is
        // found.
        return !ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
            return item->objectName() == QStringLiteral("coverPickerCell") && item->property("plainCover").toBool()
                   && !item->property("hasImage").toBool();
        });
    })) << "every plain cover shows";
    h.writeVariants(QStringLiteral("CoverPicker-grid"));
    h.click(entry(QStringLiteral("IMG_0001.jpg")));
    EXPECT_TRUE(body()->property("selectedId").toString().isEmpty()) << "a second click takes the choice back";
    // Space on the focused cell chooses and un-chooses as a click does; the focus ring is made
    // for the focused cell only.
    QQuickItem *first = entry(QStringLiteral("IMG_0001.jpg"));
    // The Tab reason matters: Qt Quick Controls give visual focus for keyboard reasons, not for a
    // mouse click, and the ring is part of the overlay checked next.
    first->forceActiveFocus(Qt::TabFocusReason);
    h.settle();
    EXPECT_NE(first->property("overlayItem").value<QQuickItem *>(), nullptr);
    // Another cell with a plain cover, neither focused nor chosen, serves as the counterpart
    // without an overlay.
    QQuickItem *plain = ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        return item != first && item->objectName() == QStringLiteral("coverPickerCell") && item->property("plainCover").toBool();
    });
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->property("overlayItem").value<QQuickItem *>(), nullptr) << "a plain cover shown makes no overlay";
    // The key goes to whatever has focus, so the first cell must still hold it here. Nothing is
    // chosen at this point, so the first press chooses and the next one takes it back.
    h.key(Qt::Key_Space);
    EXPECT_EQ(body()->property("selectedId").toString(), QStringLiteral("9007199254741007"));
    h.key(Qt::Key_Space);
    EXPECT_TRUE(body()->property("selectedId").toString().isEmpty());
    h.click(entry(QStringLiteral("IMG_0002.HEIC")));
    // The thumbnails first (a view switch while they load would abort their requests).
    ASSERT_TRUE(waitUntil([&] {
        return !ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
            // Status 2 is Image.Loading. Images that are ready, empty or failed don't hold up the
            // wait.
            return item->inherits("QQuickImage") && item->property("status").toInt() == 2;
        });
    }));
    body()->setProperty("gridMode", false);
    h.settle();
    h.writeVariants(QStringLiteral("CoverPicker-list"));

    markRequests();
    h.click(h.require(QStringLiteral("coverPickerConfirm")));
    // The request goes out asynchronously, so it is awaited before the sheet is checked to be
    // closed.
    ASSERT_TRUE(waitUntil([&] { return !requestsAt(QStringLiteral("/files/edit")).empty(); }));
    EXPECT_FALSE(screen().sheets()->showsCoverPicker());
    Q_UNUSED(inner);
}

TEST_F(CoverPickerScreenTest, TheDotMarksEveryOrderButNewestAndSearchesFindImages)
{
    ScreenHarness &h = *m_harness;
    // The labels stand in the order of the panel's sort indices. Index 1 is newest first, the
    // single one for which the dot must stay hidden.
    const QStringList keys{"A-Z", "最新", "最大", "Z-A", "最旧", "最小"};
    for (int index = 0; index < keys.size(); ++index) {
        picker()->setProperty("sortIndex", index);
        h.settle();
        EXPECT_EQ(h.require(QStringLiteral("pickerMoreDot"))->isVisible(), keys[index] != QStringLiteral("最新"))
            << keys[index].toStdString();
    }
    // The sort changes above start listings, and the last one should be done before the search
    // begins.
    waitForListing();

    h.click(h.require(QStringLiteral("coverPickerSearch")));
    // Two blanks count as search text for the view: the path bar gives way and the message quotes
    // them untrimmed.
    h.type(QStringLiteral("  "));
    h.settle();
    EXPECT_FALSE(h.item(QStringLiteral("pickerCrumbs"))->isVisible());
    EXPECT_EQ(h.require(QStringLiteral("coverPickerEmptyText"))->property("text").toString(),
              QStringLiteral("没有找到「  」相关图片"));
    // This is typed behind the two blanks, so the field now holds "  IMG" and the search must
    // still find the images.
    h.type(QStringLiteral("IMG"));
    // The search pause runs on the manual clock, so without this step no search would start,
    // however long the test waited.
    m_clock->advance(0.25);
    ASSERT_TRUE(waitUntil([&] { return picker()->property("displayedRows").toList().size() == 3; }));
    h.settle();
    h.writeVariants(QStringLiteral("CoverPicker-results"));

    // Cancel must close the sheet without sending an edit.
    h.click(h.require(QStringLiteral("coverPickerCancel")));
    h.settle();
    EXPECT_FALSE(screen().sheets()->showsCoverPicker());
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/edit")).empty());
}

TEST_F(CoverPickerScreenTest, ScrolledCellsShowTheirNewEntryAndOnlyTheChosenOneIsMarked)
{
    ScreenHarness &h = *m_harness;
    const QString many = makeFolder(kPhotos, QStringLiteral("Many"), 0);
    // 120 images make the grid far longer than its viewport, so scrolling has to bring other
    // entries into the cells.
    control(QStringLiteral("/__test/pane/drive"), {{"action", "add"}, {"pid", many}, {"name", QStringLiteral("P{n}.jpg")}, {"count", 120}});
    h.click(entry(QStringLiteral("Photos")));
    waitForListing();
    h.click(entry(QStringLiteral("Many")));
    waitForListing();
    QQuickItem *grid = h.require(QStringLiteral("coverPickerGrid"));
    // The cells in view (the grid keeps its current one wherever it scrolls).
    const auto cells = [&] {
        QList<QQuickItem *> shown;
        const double top = grid->property("contentY").toDouble();
        // The content item can also hold cells outside the viewport, so position is tested too.
        // With contentY 300, a cell at y 250 of height 100 counts because its end, 350, is past
        // the top; one at y 200 ends at exactly 300 and doesn't.
        for (QQuickItem *cell : grid->property("contentItem").value<QQuickItem *>()->childItems())
            if (cell->isVisible() && cell->objectName() == QStringLiteral("coverPickerCell") && cell->y() + cell->height() > top
                && cell->y() < top + grid->height())
                shown << cell;
        return shown;
    };
    const QList<QQuickItem *> before = cells();
    ASSERT_FALSE(before.isEmpty());
    h.click(before.first());
    const QString chosen = body()->property("selectedId").toString();
    ASSERT_FALSE(chosen.isEmpty());
    ASSERT_TRUE(before.first()->property("selected").toBool());

    // Row by row to far below the first rows, the covers of each step loading meanwhile.
    const double rowHeight = grid->property("cellHeight").toDouble();
    for (int row = 1; row <= 12; ++row) {
        // Positions count from originY because a grid view's content need not start at 0. With
        // originY 0 and cells 150 high, row 12 puts contentY at 1800.
        grid->setProperty("contentY", grid->property("originY").toDouble() + row * rowHeight);
        h.settle();
    }
    const auto *rows = qobject_cast<QAbstractItemModel *>(picker()->property("rows").value<QObject *>());
    ASSERT_NE(rows, nullptr);
    // Finds the model row for an entry's id, or an invalid index when there is none. The expected
    // values thus come from the model and not from the cell, so a cell still showing its former
    // entry is noticed.
    const auto rowOf = [&](const QString &id) {
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->data(rows->index(row, 0), PickerRowModel::ItemIdRole).toString() == id)
                return rows->index(row, 0);
        return QModelIndex();
    };
    for (QQuickItem *cell : cells()) {
        const QString id = cell->property("itemId").toString();
        const QModelIndex row = rowOf(id);
        ASSERT_TRUE(row.isValid()) << id.toStdString();
        // Guards the check below that no cell in view is marked, which holds only while the chosen
        // entry is scrolled away.
        ASSERT_NE(id, chosen) << "the first rows are out of view";
        EXPECT_EQ(cell->property("text").toString(), row.data(PickerRowModel::PlainNameRole).toString());
        const FileThumb thumb = row.data(PickerRowModel::GridThumbRole).value<FileThumb>();
        EXPECT_TRUE(cell->property("thumb").value<FileThumb>() == thumb) << id.toStdString();
        // A cell with a plain cover points at the cover's address; any other cell must have an
        // empty url, with nothing left from an entry it showed before.
        EXPECT_EQ(cell->property("url").toUrl(), cell->property("plainCover").toBool() ? thumb.coverUrl : QUrl()) << id.toStdString();
        EXPECT_FALSE(cell->property("selected").toBool()) << "only the chosen entry is marked";
    }
    // The choice is kept by id in the body, so it outlasts the scrolling away of the cell that was
    // clicked.
    EXPECT_EQ(body()->property("selectedId").toString(), chosen);

    // Back at the top, the chosen entry's cell is marked again, whichever cell shows it.
    grid->setProperty("contentY", grid->property("originY").toDouble());
    h.settle();
    for (QQuickItem *cell : cells())
        EXPECT_EQ(cell->property("selected").toBool(), cell->property("itemId").toString() == chosen);
}

} // namespace
} // namespace quorvel::test
