// Navigation, loading, paging, the listing cache and its revalidation, over the stand-in.
#include "tests/app/files/FilesPaneFixture.h"

#include "CoreZarnKit/files/FileListCache.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {

using Field = czk::FileSort::Field;

// Tests read the pane's reload token before they act and wait here for it to rise. isLoading alone
// cannot tell a load that has finished from one that has not begun, so a test that watched only
// that flag could go on with the old rows.
class FilesLoadingTest : public FilesPaneTest {
protected:
    // Waits for the next finished full load of the pane.
    bool nextLoad(FilesViewModel &pane, int before)
    {
        // Both halves are needed: the token must pass the value taken beforehand, and the pane
        // must be idle again. A caller that passes a token read too late, after the load has
        // already raised it, waits for a load that may never come.
        return waitUntil([&] { return pane.thumbnailReloadToken() > before && !pane.isLoading(); });
    }
};

TEST_F(FilesLoadingTest, NavigationReloadsWithTheOpenTimeAndOnlyTheLastOfTwoQuickNavigationsLoads)
{
    auto pane = makePane();
    QStringList left;
    // The hook is given the folder being left, not the one being entered. That is why the two
    // quick navigations further down report "0" and kDocs, and kPhotos, where the pane ends up, is
    // not in the list.
    pane->willNavigateDirectory = [&](const QString &id) { left << id; };
    const int before = pane->thumbnailReloadToken();
    pane->navigate(QStringLiteral("0"));
    ASSERT_TRUE(nextLoad(*pane, before));
    EXPECT_TRUE(left.isEmpty()) << "the same folder is no navigation away";
    ASSERT_EQ(listings().size(), 1u);
    EXPECT_EQ(listings().back().value("record_open_time"), "1");
    EXPECT_EQ(listings().back().value("cid"), "0");
    EXPECT_FALSE(pane->items().isEmpty());
    EXPECT_TRUE(pane->path().isEmpty()) << "the root's own node is not part of the path";

    markRequests();
    const int second = pane->thumbnailReloadToken();
    // No event loop turns between these two calls, so the second replaces the first before an
    // answer can arrive. kDocs still counts as a folder that was left, although it was never
    // listed.
    pane->navigate(kDocs);
    pane->navigate(kPhotos);
    ASSERT_TRUE(nextLoad(*pane, second));
    // The load of kPhotos ending does not prove that nothing else is on its way. Settling first
    // gives a late request for kDocs the time to appear, so the count of one below means
    // something.
    settle();
    ASSERT_EQ(listings().size(), 1u) << "the overtaken navigation loads nothing";
    EXPECT_EQ(listings().front().value("cid"), kPhotos);
    EXPECT_EQ(left, (QStringList{QStringLiteral("0"), kDocs}));
    ASSERT_EQ(pane->path().size(), 1);
    EXPECT_EQ(pane->currentFolderName(), QStringLiteral("Photos"));
    EXPECT_EQ(pane->parentDirectoryId(), QStringLiteral("0"));
    // The folder is remembered under a key that holds the user's id, so each account has its own.
    // It is the last folder reached, and a new pane starts from this value.
    EXPECT_EQ(m_defaults->string(QStringLiteral("lastDirectory_%1").arg(kDemoUserId)), kPhotos);
}

