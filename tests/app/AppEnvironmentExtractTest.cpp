#include "tests/app/AppEnvironmentFixture.h"

#include "Quorvel/foundation/ui/AppEvents.h"

#include <nlohmann/json.hpp>

namespace quorvel::test {
namespace {

const QString kWebAPI = QStringLiteral("webapi.zarn.example");
// Odd and above 2^53, so a trip through a double would change it and the to_pid and
// completed-folder checks would fail.
const QString kArchiveFolder = QStringLiteral("9007199254740997");

class ExtractTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        // The base part comes first: it resets the service that storeSession() signs in on and
        // creates the defaults that makeEnvironment() hands over.
        AppEnvironmentTest::SetUp();
        // A restored session without its services: the only waits on the clock are the
        // extraction's.
        storeSession();
        // The session must already be in the keychain here, or there would be nothing to restore.
        makeEnvironment();
        // Connected only now because events() belongs to the environment just made. m_receiver is
        // the context object, so the connection ends with it.
        QObject::connect(&env().events(), &AppEvents::extractionCompleted, &m_receiver,
                         [this](const QString &folder) { m_completedFolders << folder; });
    }

    // Sets how the service plays one archive. Cases give it the same pick_code as the item they
    // start.
    void describe(const nlohmann::json &archive)
    {
        service().testControl("POST", kWebAPI, QStringLiteral("/__test/extract/archive"),
                              QByteArray::fromStdString(archive.dump()));
    }
    // The parent folder matters: it is the target sent as to_pid and the folder reported on
    // completion.
    static czk::FileItem archive(const QString &pickCode = QStringLiteral("pcarch01"))
    {
        czk::FileItem item;
        item.id = QStringLiteral("9007199254741014");
        item.parentId = kArchiveFolder;
        item.name = QStringLiteral("照片备份.zip");
        item.pickCode = pickCode;
        return item;
    }
    // Waits until the extraction sleeps (or has ended).
    bool sleeping() { return waitUntil([&] { return m_clock->pendingSleepers() == 1; }); }
    // requestsTo() matches the path alone, so the method is compared here to tell a POST from a
    // GET on one path.
    size_t calls(const QString &path, const QByteArray &method)
    {
        size_t count = 0;
        for (const auto &request : requestsTo(path))
            count += request.method == method ? 1 : 0;
        return count;
    }

    QObject m_receiver;
    QStringList m_completedFolders;
};

TEST_F(ExtractTest, PreparesListsExtractsAndFollowsToTheEnd)
{
    // Each status 1 costs one wait of 1.5 s and the 4 lets the extraction go on, hence three
    // waits. The first progress answer, 37, leads to a 2 s wait and the second, 100, ends the run.
    // The entry of category 0 is sent as extract_dir, the other two as extract_file.
    describe({{"pick_code", "pcarch01"},
              {"statuses", {1, 1, 1, 4}},
              {"entries", {{{"file_name", "照片"}, {"file_category", 0}}, {{"file_name", "a.txt"}},
                           {{"file_name", "b.jpg"}, {"file_category", 1}}}},
              {"progress", {37, 100}}});
    env().extraction().start(archive(), std::nullopt);
    // Checked without running the event loop in between: start() shows the name and a progress of
    // 0 before it returns.
    EXPECT_EQ(env().extraction().shown(), (AppEnvironment::BackgroundExtract{QStringLiteral("照片备份.zip"), 0}));
    for (int wait = 0; wait < 3; ++wait) {
        // Time moved before the wait has begun could not end it, so each round first makes sure of
        // a sleeper.
        ASSERT_TRUE(sleeping());
        advance(1.5);
    }
    ASSERT_TRUE(sleeping());
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{1.5, 1.5, 1.5, 2.0}))
        << "three status waits, then the progress wait";
    EXPECT_EQ(env().extraction().shown()->progress, 37);
    ASSERT_TRUE(env().extraction().extractId());

    const auto adds = requestsTo(QStringLiteral("/files/add_extract_file"));
    // The same path takes the submission and reports the progress: the first request carries the
    // form, the second brought the 37.
    ASSERT_EQ(adds.size(), 2u);
    // The whole map is compared, so an additional or missing field fails as well.
    EXPECT_EQ(adds[0].formItems(), (QMap<QString, QString>{{"pick_code", "pcarch01"},
                                                           {"to_pid", kArchiveFolder},
                                                           {"paths", ""},
                                                           {"extract_file[0]", "a.txt"},
                                                           {"extract_file[1]", "b.jpg"},
                                                           {"extract_dir[0]", "照片"}}));
    EXPECT_EQ(requestsTo(QStringLiteral("/files/extract_info"))[0].queryItems().value("page_count"),
              QStringLiteral("100"));

    // Ends the progress wait, and the next answer is 100.
    advance(2);
    ASSERT_TRUE(waitUntil([&] { return !env().extraction().shown().has_value(); }));
    EXPECT_FALSE(env().extraction().extractId());
    EXPECT_EQ(env().extraction().completedToast(), QStringLiteral("「照片备份.zip」已解压完成"));
    EXPECT_EQ(m_completedFolders, QStringList{kArchiveFolder});
}

