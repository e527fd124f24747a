// The video library home's model over the stand-in's library (channel 5): the four previews and
// their queries, the unforced load, failures that replace nothing, the stale rule, the recent
// reordering after a play, and a late answer of an older load that must not win.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/watch/WatchShelfViewModel.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {

using czk::WatchSection;

class WatchShelfViewModelTest : public ListenTest {
protected:
    // The model works with the environment's services, so it goes before the base takes them down.
    void TearDown() override
    {
        m_model.reset();
        ListenTest::TearDown();
    }
    // Created at the first call and then reused; constructing it sends nothing, and a load has to
    // be asked for.
    WatchShelfViewModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<WatchShelfViewModel>(env().screenServices());
        return *m_model;
    }
    QStringList titles(WatchSection section)
    {
        QStringList shown;
        for (const auto &item : model().items(section))
            shown << item.displayTitle();
        return shown;
    }
    // One request for the recent section goes out per load, which makes it the counter for loads;
    // multimedia/watch is asked twice.
    size_t loadsSent() const { return requestsTo(QStringLiteral("/multimedia/recent_watch")).size(); }
    // Taken by value, so setting the channel leaves the caller's settings alone; entries of
    // another channel would not reach this home.
    static void fillVideos(nlohmann::json settings)
    {
        settings["channel"] = 5;
        fill(settings);
    }

    std::unique_ptr<WatchShelfViewModel> m_model;
};

TEST_F(WatchShelfViewModelTest, LoadsTheFourSectionsOfTheVideoChannelOnceUnlessForced)
{
    // No value means "not loaded yet", which a count of zero could not tell from an empty section.
    EXPECT_EQ(model().totalCount(WatchSection::recent), std::nullopt);
    EXPECT_TRUE(model().items(WatchSection::recent).isEmpty());
    QSignalSpy loading(&model(), &MediaShelfModel::isLoadingChanged);
    run(model().load(false));
    EXPECT_EQ(loading.count(), 2) << "a first load shows the loading state, then clears it";
    EXPECT_TRUE(model().didLoad());
    EXPECT_EQ(titles(WatchSection::recent), QStringList({"旅行 Travel.mp4"}));
    EXPECT_EQ(titles(WatchSection::collection), QStringList({"合集 Trips"}));
    EXPECT_EQ(model().totalCount(WatchSection::unlistened), 2) << "Concert and the collection were never watched";

    // Each request names the video channel and asks for the first 20; the two listings of
    // multimedia/watch differ by their order and visit filter.
    for (const QString path : {"/multimedia/recent_watch", "/multimedia/collection_watch", "/multimedia/watch"}) {
        for (const auto &query : queriesTo(path)) {
            EXPECT_EQ(query.queryItemValue("channel_id"), "5") << path.toStdString();
            EXPECT_EQ(query.queryItemValue("limit"), "20") << path.toStdString();
            EXPECT_EQ(query.queryItemValue("offset"), "0") << path.toStdString();
        }
    }
    QStringList listings;
    for (const auto &query : queriesTo("/multimedia/watch"))
        listings << query.queryItemValue("sort") + "/" + query.queryItemValue("asc") + "/" +
                        query.queryItemValue("visit_type");
    // The two listings may arrive in either order, so they are sorted before comparing. "1/0/" is
    // sort 1, asc 0 and no visit filter; "2//2" is sort 2, no asc and visit type 2.
    listings.sort();
    EXPECT_EQ(listings, QStringList({"1/0/", "2//2"}));

    run(model().load(false));
    EXPECT_EQ(loadsSent(), 1u) << "an unforced load after a success sends nothing";
    // Cleared, so that the two signals of the first load do not count against the reload.
    loading.clear();
    run(model().load(true));
    EXPECT_EQ(loadsSent(), 2u);
    EXPECT_EQ(loading.count(), 0) << "a reload over shown sections never raises the loading state";
}

TEST_F(WatchShelfViewModelTest, AFailedFirstLoadShowsTheErrorAndLeavesTheNextLoadFree)
{
    // Scripted before the first load and used up by it, so the second load gets the real library.
    script("/multimedia/recent_watch", R"({"state": false, "errno": 20001, "error": "参数错误"})");
    run(model().load(false));
    EXPECT_EQ(model().errorMessage(), QStringLiteral("参数错误"));
    EXPECT_FALSE(model().isLoading());
    // The other sections were answered, but nothing of them is kept when one fails.
    EXPECT_FALSE(model().holdsSections());
    EXPECT_FALSE(model().didLoad());

    run(model().load(false));
    EXPECT_EQ(loadsSent(), 2u) << "the failure left the unforced load free";
    EXPECT_EQ(model().errorMessage(), std::nullopt);
    EXPECT_EQ(model().totalCount(WatchSection::added), 3);
}

