// The video library's detail model over the stand-in's library (channel 5): the load and its
// loading state, a failed detail that must leave the page as it was, the file paging in pages
// of a hundred, the cover switch a load reads, actions that must send nothing, cover notes and the
// reload 3 s later on the injected clock, sharing that stops at the first failure, playing
// through the video player (members, disc images, non-members, the visited mark), child
// entries, and loads begun before a removal or a sort change that must not put old files back.
#include "tests/app/medialibrary/MediaDetailModelFixture.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/share/Contact.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/watch/WatchDetailViewModel.h"
#include "Quorvel/features/watch/WatchShelfScreen.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// The stand-in's seeded video library: Concert (one file) and the collection 合集 Trips (no
// files, 旅行 Travel as its child).
constexpr qint64 kConcert = 202;
constexpr qint64 kTrips = 203;
// kStone and kMonthly are the marks given to member(). With kStone the playing test expects the
// membership prompt and no player; with kMonthly the player opens.
constexpr qint64 kStone = 0;
constexpr qint64 kMonthly = 1;

// Holds one detail model at a time and, once withPlayers() has run, the two coordinators it plays
// through. Tests work on the reference that open() returns. The next open() destroys the model
// behind it, so an older reference must not be used after that.
class WatchDetailTest : public MediaDetailModelFixture {
protected:
    // The order matters. The video is closed while the model and both coordinators still exist,
    // then the model goes, then the video coordinator, and last the audio one, to which the video
    // one was given a reference. settle() runs before the base teardown, while the fixture's
    // environment is still there.
    void TearDown() override
    {
        // m_video is null in the tests that never call withPlayers().
        if (m_video)
            m_video->close();
        m_model.reset();
        m_video.reset();
        m_audio.reset();
        settle();
        MediaDetailModelFixture::TearDown();
    }
    WatchDetailViewModel &open(qint64 id, bool isCollection = false)
    {
        // The new model is built before the assignment destroys the old one, so for a moment both
        // exist. Nothing is loaded here: the title and cover are only what an opener would know,
        // and they stand until the test runs load().
        m_model = std::make_unique<WatchDetailViewModel>(env().screenServices(), id, QStringLiteral("起初的标题"),
                                                         QUrl(QStringLiteral("https://thumb.zarnimg.example/first.jpg")),
                                                         isCollection);
        return *m_model;
    }
    void withPlayers()
    {
        // Audio comes first because the video coordinator takes it by reference. Both get the
        // fixture's clock, so a test decides how much time lies between two plays instead of
        // depending on real time.
        m_audio = std::make_unique<AudioPlayerCoordinator>(czk::FFmpegPlayerEngine::factory());
        m_video = std::make_unique<VideoPlayerCoordinator>(*m_audio, czk::FFmpegPlayerEngine::factory());
        m_video->clock = m_clock;
        m_audio->clock = m_clock;
        env().setPlayers(m_video.get(), m_audio.get());
    }
    void member(qint64 mark)
    {
        // The mark is set at the service first and the account refreshed after, so that the
        // refresh reads the new value. It may be called again in mid-test to change the
        // membership, as the disc image test does.
        setProfile(mark);
        run(env().screenServices().account.refreshUserInfo());
    }
    // Entries made by the stand-in's detail control (sized entries, the full entry); its answer.
    static nlohmann::json watchDetail(const nlohmann::json &body)
    {
        // In the answer "sizes" maps a file count, written as a string, to an entry's id, "full"
        // is the id of the full entry, and "files" gives ids of particular files in it. Asking
        // with an empty "sizes" makes only the full entry. An answer that is not JSON makes
        // parse() throw, which fails the test here and not later on a wrong id.
        const QByteArray answer = service().testControl("POST", QStringLiteral("webapi.zarn.example"),
                                                        QStringLiteral("/__test/multimedia/watch_detail"),
                                                        QByteArray::fromStdString(body.dump()));
        return nlohmann::json::parse(answer.toStdString());
    }
    // `count` more drive files related to the entry, after its own; their ids.
    QStringList relate(qint64 id, int count)
    {
        const QStringList ids = addToDrive(QStringLiteral("0"), count, QStringLiteral("clip {n}.mp4"));
        // The files are related through a service of the test's own, not through the model. An
        // open model therefore knows nothing of them until its next load, which the failed-load
        // test relies on.
        czk::WatchService service(env().apiClient());
        run(service.relateFiles(ids, id, false));
        return ids;
    }
    static QByteArray filePage(int files, qint64 total) { return MediaDetailModelFixture::filePage(files, total, ".mp4"); }
    // Reads and changes share their paths in this API, so only the method tells a save from a
    // listing. The count runs from the start of the test; callers compare it with an earlier count
    // or with the posts they made themselves.
    size_t postsTo(const QString &path) const
    {
        size_t count = 0;
        for (const auto &request : requestsTo(path))
            count += request.method == "POST";
        return count;
    }
    // The detail requests so far (the children's listing shares the path).
    size_t detailLoads() const
    {
        size_t count = 0;
        for (const auto &request : requestsTo(QStringLiteral("/multimedia/watch")))
            count += request.method == "GET" && QUrlQuery(request.query).hasQueryItem("multimedia_id");
        return count;
    }
    // A move of files posts to this path as well, so a POST counts as a mark only when its form
    // has visited=1. The whole form is kept, so that a test can check which file and which entry
    // were marked.
    std::vector<QMap<QString, QString>> visitedMarks() const
    {
        std::vector<QMap<QString, QString>> forms;
        for (const auto &request : requestsTo(QStringLiteral("/multimedia/relate_file"))) {
            if (request.method == "POST" && request.formItems().value(QStringLiteral("visited")) == "1")
                forms.push_back(request.formItems());
        }
        return forms;
    }
    // Builds the answer but does not put it in place: it takes effect only once given to
    // service().script(). Where a path serves several kinds of request, set its query first, or it
    // may refuse the wrong one.
    static ScriptedAnswer refused(const QByteArray &method, const QString &path)
    {
        ScriptedAnswer answer;
        answer.method = method;
        answer.path = path;
        answer.json = R"({"state": false, "errno": 20001, "error": "服务忙"})";
        return answer;
    }

