// The file list screen's state and rules without a window: the pane switch, the menu-command
// observer of panes that take global commands, the search field's history panel, the toolbar
// chosen by width, filter titles, content states, the status overlay, the notice, the status
// line and the item summary.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/files/FilesPaneStates.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/files/screen/FilesView.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Tests the C++ objects behind the file list screen directly, with no QML loaded. The first tests
// put tables of cases through static rule functions; the others build a FilesView over a pane,
// change the pane, its sub-models or the settings, and read the result back from the view's parts,
// such as its frame, status and search field. The view follows its pane live, so most checks need
// no waiting; a real search is the exception. A pane has to outlive the views on it, which decides
// the order of declarations and of the clean-up. The two item builders here give the lists and the
// ids that tests select by.
czk::FileItem entry(const QString &id, bool folder)
{
    czk::FileItem item;
    item.id = id;
    // A file with id f0 is named 文件f0.txt, a folder gets no suffix. ext is left unset, so a test
    // that depends on it has to fill it in.
    item.name = (folder ? QStringLiteral("目录") : QStringLiteral("文件")) + id + (folder ? QString() : QStringLiteral(".txt"));
    item.isFolder = folder;
    return item;
}

// Takes the files first but lists the folders first. Ids count from 0 within each kind: entries(2,
// 1) gives d0, f0, f1. Tests select by these ids, so the prefixes d and f are part of the
// contract.
QList<czk::FileItem> entries(int files, int folders)
{
    QList<czk::FileItem> list;
    for (int i = 0; i < folders; ++i)
        list << entry(QStringLiteral("d%1").arg(i), true);
    for (int i = 0; i < files; ++i)
        list << entry(QStringLiteral("f%1").arg(i), false);
    return list;
}

TEST(FilesViewRules, TheFirstToolbarThatFitsIsShown)
{
    struct Case {
        double available;
        int layout;
    };
    // The full toolbar needs 700 points, the compact one with the list/grid switch 220.
    const Case cases[] = {
        {1200, FilesFrame::FullToolbar},          {700, FilesFrame::FullToolbar},
        {699.5, FilesFrame::CompactWithViewSwitch}, {220, FilesFrame::CompactWithViewSwitch},
        {219, FilesFrame::CompactToolbar},        {0, FilesFrame::CompactToolbar},
    };
    // A toolbar whose need equals the width still fits: 700 gives the full one and 699.5 the
    // compact one with the switch; 220 keeps the switch and 219 loses it. The last layout has no
    // minimum, so even a width of 0 gets a toolbar.
    for (const Case &c : cases)
        EXPECT_EQ(FilesFrame::toolbarLayoutFor(c.available, 700, 220), c.layout) << c.available;
}

