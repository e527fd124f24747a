// The video library's keyword search over the stand-in: its query, paging by 60 until the count
// or a short page ends it, a failed later page that keeps the results, and the marked keyword.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/watch/WatchSearchViewModel.h"

namespace quorvel::test {
namespace {

// A search here goes through three helpers: search() builds a model and runs its first page to the
// end, scrollToTheEnd() keeps reporting the last row as visible until the model stops loading, and
// offsets() reads back from the recorded requests which pages were asked for. The tests compare
// that list of offsets with the rows and count the model holds. Scripted answers stand in for one
// page at a time, so the order of scripting and loading decides which page they hit.
class WatchSearchViewModelTest : public ListenTest {
protected:
    std::unique_ptr<WatchSearchViewModel> search(const QString &keyword)
    {
        auto model = std::make_unique<WatchSearchViewModel>(env().screenServices(), keyword);
        run(model->search(true));
        return model;
    }
    // Scrolls to the end until no page is asked for any more.
    void scrollToTheEnd(WatchSearchViewModel &model)
    {
        // Ten rounds bound the loop, so a model that never stops asking shows up as extra offsets
        // and not as a hang.
        for (int pages = 0; pages < 10; ++pages) {
            model.loadMoreIfNeeded(int(model.results().size()) - 1);
            // Read straight after the call: loading must be raised before loadMoreIfNeeded
            // returns, or the helper would take a started page for the end.
            if (!model.loadingMore())
                return;
            EXPECT_TRUE(waitUntil([&] { return !model.loadingMore(); }));
        }
    }
    QStringList offsets(const QString &keyword) const
    {
        QStringList sent;
        for (const auto &query : queriesTo(QStringLiteral("/multimedia/watch"))) {
            // The recorded requests of a test hold the pages of all its searches, so they are told
            // apart by keyword.
            if (query.queryItemValue("keyword") == keyword)
                sent << query.queryItemValue("offset");
        }
        return sent;
    }
};

TEST_F(WatchSearchViewModelTest, PagesBy60UntilTheCountIsHeld)
{
    struct Case {
        const char *keyword;
        int matches;
        QStringList offsets;
    };
    fill({{"channel", 5}, {"clear", true}, {"count", 60}, {"pattern", "Cat {n}"}});
    fill({{"channel", 5}, {"count", 130}, {"pattern", "Dog {n}"}});
    // 60 matches fill the first page exactly and the count rules out a second; 130 need offsets 0,
    // 60 and 120, the last bringing 10 rows.
    for (const Case &c : {Case{"cat", 60, {"0"}}, Case{"dog", 130, {"0", "60", "120"}}}) {
        auto model = search(QString::fromUtf8(c.keyword));
        scrollToTheEnd(*model);
        EXPECT_EQ(offsets(QString::fromUtf8(c.keyword)), c.offsets) << c.keyword;
        EXPECT_EQ(model->results().size(), c.matches);
        EXPECT_EQ(model->countText(), QStringLiteral("(%1)").arg(c.matches));
    }
    const auto query = queriesTo(QStringLiteral("/multimedia/watch")).front();
    EXPECT_EQ(query.queryItemValue("channel_id"), "5");
    EXPECT_EQ(query.queryItemValue("keyword"), "cat");
    EXPECT_EQ(query.queryItemValue("sort"), "0");
    EXPECT_EQ(query.queryItemValue("asc"), "0");
    EXPECT_EQ(query.queryItemValue("limit"), "60");
}

TEST_F(WatchSearchViewModelTest, AShortPageLowersTheCountAndNoMatchIsEmpty)
{
    // The answer claims 500 entries but brings 1, fewer than the 60 asked for, so the total drops
    // to 1.
    script("/multimedia/watch", R"({"state": true, "data": {"count": "500", "list": [{"id": 1, "title": "Cat"}]}})");
    auto model = search(QStringLiteral("cat"));
    EXPECT_TRUE(model->reachedEnd());
    EXPECT_EQ(model->total(), 1);
    EXPECT_FALSE(model->hasMore());

    auto none = search(QStringLiteral("nothing like it"));
    EXPECT_TRUE(none->results().isEmpty());
    EXPECT_EQ(none->countText(), QStringLiteral("(0)"));
}

TEST_F(WatchSearchViewModelTest, AFailedLaterPageKeepsTheResultsAndIsAskedAgain)
{
    fill({{"channel", 5}, {"clear", true}, {"count", 70}, {"pattern", "Cat {n}"}});
    auto model = search(QStringLiteral("cat"));
    ASSERT_EQ(model->results().size(), 60);
    // Scripted after the first page has arrived, so the failure falls on the page at offset 60.
    script("/multimedia/watch", R"({"state": false, "errno": 20002, "error": "服务繁忙"})");
    model->loadMoreIfNeeded(59);
    EXPECT_TRUE(waitUntil([&] { return !model->loadingMore(); }));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("服务繁忙"));
    EXPECT_EQ(model->results().size(), 60);
    // The same row asks again: a failure must not count as the end. The retry brings the remaining
    // 10 rows and clears the message.
    model->loadMoreIfNeeded(59);
    EXPECT_TRUE(waitUntil([&] { return !model->loadingMore() && model->results().size() == 70; }));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(WatchSearchViewModelTest, EveryOccurrenceIsMarkedInAnyCaseAndPatternsAreLiteral)
{
    const QColor accent(0x27, 0x77, 0xF8);
    // One font tag is opened per marked match, so counting them counts the marks; no search has to
    // run for this.
    const auto marked = [&](const QString &keyword, const QString &title) {
        return WatchSearchViewModel(env().screenServices(), keyword).highlightedTitle(title, accent).count(QStringLiteral("<font"));
    };
    // The keyword is trimmed first: " cat " with both blanks occurs nowhere in this title.
    EXPECT_EQ(marked(QStringLiteral(" cat "), QStringLiteral("Cat and cat")), 2);
    EXPECT_EQ(marked(QStringLiteral("."), QStringLiteral("a.b")), 1);
    EXPECT_EQ(marked(QStringLiteral("."), QStringLiteral("ab")), 0) << "a full stop is no pattern";
    EXPECT_EQ(marked(QStringLiteral("cafe"), QStringLiteral("Café")), 1) << "accents aside";
}

} // namespace
} // namespace quorvel::test