    // Members are destroyed in reverse order of declaration, so this order too drops the model
    // first, then the video coordinator, then the audio one it refers to. Keep it in step with
    // TearDown().
    std::unique_ptr<AudioPlayerCoordinator> m_audio;
    std::unique_ptr<VideoPlayerCoordinator> m_video;
    std::unique_ptr<WatchDetailViewModel> m_model;
};

TEST_F(WatchDetailTest, LoadsEverythingAndShowsLoadingOnlyWhenForcedOrWithoutADetail)
{
    const qint64 full = watchDetail({{"sizes", nlohmann::json::array()}})["full"];
    WatchDetailViewModel &m = open(full, true);
    EXPECT_EQ(m.title(), QStringLiteral("起初的标题")) << "before the load";
    EXPECT_EQ(m.coverUrl(), QUrl(QStringLiteral("https://thumb.zarnimg.example/first.jpg")));
    // Loading is over again by the time run() returns, so it has to be caught from inside the
    // changed signal. The flag stays true once set, which is why it is cleared before the later
    // loads.
    bool sawLoading = false;
    QObject::connect(&m, &MediaDetailModel::changed, [&] { sawLoading = sawLoading || m.isLoading(); });
    run(m.load(false));
    EXPECT_TRUE(sawLoading) << "the first load shows";
    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(m.title(), QStringLiteral("全貌 Full Entry"));
    EXPECT_EQ(m.coverUrl(), QUrl(QStringLiteral("https://thumb.zarnimg.example/anim/full.gif")));
    EXPECT_EQ(m.files().size(), 4);
    ASSERT_EQ(m.childCount(), 2);
    // childRows() and children() present the same list in two forms, so row 0 must carry the title
    // of child 0.
    EXPECT_EQ(m.childRows().front().toMap().value("title").toString(), m.children().front().displayTitle());
    EXPECT_EQ(m.typeNames().size(), 2);
    EXPECT_EQ(m.extraTexts(), QStringList{QStringLiteral("场景：学习")});
    EXPECT_EQ(m.description().count(u'\n'), 5) << "six lines, as written";
    // A person's role: their own, else their category's name, else none.
    EXPECT_EQ(m.roleName(6, QString()), QStringLiteral("演员"));
    EXPECT_EQ(m.roleName(6, QStringLiteral("主演")), QStringLiteral("主演"));
    EXPECT_EQ(m.roleName(99, QString()), QString());
    // The children are asked for whole: sort 0, descending, from 0, limit 0.
    const auto listings = queriesTo(QStringLiteral("/multimedia/watch"));
    // The detail and the children are read from the same path; parent_id marks the children's
    // request. The first match belongs to the only load run so far.
    const auto children = std::find_if(listings.begin(), listings.end(), [](const QUrlQuery &q) { return q.hasQueryItem("parent_id"); });
    ASSERT_NE(children, listings.end());
    EXPECT_EQ(children->queryItemValue("parent_id"), QString::number(full));
    EXPECT_EQ(children->queryItemValue("limit"), "0");
    EXPECT_EQ(children->queryItemValue("sort"), "0");
    EXPECT_EQ(children->queryItemValue("asc"), "0");

    sawLoading = false;
    run(m.load(false));
    EXPECT_FALSE(sawLoading) << "an unforced load with a detail stays quiet";
    run(m.load(true));
    EXPECT_TRUE(sawLoading);
}

