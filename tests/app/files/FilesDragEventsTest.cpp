// The file list's drop targets and scroll observer driven as a window sees them: Qt drag
// events delivered to the QQuickWindow at an item's scene position, over a real pane on the
// stand-in, and the scroll observer inside a real Flickable.
//
// Two kinds of drag reach the window. One from another program is built here as QMimeData and
// sent as QDragEnterEvent, QDragMoveEvent and QDropEvent; it has no source. One from this
// process has a source, which Qt 6 does not let an event carry: QDropEvent::source() reads the
// platform drag in progress, and the offscreen platform's QDrag::exec returns at once without
// one (and the platform's private drag manager is out of reach). So the in-process drag is a
// Qt Quick internal drag (the `Drag` attached property), which Qt Quick delivers through the
// window as the same events, naming the dragging item as source. Such drags carry no data of
// their own: the test writes the payload into their mime data on the way to the drop areas.
#include "tests/app/files/DragEvents.h"
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/features/files/list/FilesWindowRowsModel.h"
#include "Quorvel/features/files/list/VirtualListRowsModel.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/features/files/workspace/BreadcrumbViewModel.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

const QString kMoveType = QString::fromLatin1(CrumbDrag::moveType);

// Drags the test's dragger from this process onto a scene point with the payload; the
// accepted action.
int dropFromThisProcess(ScreenHarness &h, QPointF scenePos, const QMap<QString, QByteArray> &data)
{
    InternalDragPayload payload(data);
    QObject *dragger = h.object(QStringLiteral("dragger"));
    dragger->setProperty("keys", QStringList(data.keys()));
    QVariant action;
    QMetaObject::invokeMethod(dragger, "dropAt", Q_RETURN_ARG(QVariant, action), Q_ARG(QVariant, scenePos.x()),
                              Q_ARG(QVariant, scenePos.y()));
    return action.toInt();
}

// A drag from another program onto the window at a scene point: enter, move, drop. Whether
// the drop was accepted.
bool dropFromOutside(QQuickWindow *window, QPointF scenePos, const QMimeData &mime)
{
    dragOver(window, scenePos, mime);
    return dropThere(window, scenePos, mime);
}

class FilesDragEventsTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        CrumbDrag::resetDragRecord();
        // A folder of its own below the documents: a sub-folder and three files.
        m_folder = makeFolder(kDocs, QStringLiteral("drops"), 3);
        m_target = makeFolder(m_folder, QStringLiteral("target"), 0);
        m_pane = makePane(false, std::nullopt, true, false);
        m_pane->navigate(m_folder);
        ASSERT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == m_folder && m_pane->items().size() == 4
                                           && !m_pane->isLoading(); }));
        m_view = std::make_unique<FilesView>(*m_pane);
    }
    void TearDown() override
    {
        m_view.reset();
        FilesPaneTest::TearDown();
    }
    QStringList fileIds() const
    {
        QStringList ids;
        for (const auto &item : m_pane->items())
            if (!item.isFolder)
                ids << item.id;
        return ids;
    }
    QStringList shownIds() const
    {
        QStringList ids;
        for (const auto &item : m_pane->items())
            ids << item.id;
        return ids;
    }
    QPointF centre(ScreenHarness &h, const QString &objectName)
    {
        return h.sceneRect(h.require(objectName)).center();
    }

    QString m_folder;
    QString m_target;
    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<FilesView> m_view;
};

// The list's rows as the screen shows them (through the window of rows the list body takes,
// here all of them), with the dragger on top.
QQuickItem *loadRows(ScreenHarness &h, FilesWindowRowsModel &rows)
{
    return h.loadQml(QByteArray(R"(
        import QtQuick
        import Quorvel
        Item {
            id: root
            required property var rows
            implicitWidth: 900; implicitHeight: 300
            ListView {
                anchors.fill: parent
                model: root.rows
                delegate: VirtualListRow {
                    objectName: "row-" + index
                    width: ListView.view.width
                    rows: root.rows
                }
            })") + kDragger + "}",
                     {{QStringLiteral("rows"), QVariant::fromValue(&rows)}});
}

