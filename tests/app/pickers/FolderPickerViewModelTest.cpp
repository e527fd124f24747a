// The folder picker's model over the stand-in service, its search pause on a manual clock and
// its preferences in a real defaults file: listing, searching page by page, filters and sort,
// stored preferences, new folders and failures.
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/foundation/components/FolderPickerStores.h"
#include "Quorvel/foundation/components/pickers/FolderPickerViewModel.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using quorvel::FolderPickerViewModel;
using quorvel::idsOf;
using quorvel::test::waitUntil;
using namespace filetest;
using Filter = FolderPickerViewModel::FilterKey;
using TimeColumn = FolderPickerViewModel::TimeColumn;
using Field = czk::FileSort::Field;

namespace {

// Keeps the order of the items, so comparing the names checks the sorting too.
QStringList namesOf(const QList<czk::FileItem> &items)
{
    QStringList names;
    for (const auto &item : items)
        names << item.name;
    return names;
}

} // namespace

// Runs the model against the service the base fixture provides. The search pause runs on a manual
// clock, so it ends only when a test advances it, while listings and answers arrive in real time
// and have to be waited for.
class FolderPickerViewModelTest : public FileServiceTest {
protected:
    // Builds the model without starting it. That is enough for tests of preferences, titles and
    // recent folders, because stored preferences are already applied on construction. The model
    // gets a pointer to m_defaults, so it must not outlive the fixture.
    std::unique_ptr<FolderPickerViewModel> makeModel(QSet<QString> blocked = {})
    {
        return std::make_unique<FolderPickerViewModel>(
            FolderPickerViewModel::Dependencies{m_client.get(), m_pause, &m_defaults, kUser}, std::move(blocked));
    }
    // Returns once start() has finished, so the root's folders can be checked straight away.
    std::unique_ptr<FolderPickerViewModel> startedModel(QSet<QString> blocked = {})
    {
        auto model = makeModel(std::move(blocked));
        run(model->start());
        return model;
    }
    // Lets the search pause run out and waits until the first page is handled.
    void searchNow(FolderPickerViewModel &model)
    {
        // Needs a search text set beforehand. A failed ASSERT here leaves only this helper, not
        // the test that called it.
        m_pause->advance(FolderPickerViewModel::kSearchPause);
        ASSERT_TRUE(waitUntil([&] { return !model.searching(); }));
    }
    // Relies on the model already being in its loading state when enter(), openPathStep() or
    // setFilter() returns. If loading began later, the wait would end at once and the test would
    // look at the previous list.
    void waitForListing(FolderPickerViewModel &model)
    {
        ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    }
    std::vector<quorvel::test::LoggedRequest> searches() const { return requests("/files/search"); }
    // Like offsetOf, dereferences the parameter unchecked, so it is meant for search requests,
    // which carry both.
    static QString searchedFor(const quorvel::test::LoggedRequest &r) { return *item(queryOf(r), "search_value"); }
    static QString offsetOf(const quorvel::test::LoggedRequest &r) { return *item(queryOf(r), "offset"); }
    // Scripts a refusal with the same text under "error" and "message". The message is pasted into
    // the JSON as it is, so it must not contain quotes or backslashes.
    void failNext(const QString &path, const char *message)
    {
        script(path, QByteArray(R"({"state":false,"errno":90008,"code":90008,"error":")") + message + R"(","message":")" + message + "\"}");
    }

    static constexpr qint64 kUser = 42;
    QTemporaryDir m_dir;
    // Declared after m_dir, whose path it needs while being constructed.
    platform::UserDefaults m_defaults{m_dir.filePath("defaults.json")};
    // Shared with each model built here, so advancing it moves the pause of all that are alive.
    std::shared_ptr<platform::ManualClock> m_pause = std::make_shared<platform::ManualClock>();
};

