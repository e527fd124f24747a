// The archive sheet's model over the stand-in's online extraction, on virtual time: preparation
// with its password and failures, listing pages and folders (the latest folder opened wins),
// the selection, and extraction with its progress, completion, cancellation and errors.
#include "tests/app/AppEnvironmentFixture.h"

#include "Quorvel/features/archive/ArchivePreviewViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QTest>

#include <nlohmann/json.hpp>

namespace quorvel::test {
namespace {

const QString kWebAPI = QStringLiteral("webapi.zarn.example");
using Kind = ArchivePreviewViewModel::PhaseKind;

// Each test drives one model at a time through the fixture's services and clock. Timed sleeps
// follow m_clock and must be advanced by hand, while delays scripted into the service's answers
// pass in real time, so tests use waitUntil or qWait for those.
class ArchivePreviewTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        // The order matters: the session is stored before the environment is made, and
        // env().events() can be connected to only once the environment exists.
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
        QObject::connect(&env().events(), &AppEvents::extractionCompleted, &m_receiver,
                         [this](const QString &folder) { completed << folder; });
    }
    void TearDown() override
    {
        // The model was built on env()'s services, so it is released before the base fixture tears
        // down.
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }
    void describe(const nlohmann::json &archive)
    {
        service().testControl("POST", kWebAPI, QStringLiteral("/__test/extract/archive"),
                              QByteArray::fromStdString(archive.dump()));
    }
    // Builds a fresh model that has not started; the caller calls start(). A reference from an
    // earlier open() dangles afterwards, because the assignment destroys the previous model.
    // Passing std::nullopt gives an item without a pick code.
    ArchivePreviewViewModel &open(std::optional<QString> pickCode = QStringLiteral("pcarch01"))
    {
        czk::FileItem item;
        item.id = QStringLiteral("77");
        item.name = QStringLiteral("照片备份.zip");
        item.pickCode = pickCode;
        m_model = std::make_unique<ArchivePreviewViewModel>(env().screenServices(), item, m_clock);
        return *m_model;
    }
    // Valid only after open(); before that the pointer is null.
    ArchivePreviewViewModel &model() { return *m_model; }
    // Lets the model's requests and the sleeps due run until its phase settles.
    bool reaches(Kind kind)
    {
        // The predicate has a side effect: every check moves the clock one poll interval, so a
        // model sleeping between polls wakes up. Browsing also requires the listing to be
        // finished, otherwise a test could read entries() while the first page is still on its
        // way.
        return waitUntil([&] {
            m_clock->advance(ArchivePreviewViewModel::kPollInterval);
            return model().phase().kind == kind && (kind != Kind::browsing || !model().isLoadingList());
        });
    }
    // Names run from f0.txt upwards, so no two entries of one list share a name.
    static nlohmann::json entries(int count, const std::string &prefix = "f")
    {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"file_name", prefix + std::to_string(i) + ".txt"}, {"size", 10}, {"ico", "txt"}, {"file_category", 1}});
        return list;
    }
    // The push and its status polls share one path, so the method tells them apart: only GET
    // requests add one to the count.
    size_t statusPolls() const
    {
        size_t polls = 0;
        for (const auto &request : requestsTo(QStringLiteral("/files/push_extract")))
            polls += request.method == "GET";
        return polls;
    }

    std::unique_ptr<ArchivePreviewViewModel> m_model;
    // Folder ids carried by extractionCompleted, in order of arrival; comparing the whole list
    // also catches a signal sent twice.
    QStringList completed;
    // Context object of the connection made in SetUp. Declared after the list the lambda writes
    // to, it is destroyed first, which ends the connection while the list still exists.
    QObject m_receiver;
};

