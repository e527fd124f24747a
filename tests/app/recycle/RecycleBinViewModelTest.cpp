// The recycle bin's model against the stand-in's bin over real HTTP: loading by page and while
// scrolling, the shown list, restore with its batches, deleting for good, and the toasts.
#include "tests/app/recycle/RecycleBinFixture.h"

#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/ui/AppEvents.h"

namespace quorvel::test {
namespace {

using czk::FileTypeFilter;
using Field = RecycleBinViewModel::SortField;

// One model runs through the cases in turn, so what shows depends on the settings of the moment
// and not on a new load: the bin is filled and listed once, and the rest is worked out from the
// loaded entries.
TEST_F(RecycleBinModelTest, TheShownListFollowsSearchFiltersAndSort)
{
    // The names mix case and digits, clips.mp4 is a folder despite its suffix, and A2.MP4 carries
    // a null time. Each sort key therefore gives its own order and each filter has an entry it
    // must leave out.
    fill({{"entries",
           {entry("a10.mp4", false, 30, 1700000300), entry("A2.MP4", false, 10, std::nullopt),
            entry("clips.mp4", true, 0, 1700000200), entry("Notes.txt", false, 20, 1700000100),
            entry("raw.bin", false, 40, 1700000400)}}});
    load();
    ASSERT_EQ(model().listState().items.size(), 5);
    // Newest deletion first; no deletion time counts as the most distant past.
    EXPECT_EQ(shownNames(), QStringList({"raw.bin", "a10.mp4", "clips.mp4", "Notes.txt", "A2.MP4"}));

    // Each case sets all four settings, so nothing is carried over from the one before and the
    // cases may be reordered.
    struct Case {
        // Blanks around the text are trimmed and case is ignored: " NOTES " finds Notes.txt, and a
        // text of blanks alone hides nothing.
        QString search;
        // Empty means no extension filter. A match ignores case, so "mp4" also finds A2.MP4.
        QString ext;
        FileTypeFilter type;
        // The second member is true for ascending. By name, digits compare as numbers and case is
        // ignored: A2 comes before a10 because 2 is less than 10. Folders are not grouped apart
        // from files.
        RecycleBinViewModel::Sort sort;
        // The order counts as well as the names, since the lists are compared element by element.
        QStringList shown;
    } cases[] = {
        {"  \n", "", FileTypeFilter::all, {Field::name, true}, {"A2.MP4", "a10.mp4", "clips.mp4", "Notes.txt", "raw.bin"}},
        {" NOTES ", "", FileTypeFilter::all, {Field::name, true}, {"Notes.txt"}},
        // The extension filter wins over the type and keeps folders.
        {"", "mp4", FileTypeFilter::document, {Field::name, false}, {"clips.mp4", "a10.mp4", "A2.MP4"}},
        // A type never shows folders; an unknown extension only shows under all.
        {"", "", FileTypeFilter::video, {Field::size, true}, {"A2.MP4", "a10.mp4"}},
        {"", "", FileTypeFilter::application, {Field::size, true}, {}},
        {"", "", FileTypeFilter::all, {Field::size, false}, {"raw.bin", "a10.mp4", "Notes.txt", "A2.MP4", "clips.mp4"}},
        {"", "", FileTypeFilter::all, {Field::time, true}, {"A2.MP4", "Notes.txt", "clips.mp4", "a10.mp4", "raw.bin"}},
    };
    for (const Case &c : cases) {
        model().setSearchText(c.search);
        model().setExtFilter(c.ext);
        model().setTypeFilter(c.type);
        model().setSort(c.sort);
        EXPECT_EQ(shownNames(), c.shown) << c.search.toStdString() << " " << c.ext.toStdString();
        EXPECT_EQ(model().shownCount(), c.shown.size()) << "the counts tell what the filter shows";
    }
    // The category comes from the suffix in either case; a name without one falls to all, which is
    // why such an entry shows under no particular type.
    EXPECT_EQ(RecycleBinViewModel::typeCategory("Movie.M4V"), FileTypeFilter::video);
    EXPECT_EQ(RecycleBinViewModel::typeCategory("noext"), FileTypeFilter::all);
}

TEST_F(RecycleBinModelTest, PagedModeMovesBetweenPagesWithinTheBin)
{
    // With 120 entries at 50 a page the pages hold 50, 50 and 20, so there are three and the last
    // is a short one.
    setPaging(true, 50);
    fill({{"count", 120}});
    load();
    model().setSelection({"rb1"});
    model().goToPage(3);
    // Checked before waiting for the answer: the selection goes with the call itself, not when the
    // new page arrives.
    EXPECT_TRUE(model().selection().isEmpty());
    // Both conditions are needed. The request count shows that this page change was sent, and idle
    // shows that its answer has been applied.
    EXPECT_TRUE(waitUntil([&] { return listRequests().size() == 2 && idle(); }));
    EXPECT_EQ(model().page(), 3);
    EXPECT_EQ(model().listState().items.size(), 20);
    EXPECT_EQ(model().totalPages(), 3);

    // Page numbers are held to 1 through totalPages: 0 becomes 1 here, and 99 becomes 3 below.
    model().goToPage(0);
    EXPECT_TRUE(waitUntil([&] { return listRequests().size() == 3 && idle(); }));
    EXPECT_EQ(model().page(), 1);
    model().goToPage(99);
    EXPECT_TRUE(waitUntil([&] { return listRequests().size() == 4 && idle(); }));
    EXPECT_EQ(model().page(), 3);
    // Already on page 3, so no request goes out; the turn given by settle would let a stray one
    // show up in the list compared next.
    model().goToPage(3);
    settle();
    // The offset is (page - 1) * 50, so page 3 asks from 100.
    EXPECT_EQ(listRequests(), (std::vector<std::pair<int, int>>{{0, 50}, {100, 50}, {0, 50}, {100, 50}}));
    // The whole bin is counted; a filter counts the page's entries it shows.
    EXPECT_EQ(model().shownCount(), 120);
    model().setTypeFilter(FileTypeFilter::document);
    EXPECT_EQ(model().shownCount(), 18) << "the page's 20 entries but its two folders";
    EXPECT_EQ(model().totalPages(), 3) << "the pages stay the bin's";
    model().setTypeFilter(FileTypeFilter::archive);
    EXPECT_EQ(model().shownCount(), 0);

    // Scrolling lists have no pages.
    setPaging(false);
    // Still four requests after this call: the move is ignored in scroll mode, even to a page that
    // would be valid in paged mode.
    model().goToPage(1);
    settle();
    EXPECT_EQ(listRequests().size(), 4u);
}

// The bin shrinks from four pages to three while page 4 is shown. The reload asks from offset 150,
// finds nothing there, and asks again for what is now the last page, from 100.
TEST_F(RecycleBinModelTest, APagePastTheEndMovesBackOnce)
{
    setPaging(true, 50);
    fill({{"count", 200}});
    load();
    model().goToPage(4);
    EXPECT_TRUE(waitUntil([&] { return listRequests().size() == 2 && idle(); }));
    fill({{"count", 120}});
    load();
    // No wait is needed here, because the reload finishes only after its second request has been
    // applied.
    EXPECT_EQ(model().page(), 3);
    EXPECT_EQ(model().listState().items.size(), 20);
    EXPECT_EQ(listRequests(), (std::vector<std::pair<int, int>>{{0, 50}, {150, 50}, {150, 50}, {100, 50}}));
}

TEST_F(RecycleBinModelTest, APageSizeThatIsNoOptionCountsAs200)
{
    // 77 is stored as it is; the model replaces it when it builds the request, so a bad stored
    // value never reaches the service as a limit.
    setPaging(true, 77);
    load();
    EXPECT_EQ(listRequests(), (std::vector<std::pair<int, int>>{{0, 200}}));
}

TEST_F(RecycleBinModelTest, OfTwoQuickReloadsTheSecondApplies)
{
    // Holding back the first answer makes the replies arrive in the opposite order to their
    // requests.
    service().holdAnswers(QStringLiteral("/rb"), std::chrono::milliseconds(600));
    // The reload starts with the call; the task is kept so that it can be run to its end after the
    // second one.
    auto first = model().reload();
    // The first request has to reach the service before the bin is refilled, or it would be
    // answered with the five new entries and the two answers could not be told apart.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/rb")).size() == 1; }));
    fill({{"count", 5}});
    load();
    EXPECT_EQ(model().listState().items.size(), 5);
    // The overtaken reload is still under way here, yet it no longer counts as loading.
    EXPECT_FALSE(model().isLoading());
    run(std::move(first));
    // The first answer (three entries) arrived last and was dropped.
    EXPECT_EQ(model().listState().items.size(), 5);
    EXPECT_FALSE(model().isLoading());
}

// In this mode each request asks for 200 entries from the number already loaded, so 450 entries
// take three requests: 200, 200 and 50.
TEST_F(RecycleBinModelTest, ScrollModeFillsTheScreenAndStopsOnRepeats)
{
    setPaging(false);
    fill({{"count", 450}});
    load();
    // The first load fetches nothing further by itself, and 200 shown rows wait for the last one.
    settle();
    EXPECT_EQ(listRequests().size(), 1u);
    // The index is that of a shown row, counted from 0: 199 is the last of 200, and 198 does not
    // yet trigger a request.
    model().loadMoreIfNeeded(198);
    settle();
    EXPECT_EQ(listRequests().size(), 1u);
    model().loadMoreIfNeeded(199);
    EXPECT_TRUE(waitUntil([&] { return listRequests().size() == 2 && idle(); }));
    EXPECT_EQ(model().listState().items.size(), 400);

    // A search that hides everything chains requests to the end of the bin.
    load();
    // With no row shown there is no last row to scroll to, so the model has to go on by itself
    // until the bin is exhausted.
    model().setSearchText(QStringLiteral("nothing like this"));
    EXPECT_TRUE(waitUntil([&] { return idle() && !model().listState().canLoadMore(); }));
    const auto asked = listRequests();
    // Only the last three are compared, since the two requests from the scrolling part come before
    // them.
    EXPECT_EQ(std::vector(asked.end() - 3, asked.end()), (std::vector<std::pair<int, int>>{{0, 200}, {200, 200}, {400, 200}}));

    // A service that repeats itself: three answers without a new id end the list.
    fill({{"count", 1000}, {"stuck_after", 200}});
    load();
    model().setSearchText(QStringLiteral("still nothing"));
    EXPECT_TRUE(waitUntil([&] { return idle() && !model().listState().canLoadMore(); }));
    // Four more requests: the load that brings 200 entries, then the three that bring nothing new.
    EXPECT_EQ(listRequests().size(), asked.size() + 4);
    // Entries whose ids are already in the list are not added again, although the bin was filled
    // with 1000.
    EXPECT_EQ(model().listState().items.size(), 200);
    EXPECT_TRUE(model().listState().reachedEnd);
}

TEST_F(RecycleBinModelTest, RestoringSendsBatchesAndTakesThemOutAsTheyLand)
{
    setPaging(true, 200);
    fill({{"count", 130}});
    load();
    QList<czk::RecycleBinItem> chosen = model().listState().items.mid(0, 120);
    // One id inside the restored range and one outside it, to tell removing the restored entries
    // from clearing the selection.
    model().setSelection({"rb1", "rb125"});
    // Keeps a value only when it differs from the last, so several signals with an unchanged count
    // leave one step.
    std::vector<int> progress;
    QObject::connect(&model(), &RecycleBinViewModel::stateChanged, [&] {
        if (progress.empty() || progress.back() != model().revertedCount())
            progress.push_back(model().revertedCount());
    });
    // Each batch that lands tells the panes on its folder to list it again.
    std::vector<QStringList> changed;
    // The context object of the connection below. It is declared after the vector and so destroyed
    // before it, which cuts the connection while the vector the lambda writes to still exists; the
    // events object outlives this test body.
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::folderContentsChanged, &receiver,
                     [&](const QStringList &folders) { changed.push_back(folders); });
    model().restore(chosen);
    // The total is set within the call, before any batch has been answered.
    EXPECT_EQ(model().revertTotalCount(), 120);
    model().restore(model().listState().items.mid(120, 1)); // ignored while one runs
    ASSERT_TRUE(waitUntil([&] { return !model().isRestoring(); }));