TEST_F(FolderPickerViewModelTest, ListsTheRootsFoldersInTheChosenOrderAndEntersThem)
{
    auto model = startedModel({kArchive});
    EXPECT_EQ(model->currentId(), "0");
    EXPECT_EQ(namesOf(model->folders()), (QStringList{"Archive", "Photos", "批量 Bulk", "文档", "视频 Videos"}))
        << "folders only, blocked ones too (the sheet disables them)";
    // The last request is the one the list above came from. Its order is the default one: by name,
    // ascending.
    const auto listing = requests("/files").back();
    const auto query = queryOf(listing);
    EXPECT_EQ(item(query, "cid"), "0");
    EXPECT_EQ(item(query, "limit"), "1000");
    EXPECT_EQ(item(query, "o"), "file_name");
    EXPECT_EQ(item(query, "asc"), "1");
    EXPECT_EQ(item(query, "fc_mix"), "0");
    EXPECT_EQ(item(query, "record_open_time"), "0");

    model->enter(kDocuments, "文档");
    waitForListing(*model);
    EXPECT_EQ(model->currentId(), kDocuments);
    EXPECT_EQ(namesOf(model->folders()), QStringList{"项目 Project"});
    // Stops the test before last() is called on an empty list.
    ASSERT_FALSE(model->path().isEmpty());
    EXPECT_EQ(model->path().last().id, kDocuments);
    EXPECT_EQ(model->currentName(), "文档");

    // Going back by a step of the path lists that folder again; the five folders are the root's.
    model->openPathStep("0");
    waitForListing(*model);
    EXPECT_EQ(model->currentId(), "0");
    EXPECT_EQ(model->folders().size(), 5);
}

TEST_F(FolderPickerViewModelTest, OnlyTheNewestListingIsShown)
{
    auto model = startedModel();
    // Holding the answers keeps the listing of 文档 pending while Photos is entered. With quick
    // answers the first could be handled before the second was asked for, and nothing would be
    // tested.
    service().holdAnswers("/files", std::chrono::milliseconds(400));
    model->enter(kDocuments, "文档");
    // start() made the first request, so the second is 文档's. Waiting for it to arrive makes sure
    // that there really is a late answer.
    ASSERT_TRUE(waitUntil([&] { return requests("/files").size() == 2; }));
    model->enter(kPhotos, "Photos");
    ASSERT_TRUE(waitUntil([&] {
        const auto all = requests("/files");
        return all.size() == 3 && all[1].completed && all[2].completed;
    }));
    QCoreApplication::processEvents();
    // A completed request only tells that the service has answered. The model still needs the
    // event loop to run before a late answer could do its damage.
    QTest::qWait(50);
    EXPECT_FALSE(model->isLoading());
    // Photos has no subfolders while 文档 has one, so any row here would come from the older
    // listing.
    EXPECT_TRUE(model->folders().isEmpty()) << "the late answer for 文档 does not replace Photos' (empty) list";
    EXPECT_EQ(model->path().last().id, kPhotos);
}

TEST_F(FolderPickerViewModelTest, TypingWaitsForAPauseAndBlanksSendNothing)
{
    auto model = startedModel();
    // Blank text counts as no search: it starts no pause, so moving the clock on sends nothing.
    model->setSearch("   \t ");
    EXPECT_FALSE(model->searching());
    m_pause->advance(1);
    // That nothing was sent cannot be waited for as a condition, so a short real wait gives an
    // unwanted request time to show up.
    QTest::qWait(50);
    EXPECT_TRUE(searches().empty());

    model->setSearch("P");
    EXPECT_TRUE(model->searching());
    // Each step of 0.2 is shorter than the pause. The new text set between them starts the count
    // again, so neither step ends it.
    m_pause->advance(0.2);
    model->setSearch(" Ph ");
    m_pause->advance(0.2);
    QTest::qWait(50);
    EXPECT_TRUE(searches().empty()) << "each keystroke restarts the pause";
    searchNow(*model);
    ASSERT_EQ(searches().size(), 1u);
    // The text typed was " Ph "; it is trimmed before it is sent.
    EXPECT_EQ(searchedFor(searches()[0]), "Ph");
    EXPECT_EQ(item(queryOf(searches()[0]), "cid"), "0");
    EXPECT_EQ(item(queryOf(searches()[0]), "limit"), "100");
    EXPECT_EQ(namesOf(model->searchResults()), QStringList{"Photos"}) << "files found are left out";

    // Clearing the text takes effect at once, without the clock moving or an answer arriving.
    model->setSearch("");
    EXPECT_TRUE(model->searchResults().isEmpty());
    EXPECT_FALSE(model->searchHasMore());
    EXPECT_EQ(model->folders().size(), 5) << "the browse list is untouched";
}