TEST_F(ArchivePreviewTest, AFirstSuccessListsTheRootWithoutPolling)
{
    open().start();
    ASSERT_TRUE(reaches(Kind::browsing));
    EXPECT_EQ(statusPolls(), 0u);
    EXPECT_EQ(model().progress(), 0);
    EXPECT_EQ(model().entries().size(), 3);
    EXPECT_TRUE(model().pathNodes().isEmpty()) << "the root has no levels";
    EXPECT_FALSE(model().allSelected());
    model().toggleSelectAll();
    EXPECT_TRUE(model().allSelected());
    // With three entries selected, toggling the first off leaves the other two; inverting then
    // leaves just the first.
    model().toggleSelection(model().entries().first());
    model().invertSelection();
    EXPECT_EQ(model().selection(), QSet<QString>{model().entries().first().id()});
}

TEST_F(ArchivePreviewTest, PreparationOutcomes)
{
    struct Case {
        const char *what;
        nlohmann::json statuses;
        Kind kind;
        const char *message;
    };
    // Braced numbers become JSON arrays even when there is only one, so {3} is the list [3].
    const Case cases[] = {
        {"polled to success", {1, 1, 4}, Kind::browsing, ""},
        {"refused push", {3}, Kind::failed, "推送解压失败，请稍后重试"},
        {"failed", {1, 2}, Kind::failed, "解压失败"},
        {"unsupported", {7}, Kind::unsupported, ""},
    };
    // The archive is described again before each new model starts, so a case does not inherit the
    // statuses of the one before. The trace names the case that failed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        describe({{"pick_code", "pcarch01"}, {"statuses", c.statuses}});
        open().start();
        ASSERT_TRUE(reaches(c.kind));
        EXPECT_EQ(model().phase().message, QString::fromUtf8(c.message));
    }
    // Without a pick code the failure is set inside start() itself, so nothing is waited for.
    open(std::nullopt).start();
    EXPECT_EQ(model().phase(), (ArchivePreviewViewModel::Phase{Kind::failed, QStringLiteral("缺少提取码，无法解压该压缩包")}));
}

TEST_F(ArchivePreviewTest, AnEncryptedArchiveAsksForItsPassword)
{
    describe({{"pick_code", "pcarch01"}, {"statuses", {4}}, {"password", "pw"}});
    open().start();
    ASSERT_TRUE(reaches(Kind::needPassword));
    EXPECT_FALSE(model().passwordError()) << "nothing tried yet";
    EXPECT_FALSE(model().errorMessage());

    // Counts every request on the path whatever its method, so a poll would show up here as well
    // as a push.
    const auto pushes = [&] { return requestsTo(QStringLiteral("/files/push_extract")).size(); };
    const size_t before = pushes();
    model().setPassword(QStringLiteral(" \t "));
    model().submitPassword();
    EXPECT_EQ(pushes(), before) << "blanks are not sent";

    model().setPassword(QStringLiteral("wrong"));
    model().submitPassword();
    ASSERT_TRUE(reaches(Kind::needPassword));
    EXPECT_EQ(model().passwordError(), QStringLiteral("密码不正确，请重新输入"));
    // The error stays in place while the language changes; only its text is looked up again.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(model().passwordError(), QStringLiteral("Wrong password, please enter it again")) << "looked up when shown";
    // The language is shared by the whole process, so it is put back for the Chinese texts
    // expected later.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));

    model().setPassword(QStringLiteral(" pw "));
    model().submitPassword();
    ASSERT_TRUE(reaches(Kind::browsing));
    // The status list holds a single success, so no poll follows and the last request is the push
    // carrying the trimmed password.
    const auto sent = requestsTo(QStringLiteral("/files/push_extract")).back();
    EXPECT_EQ(sent.formItems().value(QStringLiteral("secret")), QStringLiteral("pw"));
    EXPECT_EQ(model().password(), QStringLiteral(" pw ")) << "the field keeps what was typed";
}