    std::vector<int> batches;
    // The form holds one item for each entry, so its size is the size of the batch.
    for (const auto &request : requestsTo(QStringLiteral("/rb/revert")))
        batches.push_back(int(request.formItems().size()));
    EXPECT_EQ(batches, (std::vector<int>{50, 50, 20}));
    // The count rises with each batch that lands, 50, 100, then 120, and falls back to 0 at the
    // end.
    EXPECT_EQ(progress, (std::vector<int>{0, 50, 100, 120, 0}));
    // A batch names its folder once, however many of its entries came from there: 50 entries give
    // a list of one id.
    EXPECT_EQ(changed, (std::vector<QStringList>(3, QStringList{chosen.first().parentId})));
    // The expected value above is read from the entry itself, so this rules out that both sides
    // are merely "0".
    EXPECT_NE(chosen.first().parentId, QStringLiteral("0"));
    EXPECT_EQ(model().toastText(), QStringLiteral("已还原 120 项"));
    EXPECT_EQ(model().revertTotalCount(), 0);
    EXPECT_EQ(model().listState().items.size(), 10);
    EXPECT_EQ(model().listState().totalCount, 10);
    EXPECT_EQ(model().selection(), QSet<QString>({"rb125"}));
}

// Two entries of one name from one folder (a file deleted, made again and deleted again) cannot
// both go back: the restore says which name clashes and sends nothing; one of them alone goes.
TEST_F(RecycleBinModelTest, RestoringTwoEntriesOfOneNameFromOneFolderSaysSoAndSendsNothing)
{
    fill({{"entries", {entry("dup.txt"), entry("other.txt"), entry("dup.txt")}}});
    load();
    const auto all = model().listState().items;
    ASSERT_EQ(all.size(), 3);
    // The clash is found before anything is sent, so the refusal can be read directly after the
    // call, without waiting.
    model().restore(all);
    EXPECT_FALSE(model().isRestoring());
    EXPECT_EQ(model().errorMessage(), QStringLiteral("“dup.txt”：该名称已存在"));
    EXPECT_TRUE(requestsTo(QStringLiteral("/rb/revert")).empty());
    EXPECT_EQ(model().listState().items.size(), 3);

    // The first two entries hold the clashing name only once, so they go in a single request.
    model().restore(all.mid(0, 2));
    ASSERT_TRUE(waitUntil([&] { return !model().isRestoring(); }));
    EXPECT_EQ(requestsTo(QStringLiteral("/rb/revert")).size(), 1u);
    EXPECT_EQ(model().toastText(), QStringLiteral("已还原 2 项"));
}

// A delete hands its failure back to the caller as a text, and no value means success. The model's
// own toast is set only when the delete went through.
TEST_F(RecycleBinModelTest, DeletingForGoodTakesTheBinPassword)
{
    fill({{"count", 6}, {"password", "2468"}});
    load();
    EXPECT_TRUE(model().hasPassword());
    const auto three = model().listState().items.mid(0, 3);
    // rb1 is among the three to delete and rb6 is not; the check after the successful delete
    // relies on that.
    model().setSelection({"rb1", "rb6"});

    const auto empty = run(model().deleteItems(three, QString()));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->contains(QStringLiteral("密钥")));
    EXPECT_EQ(run(model().deleteItems(three, QStringLiteral("1111"))), QStringLiteral("回收站密码错误"));
    // A failure keeps the list and the selection.
    EXPECT_EQ(model().listState().items.size(), 6);
    EXPECT_EQ(model().selection().size(), 2);
    EXPECT_FALSE(model().toast().has_value());