TEST_F(FolderPickerViewModelTest, APageForAnEarlierTextIsDroppedEvenForAPrefix)
{
    auto model = startedModel();
    model->setSearch("Pho");
    // The hold leaves time to change the text after "Pho" was sent and before its page comes back.
    service().holdAnswers("/files/search", std::chrono::milliseconds(300));
    m_pause->advance(FolderPickerViewModel::kSearchPause);
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 1; }));
    // The clock is not advanced after this, so the search for "Phot" stays waiting in its pause.
    // Both texts would find Photos, so a result before that pause ends could only come from the
    // old page.
    model->setSearch("Phot");
    ASSERT_TRUE(waitUntil([&] { return searches()[0].completed; }));
    QTest::qWait(50);
    EXPECT_TRUE(model->searchResults().isEmpty()) << "the page for \"Pho\" came after the text changed";
    // The dropped page must not end the searching state, which now belongs to the new text.
    EXPECT_TRUE(model->searching());
    searchNow(*model);
    EXPECT_EQ(searchedFor(searches().back()), "Phot");
    EXPECT_EQ(namesOf(model->searchResults()), QStringList{"Photos"});
}

TEST_F(FolderPickerViewModelTest, PagesOfFilesAdvanceTheOffsetAndAnEmptyPageEndsPaging)
{
    auto model = startedModel();
    model->setSearch("file");
    searchNow(*model);
    EXPECT_TRUE(model->searchResults().isEmpty());
    // The offset counts the rows the service returned, not the folders kept. All 100 rows of this
    // page were files, so nothing is shown, yet the next page starts at 100. Counting the shown
    // rows would ask for the same page forever.
    EXPECT_EQ(model->searchOffset(), 100);
    EXPECT_GT(model->searchTotal(), 2500);
    EXPECT_TRUE(model->searchHasMore());

    model->loadMoreSearchResults();
    // The second call comes while the first page is still under way and has to be ignored;
    // otherwise the same offset would be asked for twice.
    model->loadMoreSearchResults();
    ASSERT_TRUE(waitUntil([&] { return !model->loadingMoreSearch(); }));
    ASSERT_EQ(searches().size(), 2u) << "one further page at a time";
    EXPECT_EQ(offsetOf(searches()[1]), "100");
    EXPECT_EQ(model->searchOffset(), 200);

    // The scripted page claims 5000 hits but brings none. Going by the total, 200 of 5000 would
    // mean more to load, and paging would never end.
    script("/files/search", R"({"state":true,"count":5000,"offset":200,"page_size":"100","data":[]})");
    model->loadMoreSearchResults();
    ASSERT_TRUE(waitUntil([&] { return !model->loadingMoreSearch(); }));
    EXPECT_FALSE(model->searchHasMore()) << "an empty page ends paging whatever the total says";
    // Once paging has ended, a further call sends nothing: the count stays at the first page, the
    // second and the empty one.
    model->loadMoreSearchResults();
    QTest::qWait(50);
    EXPECT_EQ(searches().size(), 3u);
}

TEST_F(FolderPickerViewModelTest, BlockedFoldersAreListedButNeverFound)
{
    // The same folder is looked for in both places: a listing keeps a blocked folder, a search
    // leaves it out.
    auto model = startedModel({kArchive});
    EXPECT_TRUE(idsOf(model->folders()).contains(kArchive));
    model->setSearch("Archive");
    searchNow(*model);
    EXPECT_FALSE(idsOf(model->searchResults()).contains(kArchive));
    EXPECT_EQ(model->searchOffset(), 1) << "the blocked hit still counts toward the offset";
}