TEST_F(ExtractTest, AnArchiveThatNeedsTheUserGoesBackToThePreview)
{
    describe({{"pick_code", "pcsecret"}, {"password", "pw"}});
    env().extraction().start(archive(QStringLiteral("pcsecret")), std::nullopt);
    // Without the password the run ends by asking for the preview to be reopened, and nothing is
    // submitted.
    ASSERT_TRUE(waitUntil([&] { return env().extraction().pendingArchiveReopen().has_value(); }));
    EXPECT_EQ(env().extraction().pendingArchiveReopen()->pickCode, QStringLiteral("pcsecret"));
    EXPECT_FALSE(env().extraction().shown());
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/add_extract_file")).empty());

    // Cleared by hand, so the last check sees only what the second start leaves behind.
    env().extraction().clearPendingArchiveReopen();
    env().extraction().start(archive(QStringLiteral("pcsecret")), QStringLiteral("pw"));
    // No advance() is needed: this archive has neither statuses nor progress set, and the run ends
    // without a timed wait.
    ASSERT_TRUE(waitUntil([&] { return !env().extraction().shown().has_value(); }));
    EXPECT_EQ(m_completedFolders.size(), 1) << "with the password it extracts";
    EXPECT_FALSE(env().extraction().pendingArchiveReopen());
}

TEST_F(ExtractTest, AnArchiveWithoutPickCodeChangesNothing)
{
    describe({{"pick_code", "pcarch01"}, {"statuses", {1, 4}}});
    env().extraction().start(archive(), std::nullopt);
    ASSERT_TRUE(sleeping());
    czk::FileItem noCode = archive();
    noCode.pickCode = QString();
    // Started while the first extraction sleeps in its status wait, which this call must neither
    // end nor replace.
    env().extraction().start(noCode, std::nullopt);
    EXPECT_EQ(env().extraction().shown()->fileName, QStringLiteral("照片备份.zip"));
    // Ends the single wait that the statuses 1 and 4 cause. Completion then shows that the first
    // run survived.
    advance(1.5);
    ASSERT_TRUE(waitUntil([&] { return !m_completedFolders.isEmpty(); })) << "the running extraction goes on";
}

TEST_F(ExtractTest, OnlyTheFirst500PagesOfTheTopLevelAreExtracted)
{
    // Every page names one file and a further marker, so the list never ends by itself. With 600
    // answers ready for 500 requests, the stop comes from the page limit and not from the answers
    // running out.
    script(QStringLiteral("/files/extract_info"),
           R"({"state":true,"data":{"list":[{"file_name":"x.txt"}],"has_file":"true","next_marker":"m9","paths":[]}})",
           600);
    env().extraction().start(archive(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !env().extraction().shown().has_value(); }, std::chrono::seconds(20)));
    EXPECT_EQ(requestsTo(QStringLiteral("/files/extract_info")).size(), 500u);
    const auto form = requestsTo(QStringLiteral("/files/add_extract_file"))[0].formItems();
    // One file a page over 500 pages gives the indexes 0 to 499.
    EXPECT_TRUE(form.contains(QStringLiteral("extract_file[499]")));
    EXPECT_FALSE(form.contains(QStringLiteral("extract_file[500]")));
    EXPECT_EQ(m_completedFolders.size(), 1) << "no error is reported";
}

