// The Listen lists that page through the service: a section's full list (paging, order, the
// recent list's actions, the late page of an old order) and the keyword search (trimmed
// keyword, the end of the results, one page request at a time, the highlighted titles).
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/listen/ListenFullListViewModel.h"
#include "Quorvel/features/listen/ListenSearchViewModel.h"
#include "Quorvel/features/listen/ListenShelfScreen.h"
#include "Quorvel/features/listen/ListenShelfViewModel.h"

namespace quorvel::test {
namespace {

using czk::ListenSection;

// Owns the list under test and releases it before the environment goes down. Calling list() again
// destroys the previous model together with references to it.
class ListenFullListTest : public ListenTest {
protected:
    void TearDown() override
    {
        m_list.reset();
        ListenTest::TearDown();
    }
    ListenFullListViewModel &list(ListenSection section)
    {
        m_list = std::make_unique<ListenFullListViewModel>(env().screenServices(), section);
        return *m_list;
    }
    std::unique_ptr<ListenFullListViewModel> m_list;
};

TEST_F(ListenFullListTest, PagesUntilTheTotalAndNeverPastIt)
{
    // The 70 filled entries join five others in the section, which gives a total of 75: one full
    // page of 60 and a rest of 15.
    fill({{"count", 70}, {"pattern", "Track {n}"}});
    ListenFullListViewModel &m = list(ListenSection::added);
    run(m.reload());
    EXPECT_EQ(m.items().size(), 60);
    EXPECT_EQ(m.totalCount(), 75);
    m.loadMoreIfNeeded(58);
    EXPECT_FALSE(m.loadingMore()) << "only the last entry pages on";
    m.loadMoreIfNeeded(59);
    // Called again while the first page request is open. The request count below proves that the
    // loading flag keeps a duplicate from being sent.
    m.loadMoreIfNeeded(59);
    EXPECT_TRUE(m.loadingMore());
    EXPECT_TRUE(waitUntil([&] { return !m.loadingMore(); }));
    EXPECT_EQ(m.items().size(), 75);
    EXPECT_EQ(m.offset(), 75);
    const auto asked = queriesTo("/multimedia/listen");
    ASSERT_EQ(asked.size(), 2u) << "the second call waited for the first";
    EXPECT_EQ(asked[1].queryItemValue("offset"), "60");
    EXPECT_EQ(asked[1].queryItemValue("limit"), "60");
    // Row 74 is the last one, but 75 entries against a total of 75 leave nothing to fetch.
    m.loadMoreIfNeeded(74);
    settle();
    EXPECT_EQ(queriesTo("/multimedia/listen").size(), 2u) << "complete: no request";

    // The same order reloads nothing; another one does, ascending.
    m.setAsc(false);
    settle();
    EXPECT_EQ(queriesTo("/multimedia/listen").size(), 2u);
    m.setAsc(true);
    // Both conditions are needed: isLoading() by itself could still be false before the reload has
    // begun.
    EXPECT_TRUE(waitUntil([&] { return queriesTo("/multimedia/listen").size() == 3 && !m.isLoading(); }));
    EXPECT_EQ(queriesTo("/multimedia/listen")[2].queryItemValue("asc"), "1");
    EXPECT_EQ(m.items().front().title, QStringLiteral("晴天")) << "the oldest first";
}

TEST_F(ListenFullListTest, APageOfTheOldOrderArrivingAfterTheNewOneIsDropped)
{
    fill({{"count", 70}, {"pattern", "Track {n}"}});
    ListenFullListViewModel &m = list(ListenSection::added);
    run(m.reload());
    service().holdAnswers("/multimedia/listen", std::chrono::milliseconds(500));
    m.loadMoreIfNeeded(59);
    // The first request was the reload, the second is the old order's next page. It has to be out
    // before the new reload, or there would be no late answer to drop.
    EXPECT_TRUE(waitUntil([&] { return queriesTo("/multimedia/listen").size() == 2; }));
    run(m.reload());
    // A copy to compare with afterwards. The late page would add its 15 entries to these 60.
    const QList<czk::ListenItem> fresh = m.items();
    EXPECT_TRUE(waitUntil([&] { return !m.loadingMore(); }));
    settle();
    EXPECT_EQ(m.items(), fresh) << "the old second page is not appended to the new first one";
}

TEST_F(ListenFullListTest, RecentActionsChangeTheListOnlyAfterSuccess)
{
    ListenFullListViewModel &m = list(ListenSection::recent);
    run(m.reload());
    ASSERT_EQ(m.items().size(), 3);
    // Deleting one record: the request, then the entry gone and the total one less.
    run(m.removeFromRecent(m.items()[1]));
    EXPECT_EQ(m.items().size(), 2);
    EXPECT_EQ(m.totalCount(), 2);
    const auto form = QUrlQuery(QString::fromUtf8(requestsTo("/multimedia/relate_file").back().body));
    EXPECT_EQ(form.queryItemValue("op"), "update");

    // A failure leaves the list and says why.
    script("/multimedia/relate_file", R"({"state": false, "errno": 20001, "error": "参数错误"})");
    // run() returns after the refusal has been handled. The message goes to actionError(), which
    // is kept apart from the errorMessage() of a failed load.
    run(m.removeFromRecent(m.items()[0]));
    EXPECT_EQ(m.items().size(), 2);
    EXPECT_EQ(m.actionError(), QStringLiteral("参数错误"));
    m.clearActionError();

    // A load error stays through a successful clearing; the total never goes below 0.
    script("/multimedia/recent_listen", R"({"state": false, "errno": 20002, "error": "列表失败"})");
    run(m.reload());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("列表失败"));
    // Clearing empties the list and the total but leaves the load's message alone, because that
    // belongs to the failed reload.
    run(m.clearRecent());
    EXPECT_TRUE(m.items().isEmpty());
    EXPECT_EQ(m.totalCount(), 0);
    EXPECT_EQ(m.errorMessage(), QStringLiteral("列表失败"));
    // Built by hand because the list is empty by now. Removing an item that isn't listed must
    // leave the total at 0 and not take it to -1.
    czk::ListenItem gone;
    gone.id = 1;
    gone.fileId = QStringLiteral("1");
    run(m.removeFromRecent(gone));
    EXPECT_EQ(m.totalCount(), 0);