TEST_F(FolderPickerViewModelTest, FiltersNarrowListingsAndSearchesAndRestartTheSearch)
{
    // Star and shortcut are set before the model starts, so that its first data already includes
    // them. Each filter then has exactly one folder to show.
    run(m_files->setStarred({kPhotos}, true));
    run(m_files->setShortcut(kArchive, true));
    auto model = startedModel();

    model->setFilter(Filter::starred);
    waitForListing(*model);
    EXPECT_EQ(idsOf(model->folders()), QStringList{kPhotos});
    model->setFilter(Filter::shortcut);
    waitForListing(*model);
    EXPECT_EQ(idsOf(model->folders()), QStringList{kArchive});

    model->setFilter(Filter::all);
    waitForListing(*model);
    model->setSearch("file");
    searchNow(*model);
    // The offset has to be past 0 here, or the "0" expected below could not tell a restart from a
    // search that never moved on.
    ASSERT_EQ(model->searchOffset(), 100);
    model->setFilter(Filter::starred);
    // The clock is not advanced, so this search starts without a pause: only typing waits.
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 2 && !model->searching(); }));
    EXPECT_EQ(offsetOf(searches()[1]), "0");
    // A new sort order also begins again at offset 0, since an offset reached in the old order
    // means nothing in the new one.
    model->setSort({Field::size, false});
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 3 && !model->searching(); }));
    EXPECT_EQ(offsetOf(searches()[2]), "0");
    // One page has been loaded since the restart, so the offset is 100 and not the sum of the
    // earlier searches.
    EXPECT_EQ(model->searchOffset(), 100);

    // A failed shortcut request leaves the shortcut filter showing nothing, silently.
    failNext("/category/shortcut", "busy");
    // A fresh model is started because the refusal is meant for the shortcut request made on
    // starting.
    auto another = startedModel();
    EXPECT_TRUE(another->shortcutIds().isEmpty());
    EXPECT_FALSE(another->errorMessage());
}

TEST_F(FolderPickerViewModelTest, TimeColumnAndSortGoTogether)
{
    auto model = startedModel();
    // Descending is set first to show that choosing a time column changes the field and keeps the
    // direction: name descending becomes creation time descending.
    model->setSort({Field::name, false});
    model->selectTimeColumn(TimeColumn::created);
    EXPECT_EQ(model->sort(), (czk::FileSort{Field::createTime, false}));
    EXPECT_TRUE(model->isSortedByTimeColumn());
    // The list is already sorted by the shown column, so the toggle only flips the direction.
    model->toggleTimeColumnSort();
    EXPECT_EQ(model->sort(), (czk::FileSort{Field::createTime, true}));
    // Unlike selectTimeColumn(), this changes the column shown and leaves the sort alone, so the
    // two no longer match until the next toggle.
    model->setTimeColumn(TimeColumn::opened);
    EXPECT_FALSE(model->isSortedByTimeColumn());
    model->toggleTimeColumnSort();
    EXPECT_EQ(model->sort(), (czk::FileSort{Field::openTime, false})) << "another column starts descending";
    // Each change lists again and the last listing asks for the last order. The service logs
    // requests as they arrive, and a listing withdrawn after it was sent may arrive after a
    // later one, so the order is looked for among them.
    EXPECT_TRUE(waitUntil([&] {
        const auto all = requests("/files");
        return std::any_of(all.begin(), all.end(), [&](const auto &r) { return item(queryOf(r), "o") == "user_otime"; });
    }));
    waitForListing(*model);
    EXPECT_TRUE(model->hasCustomSortOrFilter());
    // The default sort is enough to clear the mark here, as no filter was set.
    model->setSort({});
    EXPECT_FALSE(model->hasCustomSortOrFilter());
}

