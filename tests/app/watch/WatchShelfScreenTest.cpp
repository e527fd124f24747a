// The video library home's rules over the stand-in's library (channel 5), without its view:
// what a card does (play for members behind the prompt, a disc, a double click, the detail
// page), how the screens stack and come back, the search field's keyword, refresh on a browse
// tab, a section's full list playing or opening its entries, and the call that adds picked
// files.
#include "tests/app/listen/ListenFixture.h"

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/watch/WatchShelfScreen.h"

namespace quorvel::test {
namespace {

using czk::WatchSection;

constexpr qint64 kStone = 0;
constexpr qint64 kMonthly = 1;

// Owns the players, the home's model and the screen, which know each other by reference or raw
// pointer; SetUp and TearDown therefore keep a fixed order.
class WatchShelfScreenTest : public ListenTest {
protected:
    // The base comes first because it provides the environment, and the audio coordinator precedes
    // the video one, which takes a reference to it.
    void SetUp() override
    {
        ListenTest::SetUp();
        m_audio = std::make_unique<AudioPlayerCoordinator>(czk::FFmpegPlayerEngine::factory());
        m_video = std::make_unique<VideoPlayerCoordinator>(*m_audio, czk::FFmpegPlayerEngine::factory());
        // Both coordinators follow the test clock, so advance() and not real time decides whether
        // a second click falls within the guard.
        m_video->clock = m_clock;
        m_audio->clock = m_clock;
        env().setPlayers(m_video.get(), m_audio.get());
        m_model = std::make_unique<WatchShelfViewModel>(env().screenServices());
        m_screen = std::make_unique<WatchShelfScreen>();
        m_screen->setModel(m_model.get());
        // Setting the model on the screen starts the first load; waiting here lets each test begin
        // with filled shelves and a settled request count.
        EXPECT_TRUE(waitUntil([&] { return m_model->didLoad(); }));
    }
    // Users go before what they use: the screen before its model, the video coordinator before the
    // audio one. Settling afterwards lets pending work run out while the environment still stands.
    void TearDown() override
    {
        m_video->close();
        m_screen.reset();
        m_model.reset();
        m_video.reset();
        m_audio.reset();
        settle();
        ListenTest::TearDown();
    }
    // The profile changes what the service answers; the account has to be refreshed before the app
    // sees the new membership.
    void member(qint64 mark)
    {
        setProfile(mark);
        run(env().screenServices().account.refreshUserInfo());
    }
    // The name carries the file's extension, which decides between video and disc, and the
    // optional ids decide whether a recent entry can be played at all.
    static czk::WatchItem entry(const QString &name, std::optional<QString> fileId, std::optional<QString> pickCode)
    {
        czk::WatchItem item;
        item.id = 9;
        item.multimediaId = 201;
        item.title = name;
        item.fileId = std::move(fileId);
        item.pickCode = std::move(pickCode);
        item.fileSize = 4096;
        return item;
    }
    // The played marks sent so far (the files' "visited" updates).
    size_t marksSent() const { return sentWith(QStringLiteral("update")).size(); }
    // Played marks ("update") and added files ("relate") go to the same path, so the op field
    // tells them apart. Sending order is kept, and back() is the latest.
    std::vector<QMap<QString, QString>> sentWith(const QString &op) const
    {
        std::vector<QMap<QString, QString>> forms;
        for (const auto &request : requestsTo(QStringLiteral("/multimedia/relate_file"))) {
            if (request.formItems().value(QStringLiteral("op")) == op)
                forms.push_back(request.formItems());
        }
        return forms;
    }
    // A shelf load asks for the recent section once, so these requests count the loads.
    size_t shelfLoads() const { return requestsTo(QStringLiteral("/multimedia/recent_watch")).size(); }