TEST_F(WatchDetailTest, AFailedDetailAfterGoodFilesChangesNothingAndFailedSidePartsOnlyEmptyThemselves)
{
    relate(kConcert, 2);
    WatchDetailViewModel &m = open(kConcert);
    run(m.load(false));
    ASSERT_TRUE(m.hasDetail());
    ASSERT_EQ(m.files().size(), 3);
    // These are copies, not references, so the checks after the failed load compare with the old
    // values and not with the model's current ones.
    const auto files = m.files();
    const auto detail = m.detail();
    const auto categories = m.relatedCategories();
    ASSERT_FALSE(categories.isEmpty());

    // The detail fails late, after the file listing has answered; nothing of the load is shown.
    ScriptedAnswer late = refused("GET", QStringLiteral("/multimedia/watch"));
    // Matching on multimedia_id leaves the children's listing on the same path to answer as usual,
    // so the detail is the part that fails.
    late.query = {{QStringLiteral("multimedia_id"), QString::number(kConcert)}};
    // The delay lets the file listing arrive first. The load then already holds good files when
    // the detail fails, and has to throw them away.
    late.delay = 300ms;
    service().script(late);
    // A fourth file makes the new listing differ from the three shown. With equal listings the
    // check on files() would pass even if the model had wrongly taken the new one.
    relate(kConcert, 1);
    run(m.load(true));
    ASSERT_TRUE(m.errorMessage().has_value());
    EXPECT_TRUE(m.errorText().contains(QStringLiteral("服务忙"))) << m.errorText().toStdString();
    EXPECT_EQ(m.files(), files) << "the newer listing of four is not shown";
    EXPECT_EQ(m.detail()->title, detail->title);
    EXPECT_EQ(m.relatedCategories(), categories);
    EXPECT_FALSE(m.isLoading());

    // The next load clears the error; failed children and categories only empty themselves.
    ScriptedAnswer children = refused("GET", QStringLiteral("/multimedia/watch"));
    // Matching on parent_id refuses the children only; the detail on the same path still arrives,
    // so the load as a whole succeeds.
    children.query = {{QStringLiteral("parent_id"), QString::number(kConcert)}};
    service().script(children);
    service().script(refused("GET", QStringLiteral("/multimedia/related")));
    run(m.load(false));
    EXPECT_FALSE(m.errorMessage().has_value());
    // The three files from before and the one added ahead of the failed load: it appears only now,
    // with the first load that succeeds.
    EXPECT_EQ(m.files().size(), 4);
    EXPECT_TRUE(m.relatedCategories().isEmpty());
    // The categories supply the fallback names for roles. With them empty, an empty role has
    // nothing to fall back to and stays empty.
    EXPECT_EQ(m.roleName(5, QString()), QString());
}

TEST_F(WatchDetailTest, FilePagingAsksForPagesOfAHundredUntilTheEnd)
{
    // The sizes sit on the edges of paging. 100 files fill one page exactly and must not lead to a
    // second, empty request; 250 need pages of 100, 100 and 50, at the offsets 0, 100 and 200.
    const auto sized = watchDetail({{"sizes", {100, 250}}, {"full", false}})["sizes"];
    WatchDetailViewModel &hundred = open(sized["100"]);
    run(hundred.load(false));
    EXPECT_EQ(hundred.files().size(), 100);
    ASSERT_EQ(fileListings().size(), 1u) << "100 of 100: one request";
    EXPECT_EQ(fileListings().front().queryItemValue("limit"), "100");
    EXPECT_EQ(fileListings().front().queryItemValue("o"), "custom_sort");
    EXPECT_EQ(fileListings().front().queryItemValue("asc"), "0");
    EXPECT_EQ(fileListings().front().queryItemValue("cover_size"), "480");

    // The request log runs on through the whole test, so this marks where the second model's
    // listings begin. The open() that follows destroys the model behind hundred.
    const size_t before = fileListings().size();
    WatchDetailViewModel &many = open(sized["250"]);
    run(many.load(false));
    EXPECT_EQ(many.files().size(), 250);
    EXPECT_EQ(many.files().front().fileName, QStringLiteral("250-250.mp4")) << "the custom order, last first";
    EXPECT_EQ(many.files().back().fileName, QStringLiteral("250-001.mp4"));
    const auto asked = fileListings();
    ASSERT_EQ(asked.size() - before, 3u);
    EXPECT_EQ(asked[before].queryItemValue("offset"), "0");
    EXPECT_EQ(asked[before + 1].queryItemValue("offset"), "100");
    EXPECT_EQ(asked[before + 2].queryItemValue("offset"), "200");
}

