// The add-files picker's model over the stand-in's drive: the debounced search and its pages,
// folders-only pages, ticks across folders and searches, the orders and filters that list
// again, the late-page guards; and the picker sheet offscreen with its PNGs.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/familyshare/ShareAddPickerModel.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace quorvel::test {
namespace {

// Runs ShareAddPickerModel against scripted answers, first alone and then behind its QML sheet.
// Tests queue answers with page(), scriptSearch() or a ScriptedAnswer, trigger the model, wait
// with settleUntil(), and then compare its state with the requests recorded for a path. An answer
// has to be scripted before the call that sends its request. Time matters in two ways: advance()
// carries a search past its debounce, while delays and gates hold answers back to expose loading
// states and late pages. make() must come before picker(), which dereferences the current model
// unchecked.
class ShareAddPickerTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        // The session is stored first, so the environment is created with it already in place.
        storeSession();
        makeEnvironment();
        settleKeychain();
    }
    void TearDown() override
    {
        // The sheet holds a raw pointer to the picker, and the picker was built from the
        // environment's services, so they go in this order: sheet, picker, environment.
        m_harness.reset();
        m_picker.reset();
        AppEnvironmentTest::TearDown();
    }
    // Replaces the previous model along with its ticks, so references from an earlier call dangle.
    // Do not call it while a loaded sheet still shows the old model.
    ShareAddPickerModel &make(bool foldersOnly, bool singleSelect)
    {
        m_picker = std::make_unique<ShareAddPickerModel>(env().screenServices(), foldersOnly, singleSelect);
        return *m_picker;
    }
    ShareAddPickerModel &picker() { return *m_picker; }
    size_t count(const QString &path) { return requestsTo(path).size(); }
    // Reads the last recorded request, so at least one must have been sent: wait for it or check
    // count() first.
    QMap<QString, QString> lastQuery(const QString &path) { return requestsTo(path).back().queryItems(); }
    void settleUntil(const std::function<bool()> &done)
    {
        // An EXPECT, so a timeout is recorded as a failure but the test carries on with whatever
        // state it has.
        EXPECT_TRUE(waitUntil(done));
        settle();
    }
    // A page of `files` files and `folders` folders (folders first) out of `total`.
    static QByteArray page(int folders, int files, int total, int first = 0, const char *cid = "0")
    {
        nlohmann::json data = nlohmann::json::array();
        // Folders are entries with a cid of their own and a pid but no fid; files have a fid and
        // name their folder in cid. Numbering from `first` keeps the ids of different pages apart:
        // files at offset 100 start at 80100.
        for (int n = 0; n < folders; ++n)
            data.push_back({{"n", "目录 " + std::to_string(first + n)}, {"cid", std::to_string(70000 + first + n)}, {"pid", cid}});
        for (int n = 0; n < files; ++n)
            data.push_back({{"n", "文件 " + std::to_string(first + n) + ".txt"}, {"fid", std::to_string(80000 + first + n)},
                            {"cid", cid}, {"s", 2048}, {"pc", "pc" + std::to_string(n)}, {"ico", "txt"}});
        // The total is independent of the entries sent, which is how a test leaves further pages
        // to ask for. The path names the root whatever cid is.
        const nlohmann::json body{{"state", true}, {"count", total}, {"offset", first}, {"data", data},
                                  {"path", {{{"cid", 0}, {"name", "根目录"}}}}};
        return QByteArray::fromStdString(body.dump());
    }
    // Ids start at 60000 on every call, so two scripted pages carry the same hits. Tests that add
    // pages up count entries, not distinct ids.
    void scriptSearch(int hits, int total)
    {
        nlohmann::json data = nlohmann::json::array();
        for (int n = 0; n < hits; ++n)
            data.push_back({{"n", "ab " + std::to_string(n)}, {"cid", std::to_string(60000 + n)}, {"pid", "0"}});
        const nlohmann::json body{{"state", true}, {"count", total}, {"data", data}};
        script(QStringLiteral("/files/search"), QByteArray::fromStdString(body.dump()));
    }
    // Declared before the harness, so even plain member destruction removes the sheet before its
    // model.
    std::unique_ptr<ShareAddPickerModel> m_picker;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(ShareAddPickerTest, BlanksAreNoSearchAndTypingWithinTheDebounceSendsOneRequest)
{
    make(false, false);
    picker().setSearch(QStringLiteral("   "));
    EXPECT_FALSE(picker().isSearchActive());
    EXPECT_FALSE(picker().searching());
    // Well past the debounce, so a search that was merely waiting would have gone out by now.
    advance(0.5);
    EXPECT_EQ(count(QStringLiteral("/files/search")), 0u);

    picker().setSearch(QStringLiteral("a"));
    // Searching is reported from the first keystroke, before any request exists.
    EXPECT_TRUE(picker().searching());
    advance(0.1);
    picker().setSearch(QStringLiteral("ab"));
    // 0.3 s after "a" but only 0.2 s after "ab". Had the second keystroke not restarted the wait,
    // the request would already be out; the 0.06 s below bring it to 0.26 s and send it.
    advance(0.2);
    EXPECT_EQ(count(QStringLiteral("/files/search")), 0u) << "the debounce starts again";
    advance(0.06);
    settleUntil([&] { return !picker().searching(); });
    ASSERT_EQ(count(QStringLiteral("/files/search")), 1u);
    const auto query = lastQuery(QStringLiteral("/files/search"));
    EXPECT_EQ(query.value("search_value"), "ab");
    EXPECT_EQ(query.value("cid"), "0") << "the whole drive";
    EXPECT_EQ(query.value("offset"), "0");
    EXPECT_EQ(query.value("limit"), "100");
}

