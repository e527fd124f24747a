// The file list screen offscreen over a pane of the stand-in: the toolbar chosen by the width,
// the content states, the bars, the status overlay, the deletion overlay and the filter chip,
// with the PNGs of each to look at.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/files/screen/FilesView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel::test {
namespace {

// Loads the file list QML into an offscreen window over a pane, drives it by clicks, keys, resizes
// and direct writes to the model, and checks which named items are visible and what accessible
// text they carry. SetUp builds m_pane; a test brings it to a state, and show() then puts a new
// harness with the loaded screen into m_harness. The helpers that look up items, resize or reach
// the screen object read m_harness, so show() has to come first. Between the checks writeVariants
// saves pictures. A pane must outlive the harness that shows it, since the QML side holds a plain
// pointer to it.
class FilesViewScreenShotsTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        m_pane = makePane(false, std::nullopt, true, false);
    }
    void TearDown() override
    {
        // The QML root still refers to its pane, so the harness goes before the panes; the other
        // way round, bindings would be left on a dead object. The base fixture goes last.
        m_harness.reset();
        m_panes.clear();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    QQuickItem *show(FilesViewModel &pane, QSize size = {1100, 640})
    {
        // The assignment destroys the former harness, so a reference such as h taken before a
        // second show() must not be used after it.
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *root = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                                           {{QStringLiteral("model"), QVariant::fromValue(&pane)}},
                                           ScreenOptions{.size = size});
        // Callers check visibility straight after show(), so the harness is settled here and not
        // in each test.
        m_harness->settle();
        return root;
    }
    // value() gives null if the property is missing or holds another type, and callers use the
    // result unchecked.
    FilesView *screen() const { return m_harness->root()->property("screen").value<FilesView *>(); }
    void resize(int width, int height = 640)
    {
        // The window and the root item get the same size explicitly, so the toolbar choice doesn't
        // depend on the item following its window. With the default height of 640, as in show(), a
        // call with one argument changes the width alone.
        m_harness->window()->resize(width, height);
        m_harness->root()->setSize(QSizeF(width, height));
        m_harness->settle();
    }
    bool shown(const QString &name) const
    {
        // An item that doesn't exist counts as not shown, so a negative check alone doesn't prove
        // that the name is right. isVisible also takes the parents into account, but not the
        // opacity: a fully faded item can still count as shown.
        QQuickItem *item = m_harness->item(name);
        return item && item->isVisible();
    }
    // Whether the toolbar row of that name shows the list/grid switch.
    bool showsViewSwitch(const QString &toolbar) const
    {
        // Searching below the given row keeps a listModeButton in another toolbar from answering
        // for this one.
        QQuickItem *row = m_harness->item(toolbar);
        QQuickItem *button = row ? row->findChild<QQuickItem *>(QStringLiteral("listModeButton")) : nullptr;
        return button && button->isVisible();
    }
    // The status capsule once its slide-in has finished.
    bool statusSettled()
    {
        // Needs a loaded screen with the capsule in it. The exact comparison works because a
        // finished animation rests on its target value.
        QQuickItem *capsule = m_harness->item(QStringLiteral("statusCapsule"));
        return waitUntil([&] { return capsule->opacity() == 1.0; });
    }
    void openDocs()
    {
        // Navigation finishes later, so the wait asks for the new folder id, loaded items and the
        // end of loading together. The folder must therefore hold at least one item. A failed
        // ASSERT leaves this helper but not the test that called it.
        m_pane->navigate(kDocs);
        ASSERT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == kDocs && !m_pane->items().isEmpty()
                                           && !m_pane->isLoading(); }));
    }

    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(FilesViewScreenShotsTest, TheToolbarThatFitsTheWidthIsShown)
{
    openDocs();
    ASSERT_TRUE(show(*m_pane));
    ScreenHarness &h = *m_harness;
    EXPECT_TRUE(shown(QStringLiteral("fullToolbar")));
    EXPECT_FALSE(shown(QStringLiteral("compactToolbarWithViewSwitch")));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("uploadButton"))), QStringLiteral("上传"));
    EXPECT_FALSE(shown(QStringLiteral("cloudDownloadButton"))) << "no cloud-download model given";
    h.click(h.require(QStringLiteral("sortFilterButton")));
    EXPECT_TRUE(screen()->dialogs()->showMorePanel());
    h.writeVariants(QStringLiteral("FilesView-sort-panel"));
    // The popover also has to be gone before the next picture, which is of the bare toolbar.
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(screen()->dialogs()->showMorePanel()) << "Esc closes the sort and filter popover";
    h.writeVariants(QStringLiteral("FilesView-toolbar-full"));

    // 400 is too narrow for the full toolbar but has room for the compact one with the switch; 160
    // further down has room for neither.
    resize(400);
    EXPECT_TRUE(shown(QStringLiteral("compactToolbarWithViewSwitch")));
    EXPECT_FALSE(shown(QStringLiteral("fullToolbar")));
    EXPECT_TRUE(showsViewSwitch(QStringLiteral("compactToolbarWithViewSwitch")));
    h.writeVariants(QStringLiteral("FilesView-toolbar-compact-switch"));

    resize(160);
    EXPECT_TRUE(shown(QStringLiteral("compactToolbar")));
    EXPECT_FALSE(shown(QStringLiteral("compactToolbarWithViewSwitch")));
    EXPECT_FALSE(showsViewSwitch(QStringLiteral("compactToolbar"))) << "the list/grid switch is gone";
    h.writeVariants(QStringLiteral("FilesView-toolbar-compact"));

    // The list/grid state stays as it was through the widths.
    resize(1100);
    h.click(h.require(QStringLiteral("gridModeButton")));
    EXPECT_EQ(m_pane->sorting()->viewMode(), czk::FileListViewMode::grid);
    // At 160 there is no switch at all, so this trip shows that the mode is kept by the pane's
    // sorting model and not by the toolbar that set it.
    resize(160);
    resize(400);
    EXPECT_EQ(m_pane->sorting()->viewMode(), czk::FileListViewMode::grid);
    m_pane->sorting()->setViewMode(czk::FileListViewMode::list);
}

