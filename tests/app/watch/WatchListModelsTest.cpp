// The video library's paged lists over the stand-in's library (channel 5): a section's full list
// (pages of 60, the offset after an entry was taken out, two quick order flips) and the browse
// tabs' model (the type tree, people with their roles and index letters, a role whose people
// fail).
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/watch/WatchFilterViewModel.h"
#include "Quorvel/features/watch/WatchFullListTexts.h"
#include "Quorvel/features/watch/WatchFullListViewModel.h"

namespace quorvel::test {
namespace {

using czk::WatchSection;
using Kind = WatchFilterViewModel::Kind;

// Holds one list model and one filter model at a time, both working on the screen services of the
// base's environment. TearDown drops them before that environment goes.
class WatchListTest : public ListenTest {
protected:
    void TearDown() override
    {
        m_list.reset();
        m_filter.reset();
        ListenTest::TearDown();
    }
    // The reference lasts until the next call, which replaces the model, or until TearDown.
    WatchFullListViewModel &list(WatchSection section)
    {
        m_list = std::make_unique<WatchFullListViewModel>(env().screenServices(), section);
        return *m_list;
    }
    WatchFilterViewModel &filter(Kind kind)
    {
        m_filter = std::make_unique<WatchFilterViewModel>(env().screenServices(), kind);
        return *m_filter;
    }
    static void fillVideos(nlohmann::json settings)
    {
        // The settings are passed by value, so adding the channel leaves the caller's object
        // alone.
        settings["channel"] = 5;
        fill(settings);
    }
    // The listings of multimedia/watch so far (the detail calls left out).
    std::vector<QUrlQuery> listings() const
    {
        std::vector<QUrlQuery> found;
        // Listings and details share one path; only a listing names its channel. The order of
        // sending is kept, so index 0 is a test's first load.
        for (const auto &query : queriesTo("/multimedia/watch")) {
            if (query.hasQueryItem("channel_id"))
                found.push_back(query);
        }
        return found;
    }
    // Uses the model made last, so filter() has to be called before it.
    void filterIdle() { EXPECT_TRUE(waitUntil([&] { return !m_filter->isLoading(); })); }