TEST_F(ExtractTest, CancellingAsksTheServiceOnlyOnceAnExtractionRuns)
{
    describe({{"pick_code", "pcarch01"}, {"statuses", {1, 4}}, {"progress", {10, 100}}});
    env().extraction().start(archive(), std::nullopt);
    ASSERT_TRUE(sleeping());
    // Cancelled during the status wait, before the service has given an extract id.
    env().extraction().cancel();
    EXPECT_FALSE(env().extraction().shown());
    // Moves past the end of the cancelled wait, so a task still alive would go on and show up in
    // the request counts.
    advance(1.5);
    settle();
    EXPECT_EQ(calls(QStringLiteral("/files/cancel_extract_task"), "POST"), 0u) << "no extract id yet";
    EXPECT_EQ(calls(QStringLiteral("/files/push_extract"), "GET"), 0u) << "the cancelled task stops";

    env().extraction().start(archive(), std::nullopt);
    ASSERT_TRUE(sleeping());
    advance(1.5);
    ASSERT_TRUE(waitUntil([&] { return env().extraction().extractId().has_value(); }));
    // Having an id is not enough: the cancel below is meant to hit the progress wait.
    ASSERT_TRUE(sleeping());
    // Copied before cancel(), as the form check needs it afterwards.
    const QString id = *env().extraction().extractId();
    env().extraction().cancel();
    // The request leaves in a later turn, so it is waited for, whereas shown() empties at once.
    ASSERT_TRUE(waitUntil([&] { return calls(QStringLiteral("/files/cancel_extract_task"), "POST") == 1; }));
    EXPECT_EQ(requestsTo(QStringLiteral("/files/cancel_extract_task"))[0].formItems(),
              (QMap<QString, QString>{{"extract_id", id}}));
    advance(2);
    settle();
    EXPECT_TRUE(m_completedFolders.isEmpty());
    EXPECT_EQ(calls(QStringLiteral("/files/cancel_extract_task"), "POST"), 1u);
}

TEST_F(ExtractTest, ANewExtractionReplacesTheFollowedOne)
{
    describe({{"pick_code", "pcarch01"}, {"progress", {50, 100}}});
    env().extraction().start(archive(), std::nullopt);
    ASSERT_TRUE(sleeping());
    // Scripted only after the first extraction sleeps. Its own submission uses this path and would
    // otherwise take the single answer meant for track().
    script(QStringLiteral("/files/add_extract_file"), R"({"state":true,"data":{"percent":100}})");
    // Follows an extraction by its id, name and target folder, without preparing or submitting an
    // archive.
    env().extraction().track(QStringLiteral("987"), QStringLiteral("other.rar"), QStringLiteral("55"));
    EXPECT_EQ(env().extraction().shown()->fileName, QStringLiteral("other.rar"));
    ASSERT_TRUE(waitUntil([&] { return !m_completedFolders.isEmpty(); }));
    EXPECT_EQ(m_completedFolders, QStringList{QStringLiteral("55")}) << "a progress of 100 at once ends at once";
    EXPECT_EQ(env().extraction().completedToast(), QStringLiteral("「other.rar」已解压完成"));
    // Long enough to end the 2 s progress wait of the replaced extraction, had it still been
    // followed.
    advance(2);
    settle();
    EXPECT_EQ(m_completedFolders.size(), 1) << "the replaced one is no longer followed";
    EXPECT_EQ(calls(QStringLiteral("/files/cancel_extract_task"), "POST"), 0u) << "nor cancelled on the service";
}

TEST_F(ExtractTest, FailuresEndTheExtractionAndSpaceFailuresPrompt)
{
    script(QStringLiteral("/files/add_extract_file"), R"({"state":false,"code":70010,"message":"剩余空间不足"})");
    env().extraction().start(archive(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !env().extraction().shown().has_value(); }));
    // Fatal on failure, because the next line dereferences the guide.
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("剩余空间不足"));

    // Without this the first guide would still be there when the second failure is checked.
    env().screenServices().membership.dismissMembershipGuide();
    // One answer with HTTP status 500 on the preparing request, so this run fails before it
    // submits.
    script(QStringLiteral("/files/push_extract"), "{}", 1, 500);
    env().extraction().start(archive(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !env().extraction().shown().has_value(); }));
    EXPECT_FALSE(env().membershipGuide()) << "other failures end silently";
    EXPECT_FALSE(env().extraction().pendingArchiveReopen());
}

} // namespace
} // namespace quorvel::test