    EXPECT_EQ(run(model().deleteItems(three, QStringLiteral("2468"))), std::nullopt);
    EXPECT_EQ(model().listState().items.size(), 3);
    EXPECT_TRUE(model().selection().isEmpty()) << "the whole selection goes, also entries not deleted";
    EXPECT_EQ(model().toastText(), QStringLiteral("已彻底删除 3 项"));
    const auto form = requestsTo(QStringLiteral("/rb/clean")).back().formItems();
    EXPECT_EQ(form.value("password"), QStringLiteral("2468"));
    // The ids are sent as indexed fields counted from 0, so rid[2] is the third entry.
    EXPECT_EQ(form.value("rid[2]"), QStringLiteral("rb3"));

    EXPECT_EQ(run(model().cleanAll(QStringLiteral("2468"))), std::nullopt);
    EXPECT_TRUE(model().displayItems().isEmpty());
    EXPECT_EQ(model().listState().totalCount, 0);
    EXPECT_EQ(model().toastText(), QStringLiteral("回收站已清空"));
}

TEST_F(RecycleBinModelTest, FailuresShowTheServiceTextOrSignOut)
{
    // The "%@" in the text must come through untouched: a service message is shown as it is and
    // not used as a format.
    script(QStringLiteral("/rb"), R"({"state": false, "errNo": 990123, "error": "回收站暂不可用 %@"})");
    load();
    EXPECT_EQ(model().errorMessage(), QStringLiteral("回收站暂不可用 %@"));
    EXPECT_FALSE(model().isLoading());

    // For an expired login the caller gets the app's own wording instead of the message in this
    // answer, and the session ends as well.
    script(QStringLiteral("/rb/clean"), R"({"state": false, "code": 40101032, "message": "登录过期"})");
    EXPECT_EQ(run(model().deleteItems(model().listState().items, QString())), QStringLiteral("登录已失效"));
    // The sign-out may finish on a later turn, so the session is looked at only after this.
    settle();
    EXPECT_FALSE(env().hasSession());
}