    std::unique_ptr<AudioPlayerCoordinator> m_audio;
    std::unique_ptr<VideoPlayerCoordinator> m_video;
    std::unique_ptr<WatchShelfViewModel> m_model;
    std::unique_ptr<WatchShelfScreen> m_screen;
};

TEST_F(WatchShelfScreenTest, AMemberPlaysARecentEntryWithItsShareAndPlaylist)
{
    member(kMonthly);
    m_screen->cardTapped(QStringLiteral("recent"), 0);
    // Read without waiting: the player's model exists as soon as the tap returns.
    VideoPlayerModel *player = m_video->model();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->openedVideo());
    EXPECT_EQ(player->openedVideo()->name, QStringLiteral("旅行 Travel.mp4"));
    ASSERT_TRUE(player->detailShare());
    EXPECT_EQ(player->detailShare()->multimediaId, 201);
    EXPECT_EQ(player->detailShare()->channelId, 5);
    // The share carries the entry's title without the extension, unlike the player's name above.
    EXPECT_EQ(player->detailShare()->title, QStringLiteral("旅行 Travel"));
    ASSERT_TRUE(player->playlistProvider());
    // The provider is a function that starts the fetch when called; the library has one recent
    // entry, so the list holds one.
    const auto playlist = run(player->playlistProvider()());
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->size(), 1);
    EXPECT_EQ(m_screen->screen(), QStringLiteral("home"));
    // The mark travels on its own after the player has opened, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return marksSent() == 1; }));
}

TEST_F(WatchShelfScreenTest, WhatACardDoesBySectionFileAndMembership)
{
    member(kMonthly);
    // Without a file id or a pick code a recent entry opens its page; other sections always do.
    for (const auto &item : {entry("a.mp4", std::nullopt, QStringLiteral("pc")), entry("b.mp4", QStringLiteral("7"), std::nullopt)}) {
        m_screen->openItem(item, WatchSection::recent);
        EXPECT_EQ(m_screen->screen(), QStringLiteral("detail")) << item.title.toStdString();
        m_screen->closeDetail();
    }
    // This entry has both ids and could be played, yet the collection section opens its page.
    m_screen->openItem(entry("c.mp4", QStringLiteral("7"), QStringLiteral("pc")), WatchSection::collection);
    ASSERT_NE(m_screen->detailModel(), nullptr);
    EXPECT_TRUE(m_screen->detailModel()->isCollection());
    m_screen->closeDetail();
    // None of the three openings so far may have created a player.
    EXPECT_EQ(m_video->model(), nullptr);

    // An upper-case disc image takes the disc road and closes the audio player.
    czk::FileItem song;
    song.id = QStringLiteral("20");
    song.name = QStringLiteral("s.mp3");
    song.pickCode = QStringLiteral("pc20");
    // An audio player has to be open first, or its closing below would prove nothing.
    m_audio->open(env().screenServices(), song, {song});
    ASSERT_TRUE(m_audio->hasModel());
    m_screen->openItem(entry("Film.ISO", QStringLiteral("8"), QStringLiteral("pc8")), WatchSection::recent);
    ASSERT_NE(m_video->model(), nullptr);
    EXPECT_TRUE(m_video->model()->openedDisc());
    EXPECT_FALSE(m_video->model()->detailShare()) << "no share offer for a disc";
    EXPECT_FALSE(m_audio->hasModel());
}

TEST_F(WatchShelfScreenTest, TwoClicksWithinTheGuardOpenOnePlayerAndMarkTwice)
{
    member(kMonthly);
    // Counted as a difference, so marks sent earlier in the test cannot disturb the result.
    const size_t before = marksSent();
    const auto item = entry("trip.mp4", QStringLiteral("7"), QStringLiteral("pc7"));
    m_screen->openItem(item, WatchSection::recent);
    // A QPointer turns null if the first player is destroyed, so a replacement cannot pass the
    // comparison below, even at the same address.
    QPointer<VideoPlayerModel> first = m_video->model();
    ASSERT_TRUE(first);
    // 0.3 s on the test clock is still inside the guard: the second click opens nothing new but
    // sends its own mark.
    advance(0.3);
    m_screen->openItem(item, WatchSection::recent);
    EXPECT_EQ(m_video->model(), first.data());
    EXPECT_TRUE(waitUntil([&] { return marksSent() == before + 2; }));
}

TEST_F(WatchShelfScreenTest, ANonMemberGetsThePromptAndTheEntryStillMovesFirst)
{
    // Two visited clips join the seeded entry, which gives three recent rows and so an order that
    // can change.
    fill({{"channel", 5}, {"count", 2}, {"visited", true}, {"pattern", "Clip {n}"}});
    member(kStone);
    // Forced, because the shelves have already loaded in SetUp and an unforced load would send
    // nothing.
    run(m_model->load(true));
    const QList<czk::WatchItem> recent = m_model->items(WatchSection::recent);
    ASSERT_EQ(recent.size(), 3);
    // The last row is tapped, so that moving to the front is visible.
    m_screen->cardTapped(QStringLiteral("recent"), 2);
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("播放视频为VIP专属权益"));
    EXPECT_EQ(m_video->model(), nullptr);
    // The move is due one second after the play and waits for the test clock.
    advance(1);
    EXPECT_TRUE(waitUntil([&] { return m_model->items(WatchSection::recent).first().id == recent[2].id; }));
    // Still three: the entry is moved, not added a second time.
    EXPECT_EQ(m_model->items(WatchSection::recent).size(), 3);
}

