// The file list screen's row handlers over a real pane: clicks with modifiers, the checkbox,
// the drag payload of rows, drops on folder rows, the rows model's redraw decisions, and the
// marquee handlers.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/list/VirtualListRowsModel.h"
#include "Quorvel/features/files/screen/FilesView.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Calls the screen's selection and drop handlers directly, without QML, over a pane that has
// loaded the five rows of kDocs. Tests name rows by index and compare ids. The selection lives in
// the pane while the view's handlers change it, and held keys reach them through a hook that reads
// m_keys. The record of the current drag is shared by all panes, so it is reset before each test.
class FilesViewTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        m_pane = makePane(false, std::nullopt, true, false);
        m_pane->navigate(kDocs);
        // All three conditions are needed: the folder id alone does not show that its rows are
        // there, and a load still running could replace rows a test already refers to.
        ASSERT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == kDocs && m_pane->items().size() == 5
                                           && !m_pane->isLoading(); }));
        m_view = std::make_unique<FilesView>(*m_pane);
        // Read at the moment a handler asks, so changing m_keys between two calls acts like
        // pressing or releasing a key.
        m_view->selection()->modifierState = [this] { return m_keys; };
        CrumbDrag::resetDragRecord();
    }
    void TearDown() override
    {
        // The view works on the pane by reference and its hook points into this fixture, so it
        // goes first.
        m_view.reset();
        FilesPaneTest::TearDown();
    }
    // Refers into the pane's own list, so the result must not be kept across a reload.
    const czk::FileItem &at(int i) const { return m_pane->items()[i]; }
    QString id(int i) const { return at(i).id; }
    void click(int i, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // The keys are held for this one click only and released again, so a later handler call is
        // not modified by accident.
        m_keys = keys;
        m_view->selection()->handleRowClick(at(i));
        m_keys = Qt::NoModifier;
    }
    // A set, because the selection has no order to compare.
    QSet<QString> ids(std::initializer_list<int> rows) const
    {
        QSet<QString> set;
        for (int row : rows)
            set.insert(id(row));
        return set;
    }

    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<FilesView> m_view;
    Qt::KeyboardModifiers m_keys = Qt::NoModifier;
};