TEST_F(FilesDragEventsTest, AMovePayloadOnAFolderRowMovesOnlyWhenTheDragIsFromThisProcess)
{
    VirtualListRowsModel all(*m_view);
    FilesWindowRowsModel rows(all, *m_view);
    rows.setRange(0, all.rowCount());
    ScreenHarness h;
    ASSERT_NE(loadRows(h, rows), nullptr);
    h.settle();
    const int folderRow = shownIds().indexOf(m_target);
    ASSERT_GE(folderRow, 0);
    const QPointF onFolder = centre(h, QStringLiteral("row-%1").arg(folderRow));
    const QStringList moved = fileIds().mid(0, 2);
    const QString payload = CrumbDrag::encode(moved, {m_folder});

    // The same bytes from another program: refused, nothing moves.
    QMimeData foreign;
    foreign.setData(kMoveType, payload.toUtf8());
    foreign.setText(QString::fromLatin1(CrumbDrag::kPlainText));
    EXPECT_FALSE(dropFromOutside(h.window(), onFolder, foreign));
    EXPECT_TRUE(settled(*m_pane));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(m_pane->items().size(), 4);
    EXPECT_TRUE(idsIn(m_target).isEmpty());

    // From this process: taken, and the two files land in the row's folder.
    EXPECT_EQ(dropFromThisProcess(h, onFolder, {{kMoveType, payload.toUtf8()},
                                                {QStringLiteral("text/plain"), QByteArray(CrumbDrag::kPlainText)}}),
              int(Qt::MoveAction));
    ASSERT_TRUE(waitUntil([&] { return !shownIds().contains(moved[0]) && !shownIds().contains(moved[1]); }));
    EXPECT_TRUE(settled(*m_pane));
    QStringList there = idsIn(m_target);
    there.sort();
    QStringList expected = moved;
    expected.sort();
    EXPECT_EQ(there, expected);
    EXPECT_FALSE(m_view->drops()->activeFolderDropTargetId()) << "the drop ends the row's highlight";
}