TEST_F(FolderPickerViewModelTest, PreferencesAreKeptPerUserAndUnknownValuesIgnored)
{
    {
        // The setters store the preferences even though the model was never started. The block
        // destroys this model before the record is read and a second model is built.
        auto model = makeModel();
        model->setViewMode(FolderPickerViewModel::ViewMode::grid);
        model->selectTimeColumn(TimeColumn::created);
        model->setFilter(Filter::starred);
    }
    const auto stored = quorvel::FolderPickerPreferences::load(m_defaults, kUser);
    ASSERT_TRUE(stored);
    // "user_ptime" is the stored name of the creation time field. The direction is true because
    // the default sort was ascending and selectTimeColumn() kept it.
    EXPECT_EQ(*stored, (quorvel::FolderPickerPreferences::Value{"user_ptime", true, "created", "grid", "starred"}));
    auto reopened = makeModel();
    EXPECT_EQ(reopened->sort(), (czk::FileSort{Field::createTime, true}));
    EXPECT_EQ(reopened->viewMode(), FolderPickerViewModel::ViewMode::grid);
    EXPECT_EQ(reopened->filter(), Filter::starred);

    // Two values are unknown here, the sort field and the view mode; the other texts are known.
    // Each is judged by itself, so "opened" and "starred" still apply. The direction goes with its
    // field: the stored false is dropped along with "file_mtime".
    quorvel::FolderPickerPreferences::save(m_defaults, {"file_mtime", false, "opened", "tiles", "starred"}, kUser);
    auto odd = makeModel();
    EXPECT_EQ(odd->sort(), czk::FileSort{}) << "an unknown field keeps name ascending";
    EXPECT_EQ(odd->timeColumn(), TimeColumn::opened);
    EXPECT_EQ(odd->viewMode(), FolderPickerViewModel::ViewMode::list);
    EXPECT_EQ(odd->filter(), Filter::starred);
    EXPECT_EQ(quorvel::FolderPickerPreferences::load(m_defaults, kUser)->sortField, "file_name")
        << "applying the stored values writes the record back";
}

TEST_F(FolderPickerViewModelTest, NewFolderIsMadeTrimmedAndEntered)
{
    auto model = startedModel();
    model->enter(kDocuments, "文档");
    waitForListing(*model);
    // A name of nothing but white space sends no request.
    model->submitNewFolder(" \t ");
    QTest::qWait(50);
    EXPECT_TRUE(requests("/files/add").empty());

    model->submitNewFolder("  报告  ");
    // The new folder's id is not known beforehand, so the wait is for the current folder to change
    // and its listing to finish.
    ASSERT_TRUE(waitUntil([&] { return model->currentId() != kDocuments && !model->isLoading(); }));
    ASSERT_EQ(requests("/files/add").size(), 1u);
    EXPECT_EQ(item(formOf(requests("/files/add")[0]), "cname"), "报告");
    EXPECT_EQ(item(formOf(requests("/files/add")[0]), "pid"), kDocuments);
    EXPECT_TRUE(model->folders().isEmpty());
    EXPECT_EQ(model->path().last().name, "报告");
    EXPECT_EQ(model->currentName(), "报告");

    // Back in the parent, the same name is tried again. The service refuses it, and the model
    // shows the message and stays where it is.
    model->openPathStep(kDocuments);
    waitForListing(*model);
    const QString made = model->currentId();
    // Called directly and run to its end, so the message can be checked without waiting.
    run(model->createFolder("报告"));
    EXPECT_EQ(model->errorMessage(), "该目录名称已存在。");
    EXPECT_EQ(model->currentId(), kDocuments);
    EXPECT_EQ(made, kDocuments);
}

TEST_F(FolderPickerViewModelTest, FailuresShowTheirMessageAndKeepWhatWasShown)
{
    auto model = startedModel();
    // Scripted after the model has started, so that the refusal meets the listing of 文档 and not
    // the root's.
    failNext("/files", "目录不存在");
    model->enter(kDocuments, "文档");
    waitForListing(*model);
    EXPECT_EQ(model->errorMessage(), "目录不存在");
    // The current id and name change on entering, while the list and the path change only with a
    // successful listing. After a failure the two pairs therefore name different folders.
    EXPECT_EQ(model->folders().size(), 5);
    EXPECT_EQ(model->path().size(), 1) << "the path is still the root's";
    EXPECT_EQ(model->currentId(), kDocuments);
    EXPECT_EQ(model->currentName(), "文档") << "the name handed over is the entered folder's, not the root's";
    model->clearError();
    EXPECT_FALSE(model->errorMessage());

    model->setSearch("file");
    searchNow(*model);
    failNext("/files/search", "搜索失败");
    model->loadMoreSearchResults();
    ASSERT_TRUE(waitUntil([&] { return !model->loadingMoreSearch(); }));
    EXPECT_EQ(model->errorMessage(), "搜索失败");
    // A failed page ends paging, so scrolling on does not send the same failing request again and
    // again.
    EXPECT_FALSE(model->searchHasMore());
    EXPECT_EQ(model->searchOffset(), 100) << "results and offset stay";
}