TEST_F(ShareAddPickerTest, AFoldersOnlyPageKeepsItsFoldersAndPagesOnFromEveryEntryReceived)
{
    make(true, true);
    // 3 folders and 97 files make a full page of 100 entries, of which the model keeps 3 rows.
    script(QStringLiteral("/files"), page(3, 97, 250));
    // Setting the filter starts the listing by itself; open() is not called here.
    picker().setTypeFilter(czk::FileTypeFilter::video);
    EXPECT_TRUE(picker().hasActiveSortOrFilter());
    settleUntil([&] { return !picker().isLoading() && count(QStringLiteral("/files")) >= 1; });
    EXPECT_EQ(picker().items().size(), 3);
    EXPECT_FALSE(lastQuery(QStringLiteral("/files")).contains("type")) << "no filter is sent for folders";
    EXPECT_EQ(lastQuery(QStringLiteral("/files")).value("fc_mix"), "0");

    // Rows near the end ask for the page at offset 100, once.
    script(QStringLiteral("/files"), page(0, 100, 250, 100));
    // With three rows kept, even the first is close enough to the end to ask for more.
    picker().rowAppeared(picker().items().first().id);
    settleUntil([&] { return count(QStringLiteral("/files")) == 2; });
    EXPECT_EQ(lastQuery(QStringLiteral("/files")).value("offset"), "100");
    // The next offset follows the entries received, not the rows kept: 200 were fetched while 3
    // are shown. Counting rows would ask for offset 3 and receive the same entries again.
    settleUntil([&] { return picker().fetched() == 200; });
    EXPECT_EQ(picker().items().size(), 3);
    // 200 of 250 entries have arrived, so a page is still due although the last one added no row.
    picker().loadMoreIfNeeded();
    settleUntil([&] { return count(QStringLiteral("/files")) == 3; });
    EXPECT_EQ(lastQuery(QStringLiteral("/files")).value("offset"), "200");
}