TEST_F(WatchShelfScreenTest, TheFullListPlaysARecentEntryAsTheHomeDoesAndOpensTheRest)
{
    fill({{"channel", 5}, {"count", 2}, {"visited", true}, {"pattern", "Clip {n}"}});
    member(kStone);
    m_screen->openFullList(QStringLiteral("recent"));
    QPointer<WatchFullListViewModel> list = m_screen->fullListModel();
    ASSERT_TRUE(list);
    run(list->reload());
    ASSERT_EQ(list->items().size(), 3);
    // The id is taken by value before the tap, because index 2 names another entry once the list
    // has reordered.
    const qint64 third = list->items()[2].id;
    const size_t marks = marksSent();
    // A non-member is prompted; the entry is still marked and moves to the list's top.
    m_screen->activateInFullList(2);
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(m_video->model(), nullptr);
    // The prompt appears over the list; the stack does not change.
    EXPECT_EQ(m_screen->screen(), QStringLiteral("fullList"));
    advance(1);
    EXPECT_TRUE(waitUntil([&] { return list->items().first().id == third; }));
    EXPECT_TRUE(waitUntil([&] { return marksSent() == marks + 1; }));
    member(kMonthly);
    // Row 0 is now the entry that moved up. As a member the same click opens the player.
    m_screen->activateInFullList(0);
    ASSERT_NE(m_video->model(), nullptr);
    EXPECT_EQ(m_video->model()->detailShare()->multimediaId, list->items().first().multimediaId);

    // In another section a click opens the page over the list, which then comes back.
    m_screen->closeFullList();
    // Closing the list drops its model, so the next section starts with a new one.
    EXPECT_EQ(m_screen->fullListModel(), nullptr);
    m_screen->openFullList(QStringLiteral("collection"));
    // The list is loaded before row 0 is activated, since there is no entry to open until then.
    run(m_screen->fullListModel()->reload());
    m_screen->activateInFullList(0);
    ASSERT_NE(m_screen->detailModel(), nullptr);
    EXPECT_TRUE(m_screen->detailModel()->isCollection());
    m_screen->closeDetail();
    EXPECT_EQ(m_screen->screen(), QStringLiteral("fullList"));
}

TEST_F(WatchShelfScreenTest, ScreensStackAndComeBack)
{
    // A detail page over a full list goes back to the list, and the shelves reload behind it.
    m_screen->openFullList(QStringLiteral("added"));
    EXPECT_EQ(m_screen->screen(), QStringLiteral("fullList"));
    m_screen->openDetail(m_model->items(WatchSection::added).first(), WatchSection::added);
    EXPECT_EQ(m_screen->screen(), QStringLiteral("detail"));
    // Counted before closing, because it is the closing that starts the reload.
    const size_t loads = shelfLoads();
    m_screen->closeDetail();
    EXPECT_EQ(m_screen->screen(), QStringLiteral("fullList"));
    EXPECT_TRUE(waitUntil([&] { return shelfLoads() == loads + 1; }));
    m_screen->closeFullList();
    EXPECT_EQ(m_screen->screen(), QStringLiteral("home"));

    // Results, entry, back, back: the same keyword's results anew, then the home with the text.
    m_screen->setSearchText(QStringLiteral(" \t猫 "));
    m_screen->submitSearch();
    ASSERT_NE(m_screen->searchModel(), nullptr);
    // Blanks and tabs around the text are trimmed for the keyword, while the field keeps what was
    // typed, as checked further down.
    EXPECT_EQ(m_screen->searchModel()->keyword(), QStringLiteral("猫"));
    // Held weakly, because the screen may delete this model when the results are rebuilt. The
    // later comparison still demands a live model, as it would then be against null.
    QPointer<WatchSearchViewModel> results = m_screen->searchModel();
    m_screen->openDetail(m_model->items(WatchSection::added).first(), WatchSection::added);
    m_screen->closeDetail();
    EXPECT_EQ(m_screen->screen(), QStringLiteral("search"));
    EXPECT_NE(m_screen->searchModel(), results.data()) << "a fresh search for the same keyword";
    EXPECT_EQ(m_screen->searchModel()->keyword(), QStringLiteral("猫"));
    m_screen->closeSearch();
    EXPECT_EQ(m_screen->screen(), QStringLiteral("home"));
    EXPECT_EQ(m_screen->searchText(), QStringLiteral(" \t猫 "));

    // Blanks search nothing.
    m_screen->setSearchText(QStringLiteral(" \t "));
    m_screen->submitSearch();
    EXPECT_EQ(m_screen->screen(), QStringLiteral("home"));

    // A new collection's page opens at once, over a reload.
    m_screen->collectionCreated(2500);
    ASSERT_NE(m_screen->detailModel(), nullptr);
    EXPECT_EQ(m_screen->detailModel()->multimediaId(), 2500);
    EXPECT_EQ(m_screen->detailModel()->title(), QStringLiteral("新合集"));
    EXPECT_TRUE(m_screen->detailModel()->isCollection());
}