TEST_F(ArchivePreviewTest, PagesLoadOnRequestAndTheLatestFolderWins)
{
    describe({{"pick_code", "pcarch01"}, {"statuses", {4}}, {"entries", entries(250)}});
    open().start();
    ASSERT_TRUE(reaches(Kind::browsing));
    EXPECT_EQ(model().entries().size(), 100);
    EXPECT_TRUE(model().hasMore());
    const auto listings = [&] { return requestsTo(QStringLiteral("/files/extract_info")).size(); };
    // The first page holds 100 of the 250 entries; these two loads bring the remaining 150.
    run(model().loadMore());
    run(model().loadMore());
    EXPECT_EQ(model().entries().size(), 250);
    EXPECT_FALSE(model().hasMore());
    const size_t before = listings();
    run(model().loadMore());
    EXPECT_EQ(listings(), before) << "no more pages";

    // Two quick folder opens: the slower first answer belongs to a folder no longer on screen.
    ScriptedAnswer slow;
    // Scripted for the first open. Its has_file and next_marker announce another page, so if this
    // late answer were applied, hasMore() would give it away along with the entry and the path.
    slow.path = QStringLiteral("/files/extract_info");
    slow.json = R"({"state": true, "data": {"list": [{"file_name": "A.txt", "size": 1}], "has_file": "true",
                    "next_marker": "m1", "paths": [{"file_name": "根目录"}, {"file_name": "A"}]}})";
    slow.delay = std::chrono::milliseconds(300);
    service().script(slow);
    ScriptedAnswer fast;
    fast.path = slow.path;
    fast.json = R"({"state": true, "data": {"list": [{"file_name": "B.txt", "size": 1}], "has_file": "false",
                    "next_marker": "", "paths": [{"file_name": "根目录"}, {"file_name": "B"}]}})";
    service().script(fast);
    czk::ExtractEntry a;
    a.fileName = QStringLiteral("A");
    a.isFolder = true;
    czk::ExtractEntry b = a;
    b.fileName = QStringLiteral("B");
    // Not awaited, so the second open starts while this one is still unanswered.
    model().openFolder(a, QStringLiteral("根目录"));
    run(model().openFolder(b, QStringLiteral("根目录")));
    settle();
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/files/extract_info")).back().completed; }));
    // Longer than the 300 ms delay, so A's answer has had time to arrive before the list is
    // checked; without the wait the test could pass merely by looking too early.
    QTest::qWait(400);
    ASSERT_EQ(model().entries().size(), 1);
    EXPECT_EQ(model().entries().first().fileName, QStringLiteral("B.txt"));
    EXPECT_EQ(model().pathNodes().last(), QStringLiteral("B"));
    EXPECT_FALSE(model().hasMore()) << "the next page would continue B";

    // Level 0 lists the root; the level shown does nothing.
    const size_t shown = listings();
    model().goToPathLevel(2);
    EXPECT_EQ(listings(), shown);
    model().goToPathLevel(0);
    EXPECT_TRUE(waitUntil([&] { return !model().isLoadingList(); }));
    EXPECT_EQ(listings(), shown + 1);
}