// Unlike an ordinary failure of the list, this one leaves no error text behind, since the session
// it belongs to is gone.
TEST_F(RecycleBinModelTest, AnExpiredLoginWhileLoadingSignsOutSilently)
{
    script(QStringLiteral("/rb"), R"({"state": false, "errNo": 990009, "error": "登录超时"})");
    load();
    settle();
    EXPECT_FALSE(env().hasSession());
    EXPECT_FALSE(model().errorMessage().has_value());
}

TEST_F(RecycleBinModelTest, ToastsStayTwoSecondsErrorsThreeAndANewOneGetsItsFullTime)
{
    model().showToast(quorvel::UiText::key(QStringLiteral("好")), false);
    // The test clock is moved by hand, just short of the two seconds and then past them: 1.9, then
    // 2.1.
    advance(1.9);
    EXPECT_EQ(model().toastText(), QStringLiteral("好"));
    advance(0.2);
    EXPECT_FALSE(model().toast().has_value());

    model().showToast(quorvel::UiText::key(QStringLiteral("坏")), true);
    advance(2.5);
    // The first error would end at 3.0 s, half a second into the second one's time. If its timer
    // still counted, the second would be gone before the check at 2.9 s of its own.
    model().showToast(quorvel::UiText::key(QStringLiteral("又坏")), true);
    advance(2.9);
    EXPECT_EQ(model().toastText(), QStringLiteral("又坏"));
    EXPECT_TRUE(model().toastIsError());
    advance(0.2);
    EXPECT_FALSE(model().toast().has_value());
}