TEST_F(FilesViewTest, ClicksSelectWithShiftRangesAndControlToggles)
{
    click(1);
    EXPECT_EQ(m_pane->selection(), ids({1}));
    EXPECT_EQ(m_pane->selectionAnchorId(), id(1));
    click(3, Qt::ShiftModifier);
    EXPECT_EQ(m_pane->selection(), ids({1, 2, 3}));
    EXPECT_EQ(m_pane->selectionAnchorId(), id(1)) << "a range keeps the anchor";
    // The anchor is still row 1, so the range becomes 0 to 1 and replaces the old one: rows 2 and
    // 3 drop out.
    click(0, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(m_pane->selection(), ids({0, 1})) << "shift wins over control, ranges upwards too";

    // Control adds row 4 to the two selected rows and makes it the new anchor.
    click(4, Qt::ControlModifier);
    EXPECT_EQ(m_pane->selection(), ids({0, 1, 4}));
    EXPECT_EQ(m_pane->selectionAnchorId(), id(4));
    click(4, Qt::ControlModifier);
    EXPECT_EQ(m_pane->selection(), ids({0, 1}));
    EXPECT_EQ(m_pane->selectionAnchorId(), std::nullopt) << "removing the anchor clears it";
    click(3, Qt::ShiftModifier);
    EXPECT_EQ(m_pane->selection(), ids({3})) << "without an anchor shift selects only the row";

    // An anchor no longer shown, with control also held: the row is toggled.
    m_pane->setSelectionAnchorId(QStringLiteral("gone"));
    // Row 2 joins row 3. With no range to build, control decides, whereas the click before this
    // had no control held and replaced the selection.
    click(2, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(m_pane->selection(), ids({2, 3}));

    m_keys = Qt::ShiftModifier;
    // Row 2 is taken out again although shift is held; a shift click on the row would have
    // selected instead.
    m_view->selection()->toggleRowSelection(at(2));
    EXPECT_EQ(m_pane->selection(), ids({3})) << "the checkbox toggles whatever keys are held";
}

TEST_F(FilesViewTest, DraggingARowCarriesTheSelectionOrTheRowAlone)
{
    click(1);
    click(2, Qt::ControlModifier);
    QVariantMap mime = m_view->drops()->rowDragProvider(at(2));
    auto payload = CrumbDrag::decode(mime.value(QString::fromLatin1(CrumbDrag::moveType)).toString());
    ASSERT_TRUE(payload);
    // Compared as sets, since the order of the dragged ids is not part of the rule.
    EXPECT_EQ(QSet<QString>(payload->ids.cbegin(), payload->ids.cend()), ids({1, 2}));
    EXPECT_EQ(payload->sourceDirectoryIds, QStringList{kDocs});
    EXPECT_EQ(m_pane->draggingIds(), payload->ids);
    EXPECT_EQ(CrumbDrag::dragSourcePaneId(), m_view->drops()->dragPaneId());
    EXPECT_EQ(mime.value(QStringLiteral("text/plain")).toString(), QStringLiteral("Zarn internal file move"));

    // Rows 1 and 2 are still selected here, so a drag from row 4 must leave them out.
    mime = m_view->drops()->rowDragProvider(at(4));
    payload = CrumbDrag::decode(mime.value(QString::fromLatin1(CrumbDrag::moveType)).toString());
    EXPECT_EQ(payload->ids, QStringList{id(4)}) << "an unselected row drags alone";

    // Rows not shown: the shown folder is the one source.
    czk::FileItem stranger;
    stranger.id = QStringLiteral("elsewhere");
    payload = CrumbDrag::decode(m_view->drops()->rowDragProvider(stranger).value(QString::fromLatin1(CrumbDrag::moveType)).toString());
    EXPECT_EQ(payload->sourceDirectoryIds, QStringList{kDocs});

    // This pane refuses its own drag; another pane takes it unless it shows a source folder.
    EXPECT_FALSE(m_view->drops()->acceptsInternalMoveHere());
    // acceptsInternalMoveHere() takes no payload and goes by the drag recorded above, whose source
    // is kDocs. This pane has not opened kDocs yet, so it accepts; once it shows that folder, the
    // same drag is refused.
    auto other = makePane(false, std::nullopt, true, false);
    FilesView otherView(*other);
    EXPECT_TRUE(otherView.drops()->acceptsInternalMoveHere());
    other->navigate(kDocs);
    ASSERT_TRUE(waitUntil([&] { return other->currentDirectoryId() == kDocs; }));
    EXPECT_FALSE(otherView.drops()->acceptsInternalMoveHere());
}

TEST_F(FilesViewTest, DropsOnFolderRows)
{
    // Looks the folder up instead of assuming its place; -1 fails the check below before it can be
    // used as an index.
    const int folderRow = [&] {
        for (int i = 0; i < 5; ++i)
            if (at(i).isFolder)
                return i;
        return -1;
    }();
    ASSERT_GE(folderRow, 0);
    // If the first folder is further down, row 0 must be a file; if row 0 is the folder, the next
    // row is taken.
    const int fileRow = folderRow == 0 ? 1 : 0;
    QStringList many;
    for (int i = 0; i < 101; ++i)
        many << QStringLiteral("id%1").arg(i);
    const QString payload = CrumbDrag::encode(many, {QStringLiteral("other")});
    // The bytes are captured by value and returned for whichever type is asked, so only the list
    // of formats tells the items apart.
    const auto dropped = [&](QStringList formats, QByteArray bytes) {
        return CrumbDrag::DroppedItem{std::move(formats), [bytes](const QString &) { return std::optional(bytes); }};
    };
    const QString moveType = QString::fromLatin1(CrumbDrag::moveType);

    m_view->drops()->setFolderDropTarget(at(folderRow), true);
    EXPECT_EQ(m_view->drops()->activeFolderDropTargetId(), id(folderRow));
    m_view->drops()->setFolderDropTarget(at(fileRow), false);
    EXPECT_EQ(m_view->drops()->activeFolderDropTargetId(), id(folderRow)) << "another row leaving changes nothing";

    // The payload is valid here, so only the row being a file can cause the refusal. The next drop
    // has a proper folder but a format that is no move.
    EXPECT_FALSE(m_view->drops()->dropIntoFolder(at(fileRow), {dropped({moveType}, payload.toUtf8())}));
    EXPECT_FALSE(m_view->drops()->dropIntoFolder(at(folderRow), {dropped({QStringLiteral("text/plain")}, "x")}));
    EXPECT_FALSE(m_view->drops()->activeFolderDropTargetId()) << "a drop ends the highlighting";
    EXPECT_TRUE(m_view->drops()->suppressDropOverlayUntilNextEntry());

    // 101 ids are not moved at once: the pane asks first.
    EXPECT_TRUE(m_view->drops()->dropIntoFolder(at(folderRow), {dropped({moveType}, payload.toUtf8())}));
    // The drop reports success as soon as it is accepted; the question follows later, so it is
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return m_pane->operations()->pendingPathMove().has_value(); }));
    EXPECT_EQ(m_pane->operations()->pendingPathMove()->targetId, id(folderRow));
    EXPECT_EQ(m_pane->operations()->pendingPathMove()->ids.size(), 101);

    // Files from the file manager highlight the pane and upload into the shown folder.
    m_view->drops()->setFinderDropTargeted(true);
    EXPECT_TRUE(m_view->drops()->isDropTargeted());
    // The format is right for files, but the address is a web one, so nothing is left to upload
    // and the drop is refused. Even so, it ends the highlighting.
    EXPECT_FALSE(m_view->drops()->dropIntoFolder(at(folderRow), {dropped({QStringLiteral("text/uri-list")}, "http://x/\n")}))
        << "no local files";
    EXPECT_FALSE(m_view->drops()->isDropTargeted());
}

