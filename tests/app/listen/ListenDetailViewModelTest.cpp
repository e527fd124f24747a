// The detail page's model over the stand-in's library: the load and its loading state, failures, the actions that send nothing, cover notes and the delayed
// reload, the cover switch, the playlist mark, sharing, and a late load that must not put back
// files an action changed.
#include "tests/app/medialibrary/MediaDetailModelFixture.h"

#include "CoreZarnKit/share/Contact.h"
#include "Quorvel/features/listen/ListenDetailViewModel.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// Entry 104 has one file of its own, so 119 related files make 120 and two make three. Entry 105
// is opened as a collection and has two child entries but no files.
constexpr qint64 kLullaby = 104;
constexpr qint64 kEvening = 105;

class ListenDetailTest : public MediaDetailModelFixture {
protected:
    void TearDown() override
    {
        // The model was built from the fixture's environment, so it is released before the base
        // class tears down.
        m_model.reset();
        MediaDetailModelFixture::TearDown();
    }
    // Replaces the model held by the fixture, so a reference from an earlier call dangles
    // afterwards. The title passed here differs from the loaded ones, which lets a test tell
    // whether it sees the opener's title or the library's.
    ListenDetailViewModel &open(qint64 id, bool isCollection = false)
    {
        m_model = std::make_unique<ListenDetailViewModel>(env().screenServices(), id, QStringLiteral("起初的标题"),
                                                          QUrl(QStringLiteral("https://thumb.zarnimg.example/first.jpg")),
                                                          isCollection);
        return *m_model;
    }
    // `count` more drive files related to the entry, after its own.
    void relate(qint64 id, int count)
    {
        // The relation is written through a service of its own and not through the model, so the
        // tests call this before open() and the first load finds the files in place.
        const QStringList ids = addToDrive(QStringLiteral("0"), count, QStringLiteral("song {n}.mp3"));
        czk::ListenService service(env().apiClient());
        run(service.relateFiles(ids, id, false));
    }
    std::unique_ptr<ListenDetailViewModel> m_model;
};

TEST_F(ListenDetailTest, LoadsEverythingAndShowsLoadingOnlyWhenForcedOrWithoutADetail)
{
    // The listing asks for at most 100 files at a time, so 120 files need a second request at
    // offset 100.
    relate(kLullaby, 119);
    ListenDetailViewModel &m = open(kLullaby);
    EXPECT_EQ(m.title(), QStringLiteral("起初的标题")) << "before the load";
    bool sawLoading = false;
    // The flag latches because loading is over again by the time run() returns; looking at
    // isLoading() afterwards would miss it. The connection ends when open() replaces the model.
    QObject::connect(&m, &ListenDetailViewModel::changed, [&] { sawLoading = sawLoading || m.isLoading(); });
    run(m.load(false));
    EXPECT_TRUE(sawLoading) << "the first load shows";
    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(m.title(), QStringLiteral("Lullaby"));
    EXPECT_EQ(m.files().size(), 120);
    EXPECT_EQ(m.files().front().fileId.isEmpty(), false);
    const auto asked = fileListings();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].queryItemValue("offset"), "100");
    EXPECT_EQ(asked[1].queryItemValue("limit"), "100");
    EXPECT_EQ(asked[1].queryItemValue("o"), "custom_sort");
    EXPECT_EQ(m.relatedCategories().size(), 2);

    // Lowered again so that the flag tells only of the load that follows.
    sawLoading = false;
    run(m.load(false));
    EXPECT_FALSE(sawLoading) << "an unforced load with a detail stays quiet";
    run(m.load(true));
    EXPECT_TRUE(sawLoading);

    // From here on `m` refers to a destroyed model and must not be used.
    ListenDetailViewModel &evening = open(kEvening, true);
    run(evening.load(false));
    EXPECT_EQ(evening.children().size(), 2);
    EXPECT_TRUE(evening.files().isEmpty());
}