TEST_F(RecycleBinModelTest, APagingChangeGoesBackToPageOneOnceSomethingLoaded)
{
    setPaging(true, 50);
    // Creates the model, which is otherwise made on first use; without it nobody would be there to
    // hear the event, and the check for no requests would prove nothing.
    model();
    emit env().events().filesPagingSettingsChanged();
    settle();
    EXPECT_TRUE(listRequests().empty());

    fill({{"count", 120}});
    load();
    // Leaves page 1 first, so that the return to it can be seen: offset 50 here, offset 0 after
    // the event.
    model().goToPage(2);
    ASSERT_TRUE(waitUntil([&] { return listRequests().size() == 2 && idle(); }));
    emit env().events().filesPagingSettingsChanged();
    EXPECT_TRUE(waitUntil([&] { return listRequests().size() == 3 && idle(); }));
    EXPECT_EQ(model().page(), 1);
    EXPECT_EQ(listRequests().back(), std::make_pair(0, 50));
}

TEST_F(RecycleBinPageTest, TheBodyAndHeaderFollowTheBin)
{
    fill({{"count", 0}});
    load();
    EXPECT_EQ(page().body(), "empty");
    EXPECT_EQ(page().emptyTitle(), QStringLiteral("回收站是空的"));
    EXPECT_FALSE(page().canClear());

    fill({{"count", 5}});
    load();
    EXPECT_EQ(page().body(), "list");
    EXPECT_EQ(page().countText(), QStringLiteral("5 项"));
    model().setGridMode(true);
    EXPECT_EQ(page().body(), "grid");
    // The empty body has two titles, one for a bin without entries and one for a search that
    // matches none of them.
    model().setSearchText(QStringLiteral("不存在"));
    EXPECT_EQ(page().body(), "empty");
    EXPECT_EQ(page().emptyTitle(), QStringLiteral("没有匹配的文件"));
    EXPECT_TRUE(page().canClear()) << "the loaded entries count, not the shown ones";

    // Select-all compares counts only: as many ids as shown rows, but other ones, empties.
    model().setSearchText(QString());
    // Five ids that are not in the list, as many as the five rows shown.
    model().setSelection({"x1", "x2", "x3", "x4", "x5"});
    page().toggleSelectAll();
    EXPECT_TRUE(model().selection().isEmpty());
    page().toggleSelectAll();
    EXPECT_EQ(model().selection().size(), 5);
    EXPECT_TRUE(page().allSelected());
    // An id that is no longer listed stays in the selection but is left out of the count, the
    // confirmation and the action's id: four selected, three named.
    model().setSelection({"rb1", "rb2", "rb3", "gone"});
    EXPECT_EQ(page().selectedText(), QStringLiteral("已选 3 项"));
    page().askToDeleteSelection();
    EXPECT_EQ(page().confirmationTitle(), QStringLiteral("彻底删除 3 个项目？"));
    EXPECT_EQ(RecycleBinPageModel::actionId(*page().pending()), QStringLiteral("delete-rb1rb2rb3"));
    page().cancelPending();
    EXPECT_FALSE(page().hasPending());
}

