// The browse pages' model and page state over the stand-in's library: what each choice sends,
// paging by 60, the people with their roles and index letters, a reload that supersedes the
// one before, and the page's own narrowing (letters, the people limit, the year chips).
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/medialibrary/MediaFilterPageState.h"
#include "Quorvel/features/listen/ListenFilterViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel::test {
namespace {

using Kind = ListenFilterViewModel::Kind;

// Pairs a browse model with the page state over it. Tests of requests and paging need the model
// alone, so the page is built when page() is first called.
class ListenFilterTest : public ListenTest {
protected:
    void TearDown() override
    {
        // The page holds a raw pointer to the model, so it's released first, and the model before
        // the environment it was built on. model() keeps the same order when it replaces one.
        m_page.reset();
        m_model.reset();
        ListenTest::TearDown();
    }
    ListenFilterViewModel &model(Kind kind)
    {
        m_page.reset();
        m_model = std::make_unique<ListenFilterViewModel>(env().screenServices(), kind);
        return *m_model;
    }
    MediaFilterPageState &page()
    {
        // Made on first use and then kept, so a chosen letter or a raised people limit lasts from
        // one page() call to the next. model() drops it, and the next call builds a page for the
        // new model.
        if (!m_page) {
            m_page = std::make_unique<MediaFilterPageState>();
            m_page->setModel(m_model.get());
        }
        return *m_page;
    }
    // The listing requests so far (the detail and date calls left out).
    std::vector<QUrlQuery> listings() const
    {
        std::vector<QUrlQuery> found;
        for (const auto &query : queriesTo("/multimedia/listen")) {
            // Listing, detail and date calls can share this path; the ones that carry channel_id
            // are counted as listings.
            if (query.hasQueryItem("channel_id"))
                found.push_back(query);
        }
        return found;
    }
    // Returns at once if nothing is loading, so it belongs after a choice that has already raised
    // the flag.
    void idle() { EXPECT_TRUE(waitUntil([&] { return !m_model->isLoading(); })); }

