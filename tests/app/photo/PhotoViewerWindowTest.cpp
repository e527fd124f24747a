// The photo viewer's window: one at a time, titled by the photo it shows, never below 1000 × 640,
// closed by Esc once nothing is open over the photo.
#include "tests/app/harness/WindowNames.h"
#include "tests/app/photo/PhotoViewerFixture.h"

#include "Quorvel/shell/app/AppDestinations.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/shell/app/LockedWindows.h"
#include "Quorvel/features/photo/PhotoViewerViewState.h"
#include "Quorvel/features/photo/PhotoViewerWindowController.h"
#include "Quorvel/foundation/ui/WindowKind.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using PhotoViewerWindowTest = PhotoViewerTest;

TEST_F(PhotoViewerWindowTest, OneWindowTitledByThePhotoShownThatEscCloses)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 2);
    PhotoViewerWindowController::present(env().viewerWindows().photos, photoServices(), nullptr, photos, 1);
    QPointer<PhotoViewerWindowController> first = env().viewerWindows().photos.open();
    ASSERT_TRUE(first && first->window());
    EXPECT_EQ(first->window()->title(), QStringLiteral("IMG_2.jpg"));
    // The title bar shows on this desktop: it follows the photo shown.
    first->model()->showPrevious();
    EXPECT_EQ(first->window()->title(), QStringLiteral("IMG_1.jpg"));
    first->model()->showNext();
    EXPECT_EQ(first->window()->title(), QStringLiteral("IMG_2.jpg"));
    EXPECT_EQ(first->window()->minimumSize(), QSize(1000, 640));
    EXPECT_GE(first->window()->width(), 1000);
    EXPECT_FALSE(quorvel::isEligibleMainWindow(first->window())) << "never given the main window's close interceptor";

    PhotoViewerWindowController::present(env().viewerWindows().photos, photoServices(), nullptr, {}, 5);
    settle();
    EXPECT_FALSE(first) << "presenting again closes the open viewer";
    PhotoViewerWindowController *second = env().viewerWindows().photos.open();
    ASSERT_TRUE(second && second->window());
    // Without a photo it reads in the language shown, and on the bus by the same name.
    EXPECT_EQ(namesInEachLanguage(*second->window()), QStringList({"图片预览", "Picture preview", "圖片預覽"}));

    second->viewState()->setShowInfo(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(second->window(), &escape);
    EXPECT_FALSE(second->viewState()->showInfo());
    EXPECT_EQ(env().viewerWindows().photos.open(), second);
    QCoreApplication::sendEvent(second->window(), &escape);
    settle();
    EXPECT_EQ(env().viewerWindows().photos.open(), nullptr);
}

// The window manager's close (the title bar's button) reaches the window as the close event
// QWindow::close sends: the viewer closes, its model torn down, the window gone.
TEST_F(PhotoViewerWindowTest, TheWindowManagersCloseClosesTheViewer)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 2);
    PhotoViewerWindowController::present(env().viewerWindows().photos, photoServices(), nullptr, photos, 0);
    QPointer<PhotoViewerWindowController> viewer = env().viewerWindows().photos.open();
    ASSERT_TRUE(viewer && viewer->window());
    QPointer<QQuickWindow> window = viewer->window();
    EXPECT_TRUE(window->close());
    settle();
    EXPECT_FALSE(viewer);
    EXPECT_FALSE(window);
    EXPECT_EQ(env().viewerWindows().photos.open(), nullptr);
}

// The application lock hides the viewer's window and empties it (no title, nothing on the
// accessibility bus); the viewer stays, and at the unlock it shows the same photo again.
TEST_F(PhotoViewerWindowTest, TheLockHidesTheViewerWhichComesBackAtTheUnlock)
{
    auto photos = addPhotos(QStringLiteral("small.jpg"), QStringLiteral("IMG_{n}.jpg"), 2);
    PhotoViewerWindowController::present(env().viewerWindows().photos, photoServices(), nullptr, photos, 1);
    QPointer<PhotoViewerWindowController> viewer = env().viewerWindows().photos.open();
    ASSERT_TRUE(viewer && viewer->window());
    QPointer<QQuickWindow> window = viewer->window();
    LockedWindows lock(QStringLiteral("mainWindow"), QStringLiteral("appLockLayer"));

    lock.setLocked(true);
    settle();
    ASSERT_TRUE(viewer && window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->title(), QString());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window)->childCount(), 0);

    lock.setLocked(false);
    settle();
    ASSERT_TRUE(viewer && window);
    EXPECT_EQ(env().viewerWindows().photos.open(), viewer);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("IMG_2.jpg"));
    EXPECT_EQ(viewer->index(), 1);
    EXPECT_GT(QAccessible::queryAccessibleInterface(window)->childCount(), 0);
}

TEST_F(PhotoViewerWindowTest, DeletingTheOnlyPhotoClosesTheWindow)
{
    const QString folder = makeFolder(kPhotos, QStringLiteral("one"), 0);
    addPhotos(QStringLiteral("small.jpg"), QStringLiteral("only.jpg"), 1, folder);
    auto pane = paneShowing(folder, 1);
    PhotoViewerWindowController::present(env().viewerWindows().photos, photoServices(), pane->photoPane(), pane->items(), 0);
    PhotoViewerWindowController *viewer = env().viewerWindows().photos.open();
    ASSERT_TRUE(viewer && viewer->window());
    viewer->viewState()->openDeleteConfirm();
    viewer->viewState()->confirmDelete();
    settle();
    EXPECT_EQ(env().viewerWindows().photos.open(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return pane->items().isEmpty(); })) << "the pane deleted it";
}

} // namespace
} // namespace quorvel::test
