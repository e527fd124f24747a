// The Listen home's model over the stand-in's library: the four previews fetched together, the
// unforced load, the failure that keeps the shelves, the stale rule and the recent reordering,
// and a late answer of an older load that must not put back what a newer one replaced.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/listen/ListenShelfViewModel.h"

namespace quorvel::test {
namespace {

using czk::ListenSection;

class ListenShelfViewModelTest : public ListenTest {
protected:
    void TearDown() override
    {
        m_model.reset();
        ListenTest::TearDown();
    }
    ListenShelfViewModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<ListenShelfViewModel>(env().screenServices());
        return *m_model;
    }
    QStringList titles(ListenSection section)
    {
        QStringList shown;
        for (const auto &item : model().items(section))
            shown << item.displayTitle();
        return shown;
    }
    size_t sectionRequests() const
    {
        return requestsTo(QStringLiteral("/multimedia/recent_listen")).size();
    }

    std::unique_ptr<ListenShelfViewModel> m_model;
};

TEST_F(ListenShelfViewModelTest, LoadsTheFourSectionsOnceUnlessForced)
{
    EXPECT_TRUE(model().items(ListenSection::collection).isEmpty());
    EXPECT_EQ(model().total(ListenSection::collection), std::nullopt);
    run(model().load(false));
    EXPECT_TRUE(model().didLoad());
    EXPECT_FALSE(model().isLoading());
    EXPECT_EQ(titles(ListenSection::collection), QStringList({"Evening"}));
    EXPECT_EQ(model().total(ListenSection::added), 5);
    EXPECT_EQ(titles(ListenSection::unlistened).size(), 2);
    for (const QString path : {"/multimedia/recent_listen", "/multimedia/collection_listen"}) {
        const auto queries = queriesTo(path);
        ASSERT_EQ(queries.size(), 1u) << path.toStdString();
        EXPECT_EQ(queries[0].queryItemValue("limit"), "20");
        EXPECT_EQ(queries[0].queryItemValue("offset"), "0");
    }
    EXPECT_EQ(queriesTo("/multimedia/listen").size(), 2u) << "added and unlistened";

    run(model().load(false));
    EXPECT_EQ(sectionRequests(), 1u) << "an unforced load after a success sends nothing";
    run(model().load(true));
    EXPECT_EQ(sectionRequests(), 2u);
    EXPECT_FALSE(model().isLoading()) << "a reload over held shelves shows no loading state";
}

TEST_F(ListenShelfViewModelTest, AFailedSectionFailsTheWholeLoadAndKeepsTheShelves)
{
    run(model().load(true));
    const QDateTime loadedAt = *model().lastLoadedAt();
    fill({{"count", 3}, {"pattern", "New {n}"}});
    advance(10);
    // "added" (sort 1) answers a failure; the other three succeed.
    script("/multimedia/listen", R"({"state": false, "errno": 20001, "error": "参数错误"})");
    run(model().load(true));
    EXPECT_EQ(model().errorMessage(), QStringLiteral("参数错误"));
    EXPECT_EQ(model().total(ListenSection::added), 5) << "no section is replaced";
    EXPECT_EQ(*model().lastLoadedAt(), loadedAt);
    EXPECT_FALSE(model().isLoading());

    run(model().load(true));
    EXPECT_EQ(model().errorMessage(), std::nullopt);
    EXPECT_EQ(model().total(ListenSection::added), 8);
}

TEST_F(ListenShelfViewModelTest, ReloadsWhenStaleAfterMoreThan45Minutes)
{
    run(model().refreshStaleThumbnails());
    EXPECT_EQ(sectionRequests(), 0u) << "never loaded: left to the home";
    run(model().load(false));
    advance(44 * 60);
    run(model().refreshStaleThumbnails());
    EXPECT_EQ(sectionRequests(), 1u);
    advance(2 * 60);
    run(model().refreshStaleThumbnails());
    EXPECT_EQ(sectionRequests(), 2u);
}

TEST_F(ListenShelfViewModelTest, APlayedRecentEntryMovesToTheFrontASecondLater)
{
    run(model().load(false));
    const QList<czk::ListenItem> recent = model().items(ListenSection::recent);
    ASSERT_EQ(recent.size(), 3);
    model().notePlayed(recent[2]);
    EXPECT_TRUE(waitUntil([&] { return requestsTo("/multimedia/relate_file").size() == 1; }));
    const auto form = QUrlQuery(QString::fromUtf8(requestsTo("/multimedia/relate_file")[0].body));
    EXPECT_EQ(form.queryItemValue("op"), "update");
    EXPECT_EQ(form.queryItemValue("visited"), "1");
    EXPECT_EQ(form.queryItemValue("file_ids"), *recent[2].fileId);
    EXPECT_EQ(model().items(ListenSection::recent), recent) << "not before the second";
    advance(1);
    EXPECT_TRUE(waitUntil([&] { return model().items(ListenSection::recent).front().id == recent[2].id; }));
    EXPECT_EQ(model().items(ListenSection::recent)[1], recent[0]);
    EXPECT_EQ(model().total(ListenSection::recent), 3);

    // The first entry, or one without a file, changes nothing.
    const auto now = model().items(ListenSection::recent);
    model().notePlayed(now[0]);
    czk::ListenItem fileless = now[1];
    fileless.fileId = QString();
    model().notePlayed(fileless);
    advance(1);
    // The first entry is still marked as played (the one without a file is not).
    EXPECT_TRUE(waitUntil([&] { return requestsTo("/multimedia/relate_file").size() == 2; }, std::chrono::seconds(20)));
    settle();
    EXPECT_EQ(model().items(ListenSection::recent), now);
    EXPECT_EQ(requestsTo("/multimedia/relate_file").size(), 2u);
}

TEST_F(ListenShelfViewModelTest, AnOlderLoadAnsweringLateIsDropped)
{
    // The first load's sections answer late with the library as it was; the second sees the
    // entries added in between and answers first.
    service().holdAnswers("/multimedia/listen", std::chrono::milliseconds(600), 2);
    auto first = model().load(true);
    EXPECT_TRUE(waitUntil([&] { return requestsTo("/multimedia/listen").size() == 2; }));
    fill({{"count", 2}, {"pattern", "Later {n}"}});
    EXPECT_TRUE(model().isLoading());
    run(model().load(true));
    EXPECT_EQ(model().total(ListenSection::added), 7);
    EXPECT_FALSE(model().isLoading());
    run(std::move(first));
    EXPECT_EQ(model().total(ListenSection::added), 7) << "the older answer does not put back 5";
    EXPECT_FALSE(model().isLoading());
}

} // namespace
} // namespace quorvel::test