TEST_F(WatchDetailTest, TheCoverSwitchFollowsTheDetailAndGoesBackWhenItsSaveFails)
{
    czk::WatchService library(env().apiClient());
    // The detail is fetched by a service of the test's own and handed to both saves below, so that
    // the model under test has no part in preparing the stored value.
    const czk::WatchDetail concert = run(library.fetchDetail(kConcert));
    // enable_cover as stored: 0 (never set), then 1 and 2 through the edit form.
    struct Case {
        // Without a value no save is made and the entry keeps the enable_cover it was seeded with.
        std::optional<bool> saved;
        bool shown;
    };
    // The order of the cases matters. The never-set case must come first, because a save changes
    // the stored value for good, and the last case leaves the cover off, which the rest of the
    // test starts from.
    for (const Case &c : {Case{std::nullopt, true}, Case{true, true}, Case{false, false}}) {
        if (c.saved)
            run(library.setCoverEnabled(*c.saved, concert));
        WatchDetailViewModel &m = open(kConcert);
        run(m.load(false));
        EXPECT_EQ(m.showCover(), c.shown) << "enable_cover " << m.detail()->enableCover;
    }

    WatchDetailViewModel &m = open(kConcert);
    run(m.toggleCoverDisplay());
    // The two posts are the saves made in the loop above. A third would have come from this
    // toggle, which has no detail to save.
    EXPECT_EQ(postsTo(QStringLiteral("/multimedia/watch")), 2u) << "no detail: nothing sent";
    run(m.load(false));
    ASSERT_FALSE(m.showCover());
    // The refusal serves one POST only. The next toggle reaches the library and is saved.
    service().script(refused("POST", QStringLiteral("/multimedia/watch")));
    run(m.toggleCoverDisplay());
    EXPECT_FALSE(m.showCover()) << "put back";
    EXPECT_TRUE(m.actionErrorText().contains(QStringLiteral("服务忙")));
    m.clearActionError();
    EXPECT_FALSE(m.actionError().has_value());

    const size_t loads = detailLoads();
    run(m.toggleCoverDisplay());
    EXPECT_TRUE(m.showCover()) << "saved as on";
    // The newest request being a GET shows that the reload follows the save. The count then shows
    // a single detail load; the children's listing is left out of it.
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/watch")).back().method, "GET");
    EXPECT_EQ(detailLoads(), loads + 1) << "and reloaded";
    EXPECT_FALSE(m.isLoading());
}

TEST_F(WatchDetailTest, ActionsThatChangeNothingSendNothing)
{
    relate(kConcert, 2);
    WatchDetailViewModel &m = open(kConcert);
    run(m.load(false));
    ASSERT_EQ(m.files().size(), 3);
    // The three baselines are taken after the load, so whatever the calls below send would show up
    // as a difference.
    const size_t listings = fileListings().size();
    const size_t posts = postsTo(QStringLiteral("/multimedia/relate_file"));
    const size_t relations = requestsTo(QStringLiteral("/multimedia/relation")).size();

    // This is the order the model starts with, custom_sort with asc 0, so there is nothing to
    // change and nothing to reload.
    m.setSort(czk::WatchFileSort::custom, false);
    // The first file has no neighbour above and the last none below, so neither of these moves has
    // anything to swap with.
    run(m.moveFile(m.files().front(), -1));
    run(m.moveFile(m.files().back(), +1));
    czk::WatchFile gone = m.files().front();
    // No listed file has this id. The move must not fall back to some other row.
    gone.fileId = QStringLiteral("404");
    run(m.moveFile(gone, +1));
    run(m.relateFiles({}));
    // An entry cannot be its own child. Its own id is dropped, and the list that remains is empty.
    run(m.relateDetails({kConcert}));
    // setSort() gives nothing to wait for, so a request it had wrongly started might not be out
    // yet. Settling first gives it the chance to be counted.
    settle();
    EXPECT_EQ(fileListings().size(), listings);
    EXPECT_EQ(postsTo(QStringLiteral("/multimedia/relate_file")), posts);
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/relation")).size(), relations);

    // The direction alone reloads the files, in the new order.
    m.setSort(czk::WatchFileSort::custom, true);
    // The reload started by setSort() runs on its own, so the test waits for its request to turn
    // up in the log.
    EXPECT_TRUE(waitUntil([&] { return fileListings().size() == listings + 1; }));
    EXPECT_EQ(fileListings().back().queryItemValue("asc"), "1");
    EXPECT_EQ(fileListings().back().queryItemValue("o"), "custom_sort");
    m.setSortRaw(QStringLiteral("file_name"), true);
    EXPECT_TRUE(waitUntil([&] { return fileListings().size() == listings + 2; }));
    EXPECT_EQ(fileListings().back().queryItemValue("o"), "file_name");
    // The direction differs from the current one as well, yet the unknown name makes the whole
    // call do nothing.
    m.setSortRaw(QStringLiteral("bogus"), false);
    settle();
    EXPECT_EQ(m.sort(), czk::WatchFileSort::fileName) << "an unknown order changes nothing";

    // A real move swaps at once and sends the whole order from 1.
    EXPECT_TRUE(waitUntil([&] { return m.files().size() == 3; }));
    // The ids are copied before the move, since the same positions hold other files afterwards.
    const QString first = m.files()[0].fileId;
    const QString second = m.files()[1].fileId;
    const QString third = m.files()[2].fileId;
    // moveFile() swaps the rows before it waits for the service, so the new order can be checked
    // here, before run() carries the call to its end.
    auto moving = m.moveFile(m.files()[2], -1);
    EXPECT_EQ(m.files()[1].fileId, third) << "before the answer";
    run(std::move(moving));
    const auto form = requestsTo(QStringLiteral("/multimedia/relate_file")).back().formItems();
    EXPECT_EQ(form.value("op"), "update");
    EXPECT_EQ(form.value("sort"), "1");
    // The third file moved up by one, so first, second, third becomes first, third, second. All
    // ids are sent, not just the two that changed places, and sort=1 is the position of the first.
    EXPECT_EQ(form.value("file_ids"), first + "," + third + "," + second);
    EXPECT_FALSE(m.actionError().has_value());
}