TEST_F(ListenDetailTest, AFailedLoadKeepsWhatIsShownAndFailedSidePartsOnlyEmptyThemselves)
{
    ListenDetailViewModel &m = open(kLullaby);
    run(m.load(false));
    ASSERT_TRUE(m.hasDetail());
    // A copy, so the list from before the failure can be compared with what the model holds after
    // it.
    const auto files = m.files();

    // The file listing alone answers only this load's request.
    script(QStringLiteral("/multimedia/relate_file"), R"({"state": false, "errno": 20001, "error": "服务忙"})");
    run(m.load(true));
    ASSERT_TRUE(m.errorMessage().has_value());
    EXPECT_TRUE(m.errorMessage()->contains(QStringLiteral("服务忙"))) << m.errorText().toStdString();
    EXPECT_TRUE(m.hasDetail());
    EXPECT_EQ(m.files(), files);
    EXPECT_FALSE(m.isLoading());

    // The next load clears the error; a failed category list only empties the categories.
    script(QStringLiteral("/multimedia/related"), R"({"state": false, "errno": 20001, "error": "服务忙"})");
    // Without force the load still sends its requests, as the emptied categories show; force
    // decides only whether the loading state appears once there is a detail.
    run(m.load(false));
    EXPECT_FALSE(m.errorMessage().has_value());
    EXPECT_TRUE(m.relatedCategories().isEmpty());
    EXPECT_EQ(m.roleName(1, QString()), QString()) << "no category: no name";
    // With no category to look the role up in, the name passed as the second argument is returned
    // as it is.
    EXPECT_EQ(m.roleName(1, QStringLiteral("主唱")), QStringLiteral("主唱"));
}

TEST_F(ListenDetailTest, ActionsThatChangeNothingSendNothing)
{
    relate(kLullaby, 2);
    ListenDetailViewModel &m = open(kLullaby);
    run(m.load(false));
    ASSERT_EQ(m.files().size(), 3);
    // Both counts are taken after the load, so the comparisons below see only what the actions
    // send.
    const size_t files = fileRequests();
    const size_t relations = requestsTo(QStringLiteral("/multimedia/relation")).size();

    // The list was loaded in custom order, so this asks for the order already in force. The call
    // is not awaited; settle() below gives a stray request time to show up before the counts are
    // compared.
    m.applySort(czk::ListenFileSort::custom, false);
    // The first file cannot go up nor the last one down, so both moves end without a request.
    run(m.moveFile(m.files().front(), -1));
    run(m.moveFile(m.files().back(), +1));
    // Only the id differs from a listed file, so the move has to be ignored because that id is not
    // in the list.
    czk::ListenFile gone = m.files().front();
    gone.fileId = QStringLiteral("404");
    run(m.moveFile(gone, +1));
    run(m.relateFiles({}));
    // An entry is not related to itself; its own id is dropped and nothing is left to send.
    run(m.relateDetails({kLullaby}));
    settle();
    EXPECT_EQ(fileRequests(), files);
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/relation")).size(), relations);

    // A real move swaps at once and sends the whole order from 1.
    const QString first = m.files()[0].fileId;
    // Both ids are copied before the move because the positions change under them: files A, B, C
    // become B, A, C.
    const QString second = m.files()[1].fileId;
    run(m.moveFile(m.files()[0], +1));
    EXPECT_EQ(m.files()[0].fileId, second);
    const auto posted = requestsTo(QStringLiteral("/multimedia/relate_file"));
    ASSERT_EQ(posted.size(), files + 1);
    const auto form = posted.back().formItems();
    EXPECT_EQ(form.value("op"), "update");
    EXPECT_EQ(form.value("sort"), "1");
    // The comma after the second id shows that the remaining file is sent too and not just the
    // swapped pair.
    EXPECT_TRUE(form.value("file_ids").startsWith(second + "," + first + ",")) << form.value("file_ids").toStdString();
}

TEST_F(ListenDetailTest, CoverGenerationNotesAndReloadsThreeSecondsLater)
{
    // 晴天 has its cover already: nothing to do, no reload.
    ListenDetailViewModel &sunny = open(101);
    run(sunny.load(false));
    size_t loads = requestsTo(QStringLiteral("/multimedia/listen")).size();
    run(sunny.generateCovers());
    EXPECT_EQ(sunny.infoText(), QStringLiteral("无需生成：关联文件已有封面或无可处理文件。"));
    // Goes past the three-second delay, so a reload that had been scheduled would be counted.
    advance(3.5);
    settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/listen")).size(), loads);

    ListenDetailViewModel &m = open(kLullaby);
    run(m.load(false));
    // Counted afresh, since opening and loading the second entry sent requests to the same path.
    loads = requestsTo(QStringLiteral("/multimedia/listen")).size();
    script(QStringLiteral("/multimedia/cover"),
           R"({"state": true, "data": {"submitted_count": 3, "today_count": 4, "daily_limit": 10}})");
    run(m.generateCovers());
    // The note is made from today_count and daily_limit, here 4 and 10; submitted_count does not
    // appear in it.
    EXPECT_EQ(m.infoText(), QStringLiteral("已提交生成封面（今日 4/10），稍后刷新可见。"));
    advance(2.9);
    settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/listen")).size(), loads) << "not before 3 s";
    // 2.9 s and 0.2 s add up to 3.1 s, just past the delay. The request then leaves
    // asynchronously, hence the wait.
    advance(0.2);
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/multimedia/listen")).size() > loads; }));
}

