// The pane's drop receivers driven as a window sees them: Qt drag events delivered to the
// window of the whole screen over a real pane on the stand-in. Files from the file manager
// arrive as text/uri-list built as file managers build it (CRLF-separated, percent-encoded)
// over real temporary files: through the window's drop zone when the window has its
// interceptor, else through the pane's own drop area. Cloud entries dragged in this process
// are Qt Quick internal drags (see FilesDragEventsTest for why).
#include "tests/app/files/DragEvents.h"
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/WorkspacePaneOwner.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/features/files/workspace/FilesWorkspaceModel.h"
#include "Quorvel/foundation/ui/WindowCloseInterceptor.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

const QString kMoveType = QString::fromLatin1(CrumbDrag::moveType);

// The screen with the dragger on top.
QByteArray screenWithDragger()
{
    return QByteArray(R"(
        import QtQuick
        import Quorvel
        Item {
            id: root
            required property FilesViewModel pane
            implicitWidth: 1000; implicitHeight: 640
            FilesView { objectName: "filesView"; anchors.fill: parent; model: root.pane }
        )") + kDragger + "}";
}

// Files as a file manager drags them.
std::unique_ptr<QMimeData> filesFromFileManager(const QList<QByteArray> &uris)
{
    auto mime = std::make_unique<QMimeData>();
    QByteArray list;
    for (const QByteArray &uri : uris)
        list += uri + "\r\n";
    mime->setData(QStringLiteral("text/uri-list"), list);
    return mime;
}

class FilesDropRoutingTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        CrumbDrag::resetDragRecord();
        m_folder = makeFolder(kDocs, QStringLiteral("drops"), 3);
        makeFolder(m_folder, QStringLiteral("target"), 0);
        m_pane = makePane(false, std::nullopt, true, false);
        m_pane->navigate(m_folder);
        ASSERT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == m_folder && m_pane->items().size() == 4
                                           && !m_pane->isLoading(); }));
        QObject::connect(m_pane->toasts(), &FilesToast::changed, [this] {
            if (m_pane->toasts()->current())
                m_toasts << m_pane->toasts()->current()->text();
        });
        ASSERT_TRUE(m_local.isValid());
        m_h = std::make_unique<ScreenHarness>();
        ASSERT_NE(m_h->loadQml(screenWithDragger(), {{QStringLiteral("pane"), QVariant::fromValue(m_pane.get())}},
                              ScreenOptions{.size = {1000, 640}}),
                  nullptr);
        m_h->settle();
    }
    void TearDown() override
    {
        m_h.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    FilesView *screen() const { return m_h->require(QStringLiteral("filesView"))->property("screen").value<FilesView *>(); }
    // A point of the pane's content below its rows.
    QPointF emptyArea() const
    {
        const QRectF content = m_h->sceneRect(m_h->require(QStringLiteral("contentArea")));
        return {content.center().x(), content.bottom() - 40};
    }
    QQuickItem *overlay() const { return m_h->require(QStringLiteral("dropOverlay")); }
    bool overlayShown() const
    {
        return waitUntil([&] { return overlay()->opacity() == 1.0; });
    }
    bool overlayHidden() const
    {
        return waitUntil([&] { return !overlay()->isVisible(); });
    }
    QString overlayText() const { return m_h->require(QStringLiteral("dropOverlayText"))->property("text").toString(); }
    QByteArray localFile(const QString &name)
    {
        const QString path = m_local.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("dropped from the file manager");
        return QUrl::fromLocalFile(path).toEncoded();
    }
    QStringList uploadedHere()
    {
        QStringList names;
        for (const auto &task : env().uploadEngine().tasks())
            if (task.targetDirectoryId == m_folder)
                names << task.fileName;
        names.sort();
        return names;
    }
    // Starts a drag of cloud entries from this process at a point, carrying the payload.
    void enterFromThisProcess(QPointF at)
    {
        QObject *dragger = m_h->object(QStringLiteral("dragger"));
        dragger->setProperty("keys", QStringList{kMoveType});
        QMetaObject::invokeMethod(dragger, "enterAt", Q_ARG(QVariant, at.x()), Q_ARG(QVariant, at.y()));
    }
    int finishFromThisProcess()
    {
        QVariant action;
        QMetaObject::invokeMethod(m_h->object(QStringLiteral("dragger")), "finish", Q_RETURN_ARG(QVariant, action));
        return action.toInt();
    }

    QString m_folder;
    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_h;
    QTemporaryDir m_local;
    QStringList m_toasts;
};