TEST_F(WatchDetailTest, CoverRequestsNoteAndASubmittedOneReloadsThreeSecondsLater)
{
    // The collection has no files: nothing to make, no reload.
    WatchDetailViewModel &trips = open(kTrips, true);
    run(trips.load(false));
    size_t loads = detailLoads();
    run(trips.generateCovers());
    EXPECT_EQ(trips.infoText(), QStringLiteral("无需生成：关联文件已有封面或无可处理文件。"));
    const auto form = requestsTo(QStringLiteral("/multimedia/cover")).back().formItems();
    EXPECT_EQ(form.value("ids"), "203");
    EXPECT_EQ(form.value("overwrite"), "0");
    EXPECT_EQ(form.value("channel_id"), "5");
    // 3.5 s is past the delay after which a submitted request reloads, so a reload planned by
    // mistake would be seen here.
    advance(3.5);
    settle();
    EXPECT_EQ(detailLoads(), loads);

    // Four covers made today already; this entry's is the fifth.
    const qint64 one = watchDetail({{"sizes", {1}}, {"full", false}, {"cover_count", 4}})["sizes"]["1"];
    // This open() destroys the collection's model, so trips must not be used from here on.
    WatchDetailViewModel &m = open(one);
    run(m.load(false));
    loads = detailLoads();
    run(m.generateCovers());
    EXPECT_EQ(m.infoText(), QStringLiteral("已提交生成封面（今日 5/20），稍后刷新可见。"));
    // The two steps, 2.9 s and then 0.2 s, bracket the 3 s mark: nothing may be sent at 2.9 s, and
    // the reload must be out at 3.1 s.
    advance(2.9);
    settle();
    EXPECT_EQ(detailLoads(), loads) << "not before 3 s";
    advance(0.2);
    EXPECT_TRUE(waitUntil([&] { return detailLoads() > loads; }));
    // The wait above ends as soon as the request is seen, without waiting for the load to finish,
    // so a loading state shown by the reload could still be caught here.
    EXPECT_FALSE(m.isLoading()) << "the reload is quiet";

    // The daily limit refused: the service's words as the action's failure.
    script(QStringLiteral("/multimedia/cover"), R"({"state": false, "errno": 990010, "error": "今日封面生成次数已用完"})");
    // The note of the earlier success is removed first. Otherwise the last check of this part
    // could not tell an old note from one set by the refused call.
    m.clearInfoMessage();
    run(m.generateCovers());
    EXPECT_TRUE(m.actionErrorText().contains(QStringLiteral("今日封面生成次数已用完"))) << m.actionErrorText().toStdString();
    EXPECT_FALSE(m.infoMessage().has_value());

    // A model gone before its delayed reload sends nothing.
    m.clearActionError();
    // The answer reports one cover submitted, so a reload is due when the model is destroyed
    // below.
    script(QStringLiteral("/multimedia/cover"), R"({"state": true, "data": {"submitted_count": 1, "today_count": 6, "daily_limit": 20}})");
    run(m.generateCovers());
    loads = detailLoads();
    // The model goes with its reload still pending. The reference m is dead from here on, so only
    // the request log is looked at.
    m_model.reset();
    advance(3.5);
    settle();
    EXPECT_EQ(detailLoads(), loads);
}

