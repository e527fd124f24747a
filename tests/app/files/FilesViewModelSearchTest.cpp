// Search and its history; the reactions to changes made elsewhere; upload calibration.
#include "tests/app/files/FilesPaneFixture.h"

#include "CoreZarnKit/files/FileListCache.h"
#include "Quorvel/foundation/ui/AppEvents.h"

namespace quorvel::test {
namespace {

using Field = czk::FileSort::Field;

// Drives file panes against the fixture's service and checks two things side by side: what the
// pane shows and which requests went out. The query helper reads the searches sent since the last
// markRequests(), so a test marks first when it wants to prove that nothing was fetched. The load
// counter is attached once the first loads are over, which leaves only the reloads caused by the
// step under test. Application events are then emitted by hand to stand for changes made in other
// panes.
class FilesSearchTest : public FilesPaneTest {
protected:
    bool searched(FilesViewModel &pane)
    {
        // Loading must have ended as well, because the tests go on to read items, sort and scope,
        // which belong together only once the results are in.
        return waitUntil([&] { return pane.search()->isSearchResult() && pane.search()->results()->items() && !pane.isLoading(); });
    }
    std::vector<QMap<QString, QString>> searches() const
    {
        std::vector<QMap<QString, QString>> queries;
        for (const auto &request : requestsAt(QStringLiteral("/files/search")))
            queries.push_back(request.queryItems());
        return queries;
    }
    // Full loads the pane starts from now on.
    std::shared_ptr<int> countLoads(FilesViewModel &pane)
    {
        // The count is shared between the caller and the connected lambda, so neither can outlive
        // it.
        auto loads = std::make_shared<int>(0);
        // The pane is also the context object, so the connection ends with it and the captured
        // reference cannot dangle.
        QObject::connect(&pane, &FilesViewModel::isLoadingChanged, &pane, [&pane, loads] {
            // The signal reports both the start and the end of a load. Counting only the start
            // gives one per load, even while it is still running.
            if (pane.isLoading())
                ++*loads;
        });
        return loads;
    }
};

TEST_F(FilesSearchTest, ASearchIsTrimmedScopedRecordedAndReturnedToWithoutARequest)
{
    auto pane = makePane();
    load(*pane);
    pane->search()->setSearchText(QStringLiteral("   "));
    pane->search()->submitSearch();
    EXPECT_FALSE(pane->search()->isSearchResult()) << "blanks only start nothing";

    // An order and a column that a search does not keep are set first, so the checks below can see
    // both replaced: openTime becomes updateTime with ascending kept, and opened becomes modified.
    pane->sorting()->setSort({Field::openTime, true});
    pane->sorting()->setTimeColumn(FilesSorting::TimeColumn::opened);
    pane->search()->setSearchText(QStringLiteral("  file\t"));
    pane->search()->submitSearch();
    ASSERT_TRUE(searched(*pane));
    EXPECT_EQ(pane->search()->activeSearchKeyword(), QStringLiteral("file"));
    EXPECT_EQ(pane->search()->searchScope(), czk::FileSearchScope::allFiles);
    EXPECT_EQ(pane->sorting()->sort(), (czk::FileSort{Field::updateTime, true})) << "no open-time order in a search";
    EXPECT_EQ(pane->sorting()->timeColumn(), FilesSorting::TimeColumn::modified);
    EXPECT_EQ(pane->search()->history()->keywords(), QStringList{QStringLiteral("file")});
    ASSERT_FALSE(searches().empty());
    EXPECT_EQ(searches().front().value("search_value"), "file");
    // The search was submitted from the root, which gives the allFiles scope and cid 0.
    EXPECT_EQ(searches().front().value("cid"), "0");
    ASSERT_FALSE(pane->items().isEmpty());
    // Re-sorting the received results asks nothing of the service.
    const size_t requestsBefore = searches().size();
    // The pin stays off from here, and the return from the folder must bring back this setting
    // too.
    pane->sorting()->setFolderPin(false);
    EXPECT_EQ(searches().size(), requestsBefore);
    pane->setSelection({pane->items().first().id});
    const QList<czk::FileItem> shown = pane->items();
    // The same scroll id after the return shows that the view can resume its position instead of
    // treating the results as a new list.
    const QUuid scroll = pane->search()->results()->scrollID();

    markRequests();
    // Opening a folder leaves the search but keeps its keyword, which is what the pane can later
    // return to.
    pane->navigate(kDocs);
    EXPECT_EQ(pane->search()->searchReturnKeyword(), QStringLiteral("file"));
    ASSERT_TRUE(waitUntil([&] { return pane->path().size() == 1 && !pane->isLoading(); }));
    EXPECT_FALSE(pane->search()->isSearchResult());
    // Marking again drops the folder's own listing from the count, so the empty checks below cover
    // the return alone.
    markRequests();
    pane->returnToSearchResult();
    // The checks are for requests that must not come, so there is no condition to wait for and the
    // pane is left to settle instead.
    settle();
    EXPECT_TRUE(pane->search()->isSearchResult());
    EXPECT_EQ(pane->items(), shown);
    EXPECT_EQ(pane->search()->results()->scrollID(), scroll);
    EXPECT_FALSE(pane->sorting()->folderPin());
    EXPECT_EQ(pane->selection().size(), 1);
    EXPECT_EQ(pane->currentDirectoryId(), QStringLiteral("0"));
    EXPECT_TRUE(listings().empty()) << "nothing fetched";
    EXPECT_TRUE(searches().empty());

    // A later search from a folder looks in that folder; a second one keeps the scope.
    pane->search()->clearSearch();
    pane->navigate(kDocs);
    ASSERT_TRUE(waitUntil([&] { return pane->path().size() == 1 && !pane->isLoading(); }));
    pane->search()->setSearchText(QStringLiteral("file"));
    pane->search()->submitSearch();
    ASSERT_TRUE(searched(*pane));
    EXPECT_EQ(pane->search()->searchScope(), czk::FileSearchScope::currentDirectory);
    EXPECT_EQ(searches().back().value("cid"), kDocs);
    pane->search()->setSearchText(QStringLiteral("txt"));
    pane->search()->submitSearch();
    ASSERT_TRUE(searched(*pane));
    EXPECT_EQ(pane->search()->searchScope(), czk::FileSearchScope::currentDirectory);
    // The newest keyword comes first, and "file" appears once although it was submitted twice.
    EXPECT_EQ(pane->search()->history()->keywords(), (QStringList{QStringLiteral("txt"), QStringLiteral("file")}));
}

TEST_F(FilesSearchTest, TheHistoryKeepsTwentyDistinctKeywordsPerUser)
{
    auto pane = makePane();
    // Recording "a" again moves it to the front instead of adding a second entry: a, b, a leaves
    // a, b.
    for (const auto &keyword : {"a", "b", "a"})
        pane->search()->history()->record(QString::fromLatin1(keyword));
    EXPECT_EQ(pane->search()->history()->keywords(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // k0 to k20 are 21 keywords on top of a and b. The newest twenty stay, k20 down to k1, so k0,
    // a and b drop out.
    for (int i = 0; i < 21; ++i)
        pane->search()->history()->record(QStringLiteral("k%1").arg(i));
    EXPECT_EQ(pane->search()->history()->keywords().size(), 20);
    EXPECT_EQ(pane->search()->history()->keywords().first(), QStringLiteral("k20"));
    EXPECT_EQ(m_defaults->array(QStringLiteral("searchHistory_%1").arg(kDemoUserId))->size(), 20);
    EXPECT_EQ(makePane()->search()->history()->keywords().size(), 20) << "read back at creation";
    pane->search()->history()->clear();
    // Clearing removes the stored key itself and does not leave an empty array behind.
    EXPECT_FALSE(m_defaults->contains(QStringLiteral("searchHistory_%1").arg(kDemoUserId)));
}

TEST_F(FilesSearchTest, ASearchReceivesAtMostTenThousandResultsAndPagesThemLocally)
{
    // The folder gets 10050 items, 50 more than a search receives, so the cut is visible in the
    // counts.
    const QString big = control(QStringLiteral("/__test/pane/big"), {{"pid", "0"}, {"name", "大"}, {"count", 10050}})
                            .value(QStringLiteral("id"))
                            .toString();
    auto pane = makePane();
    pane->navigate(big);
    ASSERT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == big && !pane->isLoading(); }));
    pane->search()->setSearchText(QStringLiteral("item"));
    pane->search()->submitSearch();
    // This wait has its own limit of 20 seconds because thousands of results have to arrive first.
    ASSERT_TRUE(waitUntil([&] { return pane->search()->results()->items() && !pane->isLoading(); }, std::chrono::seconds(20)));
    // The service's total is kept apart from the number received. 10050 against 10000 is what
    // marks the search as truncated.
    EXPECT_EQ(pane->search()->results()->reportedCount(), 10050);
    EXPECT_EQ(pane->search()->results()->availableCount(), 10000);
    EXPECT_TRUE(pane->search()->isSearchTruncated());
    EXPECT_EQ(pane->items().size(), 200);
    // 10000 received results at 200 a page make 50 pages; the reported 10050 would have made 51.
    EXPECT_EQ(pane->pageCount(), 50);
    markRequests();
    // The last page is full, since 50 times 200 is exactly 10000. The items are checked without
    // waiting, as no reply is needed.
    pane->goToPage(50);
    EXPECT_EQ(pane->items().size(), 200);
    EXPECT_TRUE(searches().empty()) << "pages are cut from the received results";
}

TEST_F(FilesSearchTest, ChangesMadeElsewhereReloadThePanesThatShowTheFolder)
{
    auto calibrating = makePane(false, std::nullopt, true, false);
    auto other = makePane(false, std::nullopt, false, false);
    auto receive = makePane(false, FilesViewModel::HistoryKind::receive, false, false);
    for (auto *pane : {calibrating.get(), other.get()}) {
        pane->navigate(kDocs);
        ASSERT_TRUE(waitUntil([&] { return pane->path().size() == 1 && !pane->isLoading(); }));
    }
    // isLoading() is also false before a load begins, so the token is needed to show that the
    // first one has happened.
    ASSERT_TRUE(waitUntil([&] { return !receive->isLoading() && receive->thumbnailReloadToken() > 0; }));
    auto a = countLoads(*calibrating);
    auto b = countLoads(*other);
    auto r = countLoads(*receive);
    AppEvents &events = env().events();
    // Each event settles before the next is sent, so the reloads it causes are counted under it.
    // The tuples below are running totals in the order calibrating, other, receive.
    const auto post = [](auto &&emitting) {
        emitting();
        settle();
    };

    post([&] { emit events.uploadDirectorySettled(kDocs); });
    EXPECT_EQ(std::tuple(*a, *b, *r), std::tuple(1, 1, 0)) << "the panes that show the folder";
    post([&] { emit events.extractionCompleted(kDocs); });
    EXPECT_EQ(std::tuple(*a, *b, *r), std::tuple(2, 2, 0));
    // The last argument names the pane that made the change. Here it is the calibrating one, so
    // only the other pane's count rises.
    post([&] { emit events.fileRenamed(kDocs, calibrating.get()); });
    EXPECT_EQ(std::tuple(*a, *b, *r), std::tuple(2, 3, 0)) << "the renaming pane ignores its own news";

    const QString moved = calibrating->items().first().id;
    calibrating->setSelection({moved});
    calibrating->setSelectionAnchorId(moved);
    calibrating->setDraggingIds({moved});
    // The folder list decides whether a move concerns a pane. With an empty one even a selected
    // file's id has no effect.
    post([&] { emit events.filesMoved({}, {moved}, other.get()); });
    EXPECT_EQ(calibrating->selection().size(), 1) << "no folders, nothing happens";
    // Once the folder matches, the moved id must leave the selection, the anchor and the drag, or
    // later actions would refer to a file that has gone. The other pane announced the move, so its
    // count stays at 3.
    post([&] { emit events.filesMoved({kDocs}, {moved}, other.get()); });
    EXPECT_TRUE(calibrating->selection().isEmpty());
    EXPECT_FALSE(calibrating->selectionAnchorId());
    EXPECT_TRUE(calibrating->draggingIds().isEmpty());
    EXPECT_EQ(std::tuple(*a, *b, *r), std::tuple(3, 3, 0));

    post([&] { emit events.shareReceiveSaved(std::nullopt); });
    EXPECT_EQ(std::tuple(*a, *b, *r), std::tuple(3, 3, 1)) << "a share without folder reloads the receive history";
    // A share saved into a folder concerns both kinds of pane: those showing the folder and the
    // receive history.
    post([&] { emit events.shareReceiveSaved(kDocs); });
    EXPECT_EQ(std::tuple(*a, *b, *r), std::tuple(4, 4, 2));

    // Other folders reload nothing; a pane skips the changes it announced itself.
    post([&] { emit events.extractionCompleted(QStringLiteral("42")); });
    post([&] { emit events.uploadDirectorySettled(QString()); });
    EXPECT_EQ(std::tuple(*a, *b, *r), std::tuple(4, 4, 2));
    // No file ids are given, yet the other pane reloads, because the folder alone is enough.
    post([&] { emit events.filesMoved({kDocs}, {}, calibrating.get()); });
    EXPECT_EQ(std::tuple(*a, *b, *r), std::tuple(4, 5, 2));
    post([&] { emit events.folderContentsChanged({kDocs}, other.get()); });
    EXPECT_EQ(std::tuple(*a, *b, *r), std::tuple(5, 5, 2));
}

TEST_F(FilesSearchTest, CalibrationReloadsOnlyACalibratingPaneWithUploadsIntoItsFolder)
{
    auto calibrating = makePane(false, std::nullopt, true, false);
    auto other = makePane(false, std::nullopt, false, false);
    QStringList asked;
    for (auto *pane : {calibrating.get(), other.get()}) {
        // Reports two uploads for the root and none elsewhere, and records each question so the
        // test can tell who asked and how often.
        pane->activeUploadCount = [&asked](const QString &folder) {
            asked << folder;
            return folder == u"0" ? 2 : 0;
        };
        load(*pane);
    }
    auto a = countLoads(*calibrating);
    auto b = countLoads(*other);
    // Nothing may happen at 29 seconds; the next step reaches 30.5, so the round falls between the
    // two.
    advance(29);
    EXPECT_EQ(*a, 0);
    advance(1.5);
    EXPECT_TRUE(waitUntil([&] { return *a == 1 && !calibrating->isLoading(); }));
    EXPECT_EQ(*b, 0);
    EXPECT_EQ(asked, QStringList{QStringLiteral("0")}) << "a pane outside calibration does not even ask";
    calibrating->sorting()->applyTypeFilter(czk::FileTypeFilter::image);
    ASSERT_TRUE(waitUntil([&] { return !calibrating->isLoading(); }));
    EXPECT_FALSE(calibrating->canUploadHere());
    // Another 30 seconds would bring the next round. The count of questions stays at 1, so the
    // filter stops the pane before it asks about uploads.
    advance(30);
    EXPECT_EQ(asked.size(), 1) << "no calibration under a filter";
}

TEST_F(FilesSearchTest, ARenameReloadsTheOtherPaneOnceAndItsOwnPaneThroughItsRefresh)
{
    auto first = makePane(false, std::nullopt, false, false);
    auto second = makePane(false, std::nullopt, false, false);
    for (auto *pane : {first.get(), second.get()}) {
        pane->navigate(kDocs);
        ASSERT_TRUE(waitUntil([&] { return pane->path().size() == 1 && !pane->isLoading(); }));
    }
    auto a = countLoads(*first);
    auto b = countLoads(*second);
    // A copy is taken because the rename reloads the list the item came from.
    czk::FileItem item = first->items().last();
    run(first->rename(item, QStringLiteral("改名.txt")));
    settle();
    ASSERT_TRUE(waitUntil([&] { return !second->isLoading() && *b == 1; }));
    // One load is the pane's own refresh. A second would mean that it also reacted to the news of
    // its own rename.
    EXPECT_EQ(*a, 1);
    EXPECT_TRUE(names(*second).contains(QStringLiteral("改名.txt")));
}

} // namespace
} // namespace quorvel::test