TEST_F(WatchShelfViewModelTest, OneFailingSectionReplacesNoneOfTheShownOnes)
{
    run(model().load(false));
    // Copied now, since the failed reload must leave this time as it was.
    const QDateTime loadedAt = *model().lastLoadedAt();
    // The library changes before the reload, so an answer wrongly taken over would show as two
    // more recent entries.
    fillVideos({{"count", 2}, {"visited", true}, {"pattern", "Clip {n}"}});
    // Moves the clock, so that a load time wrongly renewed would differ from the one kept.
    advance(10);
    // One of the two listings fails; recent and collections answer.
    script("/multimedia/watch", R"({"state": false, "errno": 20001, "error": "参数错误"})");
    QSignalSpy loading(&model(), &MediaShelfModel::isLoadingChanged);
    run(model().load(true));
    EXPECT_EQ(model().errorMessage(), QStringLiteral("参数错误"));
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(titles(WatchSection::recent), QStringList({"旅行 Travel.mp4"})) << "the answered sections stay unused";
    EXPECT_EQ(model().totalCount(WatchSection::added), 3);
    EXPECT_EQ(*model().lastLoadedAt(), loadedAt);
}

TEST_F(WatchShelfViewModelTest, ReloadsOnlyWhenMoreThan2700SecondsOld)
{
    // However far the clock runs, a model without a successful load has no age and reloads
    // nothing.
    advance(100000);
    run(model().refreshStaleThumbnails());
    EXPECT_EQ(loadsSent(), 0u) << "never loaded: left to the home";
    run(model().load(false));
    // Age counts from the last successful load: 2700 s leaves the count at 1, and 2701 s brings
    // the second load.
    advance(2700);
    run(model().refreshStaleThumbnails());
    EXPECT_EQ(loadsSent(), 1u) << "exactly 2700 s is not stale";
    advance(1);
    run(model().refreshStaleThumbnails());
    EXPECT_EQ(loadsSent(), 2u);
}

TEST_F(WatchShelfViewModelTest, APlayedRecentEntryIsMarkedAndMovesFirstASecondLater)
{
    fillVideos({{"count", 2}, {"visited", true}, {"pattern", "Clip {n}"}});
    run(model().load(false));
    const QList<czk::WatchItem> recent = model().items(WatchSection::recent);
    ASSERT_EQ(recent.size(), 3);
    ASSERT_TRUE(recent[2].fileId.has_value()) << "the seeded video, watched before the clips";

    // Without a file nothing is sent and nothing moves.
    czk::WatchItem fileless = recent[2];
    // The id is present but empty, which must count as having no file just like a missing one.
    fileless.fileId = QString();
    model().markPlayed(fileless);

    model().markPlayed(recent[2]);
    // One request after two calls: the entry without a file has sent none.
    EXPECT_TRUE(waitUntil([&] { return requestsTo("/multimedia/relate_file").size() == 1; }));
    const auto form = QUrlQuery(QString::fromUtf8(requestsTo("/multimedia/relate_file")[0].body));
    EXPECT_EQ(form.queryItemValue("op"), "update");
    EXPECT_EQ(form.queryItemValue("visited"), "1");
    EXPECT_EQ(form.queryItemValue("multimedia_id"), QString::number(recent[2].multimediaId));
    EXPECT_EQ(form.queryItemValue("file_ids"), *recent[2].fileId);
    // Lets pending events run while the test clock stands still, so a move made too early would be
    // seen.
    settle();
    EXPECT_EQ(model().items(WatchSection::recent), recent) << "not before the second";
    advance(1);
    EXPECT_TRUE(waitUntil([&] { return model().items(WatchSection::recent).front().id == recent[2].id; }));
    // The played entry goes to the front and the others keep their order: A, B, C becomes C, A, B.
    EXPECT_EQ(model().items(WatchSection::recent), QList<czk::WatchItem>({recent[2], recent[0], recent[1]}));
    EXPECT_EQ(model().totalCount(WatchSection::recent), 3);
    EXPECT_EQ(requestsTo("/multimedia/relate_file").size(), 1u);
}

TEST_F(WatchShelfViewModelTest, AnOlderLoadAnsweringLateIsDropped)
{
    run(model().load(false));
    // The first reload's listings answer late with the library as it was; the second sees the
    // entries added in between.
    service().holdAnswers("/multimedia/watch", std::chrono::milliseconds(3000), 2);
    // The task starts at the call and is kept, not awaited, so a newer load can overtake it.
    auto older = model().load(true);
    // Four are the two listings of the first load and the two held ones; both must have gone out
    // before the library changes.
    EXPECT_TRUE(waitUntil([&] { return requestsTo("/multimedia/watch").size() == 4; }));
    fillVideos({{"count", 2}, {"pattern", "Later {n}"}});
    // The hold covers two answers, which the older load has taken, so this load is answered
    // without delay and finishes first.
    run(model().load(true));
    // The 3 entries from before and the 2 just added.
    EXPECT_EQ(model().totalCount(WatchSection::added), 5);
    // Runs the overtaken load to its end, so its late answers really arrive before the count is
    // checked again.
    run(std::move(older));
    EXPECT_EQ(model().totalCount(WatchSection::added), 5) << "the older answer does not put back 3";
    EXPECT_FALSE(model().isLoading());
}

TEST_F(WatchShelfViewModelTest, AModelGoneMidLoadDropsTheAnswers)
{
    service().holdAnswers("/multimedia/watch", std::chrono::milliseconds(1000), 2);
    auto load = model().load(false);
    // Both listings must be on their way, so that the model disappears while its load is waiting.
    EXPECT_TRUE(waitUntil([&] { return requestsTo("/multimedia/watch").size() == 2; }));
    m_model.reset();
    // The task outlives the model and still has to finish. There is no value left to compare: the
    // test holds if the late answers are dropped without touching the destroyed model.
    run(std::move(load));
    settle();
}

} // namespace
} // namespace quorvel::test