TEST_F(WatchDetailTest, SharingSendsOneCardPerFriendAndStopsAtTheFirstFailure)
{
    QList<czk::Contact> three(3);
    three[0].id = QStringLiteral("501");
    three[1].id = QStringLiteral("502");
    three[2].id = QStringLiteral("503");
    relate(kConcert, 1);
    WatchDetailViewModel &m = open(kConcert);
    run(m.load(false));

    run(m.share(three.mid(0, 2), true));
    EXPECT_EQ(m.infoText(), QStringLiteral("已分享给 2 位老乡"));
    const auto sent = requestsTo(QStringLiteral("/message/send"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.front().formItems().value("contact_id"), "501");
    EXPECT_EQ(sent.back().formItems().value("contact_id"), "502");
    // The card travels as JSON text inside a form field, wrapped in a list of one.
    const auto card = nlohmann::json::parse(sent.front().formItems().value("message").toStdString())["multimedia"][0];
    // The comparison looks at types as well as values: the id goes out as text, while the channel,
    // the level and the size are numbers.
    EXPECT_EQ(card["multimedia_id"], "202");
    EXPECT_EQ(card["channel_id"], 5);
    EXPECT_EQ(card["sub_level"], 1);
    EXPECT_EQ(card["title"], "Concert");
    EXPECT_EQ(card["total_files_size"], m.totalFilesSize());
    // Guards the line above, which would also hold if both sizes were zero.
    EXPECT_GT(m.totalFilesSize(), 0);
    m.clearInfoMessage();

    // The second of three is refused: one card went, no note.
    ScriptedAnswer second = refused("POST", sent.front().path);
    // Scripted answers are used up in the order given. The first has no body of its own, so friend
    // 501 gets the service's normal answer; the second then refuses friend 502. Without the first,
    // the refusal would meet 501 and no card would go out.
    ScriptedAnswer first = second;
    first.hold = 0ms;
    first.json.reset();
    service().script(first);
    service().script(second);
    run(m.share(three, false));
    const auto after = requestsTo(QStringLiteral("/message/send"));
    // Two cards from the first call, then 501 and 502 from this one. A fifth request would mean
    // that 503 was still tried after the failure.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after.back().formItems().value("contact_id"), "502");
    EXPECT_TRUE(m.actionErrorText().contains(QStringLiteral("服务忙")));
    EXPECT_FALSE(m.infoMessage().has_value());
    // Index 2 is the first card of the second call, sent with the flag false; the same flag as
    // true gave sub_level 1 above.
    const auto unticked = nlohmann::json::parse(after[2].formItems().value("message").toStdString())["multimedia"][0];
    EXPECT_EQ(unticked["sub_level"], 0);

    run(m.share({}, true));
    EXPECT_EQ(requestsTo(QStringLiteral("/message/send")).size(), 4u) << "nobody: nothing sent";
}

TEST_F(WatchDetailTest, AMemberPlaysWithAllFilesAsThePlaylistAndTheEntryToShare)
{
    withPlayers();
    member(kMonthly);
    relate(kConcert, 2);
    WatchDetailViewModel &m = open(kConcert);
    run(m.load(false));
    ASSERT_EQ(m.files().size(), 3);

    m.playAt(1);
    VideoPlayerModel *player = m_video->model();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->openedVideo());
    EXPECT_EQ(player->openedVideo()->name, m.files()[1].fileName);
    EXPECT_EQ(player->currentFileId(), m.files()[1].fileId);
    ASSERT_TRUE(player->presetPlaylist());
    ASSERT_EQ(player->presetPlaylist()->size(), 3);
    EXPECT_EQ(player->presetPlaylist()->at(2).fileId, m.files()[2].fileId);
    EXPECT_EQ(player->presetPlaylist()->at(0).pickCode, m.files()[0].pickCode);
    ASSERT_TRUE(player->detailShare());
    EXPECT_EQ(player->detailShare()->multimediaId, kConcert);
    EXPECT_EQ(player->detailShare()->channelId, 5);
    EXPECT_EQ(player->detailShare()->title, QStringLiteral("Concert"));
    EXPECT_EQ(player->detailShare()->coverURL.value_or(QUrl()), m.coverUrl());
    EXPECT_EQ(player->detailShare()->totalFilesSize, m.totalFilesSize());
    // The mark is sent apart from opening the player, so its request may turn up only after
    // playAt() has returned.
    EXPECT_TRUE(waitUntil([&] { return visitedMarks().size() == 1; }));
    EXPECT_EQ(visitedMarks().back().value("file_ids"), m.files()[1].fileId);
    EXPECT_EQ(visitedMarks().back().value("multimedia_id"), "202");

    // A double click's second click opens nothing more but is marked too.
    advance(0.3);
    m.playAll();
    // playAll() asks for file 0 while file 1 is open. The player keeps its model, yet the new mark
    // names file 0: it follows the file asked for, not the one that is playing.
    EXPECT_EQ(m_video->model(), player);
    EXPECT_TRUE(waitUntil([&] { return visitedMarks().size() == 2; }));
    EXPECT_EQ(visitedMarks().back().value("file_ids"), m.files()[0].fileId);
}