TEST_F(ShareAddPickerTest, ALatePageOfAnotherFolderOrOffsetLandsNowhere)
{
    make(false, false);
    script(QStringLiteral("/files"), page(2, 98, 300));
    picker().open(QStringLiteral("0"), true);
    // Called while the first page is still loading; it must not send a request.
    picker().loadMoreIfNeeded();
    settleUntil([&] { return picker().items().size() == 100; });
    EXPECT_EQ(count(QStringLiteral("/files")), 1u) << "no next page while the first loads";

    // Two triggers before the first answer ask for offset 100 twice; it is applied once.
    const auto delayed = [&](const QByteArray &json) {
        ScriptedAnswer answer;
        answer.method = "*";
        answer.path = QStringLiteral("/files");
        answer.json = json;
        // Long enough for both requests to be under way before either is answered.
        answer.delay = 200ms;
        service().script(answer);
    };
    // Two identical answers, one for each of the two triggers below.
    delayed(page(0, 100, 300, 100));
    delayed(page(0, 100, 300, 100));
    picker().loadMoreIfNeeded();
    picker().loadMoreIfNeeded();
    settleUntil([&] { return picker().items().size() >= 200; });
    // The wait above ends at the first answer. This one outlasts the 200 ms delay, so a second
    // answer appended by mistake would show up as 300 items.
    QTest::qWait(500);
    // The first page plus both triggers: the duplicate request is sent, and its page is discarded
    // on arrival.
    EXPECT_EQ(count(QStringLiteral("/files")), 3u);
    EXPECT_EQ(picker().items().size(), 200);

    // A page of the root that arrives after a folder was entered lands nowhere.
    delayed(page(0, 100, 300, 200));
    // Scripted after the delayed root page because the requests go out in that order:
    // loadMoreIfNeeded() first, then enter().
    script(QStringLiteral("/files"), page(1, 1, 2, 0, "70000"));
    picker().loadMoreIfNeeded();
    picker().enter(QStringLiteral("70000"));
    settleUntil([&] { return picker().items().size() == 2; });
    // Gives the delayed root page time to arrive, so the count of 2 below proves that it was
    // dropped and not merely late.
    QTest::qWait(500);
    EXPECT_EQ(count(QStringLiteral("/files")), 5u);
    EXPECT_EQ(picker().items().size(), 2);
    EXPECT_EQ(picker().currentId(), QStringLiteral("70000"));
}

TEST_F(ShareAddPickerTest, TicksStayAcrossFoldersAndSearchesAndSingleSelectionKeepsOne)
{
    make(false, false);
    picker().open(QStringLiteral("0"), true);
    settleUntil([&] { return !picker().isLoading(); });
    ASSERT_GE(picker().items().size(), 3);
    picker().toggle(picker().items().at(0).id);
    picker().toggle(picker().items().at(1).id);
    // Scripted before the text is set, so the answer is ready when the debounce ends.
    scriptSearch(2, 2);
    picker().setSearch(QStringLiteral("ab"));
    advance(0.3);
    settleUntil([&] { return !picker().searching(); });
    picker().toggle(picker().searchResults().at(0).id);
    // Two ticks from the folder and one from the hits: starting a search cleared nothing.
    EXPECT_EQ(picker().selectedCount(), 3);
    EXPECT_EQ(picker().headerTitle(QStringLiteral("选择要添加的文件")), QStringLiteral("选择要添加的文件（已选 3 项）"));
    EXPECT_EQ(picker().footerText(), QStringLiteral("已选 3 项"));
    picker().toggle(picker().searchResults().at(0).id);
    EXPECT_EQ(picker().selectedCount(), 2);

    make(true, true);
    EXPECT_EQ(picker().footerText(), QStringLiteral("勾选要共享的文件夹"));
    // Neither id was ever listed; toggling works on the id alone.
    picker().toggle(QStringLiteral("A"));
    picker().toggle(QStringLiteral("B"));
    // In single selection the second tick replaces the first instead of being refused.
    EXPECT_EQ(picker().confirmedIds(), QStringList{QStringLiteral("B")});
    // Toggling the ticked id clears it, so single selection can also end up empty.
    picker().toggle(QStringLiteral("B"));
    EXPECT_TRUE(picker().confirmedIds().isEmpty());
}