TEST_F(FilesDragEventsTest, FileUrlsOnAFolderRowUploadIntoTheShownFolderAndMoveNothing)
{
    VirtualListRowsModel all(*m_view);
    FilesWindowRowsModel rows(all, *m_view);
    rows.setRange(0, all.rowCount());
    ScreenHarness h;
    ASSERT_NE(loadRows(h, rows), nullptr);
    h.settle();
    const int folderRow = shownIds().indexOf(m_target);
    ASSERT_GE(folderRow, 0);
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString path = local.filePath(QStringLiteral("dropped.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("from the file manager");
    }
    // File URLs win over a move payload the same drag carries.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    mime.setData(kMoveType, CrumbDrag::encode(fileIds().mid(0, 1), {m_folder}).toUtf8());

    bool paneLit = false;
    QObject::connect(m_view->drops(), &FilesDrops::dropStateChanged, [&] { paneLit = paneLit || m_view->drops()->isDropTargeted(); });
    EXPECT_TRUE(dropFromOutside(h.window(), centre(h, QStringLiteral("row-%1").arg(folderRow)), mime));
    EXPECT_TRUE(paneLit) << "files over a folder row light up the pane";
    EXPECT_FALSE(m_view->drops()->isDropTargeted()) << "the drop ends it";
    ASSERT_TRUE(waitUntil([&] {
        const auto &tasks = env().uploadEngine().tasks();
        return std::any_of(tasks.cbegin(), tasks.cend(),
                           [](const czk::UploadTaskState &task) { return task.fileName == QStringLiteral("dropped.txt"); });
    }));
    for (const auto &task : env().uploadEngine().tasks())
        if (task.fileName == QStringLiteral("dropped.txt"))
            EXPECT_EQ(task.targetDirectoryId, m_folder) << "uploads go where the pane is, not into the row";
    EXPECT_TRUE(settled(*m_pane));
    EXPECT_EQ(fileIds().size(), 3) << "nothing was moved";
    // The upload reads the dropped file after the drop: the case ends once it has, so that the
    // file is not taken away under it (a loaded machine hashed it after the folder had gone).
    EXPECT_TRUE(waitUntil([&] {
        const auto &tasks = env().uploadEngine().tasks();
        return std::none_of(tasks.cbegin(), tasks.cend(), [](const czk::UploadTaskState &task) {
            return task.fileName == QStringLiteral("dropped.txt") && task.status != czk::UploadTaskState::Status::completed;
        });
    })) << "the dropped file is uploaded";
}

TEST_F(FilesDragEventsTest, AMovePayloadOnACrumbMovesIntoThatCrumbsFolder)
{
    BreadcrumbViewModel bar(*m_pane);
    ScreenHarness h;
    ASSERT_NE(h.loadQml(QByteArray(R"(
        import QtQuick
        import Quorvel
        Item {
            required property BreadcrumbViewModel bar
            implicitWidth: 900; implicitHeight: 120
            BreadcrumbView { y: 40; width: 900; model: bar }
        )") + kDragger + "}",
                        {{QStringLiteral("bar"), QVariant::fromValue(&bar)}}),
              nullptr);
    h.settle();
    const QPointF onDocs = centre(h, QStringLiteral("crumb-") + kDocs);
    const QStringList moved = fileIds().mid(1, 2);
    const QString payload = CrumbDrag::encode(moved, {m_folder});

    QMimeData foreign;
    foreign.setData(kMoveType, payload.toUtf8());
    EXPECT_FALSE(dropFromOutside(h.window(), onDocs, foreign)) << "a drag of another program is refused";

    // Dropping on the current folder's crumb does nothing either.
    const auto dropAt = [&](QPointF at) { return dropFromThisProcess(h, at, {{kMoveType, payload.toUtf8()}}); };
    EXPECT_EQ(dropAt(centre(h, QStringLiteral("crumb-") + m_folder)), int(Qt::IgnoreAction));
    EXPECT_TRUE(settled(*m_pane));
    EXPECT_EQ(fileIds().size(), 3);

    EXPECT_EQ(dropAt(onDocs), int(Qt::MoveAction));
    ASSERT_TRUE(waitUntil([&] { return !shownIds().contains(moved[0]) && !shownIds().contains(moved[1]); }));
    EXPECT_TRUE(settled(*m_pane));
    const QStringList inDocs = idsIn(kDocs);
    EXPECT_TRUE(inDocs.contains(moved[0]) && inDocs.contains(moved[1])) << inDocs.join(QLatin1Char(' ')).toStdString();
}

TEST_F(FilesDragEventsTest, AnObserverInAFlickableReportsOncePerTurnAndTheMemoryRestoresTheOffset)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
        import QtQuick
        import Quorvel
        Flickable {
            id: flick
            required property var view
            objectName: "flick"
            implicitWidth: 400; implicitHeight: 300
            contentHeight: 5000
            Item {
                width: 400; height: 5000
                ScrollOffsetObserver { view: flick.view }
            }
        })",
                        {{QStringLiteral("view"), QVariant::fromValue(m_view.get())}}),
              nullptr);
    h.settle();
    QQuickItem *flick = h.require(QStringLiteral("flick"));
    const auto &metrics = m_view->bodies()->listMetrics();

    // Three scrolls in one turn: no report yet, then one with the last offset, and no other.
    for (const double y : {120.0, 480.0, 900.0})
        flick->setProperty("contentY", y);
    EXPECT_EQ(metrics.offset, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(metrics.offset, 900);
    EXPECT_FALSE(m_view->scroll()->showBackToTop())
        << "the button follows the pane's rows (a few, all on screen), not this Flickable's 5000 points";
    m_view->bodies()->listMetrics().offset = -1;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(metrics.offset, -1) << "the absorbed changes report nothing more";

    // Leaving keeps the offset; coming back scrolls the Flickable there again.
    m_pane->navigate(m_target);
    ASSERT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == m_target && !m_pane->isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return flick->property("contentY").toDouble() == 0; }))
        << "a folder not seen before starts at the top";
    m_pane->navigate(m_folder);
    ASSERT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == m_folder && !m_pane->isLoading(); }));
    EXPECT_TRUE(waitUntil([&] { return flick->property("contentY").toDouble() == 900; }))
        << flick->property("contentY").toDouble();
}

} // namespace
} // namespace quorvel::test