TEST_F(FolderPickerViewModelTest, TitlesFollowTheModeAndTheItems)
{
    using Mode = FolderPickerViewModel::Mode;
    // The count appears in the title only when there are items: 3 gives "已选 3 项", 0 leaves the
    // brackets out.
    const struct {
        Mode mode;
        qsizetype items;
        const char *title;
        const char *confirm;
    } cases[] = {
        {Mode::move, 3, "移动到（已选 3 项）", "移动到此"},
        {Mode::copy, 0, "复制到", "复制到此"},
        {Mode::select, 0, "选择保存位置", "保存到此"},
    };
    auto model = makeModel();
    for (const auto &c : cases) {
        // Each call replaces the sheet of the previous case, so one model serves all three.
        model->setSheet(c.mode, c.items, std::nullopt);
        EXPECT_EQ(model->sheet()->title(), c.title);
        EXPECT_EQ(model->sheet()->confirmTitle(), c.confirm);
    }
}

TEST_F(FolderPickerViewModelTest, ConfirmingHandsOverTheFolderAndRecordsMovesAndCopies)
{
    using Mode = FolderPickerViewModel::Mode;
    using quorvel::RecentTargetFolders::Entry;
    using Scope = quorvel::RecentTargetFolders::Scope;
    auto recent = [&](Scope scope) { return quorvel::RecentTargetFolders::load(m_defaults, scope, kUser); };

    auto atRoot = startedModel();
    atRoot->setSheet(Mode::move, 1, std::nullopt);
    // At the root, confirming still hands over a folder, with id "0" and the root's fixed name;
    // only the record is skipped.
    EXPECT_EQ(atRoot->confirmSelection(), (FolderPickerViewModel::Pick{"0", "全部文件"}));
    EXPECT_TRUE(recent(Scope::moveCopy).isEmpty()) << "the root is never recorded";

    auto copying = startedModel();
    copying->setSheet(Mode::copy, 1, std::nullopt);
    copying->enter(kArchive, "Archive");
    waitForListing(*copying);
    EXPECT_EQ(copying->confirmSelection(), (FolderPickerViewModel::Pick{kArchive, "Archive"}));
    // No scope was given to the sheet, yet a copy is recorded in the list shared by moves and
    // copies.
    EXPECT_EQ(recent(Scope::moveCopy), (QList<Entry>{{kArchive, "Archive"}}));

    auto saving = startedModel();
    // The moveCopy list already holds Archive at this point, so an empty list shows that the sheet
    // reads the scope it was given.
    saving->setSheet(Mode::select, 0, Scope::transfer);
    saving->loadRecentTargets();
    EXPECT_TRUE(saving->sheet()->recentTargets().isEmpty()) << "the transfer list is a list of its own";
    saving->enter(kPhotos, "Photos");
    waitForListing(*saving);
    EXPECT_EQ(saving->confirmSelection(), (FolderPickerViewModel::Pick{kPhotos, "Photos"}));
    EXPECT_EQ(recent(Scope::moveCopy).size(), 1) << "a plain choice of a place records nothing";
    EXPECT_TRUE(recent(Scope::transfer).isEmpty());

    // After a failed listing the path still shows the folder before; the name handed over and
    // recorded is the entered folder's.
    auto failed = startedModel();
    failed->setSheet(Mode::move, 1, std::nullopt);
    failed->enter(kDocuments, "文档");
    waitForListing(*failed);
    failed->clearError();
    // Set only after 文档 has been listed; any earlier and that listing would have used up the
    // refusal.
    failNext("/files", "网络繁忙");
    failed->enter(kProject, "项目 Project");
    waitForListing(*failed);
    ASSERT_EQ(failed->path().last().id, kDocuments);
    EXPECT_EQ(failed->confirmSelection(), (FolderPickerViewModel::Pick{kProject, "项目 Project"}));
    // The newest entry comes first, ahead of the Archive recorded by the copy above.
    EXPECT_EQ(recent(Scope::moveCopy).first(), (Entry{kProject, "项目 Project"}));
}

