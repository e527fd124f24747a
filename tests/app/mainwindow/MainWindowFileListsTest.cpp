// The main window's routes that show file lists: the all-files page's panes and the one screen
// of the starred and history routes, whose pane follows the route.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/mainwindow/MainWindowFixture.h"

#include "Quorvel/features/files/screen/FilesView.h"

namespace quorvel::test {
namespace {

FilesView *screenOf(QQuickItem *fileList)
{
    return fileList ? fileList->property("screen").value<FilesView *>() : nullptr;
}

TEST_F(MainWindowTest, FileRoutesShowTheFileListScreen)
{
    MainWindowModel &w = makeWindow();
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/shell/mainwindow/MainWindow.qml")), {{"model", QVariant::fromValue(&w)}},
                       {.size = QSize(1280, 720)}));
    h.settle();

    // All files: the workspace's single pane is a file list that takes the global commands.
    QQuickItem *pane = h.require(QStringLiteral("pane0"));
    QQuickItem *toolbar = pane->findChild<QQuickItem *>(QStringLiteral("headerRow"));
    ASSERT_NE(toolbar, nullptr);
    FilesView *allFiles = toolbar->property("view").value<FilesView *>();
    ASSERT_NE(allFiles, nullptr);
    EXPECT_EQ(allFiles->paneModel(), w.screens().filesModel());
    EXPECT_TRUE(allFiles->handlesGlobalCommands());
    EXPECT_TRUE(allFiles->commands()->hasMenuActionObserver());

    auto *detail = qobject_cast<QQuickItem *>(h.object(QStringLiteral("detailFileList")));
    ASSERT_NE(detail, nullptr);
    w.setRoute(SidebarRoute::starred);
    h.settle();
    auto *list = detail->property("item").value<QQuickItem *>();
    FilesView *screen = screenOf(list);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->paneModel(), w.screens().starredModel());
    EXPECT_TRUE(screen->commands()->hasMenuActionObserver());
    EXPECT_FALSE(h.require(QStringLiteral("detailScreen"))->isVisible());

    // Another file route keeps the screen and gives it the route's pane.
    w.setRoute(SidebarRoute::recentReceive);
    h.settle();
    EXPECT_EQ(screenOf(detail->property("item").value<QQuickItem *>()), screen);
    EXPECT_EQ(screen->paneModel(), w.screens().recentReceiveModel());
    EXPECT_EQ(w.screens().starredModel()->willNavigateDirectory, nullptr) << "the starred pane is unhooked";

    w.setRoute(SidebarRoute::recycleBin);
    h.settle();
    EXPECT_EQ(detail->property("item").value<QQuickItem *>(), nullptr);
    EXPECT_FALSE(h.require(QStringLiteral("detailScreen"))->isVisible());
    EXPECT_NE(h.require(QStringLiteral("recycleBinPage"))->property("item").value<QQuickItem *>(), nullptr);
}

} // namespace
} // namespace quorvel::test