TEST_F(FilesDropRoutingTest, FilesReachTheWindowsDropZoneAndAreUploadedOnceIntoTheShownFolder)
{
    auto *interceptor = new WindowCloseInterceptor(m_h->window());
    // The zone finds the interceptor installed after it appeared, with the content's frame.
    ASSERT_TRUE(waitUntil([&] { return interceptor->dropZones().size() == 1; }));
    EXPECT_EQ(interceptor->dropZones().first().frame, m_h->sceneRect(m_h->require(QStringLiteral("contentArea"))));

    const QByteArray spaced = localFile(QStringLiteral("a b.txt"));
    const QByteArray chinese = localFile(QStringLiteral("报告 100%.txt"));
    const auto files = filesFromFileManager({spaced, chinese, spaced});
    // Over a folder row too: the window's zone takes files wherever the pointer is in the pane.
    const QPointF onRows = m_h->sceneRect(m_h->require(QStringLiteral("contentArea"))).topLeft() + QPointF(200, 60);
    ASSERT_TRUE(dragOver(m_h->window(), onRows, *files));
    EXPECT_TRUE(screen()->drops()->isDropTargeted());
    ASSERT_TRUE(overlayShown());
    EXPECT_EQ(overlayText(), QStringLiteral("释放即可上传到「drops」"));
    EXPECT_TRUE(m_h->require(QStringLiteral("dropOverlayUploadImage"))->isVisible());
    EXPECT_FALSE(m_h->require(QStringLiteral("dropOverlayMoveIcon"))->isVisible());
    m_h->writeVariants(QStringLiteral("FilesView-drop-upload"));

    EXPECT_TRUE(dropThere(m_h->window(), onRows, *files));
    EXPECT_FALSE(screen()->drops()->isDropTargeted());
    EXPECT_TRUE(overlayHidden());
    EXPECT_EQ(m_toasts.value(0), QStringLiteral("已接收 2 个本地项目，正在添加上传任务")) << "the zone counts files";
    const QStringList expected{QStringLiteral("a b.txt"), QStringLiteral("报告 100%.txt")};
    EXPECT_TRUE(waitUntil([&] { return uploadedHere() == expected; })) << uploadedHere().join(',').toStdString();
    EXPECT_TRUE(settled(*m_pane));
    EXPECT_EQ(m_pane->items().size(), 4) << "nothing was moved";

    // Web links are no files: refused without a word, and no overlay.
    m_toasts.clear();
    QMimeData links;
    links.setUrls({QUrl(QStringLiteral("https://example.com/a.txt"))});
    EXPECT_FALSE(dragOver(m_h->window(), emptyArea(), links));
    EXPECT_FALSE(dropThere(m_h->window(), emptyArea(), links));
    EXPECT_FALSE(screen()->drops()->showsDropOverlay());
    EXPECT_TRUE(m_toasts.isEmpty());

    // A hidden pane leaves the window's zones.
    m_h->require(QStringLiteral("filesView"))->setVisible(false);
    EXPECT_TRUE(interceptor->dropZones().isEmpty());
}