TEST_F(FilesLoadingTest, PagedModePagesThroughTheFolderAndFallsBackToPageOneWhenItShrinks)
{
    // With 200 entries to a page, 450 entries make three pages: offsets 0, 200 and 400, the last
    // holding 50. The numbers checked below all follow from this.
    const QString folder = makeFolder(QStringLiteral("0"), QStringLiteral("分页"), 450);
    auto pane = makePane();
    pane->navigate(folder);
    ASSERT_TRUE(nextLoad(*pane, 0));
    EXPECT_EQ(pane->totalCount(), 450);
    EXPECT_EQ(pane->pageCount(), 3);
    EXPECT_EQ(listings().front().value("custom_order"), "0") << "a folder without remembered order asks the server's";

    markRequests();
    pane->goToPage(3);
    // The literal 1 is the token after the first full load, so only the page change can satisfy
    // this wait. An additional load placed before it would raise the token and let the wait end
    // too early.
    ASSERT_TRUE(nextLoad(*pane, 1));
    EXPECT_EQ(pane->page(), 3);
    ASSERT_EQ(listings().size(), 1u);
    EXPECT_EQ(listings().front().value("offset"), "400");
    EXPECT_EQ(listings().front().value("limit"), "200");
    EXPECT_EQ(pane->items().size(), 50);

    // Cutting the folder to 150 entries leaves page 3 pointing past its end. The reload first asks
    // at offset 400, learns that the page is gone, and asks again at offset 0. Hence two requests,
    // and page 1 with all 150 rows.
    control(QStringLiteral("/__test/pane/drive"), {{"action", "truncate"}, {"id", folder}, {"keep", 150}});
    markRequests();
    load(*pane);
    EXPECT_EQ(pane->page(), 1);
    ASSERT_EQ(listings().size(), 2u);
    EXPECT_EQ(listings()[0].value("offset"), "400");
    EXPECT_EQ(listings()[1].value("offset"), "0");
    EXPECT_EQ(pane->items().size(), 150);

    // A stored page size that is no option counts as 200; 30 is one.
    m_defaults->set(QStringLiteral("filesPageSize"), 100);
    EXPECT_EQ(pane->listing()->configuredPageSize(), 200);
    m_defaults->set(QStringLiteral("filesPageSize"), 30);
    EXPECT_EQ(pane->listing()->configuredPageSize(), 30);
    // The page count follows the setting at once, without a new listing: 150 entries at 30 a page
    // make 5.
    EXPECT_EQ(pane->pageCount(), 5);
}

TEST_F(FilesLoadingTest, ScrollModeShowsACachedFolderAtOnceAndRevalidatesItWithItsLastUpdateTime)
{
    setScrollMode(true);
    auto pane = makePane();
    pane->navigate(kDocs);
    ASSERT_TRUE(nextLoad(*pane, 0));
    const QStringList shown = names(*pane);
    pane->navigate(QStringLiteral("0"));
    ASSERT_TRUE(nextLoad(*pane, 1));

    // One revisit on each side of the age up to which a cached page's update time is still
    // trusted: after 10 minutes the stored time is sent, after 50 minutes "0" is sent instead. The
    // cached rows are shown at once in both cases.
    struct Revisit {
        double minutesLater;
        QString lastUtime;
    };
    for (const Revisit &revisit : {Revisit{10, QStringLiteral("1700000000")}, Revisit{50, QStringLiteral("0")}}) {
        SCOPED_TRACE(revisit.minutesLater);
        // Stored at the last visit; the clock moves on from there.
        advance(revisit.minutesLater * 60);
        markRequests();
        // Set once, at the first moment kDocs is shown and idle, to the number of listings asked
        // for so far. Zero means the rows came from the cache; an unset value, which would mean
        // the folder never became idle, fails the same check.
        std::optional<size_t> requestsWhenShown;
        auto connection = QObject::connect(pane.get(), &FilesViewModel::isLoadingChanged, [&] {
            if (!pane->isLoading() && !requestsWhenShown && pane->currentDirectoryId() == kDocs)
                requestsWhenShown = listings().size();
        });
        const int before = pane->thumbnailReloadToken();
        pane->navigate(kDocs);
        ASSERT_TRUE(nextLoad(*pane, before));
        // nextLoad already returns when the cached rows are up, while the revalidation may still
        // be running. Settling waits for that too, so that its single request can be counted and
        // read below.
        ASSERT_TRUE(settled(*pane));
        // The handler refers to variables of this loop round, while the pane lives on through the
        // next. Left connected, it would write into a dead optional.
        QObject::disconnect(connection);
        EXPECT_EQ(requestsWhenShown, 0u) << "shown before any request";
        ASSERT_EQ(listings().size(), 1u);
        EXPECT_EQ(listings().front().value("last_utime"), revisit.lastUtime);
        EXPECT_EQ(listings().front().value("record_open_time"), "1");
        EXPECT_EQ(names(*pane), shown);
        pane->navigate(QStringLiteral("0"));
        // Showing kDocs raised the token by one, so before + 1 is where it stands now and the
        // return to the root has to go beyond it.
        ASSERT_TRUE(nextLoad(*pane, before + 1));
        ASSERT_TRUE(settled(*pane));
    }
}