TEST_F(FilesViewScreenShotsTest, TheCloudDownloadEntryOpensTheCloudModelsAddSheet)
{
    openDocs();
    ASSERT_TRUE(show(*m_pane));
    ScreenHarness &h = *m_harness;
    EXPECT_FALSE(shown(QStringLiteral("cloudDownloadButton"))) << "offered only with a cloud-download model";
    CloudDownloadViewModel cloud(CloudDownloadServices{env().screenServices(), env().uploadService()});
    h.root()->setProperty("cloudModel", QVariant::fromValue(&cloud));
    h.settle();
    // Tells cancelling from success: still 0 after Esc, 1 once the links are taken.
    int handedOn = 0;
    QObject::connect(screen(), &FilesView::openCloudDownloadRequested, [&handedOn] { ++handedOn; });
    QQuickItem *button = h.require(QStringLiteral("cloudDownloadButton"));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(h.accessibleName(button), QStringLiteral("云下载"));

    // The sheet readies the quota and the save folders as it opens; Esc closes it and its flag.
    h.click(button);
    EXPECT_TRUE(screen()->dialogs()->showCloudAdd());
    // The flag is set at once, but the editor item may take longer to appear, and typing needs it.
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("linkEditor")) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return cloud.quotaTotal() > 0 && !cloud.savePaths().isEmpty(); }));
    // No target is named for the typing, so the check of cloudAddText also shows that the editor
    // had the focus.
    h.type(QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"));
    EXPECT_EQ(screen()->dialogs()->cloudAddText(), QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"));
    h.settle();
    h.writeVariants(QStringLiteral("FilesView-cloud-add"));
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !screen()->dialogs()->showCloudAdd(); })) << "closing the sheet clears its flag";
    EXPECT_EQ(handedOn, 0);

    // Links the model takes close the sheet and lead on to the cloud-download screen.
    h.click(button);
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("linkEditor")) != nullptr; }));
    // The magnet link typed before Esc must not come back.
    EXPECT_EQ(screen()->dialogs()->cloudAddText(), QString()) << "it opens empty";
    h.type(QStringLiteral("https://example.com/a.iso"));
    h.click(h.require(QStringLiteral("startDownload")));
    ASSERT_TRUE(waitUntil([&] { return !screen()->dialogs()->showCloudAdd() && !h.item(QStringLiteral("linkEditor")); }));
    EXPECT_EQ(handedOn, 1);
    // Other calls may go to the same path, so the list is searched for the one whose query carries
    // the added link.
    const auto requests = service().requestsTo(QStringLiteral("/web/"));
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const auto &r) { return r.query.contains("add_task_url"); }));
    // cloud ends with this scope while the harness lives on until TearDown, so the root item has
    // to let go of it first.
    h.root()->setProperty("cloudModel", QVariant::fromValue<QObject *>(nullptr));
}