TEST(FilesViewRules, StatusLineCountsLoadedItemsOrTheSearchHits)
{
    // The line has two texts. In a folder the scroll hint is part of count and moreText stays
    // empty; in a search count holds the hits and the loaded number, and the hint moves to
    // moreText. The folder rows pass 0 as reported, as their count comes from loaded alone.
    struct Case {
        qint64 loaded;
        QString breakdown;
        bool search;
        qint64 reported;
        bool more;
        QString count;
        QString moreText;
    };
    const Case cases[] = {
        {12, FilesStatus::itemSummaryText(10, 2), false, 0, true, QStringLiteral("12 个（文件 10 个，文件夹 2 个），滚动加载更多"), {}},
        {12, FilesStatus::itemSummaryText(10, 2), false, 0, false, QStringLiteral("12 个（文件 10 个，文件夹 2 个）"), {}},
        {3, FilesStatus::itemSummaryText(0, 3), false, 0, false, QStringLiteral("3 个（文件夹 3 个）"), {}},
        // An empty folder shows no zero count.
        {0, FilesStatus::itemSummaryText(0, 0), false, 0, true, {}, {}},
        {100, {}, true, 1000, true, QStringLiteral("搜索结果 1000 项 · 已显示 100 项"), QStringLiteral("滚动加载更多")},
        {1000, {}, true, 1000, false, QStringLiteral("搜索结果 1000 项 · 已显示 1000 项"), {}},
        {0, {}, true, 0, false, QStringLiteral("搜索结果 0 项 · 已显示 0 项"), {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FilesStatus::statusCountText(c.loaded, c.breakdown, c.search, c.reported, c.more), c.count);
        // The expected count is printed on failure because the rows have no names of their own.
        EXPECT_EQ(FilesStatus::statusMoreText(c.search, c.more), c.moreText) << c.count.toStdString();
    }
    // A kind with no items is left out, and with neither kind the brackets go too, so the summary
    // can be appended to a count as it is.
    EXPECT_EQ(FilesStatus::itemSummaryText(0, 0), QString());
    EXPECT_EQ(FilesStatus::itemSummaryText(1, 0), QStringLiteral("（文件 1 个）"));
    EXPECT_EQ(FilesStatus::moveProgressText(3, 40), QStringLiteral("正在移动 3 个文件… 40%"));
    // Here the loaded number comes first and the total second, the reverse of the order in
    // setSearchResult.
    EXPECT_EQ(FilesStatus::searchPagingNote(200, 500),
              QStringLiteral("搜索仅载入 200 / 500 项，排序仅作用于已载入结果，请缩小搜索范围。"));
}

TEST(FilesViewRules, CoversAreOfferedForFoldersVideoAndAudioOnly)
{
    const auto file = [](const char *name) {
        czk::FileItem item = entry(QStringLiteral("x"), false);
        item.name = QString::fromUtf8(name);
        // Takes what follows the last dot, so song.flac gives flac.
        item.ext = item.name.section(u'.', -1);
        return item;
    };
    // One unsuitable item refuses the whole selection: the picture b.jpg outweighs the video
    // a.mp4. An empty selection holds nothing unsuitable and passes.
    EXPECT_FALSE(FilesView::canGenerateCovers({file("a.mp4"), file("b.jpg")}));
    EXPECT_TRUE(FilesView::canGenerateCovers({entry(QStringLiteral("d"), true), file("song.flac")}));
    EXPECT_TRUE(FilesView::canGenerateCovers({}));
    EXPECT_FALSE(FilesView::canGenerateCovers({file("notes.txt")}));
}

// Gives each test one view on one pane. The view takes the pane by reference and hooks into it, so
// the pane is built first; a test that needs a second pane makes it, and a view on it, locally.
class FilesViewScreenTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        m_pane = makePane(false, std::nullopt, true, false);
        m_view = std::make_unique<FilesView>(*m_pane);
    }
    void TearDown() override
    {
        // The view goes while its pane still exists: m_pane is a member that lives until the
        // fixture object itself is destroyed, after TearDown.
        m_view.reset();
        FilesPaneTest::TearDown();
    }

    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<FilesView> m_view;
};

TEST_F(FilesViewScreenTest, FilterTitleNamesTheSuffixElseTheType)
{
    // title is the expected chip text and dot the mark on the sort and filter button. A suffix
    // wins over the type and keeps its case, so video with mp4 reads mp4, while the dot follows
    // the type alone.
    struct Case {
        czk::FileTypeFilter type;
        const char *ext;
        const char *title;
        bool dot;
    };
    const Case cases[] = {
        {czk::FileTypeFilter::all, "", "", false},
        {czk::FileTypeFilter::archive, "", "压缩包", true},
        {czk::FileTypeFilter::document, "", "文档", true},
        {czk::FileTypeFilter::image, "", "图片", true},
        {czk::FileTypeFilter::audio, "", "音频", true},
        {czk::FileTypeFilter::video, "", "视频", true},
        {czk::FileTypeFilter::application, "", "软件", true},
        {czk::FileTypeFilter::book, "", "书籍", true},
        {czk::FileTypeFilter::video, "mp4", "mp4", true},
        // A suffix filter alone puts no dot on the sort and filter button.
        {czk::FileTypeFilter::all, "MP4", "MP4", false},
    };
    for (const Case &c : cases) {
        // Both filters are written on each round, the empty suffix included, so nothing carries
        // over from the row before.
        m_pane->sorting()->setTypeFilter(c.type);
        m_pane->sorting()->setExtFilter(QString::fromUtf8(c.ext));
        EXPECT_EQ(m_view->frame()->activeFilterTitle(), QString::fromUtf8(c.title)) << c.title;
        EXPECT_EQ(m_view->frame()->typeFilterDot(), c.dot) << c.title;
    }
}