TEST_F(RecycleBinPageTest, AProtectedBinAsksForItsKeyForEachDelete)
{
    fill({{"count", 6}, {"password", "135790"}});
    load();
    // The load has already told the model about the password; this puts it back to not knowing, so
    // that the first delete goes out without a key.
    model().setHasPassword(false); // not known to be protected yet
    model().setSelection({"rb1", "rb2", "rb3"});
    page().askToDeleteSelection();
    page().confirmPendingAction();
    ASSERT_TRUE(waitUntil([&] { return page().verifier() != nullptr; }));
    // The refusal of this empty password is what teaches the model that the bin is protected and
    // opens the sheet. It is not reported as an error.
    EXPECT_EQ(requestsTo(QStringLiteral("/rb/clean")).back().formItems().value("password"), QString());
    EXPECT_TRUE(model().hasPassword());
    EXPECT_FALSE(model().errorMessage().has_value());

    // A wrong code keeps the sheet; the right one closes it shortly after, with the toast.
    SecurityVerifyViewModel *verifier = page().verifier();
    // Both delays are cut to 30 ms so that the waits below stay short.
    verifier->successDelay = std::chrono::milliseconds(30);
    verifier->shakeDuration = std::chrono::milliseconds(30);
    // The sixth digit submits the code; no further key is pressed.
    type(*verifier, "111111");
    // Waits for the refused request and for the sheet to take input again before the second code
    // is typed.
    ASSERT_TRUE(waitUntil([&] { return verifier->phase() == SecurityVerifyViewModel::Input && !verifier->shake()
                                       && requestsTo(QStringLiteral("/rb/clean")).size() == 2; }));
    // The same object is still there: a wrong code does not replace the sheet with a new one.
    EXPECT_EQ(page().verifier(), verifier);
    type(*verifier, "135790");
    ASSERT_TRUE(waitUntil([&] { return page().verifier() == nullptr; }));
    EXPECT_EQ(model().toastText(), QStringLiteral("已彻底删除 3 项"));
    EXPECT_EQ(model().listState().items.size(), 3);
    const auto cleans = requestsTo(QStringLiteral("/rb/clean"));
    ASSERT_EQ(cleans.size(), 3u);
    EXPECT_EQ(cleans[1].formItems().value("password"), QStringLiteral("111111"));
    EXPECT_EQ(cleans[2].formItems().value("password"), QStringLiteral("135790"));
    EXPECT_FALSE(m_log.contains(QStringLiteral("135790"))) << "the code reaches no log line";

    // Known to be protected: the sheet opens 0.15 s after the confirmation, sending nothing first.
    page().askToClean();
    EXPECT_EQ(page().confirmationTitle(), QStringLiteral("清空整个回收站？"));
    page().confirmPendingAction();
    // Lets pending work run without moving the clock, which shows that the sheet waits for the
    // delay and not just for a later turn.
    settle();
    EXPECT_EQ(page().verifier(), nullptr);
    advance(0.15);
    ASSERT_NE(page().verifier(), nullptr);
    EXPECT_EQ(requestsTo(QStringLiteral("/rb/clean")).size(), 3u);
    page().verifier()->close();
    settle();
    EXPECT_EQ(page().verifier(), nullptr);
    EXPECT_EQ(requestsTo(QStringLiteral("/rb/clean")).size(), 3u) << "closing sends nothing";
}