    // Without a file id nothing is sent.
    const size_t sent = requestsTo("/multimedia/relate_file").size();
    // The file id is what the request is made from; without it the call has to end before anything
    // is sent, so the request count stays the same.
    gone.fileId.reset();
    run(m.removeFromRecent(gone));
    EXPECT_EQ(requestsTo("/multimedia/relate_file").size(), sent);
}

// Same lifetime rule as above: one search model at a time, released before the environment, and a
// second search() call ends the first model.
class ListenSearchTest : public ListenTest {
protected:
    void TearDown() override
    {
        m_search.reset();
        ListenTest::TearDown();
    }
    ListenSearchViewModel &search(const QString &keyword)
    {
        m_search = std::make_unique<ListenSearchViewModel>(env().screenServices(), keyword);
        return *m_search;
    }
    std::unique_ptr<ListenSearchViewModel> m_search;
};

TEST_F(ListenSearchTest, AShortPageEndsTheResultsAndSetsTheCount)
{
    fill({{"count", 37}, {"pattern", "Jazz {n}"}});
    ListenSearchViewModel &m = search(QStringLiteral("jazz"));
    run(m.search(true));
    // 37 hits are fewer than a page of 60, so one answer is enough to know the end and show the
    // count.
    EXPECT_EQ(m.results().size(), 37);
    EXPECT_TRUE(m.reachedEnd());
    EXPECT_EQ(m.countText(), QStringLiteral("(37)"));
    EXPECT_EQ(queriesTo("/multimedia/listen")[0].queryItemValue("keyword"), "jazz");
}

TEST_F(ListenSearchTest, AFullPageAsksForTheNextOnceAndAnEmptyOneEnds)
{
    fill({{"count", 120}, {"pattern", "Jazz {n}"}});
    ListenSearchViewModel &m = search(QStringLiteral("jazz"));
    // 120 matches fill the first page completely, so the end can't be known from it.
    run(m.search(true));
    EXPECT_FALSE(m.reachedEnd());
    // The service still reports more, but its next page is empty.
    script("/multimedia/listen", R"({"state": true, "data": {"count": "120", "list": []}})");
    m.loadMoreIfNeeded(59);
    m.loadMoreIfNeeded(59);
    EXPECT_TRUE(waitUntil([&] { return !m.loadingMore(); }));
    const auto asked = queriesTo("/multimedia/listen");
    ASSERT_EQ(asked.size(), 2u) << "one request while a page loads";
    EXPECT_EQ(asked[1].queryItemValue("offset"), "60");
    // The empty page must win over the reported 120. Otherwise the last row would keep asking for
    // the same offset. The total falls back to the 60 entries that are really held.
    EXPECT_TRUE(m.reachedEnd());
    EXPECT_EQ(m.total(), 60);
}

TEST_F(ListenSearchTest, TheKeywordIsMarkedInAnyCaseAndAccent)
{
    ListenSearchViewModel &m = search(QStringLiteral("  love "));
    // The keyword is trimmed to "love". Marked parts keep the title's own spelling, as LÖVE does,
    // and the text around them is escaped, so "&" and "<" can't be read as markup.
    const QString html = m.highlightedTitle(QString::fromUtf8("Love & LÖVE <3"), QColor(0x2777F8));
    EXPECT_EQ(html, QString::fromUtf8("<b><font color=\"#2777f8\">Love</font></b> &amp; "
                                      "<b><font color=\"#2777f8\">LÖVE</font></b> &lt;3"));
    // This replaces the model behind m. A keyword of blanks matches nothing, so the title comes
    // back without marks.
    ListenSearchViewModel &blank = search(QStringLiteral("   "));
    EXPECT_EQ(blank.highlightedTitle(QStringLiteral("love"), QColor(0x2777F8)), QStringLiteral("love"));
}

TEST_F(ListenSearchTest, TheHomeSearchesTheTrimmedKeywordAndIgnoresBlanks)
{
    // Declared before the screen so that it outlives it: locals are destroyed in reverse order,
    // and the screen keeps a pointer to the shelf.
    ListenShelfViewModel shelf(env().screenServices());
    ListenShelfScreen screen;
    screen.setModel(&shelf);
    screen.setSearchText(QStringLiteral("   "));
    screen.submitSearch();
    EXPECT_EQ(screen.screen(), QStringLiteral("home"));
    EXPECT_EQ(screen.searchModel(), nullptr);
    screen.setSearchText(QStringLiteral(" 爵士 "));
    screen.submitSearch();
    ASSERT_NE(screen.searchModel(), nullptr);
    EXPECT_EQ(screen.searchModel()->keyword(), QStringLiteral("爵士"));
    ListenSearchViewModel *first = screen.searchModel();
    screen.closeSearch();
    EXPECT_EQ(screen.searchText(), QStringLiteral(" 爵士 ")) << "the field keeps what was typed";
    // Submits again without typing, which works because closing left the field's text in place.
    // The new search model starts without results.
    screen.submitSearch();
    EXPECT_NE(screen.searchModel(), nullptr);
    EXPECT_EQ(screen.searchModel()->results().size(), 0) << "a fresh list";
    Q_UNUSED(first);
}

} // namespace
} // namespace quorvel::test