TEST_F(FilesViewScreenTest, ANewPaneTakesTheScrollHooksFromTheOld)
{
    auto other = makePane(false, std::nullopt, true, false);
    // The hooks are callables stored in the pane, and testing one as a bool tells whether it is
    // set. The view set both when SetUp built it.
    EXPECT_TRUE(m_pane->willNavigateDirectory && m_pane->directoryContentDidChange);
    m_view->setModel(other.get());
    // The old pane has to lose its hooks, or its navigation would still call into a view that now
    // shows another pane.
    EXPECT_FALSE(m_pane->willNavigateDirectory);
    EXPECT_FALSE(m_pane->directoryContentDidChange);
    EXPECT_TRUE(other->willNavigateDirectory && other->directoryContentDidChange);
    EXPECT_EQ(m_view->scroll()->directoryCaptureOwner(), other.get());
    // The key carries the pane's identity besides the folder, so the same folder open in two panes
    // keeps two scroll positions.
    EXPECT_EQ(m_view->scroll()->scrollMemoryKey(QStringLiteral("0")).modelID, other.get());
    ASSERT_NE(m_view->sortFilterModel(), nullptr);
    ASSERT_NE(m_view->pagerModel(), nullptr);

    // Leaving the screen unhooks the pane; coming back hooks it again.
    m_view->paneDidDisappear();
    EXPECT_FALSE(other->willNavigateDirectory);
    EXPECT_EQ(m_view->scroll()->directoryCaptureOwner(), nullptr);
    m_view->paneDidAppear();
    EXPECT_TRUE(other->willNavigateDirectory && other->directoryContentDidChange);
    // other is a local and ends before m_view does, so the view must go back to the member pane
    // first.
    m_view->setModel(m_pane.get());
}

TEST_F(FilesViewScreenTest, OnlyThePaneThatTakesGlobalCommandsHearsMenuCommands)
{
    AppEvents events;
    auto second = makePane(false, std::nullopt, true, false);
    // Declared after its pane and so destroyed before it.
    FilesView other(*second);
    int keyMonitors = 0;
    for (FilesView *view : {m_view.get(), &other}) {
        view->commands()->menuEvents = &events;
        // Puts a counter in place of the real key monitor. Installing adds one and returns a
        // remover that subtracts one, so keyMonitors is the number installed at the moment: a
        // double install would show as 2, and one left behind as more than 0 at the end.
        view->commands()->installKeyMonitor = [&keyMonitors] {
            ++keyMonitors;
            return [&keyMonitors] { --keyMonitors; };
        };
    }
    // One list for each view, so every command can be traced to the view that handled it.
    QList<FilesMenuAction> first, last;
    QObject::connect(m_view->commands(), &FilesCommands::menuActionHandled, [&](FilesMenuAction a) { first << a; });
    QObject::connect(other.commands(), &FilesCommands::menuActionHandled, [&](FilesMenuAction a) { last << a; });

    // A two-pane workspace: the first pane is active.
    m_view->setHandlesGlobalCommands(true);
    // Both panes are on screen, but the flag is set on the first alone; being visible isn't enough
    // to hear a command.
    m_view->paneDidAppear();
    other.paneDidAppear();
    emit events.filesMenuActionTriggered(FilesMenuAction::refresh);
    EXPECT_EQ(first, QList<FilesMenuAction>{FilesMenuAction::refresh});
    EXPECT_TRUE(last.isEmpty());

    // Switching off and on again leaves one observer: each command arrives once.
    m_view->setHandlesGlobalCommands(false);
    m_view->setHandlesGlobalCommands(true);
    // Setting the flag again and calling the installer directly must both change nothing. With
    // refresh from before and viewGrid now, first holds 2 entries; a second observer would add
    // viewGrid twice and make it 3.
    m_view->setHandlesGlobalCommands(true);
    m_view->commands()->installMenuActionObserver();
    emit events.filesMenuActionTriggered(FilesMenuAction::viewGrid);
    EXPECT_EQ(first.size(), 2);
    EXPECT_EQ(keyMonitors, 1);

    // The second pane becomes active.
    m_view->setHandlesGlobalCommands(false);
    other.setHandlesGlobalCommands(true);
    emit events.filesMenuActionTriggered(FilesMenuAction::goUp);
    EXPECT_EQ(first.size(), 2);
    EXPECT_EQ(last, QList<FilesMenuAction>{FilesMenuAction::goUp});
    EXPECT_EQ(keyMonitors, 1);

    // The menus enable what the listening pane can carry out, and nothing once none listens.
    EXPECT_TRUE(events.filesMenuActable().contains(FilesMenuAction::refresh));
    // This pane had already given up the commands. Its leaving must not empty the set of enabled
    // actions, which by now belongs to the second pane.
    m_view->paneDidDisappear();
    EXPECT_TRUE(events.filesMenuActable().contains(FilesMenuAction::refresh)) << "the first pane no longer listened";

    // Leaving the screen stops listening.
    other.paneDidDisappear();
    EXPECT_TRUE(events.filesMenuActable().isEmpty());
    // Sent with nobody listening: last keeps its single goUp from before.
    emit events.filesMenuActionTriggered(FilesMenuAction::goUp);
    EXPECT_EQ(last.size(), 1);
    EXPECT_FALSE(other.commands()->hasMenuActionObserver());
    EXPECT_EQ(keyMonitors, 0);
}