// With no password on the bin a failure is not taken for a missing key: the text goes to the
// alert, no sheet opens and the three entries stay.
TEST_F(RecycleBinPageTest, AnUnprotectedFailureShowsInTheAlert)
{
    load();
    script(QStringLiteral("/rb/clean"), R"({"state": false, "code": 990777, "message": "清空失败"})");
    page().askToClean();
    page().confirmPendingAction();
    ASSERT_TRUE(waitUntil([&] { return model().errorMessage().has_value(); }));
    EXPECT_EQ(model().errorMessage(), QStringLiteral("清空失败"));
    EXPECT_EQ(page().verifier(), nullptr);
    EXPECT_EQ(model().listState().items.size(), 3);
}

TEST_F(RecycleBinPageTest, ClicksBandsRowActionsAndSortHeaders)
{
    fill({{"count", 6}});
    load();
    // Looks the id up by shown row at each call, so it follows the order on screen.
    const auto id = [&](int row) { return model().displayItems().at(row).id; };
    page().handleClick(id(1), false);
    EXPECT_EQ(model().selection(), QSet<QString>({id(1)}));
    page().handleClick(id(1), false);
    EXPECT_TRUE(model().selection().isEmpty()) << "a click on the only selected entry clears it";
    // With Ctrl each click adds to the selection. The plain click that follows, on one of two
    // selected entries, keeps that one instead of clearing it.
    page().handleClick(id(1), true);
    page().handleClick(id(2), true);
    page().handleClick(id(2), false);
    EXPECT_EQ(model().selection(), QSet<QString>({id(2)}));

    // A band ending exactly at 48k stops at row k-1; with Ctrl it adds to the selection it started with.
    page().applyListMarquee(50, 3 * 48, false);
    EXPECT_EQ(model().selection(), QSet<QString>({id(1), id(2)}));
    page().applyListMarquee(-20, 10, false); // shrinking recomputes from the base
    EXPECT_EQ(model().selection(), QSet<QString>({id(0)}));
    // Ends the band, so that the next one starts from the selection as it now stands; within one
    // band every move is worked out from the same starting selection.
    page().endMarquee();
    // From 241 to 432 the band covers rows 5 to 8, but the bin has six entries, so only row 5 is
    // added to row 0.
    page().applyListMarquee(5 * 48 + 1, 9 * 48, true);
    EXPECT_EQ(model().selection(), QSet<QString>({id(0), id(5)}));
    page().endMarquee();

    // Hover actions on a selected entry act on the whole selection; on another, on it alone.
    EXPECT_EQ(page().actionTargets(id(5)).size(), 2);
    EXPECT_EQ(page().actionTargets(id(3)).size(), 1);
    page().askToDeleteEntry(id(0));
    EXPECT_EQ(page().confirmationTitle(), QStringLiteral("彻底删除 2 个项目？"));
    page().cancelPending();

    // The grid's band takes the cells it overlaps (three columns 148 apart, 140 wide, 168 high);
    // one drawn in the gap between columns takes none.
    page().applyGridMarquee(290, 170, 150, 10, false, 3, 148, 140);
    EXPECT_EQ(model().selection(), QSet<QString>({id(1), id(4)}));
    page().applyGridMarquee(290, 170, 141, 10, false, 3, 148, 140);
    EXPECT_EQ(model().selection(), QSet<QString>({id(1), id(4)}));
    // From 141 to 147 lies wholly between column 0, which ends at 140, and column 1, which starts
    // at 148.
    page().applyGridMarquee(141, 10, 147, 300, false, 3, 148, 140);
    EXPECT_TRUE(model().selection().isEmpty());
    page().endMarquee();

    // The active header flips the direction, another keeps it.
    page().sortHeaderTapped(2);
    EXPECT_TRUE(model().sort().ascending);
    page().sortHeaderTapped(0);
    EXPECT_EQ(model().sort(), (RecycleBinViewModel::Sort{Field::name, true}));

    // A folder of size 0 shows "0B", while a file of size 0 shows a dash. Units step by 1024, so
    // 2048 gives 2.00KB.
    const struct {
        bool folder;
        qint64 size;
        const char *text;
    } sizes[] = {{true, 0, "0B"}, {false, 0, "-"}, {false, 2048, "2.00KB"}};
    for (const auto &c : sizes)
        EXPECT_EQ(RecycleBinRows::sizeText({.isFolder = c.folder, .size = c.size}), QString::fromUtf8(c.text));
}