TEST_F(FilesViewScreenShotsTest, ContentStatesAndEmptyStates)
{
    // Writing the items and the loading flag directly holds a state that a real load would pass
    // through quickly. The indicator needs both an empty list and loading; with items present they
    // would stay on show.
    FilesViewModelBenchAccess::setItems(*m_pane, {}, 0);
    FilesViewModelBenchAccess::setLoading(*m_pane, true);
    ASSERT_TRUE(show(*m_pane));
    ScreenHarness &h = *m_harness;
    EXPECT_TRUE(shown(QStringLiteral("loadingIndicator")));
    h.writeVariants(QStringLiteral("FilesView-loading"));

    FilesViewModelBenchAccess::setLoading(*m_pane, false);
    h.settle();
    EXPECT_TRUE(shown(QStringLiteral("emptyState")));
    h.writeVariants(QStringLiteral("FilesView-empty-folder"));
    // The list is still empty; the search flag alone changes which empty state is drawn.
    m_pane->search()->setIsSearchResult(true);
    h.settle();
    h.writeVariants(QStringLiteral("FilesView-empty-search"));

    // Scrolling lists end in the status line instead of the pager.
    setScrollMode(true);
    // Items 0 and 1 are folders and the other ten are files. With 12 loaded of a reported 40 there
    // is more to come, so the count text ends in the scroll hint.
    QList<czk::FileItem> twelve;
    for (int i = 0; i < 12; ++i) {
        czk::FileItem item;
        item.id = QString::number(i);
        item.isFolder = i < 2;
        item.name = (item.isFolder ? QStringLiteral("目录 %1") : QStringLiteral("文件 %1.txt")).arg(i);
        twelve << item;
    }
    FilesViewModelBenchAccess::setItems(*m_pane, twelve, 40);
    // Still set from the empty search above; a search would use the other form of the status line.
    m_pane->search()->setIsSearchResult(false);
    h.settle();
    EXPECT_FALSE(shown(QStringLiteral("pagerBar")));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("statusCount"))),
              QStringLiteral("12 个（文件 10 个，文件夹 2 个），滚动加载更多"));
    h.writeVariants(QStringLiteral("FilesView-status-line"));
    setScrollMode(false);

    // An upload history without records (the stand-in's has some: they are taken away).
    auto uploads = makePane(false, FilesViewModel::HistoryKind::upload, false, false);
    // The pane's own load has to finish before the list is emptied, or a late reply would put the
    // records back.
    ASSERT_TRUE(waitUntil([&] { return !uploads->items().isEmpty(); }));
    ASSERT_TRUE(settled(*uploads));
    uploads->setIsHistoryList(true);
    FilesViewModelBenchAccess::setItems(*uploads, {}, 0);
    // This replaces the harness that h refers to, so m_harness is used from here on.
    ASSERT_TRUE(show(*uploads));
    m_harness->writeVariants(QStringLiteral("FilesView-empty-uploads"));
    // The open screen still shows this pane. m_panes keeps it alive past the end of the test, and
    // TearDown clears m_panes after the harness.
    m_panes.push_back(std::move(uploads));
}