TEST_F(ShareAddPickerTest, SortsAndFiltersListAgainOrRestartTheSearch)
{
    make(false, false);
    picker().open(QStringLiteral("0"), true);
    settleUntil([&] { return !picker().isLoading(); });
    picker().setSortIndex(int(ShareAddPickerModel::SortKey::sizeBig));
    settleUntil([&] { return !picker().isLoading(); });
    auto query = lastQuery(QStringLiteral("/files"));
    EXPECT_EQ(query.value("o"), "file_size");
    EXPECT_EQ(query.value("asc"), "0");
    EXPECT_EQ(query.value("offset"), "0");
    // The same pill again lists again.
    const size_t lists = count(QStringLiteral("/files"));
    picker().setSortIndex(int(ShareAddPickerModel::SortKey::sizeBig));
    settleUntil([&] { return count(QStringLiteral("/files")) == lists + 1 && !picker().isLoading(); });

    // During a search: from offset 0, the hits emptied, no order sent.
    scriptSearch(100, 300);
    picker().setSearch(QStringLiteral("ab"));
    advance(0.3);
    settleUntil([&] { return !picker().searching(); });
    // 100 of 300 hits have arrived, so there is more to load.
    EXPECT_TRUE(picker().searchHasMore());
    scriptSearch(100, 300);
    picker().loadMoreSearchIfNeeded();
    // The flag for further pages is separate from searching(), which covers the first one.
    settleUntil([&] { return !picker().loadingMoreSearch(); });
    EXPECT_EQ(lastQuery(QStringLiteral("/files/search")).value("offset"), "100");
    // The second page is appended to the first, although both carry the same ids.
    EXPECT_EQ(picker().searchResults().size(), 200);
    scriptSearch(1, 300);
    picker().setFilterIndex(1);
    // Checked without waiting: the old hits go when the filter changes, not when the new answer
    // arrives.
    EXPECT_TRUE(picker().searchResults().isEmpty());
    // The third search request, after the first page and the one at offset 100.
    settleUntil([&] { return count(QStringLiteral("/files/search")) == 3; });
    settle();
    query = lastQuery(QStringLiteral("/files/search"));
    EXPECT_EQ(query.value("offset"), "0");
    EXPECT_EQ(query.value("type"), "4") << "video";
    // The size order chosen earlier is still set, but the search request leaves it out.
    EXPECT_FALSE(query.contains("o"));
    // An empty page ends the paging even below the total.
    scriptSearch(0, 300);
    picker().setFilterIndex(0);
    settleUntil([&] { return count(QStringLiteral("/files/search")) == 4; });
    // The wait above ends when the request is sent, so the flag needs a wait of its own for the
    // answer.
    EXPECT_TRUE(waitUntil([&] { return !picker().searchHasMore(); }));
    const size_t searches = count(QStringLiteral("/files/search"));
    picker().loadMoreSearchIfNeeded();
    settle();
    // With the paging ended, asking for more sends nothing, even though the total still says 300.
    EXPECT_EQ(count(QStringLiteral("/files/search")), searches);
}