TEST_F(FilesLoadingTest, ARevalidationFetchesAsManyEntriesAsTheCacheHeldAndReportsAChangedFolder)
{
    setScrollMode(true);
    const QString folder = makeFolder(QStringLiteral("0"), QStringLiteral("滚动"), 600);
    auto pane = makePane();
    pane->navigate(folder);
    ASSERT_TRUE(nextLoad(*pane, 0));
    // The spies start after the first page is in, so they see just the two chunks that scrolling
    // adds.
    QSignalSpy inserted(pane->itemModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(pane->itemModel(), &QAbstractItemModel::rowsRemoved);
    ASSERT_EQ(pane->items().size(), 200);
    for (int chunk = 1; chunk <= 2; ++chunk) {
        // Naming the first entry must not start a load; naming the last one does. The list grows
        // to 400 and then to 600 rows, the number the cache holds when the folder is left.
        pane->loadMoreIfNeeded(pane->items().first().id);
        EXPECT_FALSE(pane->isLoading()) << "only the last entry asks for more";
        pane->loadMoreIfNeeded(pane->items().last().id);
        ASSERT_TRUE(waitUntil([&] { return pane->items().size() == 200 * (chunk + 1) && !pane->isLoading(); }));
    }
    EXPECT_EQ(inserted.size(), 2) << "each chunk is inserted at the end";
    EXPECT_EQ(removed.size(), 0);
    pane->navigate(QStringLiteral("0"));
    ASSERT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == u"0" && !pane->isLoading(); }));

    // The folder changes while the pane is elsewhere, growing from 600 to 700 entries. On return
    // the revalidation fetches as much as was cached, three requests of 200, so the pane shows 600
    // rows while the total says 700.
    control(QStringLiteral("/__test/pane/drive"),
            {{"action", "add"}, {"pid", folder}, {"name", QStringLiteral("new{n}.txt")}, {"count", 100}});
    QStringList changed;
    pane->directoryContentDidChange = [&](const QString &id) { changed << id; };
    markRequests();
    pane->navigate(folder);
    // Waits for the hook rather than for the end of loading, because the old cached rows are shown
    // first and would look like a finished visit.
    ASSERT_TRUE(waitUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(changed, QStringList{folder});
    ASSERT_EQ(listings().size(), 3u);
    EXPECT_EQ(listings()[0].value("offset"), "0");
    EXPECT_EQ(listings()[1].value("offset"), "200");
    EXPECT_EQ(listings()[2].value("offset"), "400");
    EXPECT_EQ(pane->items().size(), 600);
    EXPECT_EQ(pane->totalCount(), 700);
    EXPECT_EQ(pane->listing()->revalidatingCount(), 0);
}

TEST_F(FilesLoadingTest, TheRootsPagingContextAndTheListingsItSends)
{
    auto pane = makePane();
    // The whole string is compared, so a change to any part of the context, or to the order of its
    // parts, shows up here.
    EXPECT_EQ(pane->listing()->pagingContext(), QStringLiteral("0|||0|false|user_utime|false|true|all|"));
    EXPECT_EQ(pane->pageCount(), 1) << "an empty list has one page";

    // A suffix filter drops the folders from the shown list but not from the total.
    pane->sorting()->applyExtFilter(QStringLiteral(" .TXT\t"));
    EXPECT_EQ(pane->sorting()->extFilter(), QStringLiteral("TXT"));
    // Applying the filter starts a load by itself; nothing here navigates or reloads. Blanks and
    // the leading dot are stripped from what was typed, and its case is kept.
    ASSERT_TRUE(nextLoad(*pane, 0));
    EXPECT_EQ(listings().back().value("suffix"), "TXT");
    EXPECT_FALSE(listings().back().contains("type"));
    for (const auto &item : pane->items())
        EXPECT_FALSE(item.isFolder) << item.name.toStdString();
    pane->sorting()->applyExtFilter(QStringLiteral(" .. "));
    EXPECT_EQ(pane->sorting()->extFilter(), QStringLiteral("TXT")) << "dots and blanks only change nothing";

    // A starred pane asks for the star filter at the root only and lists folders by update time.
    auto starred = makePane(true);
    EXPECT_EQ(starred->sorting()->sort(), (czk::FileSort{Field::starTime, false}));
    ASSERT_TRUE(nextLoad(*starred, 0)) << "the star sort starts the starred pane's first load";
    EXPECT_EQ(listings().back().value("star"), "1");
    EXPECT_EQ(listings().back().value("o"), "star_time");
    starred->navigate(kDocs);
    ASSERT_TRUE(nextLoad(*starred, 1));
    EXPECT_FALSE(listings().back().contains("star"));
    EXPECT_EQ(listings().back().value("o"), "user_utime");
    EXPECT_EQ(listings().back().value("asc"), "0");
    // Only the order sent for the folder is replaced. The pane's own sort stays on the star time,
    // so entering a folder does not overwrite what was chosen for the starred list.
    EXPECT_EQ(starred->sorting()->sort().field, Field::starTime);
}