TEST_F(FilesViewScreenShotsTest, ReturnBarsAndSearchPagingNote)
{
    openDocs();
    m_pane->search()->setSearchReturnKeyword(QStringLiteral("报告"));
    m_pane->setHistoryReturnPending(true);
    ASSERT_TRUE(show(*m_pane));
    ScreenHarness &h = *m_harness;
    EXPECT_TRUE(shown(QStringLiteral("searchReturnBar")));
    EXPECT_TRUE(shown(QStringLiteral("historyReturnBar")));
    h.writeVariants(QStringLiteral("FilesView-return-bars"));
    // The lookup starts at this bar so that it can't find a close button of the history bar, which
    // is open as well.
    h.click(h.item(QStringLiteral("searchReturnBar"))->findChild<QQuickItem *>(QStringLiteral("returnBarClose")));
    EXPECT_EQ(m_pane->search()->searchReturnKeyword(), QString());

    auto uploads = makePane(false, FilesViewModel::HistoryKind::upload, false, false);
    FilesViewModelBenchAccess::setItems(*uploads, m_pane->items(), m_pane->items().size());
    // The bar leads back to the history list, so it shows only while the pane is away from that
    // list.
    uploads->setIsHistoryList(false);
    uploads->setHistoryReturnPending(true);
    ASSERT_TRUE(show(*uploads));
    EXPECT_TRUE(shown(QStringLiteral("historyReturnBar")));
    m_harness->writeVariants(QStringLiteral("FilesView-history-return"));
    m_harness.reset();
    m_panes.push_back(std::move(uploads));

    m_pane->setHistoryReturnPending(false);
    // The reported total comes first, then the number loaded: 200 of 500 hits are here, so the
    // note appears.
    FilesViewModelBenchAccess::setSearchResult(*m_pane, 500, 200);
    ASSERT_TRUE(show(*m_pane));
    EXPECT_TRUE(shown(QStringLiteral("searchPagingNote")));
    m_harness->writeVariants(QStringLiteral("FilesView-search-paging-note"));
}