TEST_F(ShareAddPickerTest, ThePickerSheetStatesAndItsPanel)
{
    make(false, false);
    m_harness = std::make_unique<ScreenHarness>();
    // The sheet starts the first listing itself; the test makes no open() call.
    QQuickItem *sheet = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/ShareAddFilesPicker.qml")),
                                        {{QStringLiteral("picker"), QVariant::fromValue(m_picker.get())},
                                         {QStringLiteral("title"), QStringLiteral("选择要添加的文件")},
                                         {QStringLiteral("confirmTitle"), QStringLiteral("添加到共享")}});
    ASSERT_NE(sheet, nullptr);
    // The signal is declared in QML, so there is no C++ member pointer to connect to and the
    // string form is needed.
    QSignalSpy answered(sheet, SIGNAL(answered(QVariant)));
    settleUntil([&] { return !picker().isLoading(); });
    m_harness->settle();
    // The crumb of the folder being shown leads nowhere, so it is disabled.
    EXPECT_EQ(m_harness->require(QStringLiteral("crumb-全部文件"))->isEnabled(), false);
    // An empty confirm stays.
    m_harness->click(m_harness->require(QStringLiteral("pickerConfirm")));
    EXPECT_EQ(answered.count(), 0);
    // Row names end in ids from the listing, so the first visible row is found by its prefix.
    QQuickItem *row = ScreenHarness::findItem(m_harness->window(), [](QQuickItem *item) {
        return item->objectName().startsWith(QStringLiteral("pickerRow-")) && item->isVisible();
    });
    ASSERT_NE(row, nullptr);
    m_harness->click(row->findChild<QQuickItem *>(QStringLiteral("pickerCircle")));
    EXPECT_EQ(picker().selectedCount(), 1);
    m_harness->writeVariants(QStringLiteral("ShareAddPicker-list"), {}, {QStringLiteral("zh-Hans")});

    m_harness->click(m_harness->require(QStringLiteral("pickerMore")));
    // The filters may not exist until the panel is built, hence the null check before asking
    // whether they are visible.
    ASSERT_TRUE(waitUntil([&] { return m_harness->item(QStringLiteral("sortPanelFilters")) && m_harness->item(QStringLiteral("sortPanelFilters"))->isVisible(); }));
    m_harness->writeVariants(QStringLiteral("ShareAddPicker-panel"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(m_harness->require(QStringLiteral("sortPanelGridMode")));
    // Closes the panel so that the grid can be checked and drawn without it.
    m_harness->key(Qt::Key_Escape);
    m_harness->settle();
    EXPECT_TRUE(m_harness->require(QStringLiteral("pickerGrid"))->isVisible());
    m_harness->writeVariants(QStringLiteral("ShareAddPicker-grid"), {}, {QStringLiteral("zh-Hans")});

    // Searching, then nothing found, as typed.
    nlohmann::json none{{"state", true}, {"count", 0}, {"data", nlohmann::json::array()}};
    ScriptedAnswer slow;
    slow.method = "*";
    slow.path = QStringLiteral("/files/search");
    slow.json = QByteArray::fromStdString(none.dump());
    // The answer waits until openGate() is called, which holds the sheet in its searching state
    // while it is checked and drawn.
    slow.gate = QStringLiteral("search");
    service().script(slow);
    // Back to the list, so the remaining pictures do not show the grid.
    sheet->setProperty("gridMode", false);
    picker().setSearch(QStringLiteral(" ab "));
    advance(0.3);
    m_harness->settle();
    EXPECT_TRUE(m_harness->require(QStringLiteral("pickerSearching"))->isVisible());
    EXPECT_FALSE(m_harness->require(QStringLiteral("pickerCrumbs"))->isVisible());
    m_harness->writeVariants(QStringLiteral("ShareAddPicker-searching"), {}, {QStringLiteral("zh-Hans")});
    service().openGate(QStringLiteral("search"));
    settleUntil([&] { return !picker().searching(); });
    m_harness->settle();
    // The spaces around "ab" appear in the message just as they were typed.
    EXPECT_EQ(m_harness->require(QStringLiteral("pickerEmptyText"))->property("text").toString(),
              QStringLiteral("没有找到「 ab 」相关内容"));
    m_harness->writeVariants(QStringLiteral("ShareAddPicker-nothing"), {}, {QStringLiteral("zh-Hans")});

    // Now the confirm answers: the row ticked before the search is still selected, although the
    // search found nothing.
    m_harness->click(m_harness->require(QStringLiteral("pickerConfirm")));
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(picker().confirmedIds().size(), 1);
}

TEST_F(ShareAddPickerTest, TheFoldersOnlyPanelHasNoFilterAndAnEmptyFolderSaysSo)
{
    make(true, true);
    // Four files and no folder: the answer is not empty, but folders-only leaves no row, so the
    // empty text must depend on the rows kept. It is scripted before loading because the sheet
    // lists at once.
    script(QStringLiteral("/files"), page(0, 4, 4));
    m_harness = std::make_unique<ScreenHarness>();
    m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/ShareAddFilesPicker.qml")),
                    {{QStringLiteral("picker"), QVariant::fromValue(m_picker.get())},
                     {QStringLiteral("title"), QStringLiteral("选择文件夹来共享")},
                     {QStringLiteral("confirmTitle"), QStringLiteral("设置为共享")}});
    settleUntil([&] { return !picker().isLoading(); });
    m_harness->settle();
    EXPECT_EQ(m_harness->require(QStringLiteral("pickerEmptyText"))->property("text").toString(), QStringLiteral("此目录暂无文件夹"));
    m_harness->writeVariants(QStringLiteral("ShareAddPicker-foldersEmpty"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(m_harness->require(QStringLiteral("pickerMore")));
    settle();
    m_harness->settle();
    // The filter section still exists in the panel and is only hidden, so require() finds it.
    EXPECT_FALSE(m_harness->require(QStringLiteral("sortPanelFilters"))->isVisible());
}

} // namespace
} // namespace quorvel::test