TEST_F(FilesLoadingTest, AGoneFolderAndAnUnloadableRestoredFolderLeadToTheRootSilently)
{
    m_defaults->set(QStringLiteral("lastDirectory_%1").arg(kDemoUserId), QStringLiteral("123456"));
    auto pane = makePane();
    EXPECT_EQ(pane->currentDirectoryId(), QStringLiteral("123456"));
    // The id comes from the stored setting and no folder has it. Until the first load has
    // succeeded the pane counts as restoring, and this state is what makes a failure lead quietly
    // to the root.
    EXPECT_TRUE(pane->listing()->restoringLastDirectory());
    load(*pane);
    ASSERT_TRUE(settled(*pane));
    EXPECT_EQ(pane->currentDirectoryId(), QStringLiteral("0"));
    EXPECT_FALSE(pane->errorMessage());
    // Falling back also rewrites the stored folder. Otherwise the next pane would start with the
    // same dead id again.
    EXPECT_EQ(m_defaults->string(QStringLiteral("lastDirectory_%1").arg(kDemoUserId)), QStringLiteral("0"));

    // A restored folder whose listing fails goes to the root without a message.
    m_defaults->set(QStringLiteral("lastDirectory_%1").arg(kDemoUserId), kDocs);
    auto restored = makePane();
    script(QStringLiteral("/files"), R"({"state": false, "errNo": 20021, "error": "目录不存在"})");
    load(*restored);
    ASSERT_TRUE(settled(*restored));
    EXPECT_EQ(restored->currentDirectoryId(), QStringLiteral("0"));
    EXPECT_FALSE(restored->errorMessage());

    // Once shown, a failure is reported; an expired login signs out without a text.
    script(QStringLiteral("/files"), R"({"state": false, "errNo": 20021, "error": "服务繁忙"})");
    // This pane has shown the root by now, so it is no longer restoring and the same kind of
    // refusal is reported with the service's own text.
    load(*restored);
    EXPECT_EQ(restored->errorMessage(), QStringLiteral("服务繁忙"));
    // Cleared so that the check after the expired login looks at that failure alone and not at the
    // message left by the one before.
    restored->setErrorMessage(std::nullopt);
    script(QStringLiteral("/files"), R"({"state": false, "errNo": 990009, "error": "请重新登录"})");
    load(*restored);
    EXPECT_FALSE(restored->errorMessage());
    EXPECT_TRUE(waitUntil([&] { return !env().hasSession(); })) << "signed out";
}

// An answer that is no listing, whether mistyped or one that lists nothing ("data" null, every
// time it is asked: the first answer carries no order of the folder's own, and the listing is
// asked once more), fails in the folder asked for with the service's data unreadable: the rows
// shown stay, the pane does not take it for an empty folder at the root, and the root opens
// after it.
TEST_F(FilesLoadingTest, AnAnswerThatIsNoListingFailsInTheFolderAskedFor)
{
    auto pane = makePane();
    load(*pane);
    ASSERT_TRUE(settled(*pane));
    // Kept for comparison: a failed listing must leave exactly these rows, even though the pane
    // has already moved to the other folder.
    const QStringList rootNames = names(*pane);
    ASSERT_FALSE(rootNames.isEmpty());
    const std::pair<QString, QByteArray> answers[] = {{kDocs, R"({"state":true,"data":[{"n":5}]})"},
                                                      {kPhotos, R"({"state":true,"data":null,"count":null})"}};
    for (const auto &[folder, body] : answers) {
        SCOPED_TRACE(body.toStdString());
        markRequests();
        // Two answers are queued because a null listing is asked for twice. Tying them to the
        // folder's cid keeps an unused second answer from being handed to the root, which has to
        // open normally at the end of the round.
        service().script(ScriptedAnswer{.method = "GET", .path = QStringLiteral("/files"), .json = body, .times = 2,
                                        .query = {{QStringLiteral("cid"), folder}}});
        const int before = pane->thumbnailReloadToken();
        pane->navigate(folder);
        // A load that fails raises the token as well, so the usual wait works for it.
        ASSERT_TRUE(nextLoad(*pane, before));
        ASSERT_TRUE(settled(*pane));
        EXPECT_EQ(pane->errorMessage(), QStringLiteral("数据解析失败"));
        EXPECT_EQ(pane->currentDirectoryId(), folder);
        EXPECT_EQ(names(*pane), rootNames) << "the rows shown stay";
        EXPECT_GE(listings().size(), 1u);
        for (const auto &query : listings())
            EXPECT_EQ(query.value("cid"), folder) << "nothing else is asked for";

        pane->setErrorMessage(std::nullopt);
        markRequests();
        pane->navigate(QStringLiteral("0"));
        // The rows on screen are already the root's, left over from before the failure. Their
        // names would match without any reload, so the request itself is waited for.
        ASSERT_TRUE(waitUntil([&] { return !listings().empty(); })) << "the root is asked for";
        ASSERT_TRUE(settled(*pane));
        EXPECT_EQ(names(*pane), rootNames);
        EXPECT_FALSE(pane->errorMessage());
    }
}