TEST_F(FilesViewScreenShotsTest, StatusOverlayDeletionOverlayAndFilterChips)
{
    openDocs();
    ASSERT_TRUE(show(*m_pane));
    ScreenHarness &h = *m_harness;
    EXPECT_FALSE(shown(QStringLiteral("statusCapsule")));

    // The %@ must reach the screen unchanged; a pass through text formatting would alter it.
    m_pane->showToast(quorvel::UiText::key(QStringLiteral("已复制 %@ 到剪贴板")), false);
    ASSERT_TRUE(statusSettled());
    QQuickItem *capsule = h.require(QStringLiteral("statusCapsule"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("statusText"))), QStringLiteral("已复制 %@ 到剪贴板"));
    EXPECT_FALSE(capsule->isEnabled()) << "the overlay takes no clicks";
    h.writeVariants(QStringLiteral("FilesView-toast"));

    m_pane->showToast(quorvel::UiText::key(QStringLiteral("移动失败：目标文件夹不存在")), true);
    h.settle();
    // Reads the error colour from the drawn picture, at a point 6 in from the left edge and
    // halfway down.
    EXPECT_EQ(h.pixel(capsule, QPointF(6, capsule->height() / 2)).name(), QStringLiteral("#d92d20"));
    h.writeVariants(QStringLiteral("FilesView-toast-error"));

    // Three files at 40 percent. The progress takes the capsule over while the error toast stays
    // current behind it.
    FilesViewModelBenchAccess::setMovingProgress(*m_pane, MoveProgressState{3, 40});
    h.settle();
    EXPECT_TRUE(shown(QStringLiteral("moveProgressBar")));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("statusText"))), QStringLiteral("正在移动 3 个文件… 40%"));
    h.writeVariants(QStringLiteral("FilesView-move-progress"));
    // With the progress gone the error toast shows again, and its text is the one the capsule
    // later fades out with.
    FilesViewModelBenchAccess::setMovingProgress(*m_pane, std::nullopt);

    FilesViewModelBenchAccess::setDeleting(*m_pane, true, 3);
    QQuickItem *overlay = h.require(QStringLiteral("deletionOverlay"));
    ASSERT_TRUE(waitUntil([&] { return overlay->opacity() == 1.0; }));
    h.writeVariants(QStringLiteral("FilesView-deleting"));
    FilesViewModelBenchAccess::setDeleting(*m_pane, false, 0);
    // The error toast goes after 3 s.
    m_clock->advance(3);
    // The toast ends by the test's clock, but the fades take real time, so their end is waited
    // for.
    ASSERT_TRUE(waitUntil([&] { return !m_pane->toasts()->current() && overlay->opacity() == 0.0 && !capsule->isVisible(); }));
    EXPECT_EQ(h.require(QStringLiteral("statusText"))->property("text").toString(), QStringLiteral("移动失败：目标文件夹不存在"))
        << "the capsule faded out with its text, not as an empty pill";
    EXPECT_FALSE(shown(QStringLiteral("moveProgressBar")));
    // A toast without a text shows no pill at all.
    m_pane->showToast(quorvel::UiText(), false);
    h.settle();
    EXPECT_EQ(capsule->opacity(), 0.0);
    m_clock->advance(3);

    // The suffix names the chip, so it reads mp4 and not the video title, while the dot comes from
    // the type.
    m_pane->sorting()->setTypeFilter(czk::FileTypeFilter::video);
    m_pane->sorting()->setExtFilter(QStringLiteral("mp4"));
    h.settle();
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("filterChipTitle"))), QStringLiteral("mp4"));
    EXPECT_TRUE(shown(QStringLiteral("typeFilterDot")));
    h.writeVariants(QStringLiteral("FilesView-chip-mp4"));
    // A suffix left in place would go on naming the chip instead of the archive type.
    m_pane->sorting()->setExtFilter(QString());
    m_pane->sorting()->setTypeFilter(czk::FileTypeFilter::archive);
    h.settle();
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("filterChipTitle"))), QStringLiteral("压缩包"));
    h.writeVariants(QStringLiteral("FilesView-chip-archive"));
    m_pane->sorting()->setTypeFilter(czk::FileTypeFilter::all);
    h.settle();
    EXPECT_FALSE(shown(QStringLiteral("filterChip")));
}

TEST_F(FilesViewScreenShotsTest, SearchFieldOpensTheHistoryPanelAndTheNoticeShowsTheError)
{
    openDocs();
    // With an empty history the click into the field would open no panel.
    m_pane->search()->history()->record(QStringLiteral("报告"));
    ASSERT_TRUE(show(*m_pane));
    ScreenHarness &h = *m_harness;
    h.click(h.require(QStringLiteral("searchInput")));
    EXPECT_TRUE(screen()->searchField()->showSearchHistory());
    EXPECT_TRUE(shown(QStringLiteral("clearHistoryButton")));
    h.writeVariants(QStringLiteral("FilesView-search-history"));
    // One press does two things: it closes the panel and still reaches the button, whose picker
    // then raises an alert.
    h.click(h.require(QStringLiteral("uploadButton")));
    EXPECT_FALSE(screen()->searchField()->showSearchHistory()) << "a press elsewhere closes the panel";
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("alertMessage")) != nullptr; })) << "the upload picker asks";
    h.key(Qt::Key_Escape);
    // The notice below is found by the same item name, so this alert has to be gone or the next
    // wait would find it instead.
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("alertMessage")) == nullptr; }));

    m_pane->setErrorMessage(QStringLiteral("文件“%@”不存在"));
    QQuickItem *message = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (message = h.item(QStringLiteral("alertMessage"))) != nullptr; }));
    EXPECT_EQ(h.accessibleName(message), QStringLiteral("文件“%@”不存在"));
    h.writeVariants(QStringLiteral("FilesView-notice"));
    h.click(h.require(QStringLiteral("alertButton0")));
    // The button has to clear the pane's error itself, not just hide the alert.
    ASSERT_TRUE(waitUntil([&] { return !m_pane->errorMessage(); }));
}

} // namespace
} // namespace quorvel::test