TEST_F(ListenDetailTest, TheCoverSwitchRestoresOnFailureAndTheMarkFlipsOnlyOnSuccess)
{
    ListenDetailViewModel &m = open(kLullaby);
    run(m.toggleShowCover());
    EXPECT_TRUE(requestsTo(QStringLiteral("/multimedia/listen")).empty()) << "no detail: nothing";
    EXPECT_TRUE(m.showCover());
    run(m.load(false));
    ASSERT_TRUE(m.showCover());

    // Loading and saving use the same path, so the refusal is limited to POST and cannot be spent
    // on a read.
    ScriptedAnswer refused;
    refused.method = "POST";
    refused.path = QStringLiteral("/multimedia/listen");
    refused.json = R"({"state": false, "errno": 20001, "error": "保存失败"})";
    service().script(refused);
    run(m.toggleShowCover());
    EXPECT_TRUE(m.showCover()) << "put back";
    EXPECT_TRUE(m.actionError().has_value());
    m.clearActionError();

    run(m.toggleShowCover());
    EXPECT_FALSE(m.showCover()) << "saved as off and reloaded";

    // This answers one request: the first toggle fails and leaves the mark alone, the second
    // reaches the library and sets it.
    script(QStringLiteral("/multimedia/collection_listen"), R"({"state": false, "errno": 20001, "error": "失败"})");
    int toggled = 0;
    QObject::connect(&m, &ListenDetailViewModel::collectionToggled, [&] { ++toggled; });
    run(m.toggleCollection());
    EXPECT_FALSE(m.isCollection());
    run(m.toggleCollection());
    EXPECT_TRUE(m.isCollection());
    EXPECT_EQ(toggled, 2) << "reported either way";
}

TEST_F(ListenDetailTest, SharingStopsAtTheFirstFailureAndUsesTheInitialTitleBeforeTheLoad)
{
    QList<czk::Contact> two(2);
    two[0].id = QStringLiteral("501");
    two[1].id = QStringLiteral("502");
    ListenDetailViewModel &m = open(kLullaby);
    // The model has not been loaded, so the message can carry only the title given by the opener.
    // Each contact gets a request of its own.
    run(m.share(two, true));
    EXPECT_EQ(m.infoText(), QStringLiteral("已分享给 2 位老乡"));
    const auto sent = requestsTo(QStringLiteral("/message/send"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back().formItems().value("contact_id"), "502");
    const QString message = sent.front().formItems().value("message");
    EXPECT_TRUE(message.contains(QStringLiteral("起初的标题"))) << message.toStdString();
    // Cleared so that a note found after the next share could only have come from that share.
    m.clearInfoMessage();

    ScriptedAnswer second;
    second.method = "POST";
    second.path = sent.front().path;
    second.json = R"({"state": false, "errno": 20001, "error": "发送失败"})";
    // The first send goes through; the second is refused.
    ScriptedAnswer first = second;
    first.hold = 0ms;
    // Without a scripted body this entry only takes its place in the queue, and the first send
    // gets the library's ordinary answer.
    first.json.reset();
    service().script(first);
    service().script(second);
    run(m.share(two, false));
    // Two sends from the first share and two from the second, whose last one is refused. One
    // contact reached is not reported as success.
    EXPECT_EQ(requestsTo(QStringLiteral("/message/send")).size(), 4u);
    EXPECT_TRUE(m.actionError().has_value());
    EXPECT_FALSE(m.infoMessage().has_value());
}

TEST_F(ListenDetailTest, ALoadThatBeganBeforeARemovalCannotPutTheFileBack)
{
    relate(kLullaby, 2);
    ListenDetailViewModel &m = open(kLullaby);
    run(m.load(false));
    ASSERT_EQ(m.files().size(), 3);

    // The slow load's file page is held until the removal has landed.
    service().holdAnswers(QStringLiteral("/multimedia/relate_file"), 3s);
    const size_t before = fileListings().size();
    // Started without being run to its end, so that the removal can overtake it.
    auto slow = m.load(true);
    // The listing request must be out before the removal starts; otherwise the load would already
    // ask for the shorter list and prove nothing.
    ASSERT_TRUE(waitUntil([&] { return fileListings().size() > before; }));
    run(m.removeFile(m.files().front()));
    EXPECT_EQ(m.files().size(), 2);
    // Loading ends only once the held answer has come in, so the last check is made after the
    // stale list of three had its chance to be applied.
    EXPECT_TRUE(waitUntil([&] { return !m.isLoading(); }));
    settle();
    EXPECT_EQ(m.files().size(), 2) << "the held listing of three is dropped";
}

} // namespace
} // namespace quorvel::test