TEST_F(FilesViewScreenTest, SearchHistoryPanelOpensOnAClickIntoTheFieldAndClosesOnTheUsualWays)
{
    // Focus and panel are separate states: the click focuses the field even when there is no
    // history to offer.
    m_view->searchField()->searchFieldMouseDown();
    EXPECT_TRUE(m_view->searchField()->searchFocused());
    EXPECT_FALSE(m_view->searchField()->showSearchHistory()) << "no history, no panel";

    m_pane->search()->history()->record(QStringLiteral("报告"));
    // Closes the panel before clicking, so a true result comes from this click and not from a
    // panel left open.
    const auto opened = [&] {
        m_view->searchField()->setShowSearchHistory(false);
        m_view->searchField()->searchFieldMouseDown();
        return m_view->searchField()->showSearchHistory();
    };
    ASSERT_TRUE(opened());
    m_view->searchField()->searchFieldMouseDownOutside();
    EXPECT_FALSE(m_view->searchField()->showSearchHistory()) << "a press elsewhere closes it";
    ASSERT_TRUE(opened());
    // An empty text is a field just cleared, where the history is still of use; a first character
    // means a new search and closes the panel.
    m_view->searchField()->searchTextDidChange(QString());
    EXPECT_TRUE(m_view->searchField()->showSearchHistory()) << "an emptied field keeps it";
    m_view->searchField()->searchTextDidChange(QStringLiteral("报"));
    EXPECT_FALSE(m_view->searchField()->showSearchHistory()) << "typing closes it";
    ASSERT_TRUE(opened());
    m_view->searchField()->clearSearchField();
    EXPECT_FALSE(m_view->searchField()->showSearchHistory());
    ASSERT_TRUE(opened());
    // Showing the player takes both the panel and the focus away, and further clicks are refused
    // until it is gone.
    m_view->searchField()->setFullAudioPlayerShown(true);
    EXPECT_FALSE(m_view->searchField()->showSearchHistory());
    EXPECT_FALSE(m_view->searchField()->searchFocused());
    EXPECT_FALSE(opened()) << "not under the full audio player";
    // Has to be taken back, or the later openings would be refused for this reason.
    m_view->searchField()->setFullAudioPlayerShown(false);

    env().setShowFilesShortcutHelp(true);
    // opened() closes the panel itself, so this shows that the click is refused, not that the help
    // closes a panel already open.
    EXPECT_FALSE(opened()) << "not while the shortcut help shows";
    env().setShowFilesShortcutHelp(false);

    // Selecting items ends the editing; with a selection a click opens nothing.
    ASSERT_TRUE(opened());
    // Any selection that isn't empty will do; x isn't looked up as an item here.
    m_pane->setSelection({QStringLiteral("x")});
    EXPECT_FALSE(m_view->searchField()->showSearchHistory());
    EXPECT_FALSE(m_view->searchField()->searchFocused());
    EXPECT_FALSE(opened());
    m_pane->setSelection({});

    // Submitting searches and closes the panel.
    ASSERT_TRUE(opened());
    m_pane->search()->setSearchText(QStringLiteral("报告"));
    m_view->searchField()->submitSearchFromField();
    EXPECT_FALSE(m_view->searchField()->showSearchHistory());
    // The search runs in the background, and clearing the field acts differently once a result is
    // shown, so the result has to be there first.
    ASSERT_TRUE(waitUntil([&] { return m_pane->search()->isSearchResult() && !m_pane->isLoading(); }));
    // In a search result the clear button leaves it for the folder.
    m_view->searchField()->clearSearchField();
    EXPECT_FALSE(m_pane->search()->isSearchResult());
    EXPECT_EQ(m_pane->search()->searchText(), QString());
}