TEST_F(FolderPickerViewModelTest, RecentChipsShowTheScopesListAndBlockTheMovedFolder)
{
    using Mode = FolderPickerViewModel::Mode;
    using Scope = quorvel::RecentTargetFolders::Scope;
    // Archive is remembered before Photos, so Photos is the newer and comes first in the rows.
    // Photos is also put in the transfer list, for the removal at the end.
    quorvel::RecentTargetFolders::remember(m_defaults, kArchive, "Archive", Scope::moveCopy, kUser);
    quorvel::RecentTargetFolders::remember(m_defaults, kPhotos, "Photos", Scope::moveCopy, kUser);
    quorvel::RecentTargetFolders::remember(m_defaults, kPhotos, "Photos", Scope::transfer, kUser);

    auto plain = makeModel();
    // In select mode a missing scope means no list at all, although the moveCopy list has entries.
    // The move sheet below is also given no scope and does show that list.
    plain->setSheet(Mode::select, 0, std::nullopt);
    plain->loadRecentTargets();
    EXPECT_TRUE(plain->sheet()->recentRows().isEmpty()) << "no scope, no chips";

    auto moving = makeModel({kArchive});
    moving->setSheet(Mode::move, 2, std::nullopt);
    moving->loadRecentTargets();
    EXPECT_EQ(moving->sheet()->recentTitle(), "最近操作");
    const auto rows = moving->sheet()->recentRows();
    // The blocked folder keeps its row and is only marked, so there are two rows and not one.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap()["name"], "Photos");
    EXPECT_FALSE(rows[0].toMap()["blocked"].toBool());
    EXPECT_TRUE(rows[1].toMap()["blocked"].toBool());

    auto receiving = makeModel();
    receiving->setSheet(Mode::select, 0, Scope::transfer);
    receiving->loadRecentTargets();
    EXPECT_EQ(receiving->sheet()->recentTitle(), "最近转存");
    receiving->removeRecentTarget(kPhotos);
    EXPECT_TRUE(receiving->sheet()->recentTargets().isEmpty());
    // Photos was in both lists. It is gone from the transfer list, and moveCopy still has its two
    // entries.
    EXPECT_EQ(quorvel::RecentTargetFolders::load(m_defaults, Scope::moveCopy, kUser).size(), 2);
}

TEST_F(FolderPickerViewModelTest, OnlyTheLastEightSearchRowsAskForTheNextPage)
{
    // All 150 folders match the search text, which makes one full page of 100 and a second of 50.
    const QStringList ids = addFolders(kBulk, 150, "季度 Quarter {n}");
    auto model = startedModel();
    // With no search under way, a row appearing must not ask for anything; a request from here
    // would upset the count of one below.
    model->searchRowDidAppear(ids[0]);
    model->setSearch("Quarter");
    searchNow(*model);
    ASSERT_EQ(model->searchResults().size(), 100);
    EXPECT_TRUE(model->searchHasMore());
    // With 100 results the last eight are at indexes 92 to 99. Index 91 is just outside them and
    // asks for nothing; 92 is the first that does.
    model->searchRowDidAppear(model->searchResults()[91].id);
    QTest::qWait(50);
    EXPECT_EQ(searches().size(), 1u);
    model->searchRowDidAppear(model->searchResults()[92].id);
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 2 && !model->loadingMoreSearch(); }));
    EXPECT_EQ(model->searchResults().size(), 150);
    // All 150 hits are loaded, so paging ends without an extra request for an empty page.
    EXPECT_FALSE(model->searchHasMore());
}