TEST_F(FilesViewTest, TheRowsModelRedrawsOnlyChangedRows)
{
    VirtualListRowsModel rows(*m_view);
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.refresh(), 0) << "new actions alone change nothing";
    click(2);
    // The model follows the pane's selection by itself, so a refresh right after the click finds
    // nothing left to redraw.
    EXPECT_EQ(rows.refresh(), 0) << "the selection change was applied as it happened";
    EXPECT_TRUE(rows.rows()[2].selected);
    // Counts from here on, so the first click is not included.
    int changed = 0;
    QObject::connect(&rows, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    // Row 2 was selected, so moving to row 3 changes exactly two rows; redrawing the whole list
    // would give another count.
    click(3);
    EXPECT_EQ(changed, 2) << "the row left and the row selected";

    // The folder row drops moves; with the `open` setting its name opens it.
    const FileListRow content = rows.rows()[0].content();
    EXPECT_EQ(content.hasFolderNameClick(), false) << "the default setting selects";
}

TEST_F(FilesViewTest, MarqueeStartsFromTheSelectionOrAddsToItWithControl)
{
    click(0);
    // Without control: the selection empties at once and the rows hit are previewed.
    m_view->selection()->listMarqueeChanged(QPointF(10, 50), QPointF(200, 140));
    EXPECT_TRUE(m_pane->selection().isEmpty());
    EXPECT_EQ(m_view->selection()->marqueeRows().size(), 2);
    EXPECT_TRUE(m_view->selection()->hasMarqueeRect());
    m_view->selection()->marqueeEnded();
    EXPECT_EQ(m_pane->selection(), ids({1, 2}));
    EXPECT_FALSE(m_view->selection()->hasMarqueeRect());

    m_keys = Qt::ControlModifier;
    m_view->selection()->listMarqueeChanged(QPointF(10, 200), QPointF(10, 200));
    // Control is let go after the first step, and the marquee still adds to the selection: the
    // mode is settled when it starts.
    m_keys = Qt::NoModifier;
    EXPECT_EQ(m_view->selection()->marqueeRect().size(), QSizeF(1, 1)) << "an empty marquee is drawn 1 by 1";
    m_view->selection()->listMarqueeChanged(QPointF(10, 200), QPointF(30, 230));
    m_view->selection()->marqueeEnded();
    // Rows 1 and 2 were selected before, and the drag down to y 230 adds row 4.
    EXPECT_EQ(m_pane->selection(), ids({1, 2, 4}));

    // A denied session keeps the selection as it was.
    m_view->selection()->listMarqueeChanged(QPointF(0, 0), QPointF(10, 10));
    m_view->selection()->marquee().deny();
    m_view->selection()->listMarqueeChanged(QPointF(0, 0), QPointF(10, 200));
    m_view->selection()->marqueeEnded();
    EXPECT_TRUE(m_pane->selection().isEmpty());
}

} // namespace
} // namespace quorvel::test