TEST_F(WatchShelfScreenTest, RefreshReloadsTheShelvesOnlyOnTheHomeTab)
{
    m_screen->selectTab(QStringLiteral("类型"));
    // Remembers the tab's model without keeping it alive, to show that refresh puts another in its
    // place.
    QPointer<WatchFilterViewModel> tab = m_screen->filterModel();
    ASSERT_TRUE(tab);
    const size_t loads = shelfLoads();
    m_screen->refresh();
    EXPECT_EQ(m_screen->refreshToken(), 1);
    ASSERT_NE(m_screen->filterModel(), nullptr);
    EXPECT_NE(m_screen->filterModel(), tab.data()) << "the tab starts over with a model of its own";
    EXPECT_EQ(m_screen->filterModel()->kind(), WatchFilterViewModel::Kind::style);
    // Gives a wrongly sent shelf request time to be recorded; comparing at once could pass too
    // early.
    settle();
    EXPECT_EQ(shelfLoads(), loads);
    // Back on the home tab the same call does reload the shelves, by exactly one load.
    m_screen->selectTab(QStringLiteral("首页"));
    m_screen->refresh();
    EXPECT_TRUE(waitUntil([&] { return shelfLoads() == loads + 1; }));
}

TEST_F(WatchShelfScreenTest, PickedFilesBecomeEntriesTogetherOrOneByOne)
{
    // Nothing but the ids is filled in, since these are what the request names.
    const auto files = [](std::initializer_list<const char *> ids) {
        QList<czk::FileItem> picked;
        for (const char *id : ids) {
            czk::FileItem file;
            file.id = QString::fromUtf8(id);
            picked << file;
        }
        return picked;
    };
    m_screen->filesPicked({});
    EXPECT_FALSE(m_screen->showCreateMode()) << "nothing picked, nothing to choose";

    m_screen->filesPicked(files({"a", "b", "c"}));
    EXPECT_TRUE(m_screen->showCreateMode());
    EXPECT_FALSE(m_screen->createOneByOne());
    // Picking just opens the choice; the request goes out on confirmation and the choice closes
    // when it is done.
    m_screen->confirmAddFiles();
    EXPECT_TRUE(waitUntil([&] { return !m_screen->addingFiles(); }));
    EXPECT_FALSE(m_screen->showCreateMode());
    auto form = sentWith(QStringLiteral("relate")).back();
    EXPECT_EQ(form.value("op"), "relate");
    // One request carries the whole pick, its ids joined by commas in picking order.
    EXPECT_EQ(form.value("file_ids"), "a,b,c");
    EXPECT_EQ(form.value("one_by_one"), "0");
    EXPECT_EQ(form.value("multimedia_id"), "0");

    // The second choice sends "1"; the next pick starts from the first choice again.
    m_screen->filesPicked(files({"d"}));
    // Set after the pick, because each new pick puts the choice back to "together".
    m_screen->setCreateOneByOne(true);
    m_screen->confirmAddFiles();
    EXPECT_TRUE(waitUntil([&] { return !m_screen->addingFiles(); }));
    form = sentWith(QStringLiteral("relate")).back();
    EXPECT_EQ(form.value("one_by_one"), "1");
    // Not confirmed: the pick alone must undo the "one by one" left from the round before.
    m_screen->filesPicked(files({"e"}));
    EXPECT_FALSE(m_screen->createOneByOne());
}

} // namespace
} // namespace quorvel::test