TEST_F(FilesViewScreenTest, ContentShowsLoadingItemsOrTheEmptyStateOfItsKind)
{
    FilesViewModelBenchAccess::setItems(*m_pane, {}, 0);
    FilesViewModelBenchAccess::setLoading(*m_pane, true);
    EXPECT_EQ(m_view->frame()->contentState(), FilesFrame::LoadingContent);
    // Items win over the loading flag: the indicator is for a load with nothing to show yet.
    FilesViewModelBenchAccess::setItems(*m_pane, entries(2, 1), 3);
    EXPECT_EQ(m_view->frame()->contentState(), FilesFrame::ItemsContent) << "a reload keeps the items";
    FilesViewModelBenchAccess::setLoading(*m_pane, false);
    FilesViewModelBenchAccess::setItems(*m_pane, {}, 0);
    EXPECT_EQ(m_view->frame()->contentState(), FilesFrame::EmptyContent);
    EXPECT_EQ(m_view->frame()->emptyStateTitle(), QStringLiteral("此文件夹为空"));
    // Loading is over and the list is still empty, so this flag alone changes the title.
    m_pane->search()->setIsSearchResult(true);
    EXPECT_EQ(m_view->frame()->emptyStateTitle(), QStringLiteral("没有找到相关文件"));

    auto uploads = makePane(false, FilesViewModel::HistoryKind::upload, false, false);
    auto received = makePane(false, FilesViewModel::HistoryKind::receive, false, false);
    // The history flag selects the record texts, and the pane's history kind then picks the
    // wording; a pane without a kind gets the general one further down.
    uploads->setIsHistoryList(true);
    received->setIsHistoryList(true);
    // The temporary view lives until the end of the full expression, so the title is read while
    // the view still exists.
    EXPECT_EQ(FilesView(*uploads).frame()->emptyStateTitle(), QStringLiteral("还没有上传记录"));
    EXPECT_EQ(FilesView(*received).frame()->emptyStateTitle(), QStringLiteral("还没有接收记录"));
    auto plain = makePane(false, std::nullopt, false, false);
    plain->setIsHistoryList(true);
    EXPECT_EQ(FilesView(*plain).frame()->emptyStateTitle(), QStringLiteral("暂无记录"));
}

TEST_F(FilesViewScreenTest, StatusLineFollowsThePaneInScrollMode)
{
    setScrollMode(true);
    // 12 items are loaded of a reported 40, so more can come. With the total at 12 below, the same
    // items lose the scroll hint.
    FilesViewModelBenchAccess::setItems(*m_pane, entries(10, 2), 40);
    EXPECT_EQ(m_view->status()->statusCountText(), QStringLiteral("12 个（文件 10 个，文件夹 2 个），滚动加载更多"));
    EXPECT_EQ(m_view->status()->itemSummaryText(), QStringLiteral("（文件 10 个，文件夹 2 个）"));
    FilesViewModelBenchAccess::setItems(*m_pane, entries(10, 2), 12);
    EXPECT_EQ(m_view->status()->statusCountText(), QStringLiteral("12 个（文件 10 个，文件夹 2 个）"));
    // The selection counts a file and a folder alike.
    m_pane->setSelection({QStringLiteral("f1"), QStringLiteral("d0")});
    EXPECT_EQ(m_view->status()->statusSelectionText(), QStringLiteral("已选 2 项"));
    m_pane->setSelection({});
    EXPECT_EQ(m_view->status()->statusSelectionText(), QString());

    // A search still loading shows the folder form; once loaded the search form.
    FilesViewModelBenchAccess::setItems(*m_pane, entries(100, 0), 1000);
    // Takes the reported hits first, then the loaded number.
    FilesViewModelBenchAccess::setSearchResult(*m_pane, 1000, 100);
    FilesViewModelBenchAccess::setLoading(*m_pane, true);
    // While the search loads, its hit count isn't used: the line counts the 100 items at hand, and
    // the hint comes from the total of 1000.
    EXPECT_EQ(m_view->status()->statusCountText(), QStringLiteral("100 个（文件 100 个），滚动加载更多"));
    FilesViewModelBenchAccess::setLoading(*m_pane, false);
    EXPECT_EQ(m_view->status()->statusCountText(), QStringLiteral("搜索结果 1000 项 · 已显示 100 项"));
    EXPECT_EQ(m_view->status()->statusMoreText(), QStringLiteral("滚动加载更多"));
    EXPECT_EQ(m_view->status()->searchPagingNote(), QStringLiteral("搜索仅载入 100 / 1000 项，排序仅作用于已载入结果，请缩小搜索范围。"));
    EXPECT_FALSE(m_view->status()->showsReceiveNote());

    // In paged mode nothing more loads by scrolling.
    setScrollMode(false);
    // 900 hits are still not loaded, but in this mode they are reached by turning pages, so there
    // is no hint.
    EXPECT_EQ(m_view->status()->statusMoreText(), QString());
    EXPECT_TRUE(m_view->frame()->pagedMode());

    // The receive note depends on the kind of pane, as the folder pane above shows none.
    auto received = makePane(false, FilesViewModel::HistoryKind::receive, false, false);
    EXPECT_TRUE(FilesView(*received).status()->showsReceiveNote());
}