TEST_F(ArchivePreviewTest, ExtractionFollowsItsTaskAndPostsOnce)
{
    describe({{"pick_code", "pcarch01"}, {"statuses", {4}}, {"progress", {37, 100}}});
    open().start();
    ASSERT_TRUE(reaches(Kind::browsing));
    model().toggleSelection(model().entries().at(0));
    model().toggleSelection(model().entries().at(1));
    model().extractSelected(QStringLiteral("5001"));
    // True at once, before the service has answered.
    EXPECT_TRUE(model().isAdding());
    // The clock has to move here, since progress goes from 37 to 100 across separate polls.
    ASSERT_TRUE(waitUntil([&] {
        m_clock->advance(ArchivePreviewViewModel::kPollInterval);
        return !model().isAdding();
    }));
    EXPECT_EQ(model().addProgress(), 100);
    EXPECT_EQ(model().finishedMessage(), QStringLiteral("已将 2 个项目解压到网盘"));
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(model().finishedMessage(), QStringLiteral("2 items were extracted to the drive")) << "looked up when shown";
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(completed, QStringList{QStringLiteral("5001")});
    const auto added = requestsTo(QStringLiteral("/files/add_extract_file"));
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added.front().formItems().value(QStringLiteral("to_pid")), QStringLiteral("5001"));

    // Cancelled before the service named the task: no cancel request; after: one.
    const auto cancels = [&] { return requestsTo(QStringLiteral("/files/cancel_extract_task")).size(); };
    ScriptedAnswer slowAdd;
    slowAdd.method = "POST";
    slowAdd.path = QStringLiteral("/files/add_extract_file");
    slowAdd.json = R"({"state": true, "data": {"extract_id": "999"}})";
    slowAdd.delay = std::chrono::milliseconds(200);
    service().script(slowAdd);
    model().extractEntry(model().entries().at(0), QStringLiteral("5001"));
    model().cancelExtraction();
    // Outlasts the 200 ms answer, so the task id has come back by the time the cancel requests are
    // counted.
    QTest::qWait(300);
    settle();
    EXPECT_EQ(cancels(), 0u);
    EXPECT_FALSE(model().isAdding());
    // Progress stops short of 100, which keeps the task unfinished while it is cancelled.
    describe({{"pick_code", "pcarch01"}, {"statuses", {4}}, {"progress", {10, 20}}});
    model().extractAll(QStringLiteral("5002"));
    ASSERT_TRUE(waitUntil([&] { return model().addExtractId().has_value(); }));
    model().cancelExtraction();
    EXPECT_TRUE(waitUntil([&] { return cancels() == 1u; }));
    // Still the one completion from the first extraction; neither cancelled one announced its
    // folder.
    EXPECT_EQ(completed.size(), 1);
}

TEST_F(ArchivePreviewTest, MembershipAndOtherErrors)
{
    open().start();
    ASSERT_TRUE(reaches(Kind::browsing));
    script(QStringLiteral("/files/extract_info"), R"({"state": false, "errno": 50001, "error": "开通VIP后可在线解压"})");
    // Reloading the root meets the membership error as a listing, which sets vipRequired() and
    // leaves errorMessage() empty. The same answer to an extraction below goes to errorMessage()
    // instead.
    model().goToPathLevel(0);
    EXPECT_TRUE(waitUntil([&] { return model().vipRequired().has_value(); }));
    EXPECT_FALSE(model().errorMessage());
    EXPECT_EQ(model().entries().size(), 0) << "the folder was emptied for the new listing";

    script(QStringLiteral("/files/add_extract_file"), R"({"state": false, "errno": 50001, "error": "开通VIP后可在线解压"})");
    model().extractAll(QStringLiteral("5001"));
    EXPECT_TRUE(waitUntil([&] { return !model().isAdding(); }));
    EXPECT_TRUE(model().errorMessage().has_value()) << "an extraction's membership error is an alert";
}

TEST_F(ArchivePreviewTest, TheWholeArchiveStopsAtItsBoundAndSaysHowMany)
{
    // One entry per page forces the walk through the archive to take hundreds of listings, and 502
    // entries leave two beyond the bound of 500. Progress is 100 from the first reading, so the
    // wait below need not advance the clock.
    describe({{"pick_code", "pcarch01"}, {"statuses", {4}}, {"entries", entries(502)}, {"page_size", 1}, {"progress", {100}}});
    open().start();
    ASSERT_TRUE(reaches(Kind::browsing));
    model().extractAll(QStringLiteral("5001"));
    // The longer limit allows for all those one-entry listings.
    ASSERT_TRUE(waitUntil([&] { return !model().isAdding(); }, std::chrono::seconds(30)));
    EXPECT_EQ(model().finishedMessage(), QStringLiteral("已将 500 个项目解压到网盘"));
}

} // namespace
} // namespace quorvel::test