    std::unique_ptr<ListenFilterViewModel> m_model;
    std::unique_ptr<MediaFilterPageState> m_page;
};

TEST_F(ListenFilterTest, StartsOnceAndStyleChoicesSendTheirType)
{
    ListenFilterViewModel &m = model(Kind::style);
    run(m.start());
    // The second start() has to be a no-op: the counts below expect one request for the types and
    // one listing after both calls.
    run(m.start());
    EXPECT_EQ(queriesTo("/multimedia/type").size(), 1u);
    ASSERT_EQ(listings().size(), 1u);
    EXPECT_FALSE(listings()[0].hasQueryItem("type_id"));
    EXPECT_EQ(m.topLevelTypes().size(), 2);
    EXPECT_EQ(m.subTypes().size(), 3) << "every second-level type while no style is chosen";

    m.chooseStyle(7);
    idle();
    EXPECT_EQ(listings().back().queryItemValue("type_id"), "7");
    // Style and sub type share the one type_id parameter, and the sub type wins while it's set: 7
    // becomes 12 although style 7 stays chosen.
    m.chooseSubType(12);
    idle();
    EXPECT_EQ(listings().back().queryItemValue("type_id"), "12");
    // If the sub type survived a change of style, the request would still carry 12 rather than 1.
    // Of the three second-level types, two belong to this style.
    m.chooseStyle(1);
    idle();
    EXPECT_EQ(m.selectedSubType, std::nullopt) << "a new style clears the sub type";
    EXPECT_EQ(listings().back().queryItemValue("type_id"), "1");
    EXPECT_EQ(m.subTypes().size(), 2) << "the style's children only";
}

TEST_F(ListenFilterTest, PersonAndRegionAreSentOnlyWhenChosen)
{
    ListenFilterViewModel &m = model(Kind::artist);
    run(m.start());
    EXPECT_FALSE(listings()[0].hasQueryItem("related_name"));
    EXPECT_FALSE(listings()[0].hasQueryItem("country"));
    m.chooseCountry(QStringLiteral("其他"));
    idle();
    EXPECT_EQ(listings().back().queryItemValue("country", QUrl::FullyDecoded), QStringLiteral("其他"));
    EXPECT_FALSE(listings().back().hasQueryItem("related_name"));
    // The region stays chosen while the person is added, so both narrow the listing together and
    // nothing is left.
    m.chooseName(QStringLiteral("周杰伦"));
    idle();
    EXPECT_EQ(listings().back().queryItemValue("related_name", QUrl::FullyDecoded), QStringLiteral("周杰伦"));
    EXPECT_EQ(m.results().size(), 0) << "周杰伦's song is from 中国台湾, not 其他";
}

TEST_F(ListenFilterTest, DateAndCollectionAndPagingBy60)
{
    fill({{"count", 200}, {"pattern", "Old {n}"}, {"years", {2020}}, {"collection", true}});
    ListenFilterViewModel &m = model(Kind::date);
    run(m.start());
    // Two choices follow each other without a wait. The request of the second carries both values,
    // and idle() then waits for the state that counts.
    m.chooseYear(QStringLiteral("2020"));
    m.chooseCollection(1);
    idle();
    EXPECT_EQ(listings().back().queryItemValue("date"), "2020");
    EXPECT_EQ(listings().back().queryItemValue("collection"), "1");
    // One page of the 200 matches: 60 entries are held, the total is the service's, and more can
    // be asked for.
    EXPECT_EQ(m.results().size(), 60);
    EXPECT_EQ(m.total(), 200);
    EXPECT_FALSE(m.reachedEnd());
    EXPECT_TRUE(m.canLoadMore());
    EXPECT_EQ(m.countText(), QStringLiteral("共 200 个"));

    // 59 is one short of a full page of 60, so the first answer already marks the end.
    fill({{"clear", true}, {"count", 59}, {"pattern", "Few {n}"}, {"years", {2021}}});
    // An invalid QVariant takes the collection choice back. If 1 were still sent, the new entries,
    // filled without the collection flag, would not be expected to match.
    m.chooseCollection(QVariant());
    m.chooseYear(QStringLiteral("2021"));
    idle();
    EXPECT_EQ(m.results().size(), 59);
    EXPECT_TRUE(m.reachedEnd());
    // Row 58 is the last of the 59 and would normally page on; with the end reached it must not
    // start a load.
    m.loadMoreIfNeeded(58);
    settle();
    EXPECT_FALSE(m.loadingMore());
}

TEST_F(ListenFilterTest, ANewerReloadSupersedesTheOneBefore)
{
    ListenFilterViewModel &m = model(Kind::date);
    run(m.start());
    // Set after start(), so that the opening listing is not held up.
    service().holdAnswers("/multimedia/listen", std::chrono::milliseconds(500));
    m.chooseYear(QStringLiteral("2019"));
    // The two listings are the one from start() and the one for 2019. Waiting for the second puts
    // the older request on its way before 2020 is chosen.
    EXPECT_TRUE(waitUntil([&] { return listings().size() == 2; }));
    m.chooseYear(QStringLiteral("2020"));
    idle();
    QStringList titles;
    for (const auto &item : m.results())
        titles << item.title;
    EXPECT_EQ(titles, QStringList({"Lullaby", "Dawn Chorus"}));
    // Longer than the 500 ms hold, which gives the superseded answer time to arrive and do harm if
    // it were still accepted.
    QTest::qWait(700);
    EXPECT_EQ(m.results().size(), 2) << "the 2019 answer never replaces the 2020 results";
    EXPECT_FALSE(m.isLoading());
}

// A page reads as loading from its start, while its choices load and before its first page is
// asked for: the view would show "no matching entries" in between.
TEST_F(ListenFilterTest, APageReadsAsLoadingFromItsStartUntilItsFirstPageHasCome)
{
    ScriptedAnswer years;
    years.path = QStringLiteral("/multimedia/date");
    years.json = R"({"state": true, "errno": 0, "error": "", "data": {"list": [{"date_time": "2021"}]}})";
    // The gate keeps the years' answer back until openGate(), which stretches the moment between
    // start and first page so that it can be inspected.
    years.gate = QStringLiteral("years");
    service().script(years);
    ListenFilterViewModel &m = model(Kind::date);
    // Not wrapped in run(): waiting for completion here would never get past the closed gate.
    m.startOnce();
    ASSERT_TRUE(waitUntil([&] { return !queriesTo("/multimedia/date").empty(); }));
    settle();
    EXPECT_TRUE(m.isLoading()) << "the years on their way";
    EXPECT_TRUE(listings().empty());
    service().openGate(QStringLiteral("years"));
    // If the loading flag dropped between the years and the first page, idle() could return early
    // and the listing count below would still be 0.
    idle();
    EXPECT_EQ(m.years(), QStringList({"2021"}));
    EXPECT_EQ(listings().size(), 1u) << "idle once its first page has come";
}

TEST_F(ListenFilterTest, PeopleKeepTheirRolesInOrderAndTheirIndexLetters)
{
    nlohmann::json pairs = nlohmann::json::array();
    for (const auto &[role, name] : std::vector<std::pair<const char *, const char *>>{
             {"歌手", "Alice"}, {"歌手", "Bob"}, {"作曲", "Alice"}, {"歌手", "adele"}, {"歌手", "Édith"},
             {"歌手", "3 Doors Down"}})
        pairs.push_back(nlohmann::json::array({role, name}));
    fill({{"people", pairs}});
    ListenFilterViewModel &m = model(Kind::artist);
    run(m.loadPeople());
    // Seven names from eight or more role entries: Alice comes under two roles but is listed once,
    // at her first place. The filled people follow the two that the demo library already has.
    EXPECT_EQ(m.names(), QStringList({"周杰伦", "Quorvel Ensemble", "Alice", "Bob", "adele", "Édith", "3 Doors Down"}));
    EXPECT_EQ(m.roleOf("Alice"), QStringLiteral("歌手/作曲"));
    EXPECT_EQ(m.roleOf("周杰伦"), QStringLiteral("歌手/作曲"));
    EXPECT_EQ(m.roleOf("Bob"), QStringLiteral("歌手"));
    const std::pair<const char *, const char *> letters[] = {
        {"周杰伦", "Z"}, {"adele", "A"}, {"Édith", "E"}, {"3 Doors Down", "#"}};
    // Index letters ignore case and accents, a Chinese name goes by its reading (周 is zhou, so Z),
    // and a name that starts with a digit falls under "#".
    for (const auto &[name, letter] : letters)
        EXPECT_EQ(m.initialByName().value(QString::fromUtf8(name)), QString::fromUtf8(letter)) << name;

    // One category's people, then everyone again.
    m.selectCategory(2);
    EXPECT_TRUE(waitUntil([&] { return m.names() == QStringList({"周杰伦", "Alice"}); }));
    // Checked without a wait: going back to everyone must restore the full list at once, whereas a
    // category's people are waited for.
    m.selectCategory(std::nullopt);
    EXPECT_EQ(m.names().size(), 7);
}

TEST_F(ListenFilterTest, ThePageNarrowsPeopleByLetterAndLimitsTheChips)
{
    nlohmann::json pairs = nlohmann::json::array();
    // 241 singers and the two people already there make 243, three more than the 240 chips shown
    // before the rest is asked for.
    for (int n = 1; n <= 241; ++n)
        pairs.push_back(nlohmann::json::array({"歌手", "Singer " + std::to_string(n)}));
    fill({{"people", pairs}});
    ListenFilterViewModel &m = model(Kind::artist);
    run(m.loadPeople());
    MediaFilterPageState &p = page();
    EXPECT_EQ(p.visibleNames().size(), 243);
    EXPECT_EQ(p.personChips().size(), 240);
    EXPECT_TRUE(p.showsMorePeople());
    p.showMorePeople();
    EXPECT_EQ(p.personChips().size(), 243);
    EXPECT_FALSE(p.showsMorePeople());

    // The limit had just been lifted by showMorePeople(). Choosing a letter puts it back to 240,
    // so a long list opened earlier doesn't carry over.
    p.toggleLetter(QStringLiteral("Z"), false);
    EXPECT_EQ(p.visibleNames(), QStringList({"周杰伦"}));
    EXPECT_EQ(p.relatedPeopleLimit(), 240) << "a letter resets the limit";
    p.toggleLetter(QStringLiteral("Z"), false);
    EXPECT_EQ(p.selectedLetter(), std::nullopt) << "the same letter again shows everyone";
    // No name here begins with X. The result must be an empty list and not a fallback to everyone.
    p.toggleLetter(QStringLiteral("X"), false);
    EXPECT_TRUE(p.visibleNames().isEmpty());
    p.chooseGender(QStringLiteral("男"));
    EXPECT_EQ(p.selectedGender(), QStringLiteral("男"));
    // The test ran loadPeople() and never start(), so the count for the path must be zero over its
    // whole length.
    EXPECT_EQ(queriesTo("/multimedia/listen").size(), 0u) << "gender and letters send nothing";
}

TEST_F(ListenFilterTest, TheYearChipsFollowTheClock)
{
    fill({{"clear", true}, {"count", 4}, {"years", {"2026", "2025", "未知", "95"}}});
    // 2026-06-01 by the injected clock.
    advance(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC).secsTo(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC)));
    ListenFilterViewModel &m = model(Kind::date);
    run(m.loadFacets());
    MediaFilterPageState &p = page();
    // The service's years in its order, the current one left out and four digits marked.
    QStringList expected{"全部", "本年"};
    // Built from the model's own order, so the test doesn't fix how the service sorts. "2026" is
    // skipped, "2025" becomes "2025年", and "未知" and "95" pass unchanged because they aren't four
    // digits.
    for (const QString &year : m.years()) {
        if (year != QStringLiteral("2026"))
            expected << (year == QStringLiteral("2025") ? QStringLiteral("2025年") : year);
    }
    EXPECT_EQ(m.years().size(), 4);
    EXPECT_EQ(p.dateOptions(), expected);
    // Since 2026 has no chip of its own, this option is the way to reach it, and its value comes
    // from the clock. "全部" gives no value at all, which means no year filter.
    EXPECT_EQ(p.yearValue("本年"), QStringLiteral("2026"));
    EXPECT_EQ(p.yearValue("2025年"), QStringLiteral("2025"));
    EXPECT_EQ(p.yearValue("未知"), QStringLiteral("未知"));
    EXPECT_EQ(p.yearValue("全部"), std::nullopt);
    // What the chips read in each language; the options stay the keys the choice is made by.
    const QStringList options{"全部", "本年", "2025年", "未知", "95"};
    const struct {
        const char *language;
        QStringList shown;
    } cases[] = {{"zh-Hans", {"全部", "本年", "2025年", "未知", "95"}},
                 {"en", {"All", "This Year", "2025", "Unknown", "95"}},
                 {"zh-Hant", {"全部", "本年", "2025年", "未知", "95"}}};
    for (const auto &c : cases) {
        // The language is shared by the whole process. The loop ends on zh-Hant, so the reset
        // after it keeps later tests reading their texts in zh-Hans.
        UiLanguage::shared().setLanguage(QString::fromLatin1(c.language));
        QStringList shown;
        for (const QString &option : options)
            shown << p.dateOptionText(option);
        EXPECT_EQ(shown, c.shown) << c.language;
    }
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
}

} // namespace
} // namespace quorvel::test