// Scroll mode's chunks grow the pane's list where it lies: a chunk costs what it holds, not
// what came before it. A list copied for every chunk would move its entries 300 times.
TEST(FileItemListModelTest, AppendedChunksGrowTheSharedListInPlace)
{
    const auto entry = [](int i) {
        czk::FileItem item;
        item.id = QString::number(i);
        return item;
    };
    FileItemListModel rows;
    QList<czk::FileItem> owner;
    for (int i = 0; i < 200; ++i)
        owner.append(entry(i));
    rows.apply(owner);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    int moves = 0;
    for (int chunk = 1; chunk <= 300; ++chunk) {
        QList<czk::FileItem> more;
        for (int i = 0; i < 200; ++i)
            more.append(entry(chunk * 200 + i));
        // constData does not detach a shared QList, so reading the address cannot cause the very
        // copy that is being counted.
        const czk::FileItem *before = owner.constData();
        rows.append(owner, more);
        moves += owner.constData() != before ? 1 : 0;
    }
    // Going from 200 to 60200 entries takes about nine moves if the storage doubles each time. The
    // bound of 40 leaves room for slower growth but not for a move with every chunk.
    EXPECT_LT(moves, 40);
    ASSERT_EQ(owner.size(), 301 * 200);
    EXPECT_EQ(rows.rowCount(), owner.size());
    // Equal addresses mean one shared buffer: append extended the owner's list and the model's
    // together, and neither had to take a copy of its own.
    EXPECT_EQ(rows.items().constData(), owner.constData()) << "the rows share the owner's list";
    EXPECT_EQ(owner.last().id, QString::number(301 * 200 - 1));
    ASSERT_EQ(inserted.size(), 300);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. The 300th chunk lands on
    // rows 60000 to 60199.
    EXPECT_EQ(inserted.last().at(1).toInt(), 300 * 200);
    EXPECT_EQ(inserted.last().at(2).toInt(), 301 * 200 - 1);
    EXPECT_EQ(rows.data(rows.index(301 * 200 - 1), FileItemListModel::IdRole).toString(), QString::number(301 * 200 - 1));
}

TEST_F(FilesLoadingTest, TheListModelAppliesPagesAndChangesAsSuch)
{
    auto pane = makePane();
    load(*pane);
    const int rows = pane->itemModel()->rowCount();
    ASSERT_GT(rows, 0);
    QSignalSpy resets(pane->itemModel(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(pane->itemModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(pane->itemModel(), &QAbstractItemModel::rowsRemoved);
    pane->navigate(kDocs);
    ASSERT_TRUE(waitUntil([&] { return pane->path().size() == 1 && !pane->isLoading(); }));
    // Changing folders arrives as one removal of rows and not as a model reset. The reset spy
    // stays connected to the end and must still be empty after the rating.
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(pane->itemModel()->rowCount(), pane->items().size());

    const czk::FileItem report = pane->items().front();
    // A one-row change is made where the list lies, which the rows go on sharing: a copy of the
    // whole list for each change moved it.
    const czk::FileItem *listBefore = pane->items().constData();
    ASSERT_EQ(static_cast<FileItemListModel *>(pane->itemModel())->items().constData(), listBefore);
    run(pane->edits()->setScore(5, report));
    ASSERT_GE(changed.size(), 1);
    // The spy may also hold changes reported by the navigation, so the last entry is read: the
    // rating of the first item, row 0.
    EXPECT_EQ(changed.last().at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(pane->itemModel()->data(pane->itemModel()->index(0, 0), FileItemListModel::ScoreRole).toLongLong(), 5);
    EXPECT_EQ(pane->items().front().score, 5);
    EXPECT_EQ(pane->items().constData(), listBefore) << "the list was copied for a one-row change";
    EXPECT_EQ(static_cast<FileItemListModel *>(pane->itemModel())->items().constData(), listBefore);
    EXPECT_EQ(resets.size(), 0);
}

} // namespace
} // namespace quorvel::test