    std::unique_ptr<WatchFullListViewModel> m_list;
    std::unique_ptr<WatchFilterViewModel> m_filter;
};

TEST_F(WatchListTest, SixtyEntriesAreOnePage)
{
    // The seeded library holds three entries.
    fillVideos({{"count", 57}, {"pattern", "Clip {n}"}});
    WatchFullListViewModel &m = list(WatchSection::added);
    run(m.reload());
    EXPECT_EQ(m.items().size(), 60);
    EXPECT_EQ(m.totalCount(), 60);
    // Row 59 is the last one and would ask for more, but 57 filled and 3 seeded entries make 60,
    // and all of them are there.
    m.loadMoreIfNeeded(59);
    settle();
    EXPECT_FALSE(m.loadingMore());
    ASSERT_EQ(listings().size(), 1u);
    EXPECT_EQ(listings()[0].queryItemValue("channel_id"), "5");
    EXPECT_EQ(listings()[0].queryItemValue("limit"), "60");
    // The list starts out newest first, so this sets the order it already has.
    m.setAsc(false);
    settle();
    EXPECT_EQ(listings().size(), 1u) << "the same order reloads nothing";
}

TEST_F(WatchListTest, AnEntryTakenOutMovesTheNextPageBackByOne)
{
    // With the collection already in the library, 299 new ones make the 300 expected below.
    fillVideos({{"count", 299}, {"pattern", "Set {n}"}, {"collection", true}});
    WatchFullListViewModel &m = list(WatchSection::collection);
    run(m.reload());
    m.loadMoreIfNeeded(59);
    ASSERT_TRUE(waitUntil([&] { return !m.loadingMore() && m.items().size() == 120; }));
    EXPECT_EQ(m.totalCount(), 300);
    // Taking an entry out lowers the loaded rows from 120 to 119 and the total from 300 to 299
    // without loading the list again.
    run(m.cancelCollection(m.items()[5]));
    EXPECT_EQ(m.items().size(), 119);
    EXPECT_EQ(m.totalText(), QStringLiteral("(299)"));
    // The change is posted to the same path as the listing, with collection set to 0 in the body.
    const auto form = QUrlQuery(QString::fromUtf8(requestsTo("/multimedia/collection_watch").back().body));
    EXPECT_EQ(form.queryItemValue("collection"), "0");
    m.loadMoreIfNeeded(118);
    ASSERT_TRUE(waitUntil([&] { return !m.loadingMore() && m.items().size() == 179; }));
    // The service's list has moved up by one as well. An offset of 120 would skip the entry that
    // now stands at 119; 119 loaded rows and a page of 60 make 179.
    EXPECT_EQ(queriesTo("/multimedia/collection_watch").back().queryItemValue("offset"), "119");
}

TEST_F(WatchListTest, TwoQuickOrderFlipsEndInTheLastOrder)
{
    fillVideos({{"count", 10}, {"pattern", "Flip {n}"}});
    WatchFullListViewModel &m = list(WatchSection::added);
    run(m.reload());
    const QString newest = m.items().front().title;
    // The oldest-first page is held back and lands after the newest-first one.
    service().holdAnswers("/multimedia/watch", std::chrono::milliseconds(600));
    m.setAsc(true);
    // The first flip must really have been sent before the second one, or there would be no late
    // answer to drop.
    ASSERT_TRUE(waitUntil([&] { return listings().size() == 2; }));
    m.setAsc(false);
    ASSERT_TRUE(waitUntil([&] {
        const auto sent = requestsTo("/multimedia/watch");
        // Waits for all three requests, the held one included. Checking earlier would pass before
        // the late page had a chance to overwrite the list.
        return sent.size() == 3 && std::all_of(sent.begin(), sent.end(), [](const auto &r) { return r.completed; });
    }));
    EXPECT_TRUE(waitUntil([&] { return !m.isLoading(); }));
    settle();
    EXPECT_EQ(listings()[1].queryItemValue("asc"), "1");
    EXPECT_EQ(m.items().front().title, newest) << "the late oldest-first page is dropped";
    EXPECT_FALSE(m.isLoading());
}

TEST_F(WatchListTest, SubtitlesAndDayHeadersOfTheFullList)
{
    namespace Texts = WatchFullListTexts;
    // The day is handed in and not taken from the clock, so 今天, 昨天 and the weekday come out the
    // same whenever the test runs.
    const QDate today(2026, 3, 10);
    auto watched = [](QDate day, QTime time) {
        czk::WatchItem item;
        item.title = QStringLiteral("Alpha - Beta");
        item.watchedTime = QDateTime(day, time);
        return item;
    };
    czk::WatchItem set;
    set.title = QStringLiteral("Trips");
    set.filesCount = 3;
    EXPECT_EQ(Texts::subtitle(WatchSection::recent, watched(QDate(2026, 3, 7), QTime(14, 5))),
              QStringLiteral("上次观看时间 3/7 14:05"));
    EXPECT_EQ(Texts::subtitle(WatchSection::collection, set), QStringLiteral("3 个视频"));
    // Trips has no " - " to split at, so an added entry of that name gets no subtitle, while Alpha
    // - Beta below gives the part before it.
    EXPECT_EQ(Texts::subtitle(WatchSection::added, set), QString());
    EXPECT_EQ(Texts::subtitle(WatchSection::added, watched(today, {})), QStringLiteral("Alpha")) << "the artist hint";

    EXPECT_EQ(Texts::dayText(QDateTime(today, QTime(9, 0)), today), QStringLiteral("今天"));
    // Calendar days count, not hours: one minute before midnight is already 昨天.
    EXPECT_EQ(Texts::dayText(QDateTime(today.addDays(-1), QTime(23, 59)), today), QStringLiteral("昨天"));
    EXPECT_EQ(Texts::dayText(QDateTime(QDate(2026, 3, 7), QTime(8, 0)), today), QStringLiteral("3/7 周六"));

    // Rows of one day share its header; a row without a watch time has none and the next one opens
    // its day again.
    czk::WatchItem unknown;
    const QList<czk::WatchItem> rows{watched(today, QTime(10, 0)), watched(today, QTime(9, 0)), unknown,
                                     watched(today, QTime(8, 0)), watched(today.addDays(-1), QTime(8, 0))};
    // Each row is compared with the one directly above it. The 9:00 row shares the day of the
    // 10:00 row, the unknown row opens nothing, the 8:00 row follows a row without a day and opens
    // today again, and the last one opens yesterday.
    QList<bool> opens;
    for (qsizetype i = 0; i < rows.size(); ++i)
        opens << Texts::opensDay(rows, i);
    EXPECT_EQ(opens, QList<bool>({true, false, false, true, true}));
}

TEST_F(WatchListTest, TheTypeTabSendsASubTypeOverItsType)
{
    WatchFilterViewModel &m = filter(Kind::style);
    run(m.start());
    QStringList top;
    for (const auto &type : m.topLevelTypes())
        top << type.name;
    EXPECT_EQ(top, QStringList({"类型", "剧集"}));
    EXPECT_EQ(m.subTypes().size(), 4) << "every second-level type while no type is chosen";
    ASSERT_EQ(listings().size(), 1u);
    EXPECT_EQ(listings()[0].queryItemValue("channel_id"), "5");

    m.chooseStyle(14);
    filterIdle();
    // Choosing type 14 narrows the second level from the four of all types to its own two.
    EXPECT_EQ(m.subTypes().size(), 2);
    m.chooseSubType(15);
    filterIdle();
    EXPECT_EQ(listings().back().queryItemValue("type_id"), "15");
    // An invalid QVariant clears the sub-type, and the search falls back to the type still chosen,
    // 14.
    m.chooseSubType(QVariant());
    filterIdle();
    EXPECT_EQ(listings().back().queryItemValue("type_id"), "14");
    m.chooseStyle(11);
    filterIdle();
    EXPECT_EQ(m.selectedSubType, std::nullopt);
    EXPECT_EQ(m.results().size(), 1) << "旅行 Travel is a 纪录片, below 类型";
}

TEST_F(WatchListTest, PeopleOnceEachWithTheirRolesAndLetters)
{
    WatchFilterViewModel &m = filter(Kind::artist);
    run(m.start());
    // The names may arrive after start() has finished, so they are waited for separately.
    ASSERT_TRUE(waitUntil([&] { return m.names().size() == 4; }));
    EXPECT_EQ(m.names(), QStringList({"Ada Lens", "周星驰", "3D Studio", "édith Roux"}));
    // A person found under two roles stays one name, with both roles joined by a slash.
    EXPECT_EQ(m.roleOf(QStringLiteral("周星驰")), QStringLiteral("导演/演员"));
    // A Chinese name is filed under the first letter of its pinyin and an accented letter under
    // its plain form; a digit goes to #, as does the empty name below.
    const std::pair<const char *, const char *> letters[] = {
        {"Ada Lens", "A"}, {"周星驰", "Z"}, {"3D Studio", "#"}, {"édith Roux", "E"}};
    for (const auto &[name, letter] : letters)
        EXPECT_EQ(m.initialByName().value(QString::fromUtf8(name)), QString::fromUtf8(letter)) << name;
    EXPECT_EQ(WatchFilterViewModel::initial(QString()), QStringLiteral("#"));

    // A role whose people fail leaves none to pick and searches without a person.
    m.chooseName(QStringLiteral("周星驰"));
    filterIdle();
    // The query holds the name percent-encoded, so it is decoded in full for the comparison.
    EXPECT_EQ(listings().back().queryItemValue("related_name", QUrl::FullyDecoded), QStringLiteral("周星驰"));
    script("/multimedia/related", R"({"state": false, "errno": 20002, "error": "服务繁忙"})");
    // Earlier choices have already sent listings, so the wait below looks for exactly one more
    // than before.
    const size_t before = listings().size();
    m.selectCategory(6);
    ASSERT_TRUE(waitUntil([&] { return listings().size() == before + 1 && !m.isLoading(); }));
    EXPECT_TRUE(m.names().isEmpty());
    // 周星驰 was still chosen when the role changed; with no people to pick from, the name must not
    // linger in the search.
    EXPECT_FALSE(listings().back().hasQueryItem("related_name"));
    m.selectCategory(std::nullopt);
    // Read without a wait, so the names have to be at hand as soon as selectCategory() returns,
    // even after the failed role.
    EXPECT_EQ(m.names().size(), 4) << "all roles bring everybody back";
}

} // namespace
} // namespace quorvel::test