// Nothing is loaded here: the pills depend only on the model's sort and filters.
TEST_F(RecycleBinPageTest, ThePanelsPillsFollowTheSortAndFilters)
{
    EXPECT_EQ(page().activeSortIndex(), 1) << "newest first";
    // Each sort pill stands for a key together with a direction: 1 and 4 are both time, newest
    // first and oldest first.
    page().chooseSort(4);
    EXPECT_EQ(model().sort(), (RecycleBinViewModel::Sort{Field::time, true}));
    EXPECT_EQ(page().activeSortIndex(), 4);
    page().chooseSort(2);
    EXPECT_EQ(model().sort(), (RecycleBinViewModel::Sort{Field::size, false}));

    EXPECT_EQ(page().activeTypeIndex(), 0);
    EXPECT_FALSE(page().filterActive());
    model().setExtFilter(QStringLiteral("mp4"));
    EXPECT_EQ(page().suffixLabel(), QStringLiteral(".mp4"));
    EXPECT_EQ(page().activeTypeIndex(), -1) << "no type pill beside a suffix";
    EXPECT_TRUE(page().filterActive());
    // Choosing a type drops the extension filter, which would otherwise still win over it; the
    // suffix label goes back to its general text.
    page().chooseType(1);
    EXPECT_EQ(model().typeFilter(), FileTypeFilter::video);
    EXPECT_EQ(page().suffixLabel(), QStringLiteral("其他"));
    EXPECT_EQ(page().activeTypeIndex(), 1);
}

} // namespace
} // namespace quorvel::test