TEST_F(FilesViewScreenTest, OneSelectedFileIsTheDuplicateLookupCandidateWhereTheLookupIsAllowed)
{
    FilesViewModelBenchAccess::setItems(*m_pane, entries(2, 1), 3);
    // The lookup has three conditions: the embedder allows it, exactly one item is selected, and
    // that item is a file. Each check below breaks one of them.
    m_pane->setSelection({QStringLiteral("f0")});
    EXPECT_FALSE(m_view->operations()->duplicateLookupCandidate()) << "not allowed by this embedder";
    m_view->setAllowsDuplicateLookup(true);
    // Asserted because the next line reads through the result.
    ASSERT_TRUE(m_view->operations()->duplicateLookupCandidate());
    EXPECT_EQ(m_view->operations()->duplicateLookupCandidate()->id, QStringLiteral("f0"));
    m_pane->setSelection({QStringLiteral("d0")});
    EXPECT_FALSE(m_view->operations()->duplicateLookupCandidate()) << "a folder";
    m_pane->setSelection({QStringLiteral("f0"), QStringLiteral("f1")});
    EXPECT_FALSE(m_view->operations()->duplicateLookupCandidate()) << "two files";
}

TEST_F(FilesViewScreenTest, AnUnknownPagingModeMeansScrolling)
{
    // The stored word has to match exactly, case included: Paged, pages and an empty value all
    // fall back to scrolling.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("paged"), true}, {QStringLiteral("scroll"), false}, {QStringLiteral("Paged"), false},
        {QStringLiteral("pages"), false}, {QString(), false}};
    for (const auto &[mode, paged] : cases) {
        // The view exists already and isn't rebuilt, so this also checks that it goes by the
        // current setting.
        m_defaults->set(FileListPreferences::kPagingModeKey, mode);
        EXPECT_EQ(m_view->frame()->pagedMode(), paged) << mode.toStdString();
    }
}

TEST_F(FilesViewScreenTest, ToastsAndNoticesShowTheirTextAsItIs)
{
    EXPECT_EQ(m_view->status()->statusKind(), FilesStatus::NoStatus);
    // Texts with placeholders such as %@ and %lld must come out letter for letter; formatting them
    // without arguments would spoil them.
    m_pane->showToast(quorvel::UiText::key(QStringLiteral("已删除 %@ 个")), true);
    EXPECT_EQ(m_view->status()->statusKind(), FilesStatus::ToastStatus);
    EXPECT_EQ(m_view->status()->statusText(), QStringLiteral("已删除 %@ 个"));
    EXPECT_TRUE(m_view->status()->statusIsError());

    // A move in progress hides the toast until it ends.
    FilesViewModelBenchAccess::setMovingProgress(*m_pane, MoveProgressState{3, 40});
    EXPECT_EQ(m_view->status()->statusKind(), FilesStatus::MoveProgressStatus);
    EXPECT_EQ(m_view->status()->statusText(), QStringLiteral("正在移动 3 个文件… 40%"));
    // The state counts in percent and the bar in fractions of one, so 40 becomes 0.4.
    EXPECT_DOUBLE_EQ(m_view->status()->moveProgressValue(), 0.4);
    // The error mark belongs to the waiting toast, so it must not colour the progress.
    EXPECT_FALSE(m_view->status()->statusIsError());
    FilesViewModelBenchAccess::setMovingProgress(*m_pane, std::nullopt);
    // The toast was covered, not dropped, so its text returns.
    EXPECT_EQ(m_view->status()->statusText(), QStringLiteral("已删除 %@ 个"));

    m_pane->setErrorMessage(QStringLiteral("文件“%@”不存在 %lld"));
    EXPECT_TRUE(m_view->status()->showsNotice());
    EXPECT_EQ(m_view->status()->noticeMessage(), QStringLiteral("文件“%@”不存在 %lld"));
    m_view->status()->dismissNotice();
    // Dismissing clears the error in the pane; if the view just hid the notice, the pane would
    // still report the error.
    EXPECT_FALSE(m_pane->errorMessage().has_value());

    FilesViewModelBenchAccess::setDeleting(*m_pane, true, 4);
    EXPECT_EQ(m_view->status()->deletingText(), QStringLiteral("正在删除 4 个项目…"));
}