TEST_F(FilesDropRoutingTest, ThePanesOwnDropAreaCountsTheDroppedItemsAndSaysWhenNoneCanBeRead)
{
    // No interceptor on the window: the pane's drop area gets the files.
    const QByteArray first = localFile(QStringLiteral("one.txt"));
    const QByteArray second = localFile(QStringLiteral("two.txt"));
    const auto files = filesFromFileManager({first, second, first});
    ASSERT_TRUE(dragOver(m_h->window(), emptyArea(), *files));
    EXPECT_TRUE(screen()->drops()->isDropTargeted());
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(dropThere(m_h->window(), emptyArea(), *files));
    EXPECT_EQ(m_toasts.value(0), QStringLiteral("已接收 3 个本地项目，正在添加上传任务")) << "each dropped item counts";
    EXPECT_TRUE(waitUntil([&] { return uploadedHere() == (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt")}); }))
        << "the same file twice is uploaded once";

    // A file of another machine cannot be read here.
    m_toasts.clear();
    const auto remote = filesFromFileManager({"file://otherhost/share/x.txt"});
    EXPECT_TRUE(dragOver(m_h->window(), emptyArea(), *remote));
    EXPECT_TRUE(dropThere(m_h->window(), emptyArea(), *remote));
    EXPECT_EQ(m_toasts, (QStringList{QStringLiteral("已接收 1 个本地项目，正在添加上传任务"),
                                     QStringLiteral("无法读取拖入的本地项目，请重试")}));
    EXPECT_TRUE(m_pane->toasts()->current()->isError);

    // Without files: refused silently.
    m_toasts.clear();
    QMimeData text;
    text.setData(QStringLiteral("text/uri-list"), "https://example.com/x\r\n");
    EXPECT_FALSE(dragOver(m_h->window(), emptyArea(), text));
    EXPECT_FALSE(dropThere(m_h->window(), emptyArea(), text));
    EXPECT_TRUE(m_toasts.isEmpty());
}

TEST_F(FilesDropRoutingTest, CloudEntriesFromAnotherPaneMoveHereAndThePanesOwnDragIsRefused)
{
    // Named apart from the files shown here, so that the move meets no conflict.
    const QString elsewhere = makeFolder(kDocs, QStringLiteral("elsewhere"), 0);
    control(QStringLiteral("/__test/pane/drive"),
            {{"action", "add"}, {"pid", elsewhere}, {"name", QStringLiteral("moved{n}.txt")}, {"count", 2}});
    const QStringList moved = idsIn(elsewhere);
    ASSERT_EQ(moved.size(), 2);
    const QUuid otherPane = QUuid::createUuid();
    const QVariantMap drag = CrumbDrag::makeDragMimeData(moved, {elsewhere}, otherPane);
    InternalDragPayload payload({{kMoveType, drag.value(kMoveType).toString().toUtf8()}});

    // The pane's own drag over its background: no overlay, refused.
    CrumbDrag::makeDragMimeData(moved, {elsewhere}, screen()->drops()->dragPaneId());
    enterFromThisProcess(emptyArea());
    EXPECT_FALSE(screen()->drops()->isInternalMoveDropTargeted());
    EXPECT_FALSE(screen()->drops()->showsDropOverlay());
    EXPECT_EQ(finishFromThisProcess(), int(Qt::IgnoreAction));

    // From another pane: the move look, then moved into the shown folder.
    CrumbDrag::makeDragMimeData(moved, {elsewhere}, otherPane);
    enterFromThisProcess(emptyArea());
    EXPECT_TRUE(screen()->drops()->isInternalMoveDropTargeted());
    ASSERT_TRUE(overlayShown());
    EXPECT_EQ(overlayText(), QStringLiteral("释放即可移动到「drops」"));
    EXPECT_TRUE(m_h->require(QStringLiteral("dropOverlayMoveIcon"))->isVisible());
    EXPECT_FALSE(m_h->require(QStringLiteral("dropOverlayUploadImage"))->isVisible());
    m_h->writeVariants(QStringLiteral("FilesView-drop-move"));
    EXPECT_EQ(finishFromThisProcess(), int(Qt::MoveAction));
    EXPECT_TRUE(overlayHidden());
    ASSERT_TRUE(waitUntil([&] {
        const QStringList here = idsIn(m_folder);
        return here.contains(moved[0]) && here.contains(moved[1]);
    }));
    EXPECT_TRUE(settled(*m_pane));
    EXPECT_TRUE(idsIn(elsewhere).isEmpty());

    // Another pane's drag from the folder this pane shows: refused, no overlay.
    CrumbDrag::makeDragMimeData(moved, {m_folder}, otherPane);
    enterFromThisProcess(emptyArea());
    EXPECT_FALSE(screen()->drops()->showsDropOverlay());
    EXPECT_EQ(finishFromThisProcess(), int(Qt::IgnoreAction));

    // The same payload from another program is never read.
    QMimeData foreign;
    foreign.setData(kMoveType, drag.value(kMoveType).toString().toUtf8());
    EXPECT_FALSE(dragOver(m_h->window(), emptyArea(), foreign));
    EXPECT_FALSE(dropThere(m_h->window(), emptyArea(), foreign));
}

// Outside a workspace of several panes, folder rows take drops in every kind of pane: the
// starred list's and the histories' as well as a folder's.
TEST_F(FilesDropRoutingTest, FolderRowsOfEveryKindOfPaneTakeDrops)
{
    czk::FileItem folder;
    folder.id = kDocs;
    folder.name = QStringLiteral("文档");
    folder.isFolder = true;
    struct Case {
        const char *name;
        bool starred;
        std::optional<FilesViewModel::HistoryKind> history;
    };
    for (const Case &c : {Case{"folder", false, std::nullopt}, Case{"starred", true, std::nullopt},
                          Case{"uploads", false, FilesViewModel::HistoryKind::upload},
                          Case{"received", false, FilesViewModel::HistoryKind::receive}}) {
        SCOPED_TRACE(c.name);
        auto pane = makePane(c.starred, c.history, false, false);
        FilesView view(*pane);
        EXPECT_TRUE(view.makeListRow(folder).allowsFolderDrop);
    }
}

TEST_F(FilesDropRoutingTest, InAWorkspaceOfSeveralPanesFolderRowsTakeNoDropsAndThePaneKeepsItsOverlay)
{
    WorkspacePaneOwner owner;
    FilesWorkspaceModel workspace({m_pane.get()}, owner.activePane(), env().defaults());
    owner.follow(workspace);
    m_h->require(QStringLiteral("filesView"))->setProperty("paneLayout", QVariant::fromValue(&workspace));
    FilesView *view = screen();
    ASSERT_EQ(view->drops()->paneLayout(), &workspace);
    const auto folder = std::find_if(m_pane->items().cbegin(), m_pane->items().cend(),
                                     [](const czk::FileItem &item) { return item.isFolder; });
    ASSERT_NE(folder, m_pane->items().cend());
    CrumbDrag::makeDragMimeData({QStringLiteral("x")}, {kDocs}, QUuid::createUuid());
    view->drops()->setInternalMoveDropTargeted(true);
    view->drops()->setFolderDropTarget(*folder, true);

    // One pane: the row takes the drag, the pane's overlay gives way to the row's mark.
    EXPECT_TRUE(view->makeListRow(*folder).allowsFolderDrop);
    EXPECT_FALSE(view->drops()->showsDropOverlay());
    // Two panes: rows take no drops, the pane's overlay stays.
    workspace.setLayout(QStringLiteral("columns2"));
    EXPECT_FALSE(view->makeListRow(*folder).allowsFolderDrop);
    EXPECT_TRUE(view->drops()->showsDropOverlay());
    workspace.setLayout(QStringLiteral("single"));
    view->drops()->clearDropTargets();
    m_h.reset();
}

} // namespace
} // namespace quorvel::test