TEST_F(WatchDetailTest, ADiscImageTakesTheDiscRoadAndANonMemberIsPromptedButStillMarked)
{
    withPlayers();
    member(kMonthly);
    const auto made = watchDetail({{"sizes", nlohmann::json::array()}});
    WatchDetailViewModel &m = open(made["full"]);
    run(m.load(false));
    const QString iso = QString::fromStdString(made["files"]["iso"].get<std::string>());
    // The file is looked up by its id, so the test does not depend on where the disc image stands
    // in the list.
    const auto disc = std::find_if(m.files().begin(), m.files().end(), [&](const czk::WatchFile &f) { return f.fileId == iso; });
    ASSERT_NE(disc, m.files().end());
    EXPECT_TRUE(disc->fileName.endsWith(QStringLiteral(".ISO")));
    czk::FileItem song;
    song.id = QStringLiteral("20");
    song.name = QStringLiteral("s.mp3");
    song.pickCode = QStringLiteral("pc20");
    // An audio player has to be open beforehand, or finding it closed after play() would prove
    // nothing.
    m_audio->open(env().screenServices(), song, {song});
    ASSERT_TRUE(m_audio->hasModel());
    m.play(*disc);
    ASSERT_NE(m_video->model(), nullptr);
    EXPECT_TRUE(m_video->model()->openedDisc());
    EXPECT_FALSE(m_video->model()->detailShare()) << "no share offer for a disc";
    EXPECT_FALSE(m_audio->hasModel()) << "the audio player closes";
    EXPECT_TRUE(waitUntil([&] { return visitedMarks().size() == 1; }));

    m_video->close();
    member(kStone);
    // Moves past the time in which a second play counts as a double click. Otherwise the missing
    // player could be put down to that and not to the membership.
    advance(1);
    m.playAll();
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("播放视频为VIP专属权益"));
    EXPECT_EQ(m_video->model(), nullptr) << "no player";
    EXPECT_TRUE(waitUntil([&] { return visitedMarks().size() == 2; })) << "marked all the same";
}

TEST_F(WatchDetailTest, ADownloadIsQueuedForAFileWithAPickCodeOnly)
{
    // With the question for a folder switched off, downloadAt() queues its task at once, so the
    // tasks can be counted straight after the call.
    env().defaults().set(AppEnvironment::kAskDownloadPath.key(), false);
    const auto made = watchDetail({{"sizes", nlohmann::json::array()}});
    WatchDetailViewModel &m = open(made["full"]);
    run(m.load(false));
    const QString noCode = QString::fromStdString(made["files"]["no_pick_code"].get<std::string>());
    // Gives the position of the first match, or -1 when there is none; the ASSERT_GE checks stop
    // the test before a -1 is used as an index.
    const auto index = [&](auto &&pred) {
        const auto it = std::find_if(m.files().begin(), m.files().end(), pred);
        return it == m.files().end() ? -1 : int(it - m.files().begin());
    };
    const int without = index([&](const czk::WatchFile &f) { return f.fileId == noCode; });
    const int with = index([&](const czk::WatchFile &f) { return f.fileId != noCode && !f.pickCode.isEmpty(); });
    ASSERT_GE(without, 0);
    ASSERT_GE(with, 0);
    const qsizetype before = env().downloadEngine().tasks().size();

    m.downloadAt(without);
    // The size is one past the last valid index, so this call must be ignored and not read beyond
    // the list.
    m.downloadAt(m.files().size());
    EXPECT_EQ(env().downloadEngine().tasks().size(), before) << "nothing to fetch without a pick code";
    m.downloadAt(with);
    ASSERT_EQ(env().downloadEngine().tasks().size(), before + 1);
    // The engine looks up a task by the file's pick code.
    const auto task = env().downloadEngine().task(m.files()[with].pickCode);
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->destinationPath.endsWith(QStringLiteral("/") + m.files()[with].fileName));
}

TEST_F(WatchDetailTest, ChildrenAndTheCollectionMarkChangeOnlyWhenTheServiceAgrees)
{
    WatchDetailViewModel &m = open(kTrips, true);
    run(m.load(false));
    ASSERT_EQ(m.childCount(), 1);

    run(m.relateDetails({kTrips, kConcert}));
    const auto relation = requestsTo(QStringLiteral("/multimedia/relation")).back().formItems();
    EXPECT_EQ(relation.value("multimedia_id"), "202") << "its own id dropped";
    EXPECT_EQ(relation.value("parent_id"), "203");
    ASSERT_EQ(m.childCount(), 2) << "the children read again";
    EXPECT_EQ(m.childRows().size(), 2);

    service().script(refused("POST", QStringLiteral("/multimedia/relation")));
    // The service refuses this removal, so the child has to stay in the list.
    run(m.unrelateDetail(m.children().front()));
    EXPECT_EQ(m.childCount(), 2);
    EXPECT_TRUE(m.actionError().has_value());
    m.clearActionError();
    // The id of the second child is noted before the removal, because that child then moves to the
    // front.
    const qint64 kept = m.children().back().multimediaId;
    run(m.unrelateDetail(m.children().front()));
    ASSERT_EQ(m.childCount(), 1);
    EXPECT_EQ(m.children().front().multimediaId, kept);

    script(QStringLiteral("/multimedia/collection_watch"), R"({"state": false, "errno": 20001, "error": "失败"})");
    int toggled = 0;
    QObject::connect(&m, &MediaDetailModel::collectionToggled, [&] { ++toggled; });
    run(m.toggleCollected());
    EXPECT_TRUE(m.isCollection());
    run(m.toggleCollected());
    EXPECT_FALSE(m.isCollection());
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/collection_watch")).back().formItems().value("collection"), "0");
    // The signal comes after the refused toggle as well as after the accepted one. A listener
    // therefore has to read isCollection() and must not take the signal as proof of a change.
    EXPECT_EQ(toggled, 2) << "reported either way";
}