TEST_F(FilesViewScreenTest, BarsShowForTheirStatesOnly)
{
    EXPECT_FALSE(m_view->frame()->showsSearchReturnBar());
    m_pane->search()->setSearchReturnKeyword(QStringLiteral("报告"));
    EXPECT_TRUE(m_view->frame()->showsSearchReturnBar());
    EXPECT_EQ(m_view->frame()->searchReturnText(), QStringLiteral("返回搜索“报告”结果"));
    // The keyword stays set throughout; the bar is hidden because the result it leads to is
    // already open.
    m_pane->search()->setIsSearchResult(true);
    EXPECT_FALSE(m_view->frame()->showsSearchReturnBar()) << "not over the search result itself";
    m_pane->search()->setIsSearchResult(false);
    // The bar is back at this point, since the search flag was the only thing hiding it, so the
    // dismissal has something to remove.
    m_view->frame()->dismissSearchReturn();
    EXPECT_FALSE(m_view->frame()->showsSearchReturnBar());

    auto uploads = makePane(false, FilesViewModel::HistoryKind::upload, false, false);
    FilesView history(*uploads);
    // The bar needs a pending return and a pane that is away from its history list. The view was
    // made before either was set, so it has to follow the pane.
    uploads->setIsHistoryList(false);
    uploads->setHistoryReturnPending(true);
    EXPECT_TRUE(history.frame()->showsHistoryReturnBar());
    EXPECT_EQ(history.frame()->historyReturnText(), QStringLiteral("返回上传记录"));
    uploads->setIsHistoryList(true);
    EXPECT_FALSE(history.frame()->showsHistoryReturnBar());
    uploads->setIsHistoryList(false);
    history.frame()->dismissHistoryReturn();
    // Dismissing clears the flag in the pane, so the bar won't return when the list changes again.
    EXPECT_FALSE(uploads->historyReturnPending());

    // The shortcut pills show over plain folders only; removing one takes it off at once.
    m_view->shortcuts()->configure(env().apiClient());
    m_view->shortcuts()->add(kDocs, QStringLiteral("Docs"));
    EXPECT_TRUE(m_view->frame()->showsShortcutPills());
    m_pane->search()->setIsSearchResult(true);
    EXPECT_FALSE(m_view->frame()->showsShortcutPills());
    m_pane->search()->setIsSearchResult(false);
    m_pane->setIsHistoryList(true);
    EXPECT_FALSE(m_view->frame()->showsShortcutPills());
    m_pane->setIsHistoryList(false);
    auto starred = makePane(true, std::nullopt, false, false);
    FilesView starredView(*starred);
    starredView.shortcuts()->configure(env().apiClient());
    // This pane gets a shortcut as well, so the missing pills come from the kind of pane and not
    // from having nothing to show.
    starredView.shortcuts()->add(kDocs, QStringLiteral("Docs"));
    EXPECT_FALSE(starredView.frame()->showsShortcutPills());
    // Checked on the next line with no wait in between, so the pill has to go without a reply from
    // the service.
    m_view->frame()->removeShortcut(kDocs);
    EXPECT_FALSE(m_view->frame()->showsShortcutPills());

    // The create menus open their dialogs empty.
    m_view->naming()->newFolderName = QStringLiteral("旧");
    m_view->naming()->beginNewFolder();
    EXPECT_TRUE(m_view->naming()->showNewFolder());
    EXPECT_EQ(m_view->naming()->newFolderName, QString());
    m_view->dialogs()->beginCloudAdd();
    EXPECT_TRUE(m_view->dialogs()->showCloudAdd());
    EXPECT_EQ(m_view->dialogs()->cloudAddText(), QString());
}

} // namespace
} // namespace quorvel::test