TEST_F(WatchDetailTest, TheHomeOpensAChildsPageInPlaceOfItsCollections)
{
    // Declared ahead of the screen, so it is destroyed after the screen that holds a pointer to
    // it.
    WatchShelfViewModel shelves(env().screenServices());
    WatchShelfScreen screen;
    screen.setModel(&shelves);
    ASSERT_TRUE(waitUntil([&] { return shelves.didLoad(); }));
    czk::WatchItem trips;
    // The item's own id differs from its multimediaId. The child found further down belongs to
    // entry 203, so the page has to be opened by multimediaId.
    trips.id = 9;
    trips.multimediaId = kTrips;
    trips.title = QStringLiteral("合集 Trips");
    screen.openDetail(trips, czk::WatchSection::collection);
    // A QPointer turns null by itself when the model is destroyed, which lets the last line see
    // that the page is gone.
    QPointer<WatchDetailViewModel> page = screen.detailModel();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isCollection());
    screen.openChildOfDetail(0);
    EXPECT_EQ(screen.detailModel(), page.data()) << "no children loaded yet: nothing opens";
    run(page->load(false));
    screen.openChildOfDetail(0);
    ASSERT_NE(screen.detailModel(), nullptr);
    EXPECT_NE(screen.detailModel(), page.data());
    EXPECT_EQ(screen.detailModel()->multimediaId(), 201);
    EXPECT_EQ(screen.detailModel()->initialTitle(), QStringLiteral("旅行 Travel.mp4")) << "its display title";
    EXPECT_FALSE(screen.detailModel()->isCollection());
    // The old model need not go during the call that replaces it, so its end is waited for.
    EXPECT_TRUE(waitUntil([&] { return !page; })) << "the collection's page is dropped";
}

TEST_F(WatchDetailTest, ALoadBegunBeforeARemovalOrASortChangeCannotPutOldFilesBack)
{
    relate(kConcert, 2);
    WatchDetailViewModel &m = open(kConcert);
    run(m.load(false));
    ASSERT_EQ(m.files().size(), 3);

    // The slow load's file page is held until the removal has landed.
    service().holdAnswers(QStringLiteral("/multimedia/relate_file"), 3s);
    size_t before = fileListings().size();
    // The load is started and left running. The test drives the removal in the meantime and later
    // tells the load's end by isLoading().
    auto slow = m.load(true);
    // The listing must be on its way before the removal starts. Otherwise it could be asked for
    // afterwards and would rightly hold two files, and nothing stale would be tested.
    ASSERT_TRUE(waitUntil([&] { return fileListings().size() > before; }));
    run(m.unrelateFile(m.files().front()));
    EXPECT_EQ(m.files().size(), 2);
    EXPECT_TRUE(waitUntil([&] { return !m.isLoading(); }));
    settle();
    EXPECT_EQ(m.files().size(), 2) << "the held listing of three is dropped";
    // Only the outdated files are dropped; the detail is still there.
    EXPECT_TRUE(m.hasDetail());

    // A slow load in the old order answers after the reload in the new one.
    ScriptedAnswer slowPage;
    slowPage.path = QStringLiteral("/multimedia/relate_file");
    // Matching the old order keeps this answer away from the reload by file_name, which is
    // answered as usual.
    slowPage.query = {{QStringLiteral("o"), QStringLiteral("custom_sort")}};
    // Seven files cannot be mistaken for the two that are really left, so the count alone shows
    // which listing was taken.
    slowPage.json = filePage(7, 7);
    slowPage.gate = QStringLiteral("old order");
    service().script(slowPage);
    before = fileListings().size();
    auto old = m.load(false);
    ASSERT_TRUE(waitUntil([&] { return fileListings().size() > before; }));
    m.setSort(czk::WatchFileSort::fileName, true);
    // The request in the new order must be out before the gate opens, so that the old answer is
    // sure to come to a model that has moved on.
    EXPECT_TRUE(waitUntil([&] { return fileListings().size() > before + 1; }));
    service().openGate(QStringLiteral("old order"));
    run(std::move(old));
    settle();
    EXPECT_EQ(m.files().size(), 2) << "the old order's seven files are not shown";
    // The newest listing is still the one by file name, so the late answer did not cause another
    // load in the old order.
    EXPECT_EQ(fileListings().back().queryItemValue("o"), "file_name");
}

} // namespace
} // namespace quorvel::test
