// Receiving another account's shares against the stand-in (handlers/sharing.py): judging
// codes, listing folders, saving into the drive with the busy retries, and reports.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/share/ShareReceiveService.h"

using czk::APIError;
using czk::ShareDetailFile;
using czk::ShareReceiveService;
using Form = QMap<QString, QString>;

namespace {

// Has the access code ab12; a snap without it is refused.
const QString kLocked = QStringLiteral("swqv3k8");
// Opens without an access code. Its folder 7100000 holds 1001 entries.
const QString kBig = QStringLiteral("swfree01");
const QString kSnap = QStringLiteral("/share/snap");
const QString kReceive = QStringLiteral("/share/receive");

// Puts a ShareReceiveService on the base fixture's client. Its waits go to a manual clock, so a
// retry test reads the requested seconds from sleepLog instead of spending them.
class ShareReceiveServiceTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        // The base goes first, because *m_client is dereferenced below.
        FileServiceTest::SetUp();
        m_waits->setAutoAdvance(true);
        // The lambda captures this shared pointer by value and not the fixture, so the clock lives
        // at least as long as the function that sleeps on it.
        auto waits = m_waits;
        m_receiver = std::make_unique<ShareReceiveService>(
            *m_client, [waits](double seconds, platform::CancelToken token) { return waits->sleep(seconds, std::move(token)); });
    }
    czk::ShareSnapPage snap(const QString &code, std::optional<QString> receiveCode, const QString &cid = QStringLiteral("0"))
    {
        // The limit of 1150 is above the 1001 entries of the largest folder used here, so one
        // request returns a full listing.
        return run(m_receiver->snap(code, receiveCode, cid, 0, 1150, QStringLiteral("file_name"), true));
    }
    czk::ShareSnapPage scriptedSnap(const QByteArray &data)
    {
        // Wraps data in a successful answer, so a caller writes just the part under test. The
        // answer is scripted before the request it is meant for.
        script(kSnap, R"({"state":true,"data":)" + data + "}");
        return snap(kLocked, QStringLiteral("ab12"));
    }
    // Without cid no target folder is named and the service chooses one, which it reports as pid.
    // An empty ids list saves the whole share.
    czk::ShareReceiveResult receive(QStringList ids, std::optional<QString> cid = std::nullopt)
    {
        return run(m_receiver->receive(quorvel::test::StandInService::kDemoUserId, kLocked, QStringLiteral("ab12"), cid, ids, false));
    }

    std::shared_ptr<platform::ManualClock> m_waits = std::make_shared<platform::ManualClock>();
    std::unique_ptr<ShareReceiveService> m_receiver;
};

} // namespace

TEST_F(ShareReceiveServiceTest, JudgesCodePairs)
{
    EXPECT_EQ(run(m_receiver->judge(kLocked, QStringLiteral("AB12"))), (czk::ShareJudgeResult{true, true, true}));
    // The code goes out as it was typed. AB12 is accepted for ab12 by the service, not because the
    // client changes its case.
    EXPECT_EQ(requests(QStringLiteral("/share/judge_code")).back().formItems(),
              (Form{{"share_code", kLocked}, {"format", "json"}, {"receive_code", "AB12"}}));
    // An empty code is treated as none: the item is left out of the form, and the last flag turns
    // false while the first two stay true.
    EXPECT_EQ(run(m_receiver->judge(kLocked, QString())), (czk::ShareJudgeResult{true, true, false}));
    EXPECT_FALSE(requests(QStringLiteral("/share/judge_code")).back().formItems().contains("receive_code"));
    // An unknown share code is an answer with every flag at its default, not an error.
    EXPECT_EQ(run(m_receiver->judge(QStringLiteral("nosuch"), std::nullopt)), czk::ShareJudgeResult{});

    // Flags are read leniently but not loosely: the text "1" is true, the number 2 is false and a
    // missing flag is false.
    script(QStringLiteral("/share/judge_code"), R"({"state":true,"data":{"right_share_code":"1","is_receive_code":2}})");
    EXPECT_EQ(run(m_receiver->judge(kLocked, std::nullopt)), (czk::ShareJudgeResult{true, false, false}));
    // The session code decides the error, although data is an array here and not the usual object.
    script(QStringLiteral("/share/judge_code"), R"({"state":false,"code":990009,"data":[]})");
    EXPECT_EQ(failure<APIError>(m_receiver->judge(kLocked, std::nullopt)), APIError::notLoggedIn());
}

TEST_F(ShareReceiveServiceTest, ListsAShareFolderByFolder)
{
    // Without the access code: refused, and the empty item is still sent.
    const auto gate = failure<APIError>(m_receiver->snap(kLocked, std::nullopt, "0", 0, 20, "file_name", true));
    ASSERT_TRUE(gate.has_value());
    EXPECT_EQ(gate->serverCode(), 4100012);
    // Unlike judge, which drops an empty code, snap sends receive_code with no text. The ascending
    // flag becomes asc=1 and the sort field goes out as o.
    EXPECT_EQ(requests(kSnap).back().queryItems(), (Form{{"share_code", kLocked}, {"receive_code", ""}, {"cid", "0"}, {"offset", "0"},
                                                         {"limit", "20"}, {"asc", "1"}, {"o", "file_name"}, {"format", "json"}}));

    const auto page = snap(kLocked, QStringLiteral("ab12"));
    EXPECT_EQ(page.owner, (czk::ShareOwner{"400000001", "分享达人", QUrl("https://www.zarn.example/avatars/sharer.png")}));
    EXPECT_EQ(page.info.snapId, QStringLiteral("88001"));
    EXPECT_TRUE(page.info.hasReceiveCode);
    EXPECT_FALSE(page.info.isPermanent);
    EXPECT_TRUE(page.info.expireTime.has_value());
    EXPECT_EQ(page.totalCount, 3);
    ASSERT_EQ(page.files.size(), 3);
    // The folder comes second, after a video, so callers must not expect folders at the front.
    const ShareDetailFile &folder = page.files[1];
    EXPECT_TRUE(folder.isFolder);
    EXPECT_EQ(folder.fid, QStringLiteral("7000001"));
    EXPECT_EQ(folder.uploaderName, QStringLiteral("分享达人"));
    const ShareDetailFile &video = page.files[0];
    EXPECT_EQ(video.name, QStringLiteral("旅行 Travel.mkv"));
    EXPECT_TRUE(video.isVideo);
    EXPECT_EQ(video.ext, QStringLiteral("mkv"));
    EXPECT_EQ(video.modTime, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_TRUE(video.pickCode.isEmpty());

    // A folder's fid serves as the cid of the next snap; this is how a caller goes down the tree.
    const auto inner = snap(kLocked, QStringLiteral("ab12"), folder.fid);
    EXPECT_EQ(inner.files.size(), 3);
    const auto big = snap(kBig, std::nullopt, QStringLiteral("7100000"));
    EXPECT_EQ(big.totalCount, 1001);
    EXPECT_EQ(big.files.size(), 1001);
    EXPECT_FALSE(big.info.hasReceiveCode);
}

TEST_F(ShareReceiveServiceTest, SnapshotEntriesAndSummaryRules)
{
    // The entries show which field wins. With fc 0 the id is cid, c1, even though fid is there;
    // without fc it is fid, f2; with fc 1 and no fid it falls back to cid, c3. A play_long of 120
    // makes a video with ms 0 but not with ms 1, and a play_long of 0 does not. The time must be a
    // positive number of seconds: "2023-11-14" and "0" give none.
    const auto page = scriptedSnap(R"({"userinfo":{"user_id":5,"face":""},
        "shareinfo":{"receive_code":"ab12","expire_time":1700000000,"share_duration":-1},
        "count":0,
        "list":[{"fc":0,"cid":"c1","fid":"f1","ns":"short"},
                {"fid":"f2","cid":"c2","play_long":120,"ms":1,"t":"2023-11-14","u":"http://img.example/t.jpg"},
                {"cid":"c3","play_long":120,"ms":0,"t":1700000000,"fc":1},
                {"play_long":0,"t":"0"}]})");
    // A numeric user id becomes text, a missing name becomes empty text, and an empty face gives
    // no URL.
    EXPECT_EQ(page.owner, (czk::ShareOwner{"5", "", std::nullopt}));
    // has_receive_code is missing here, so the code that is present decides.
    EXPECT_TRUE(page.info.hasReceiveCode);
    EXPECT_TRUE(page.info.isPermanent);
    // A share_duration of -1 wins over the expire_time of 1700000000 sent with it, so a permanent
    // share shows no end.
    EXPECT_FALSE(page.info.expireTime.has_value());
    // The count of 0 is taken as sent and not corrected to the four entries listed.
    EXPECT_EQ(page.totalCount, 0);
    ASSERT_EQ(page.files.size(), 4);
    EXPECT_EQ(page.files[0].fid, QStringLiteral("c1"));
    EXPECT_EQ(page.files[0].name, QStringLiteral("short"));
    EXPECT_EQ(page.files[1].fid, QStringLiteral("f2"));
    EXPECT_FALSE(page.files[1].isVideo);
    EXPECT_FALSE(page.files[1].modTime.has_value());
    EXPECT_EQ(page.files[1].thumbURL, QUrl("http://img.example/t.jpg"));
    EXPECT_EQ(page.files[2].fid, QStringLiteral("c3"));
    EXPECT_TRUE(page.files[2].isVideo);
    EXPECT_EQ(page.files[2].modTime, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_FALSE(page.files[3].isVideo);
    EXPECT_FALSE(page.files[3].modTime.has_value());

    struct Case {
        const char *info;
        bool hasCode;
        bool permanent;
        bool dated;
    };
    // In the first row has_receive_code 0 outweighs the code beside it, and an expire_time of 0
    // means neither permanent nor dated. An expire_time of -1 is enough for permanent, and a time
    // sent as text is read like a number.
    const Case cases[] = {
        {R"({"has_receive_code":0,"receive_code":"ab12","expire_time":0})", false, false, false},
        {R"({"expire_time":-1})", false, true, false},
        {R"({"expire_time":"1700000000","share_duration":7})", false, false, true},
    };
    for (const Case &c : cases) {
        const auto info = scriptedSnap(QByteArray(R"({"shareinfo":)") + c.info + "}").info;
        EXPECT_EQ(info.hasReceiveCode, c.hasCode) << c.info;
        EXPECT_EQ(info.isPermanent, c.permanent) << c.info;
        EXPECT_EQ(info.expireTime.has_value(), c.dated) << c.info;
    }
    // Success without data is an empty page, not a decoding error.
    script(kSnap, R"({"state":true})");
    EXPECT_EQ(snap(kLocked, QString()), czk::ShareSnapPage{});
    // Leniency ends at names and containers: a numeric entry name, a numeric user_name or an
    // object in place of the list fails the page, whereas a numeric user_id is accepted above.
    for (const char *bad : {R"({"state":true,"data":{"list":[{"n":5}]}})", R"({"state":true,"data":{"userinfo":{"user_name":1}}})",
                            R"({"state":true,"data":{"list":{}}})"}) {
        script(kSnap, bad);
        const auto error = failure<APIError>(m_receiver->snap(kLocked, std::nullopt, "0", 0, 20, "file_name", true));
        ASSERT_TRUE(error.has_value()) << bad;
        EXPECT_EQ(error->kind(), APIError::Case::decoding) << bad;
    }
}

TEST_F(ShareReceiveServiceTest, SavesIntoTheDriveAndRetriesWhileTheServiceIsBusy)
{
    // No ids, no cid and no check: the form below has none of file_id, cid and is_check, and the
    // service takes the whole share.
    const auto whole = receive({});
    EXPECT_EQ(requests(kReceive).back().formItems(), (Form{{"user_id", QString::number(quorvel::test::StandInService::kDemoUserId)},
                                                          {"share_code", kLocked},
                                                          {"format", "json"},
                                                          {"receive_code", "ab12"}}));
    EXPECT_EQ(whole.folderCount, 2);
    EXPECT_EQ(whole.fileCount, 5);
    // whole.pid is the folder the service chose. Its three entries match the three at the top of
    // the share; the other saved items lie deeper.
    const auto listed = run(m_files->listDirectory(whole.pid, 0, 50, {czk::FileSort::Field::name, true}, czk::FileTypeFilter::all, {},
                                                   false, true, false, 0, false));
    EXPECT_EQ(listed.items.size(), 3);

    // Called directly because the helper fixes the last argument to false; true is what adds
    // is_check=1.
    const auto chosen = run(m_receiver->receive(quorvel::test::StandInService::kDemoUserId, kLocked, QStringLiteral("ab12"),
                                                filetest::kDocuments, {"7000011", "7000003"}, true));
    EXPECT_EQ(chosen.pid, filetest::kDocuments);
    EXPECT_EQ(chosen.fileCount, 2);
    const Form form = requests(kReceive).back().formItems();
    EXPECT_EQ(form.value("cid"), filetest::kDocuments);
    EXPECT_EQ(form.value("file_id"), QStringLiteral("7000011,7000003"));
    EXPECT_EQ(form.value("is_check"), QStringLiteral("1"));
    receive({"7000003"}, QStringLiteral("0"));
    // A cid of "0" is handled like no cid and is not sent.
    EXPECT_FALSE(requests(kReceive).back().formItems().contains("cid"));
    // Saves that succeed at once ask for no wait.
    EXPECT_TRUE(m_waits->sleepLog().empty());

    // Sets how many receive requests for kLocked are answered as busy. It counts requests, not
    // sends of the service.
    const auto describe = [&](int busy) {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"),
                              QStringLiteral(R"({"share_code":"%1","receive_busy":%2})").arg(kLocked).arg(busy).toUtf8());
    };
    // The API client resends a busy answer once by itself, so each send of the service is two
    // requests. Busy for one send: one wait of 5 s, then the second send's result.
    const qint64 me = quorvel::test::StandInService::kDemoUserId;
    describe(2);
    const auto before = requests(kReceive).size();
    EXPECT_EQ(receive({"7000003"}).fileCount, 1);
    // Two busy requests make up the first send, and the third request, after the wait, succeeds.
    EXPECT_EQ(requests(kReceive).size(), before + 3);
    EXPECT_EQ(m_waits->sleepLog(), (std::vector<double>{5.0}));
    // Busy for three sends: waits of 5 and 10 s, then the third send's error.
    describe(6);
    EXPECT_EQ(failure<APIError>(m_receiver->receive(me, kLocked, QStringLiteral("ab12"), std::nullopt, {}, false)),
              APIError::server(990001, QStringLiteral("服务繁忙，请稍后再试")));
    // Six more requests since the last count: three sends of two. The third send is the last, so
    // no wait follows it.
    EXPECT_EQ(requests(kReceive).size(), before + 9);
    // The log is never cleared, so its first 5.0 belongs to the save before this one.
    EXPECT_EQ(m_waits->sleepLog(), (std::vector<double>{5.0, 5.0, 10.0}));
    // Not-logged-in is not retried.
    script(kReceive, R"({"state":false,"code":990009})");
    EXPECT_EQ(failure<APIError>(m_receiver->receive(me, kLocked, std::nullopt, std::nullopt, {}, false)), APIError::notLoggedIn());
    EXPECT_EQ(m_waits->sleepLog().size(), 3u);
    // A wait that fails ends the save with its error and sends nothing more.
    ShareReceiveService failing(*m_client, [](double, platform::CancelToken) -> QCoro::Task<void> {
        throw platform::CancellationError();
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of the awaited task.
        co_return;
    });
    // Two busy answers cover one send, the request and the client's own resend. A count of sent +
    // 2 therefore proves that no second send took place.
    script(kReceive, R"({"state":false,"code":99,"message":"busy"})", 2);
    const auto sent = requests(kReceive).size();
    EXPECT_TRUE(failure<platform::CancellationError>(failing.receive(1, kLocked, std::nullopt, std::nullopt, {}, false)).has_value());
    EXPECT_EQ(requests(kReceive).size(), sent + 2);
}

TEST_F(ShareReceiveServiceTest, AnEntryOfANameTheFolderHoldsComesInBesideIt)
{
    receive({"7000003", "7000001"}, filetest::kDocuments);
    // The same file and folder once more into the same folder, so both names are already taken.
    receive({"7000003", "7000001"}, filetest::kDocuments);
    const auto listed = run(m_files->listDirectory(filetest::kDocuments, 0, 50, {czk::FileSort::Field::name, true},
                                                   czk::FileTypeFilter::all, {}, false, true, false, 0, false));
    QStringList names;
    for (const auto &item : listed.items)
        names << item.name;
    // A count of exactly 1 shows that the first entry was kept and the second was renamed once.
    // For a file the number goes before the extension, 说明 (1).txt; for a folder it goes at the
    // end.
    for (const char *name : {"说明.txt", "说明 (1).txt", "旅行照片", "旅行照片 (1)"})
        EXPECT_EQ(names.count(QString::fromUtf8(name)), 1) << name << " in " << names.join(u',').toStdString();
}

TEST_F(ShareReceiveServiceTest, ReportsEntries)
{
    ShareDetailFile file;
    file.fid = QStringLiteral("7000003");
    file.sha1 = QStringLiteral("abc");
    // The quotes check that the name is escaped inside the JSON text of report_content.
    file.name = QStringLiteral("说明 \"x\".txt");
    file.size = 1024;
    run(m_receiver->report("88001", "400000001", {file}, "2", "违规内容", "p1,p2"));
    const Form form = requests(QStringLiteral("/files/report_push")).back().formItems();
    // Not an argument of report: the service fills in this value itself.
    EXPECT_EQ(form.value("op_type"), QStringLiteral("6"));
    EXPECT_EQ(form.value("snap_id"), QStringLiteral("88001"));
    EXPECT_EQ(form.value("be_report_uid"), QStringLiteral("400000001"));
    EXPECT_EQ(form.value("report_pic"), QStringLiteral("p1,p2"));
    EXPECT_EQ(form.value("report_type"), QStringLiteral("2"));
    EXPECT_EQ(form.value("report_reason"), QStringLiteral("违规内容"));
    // Both sides are parsed before comparing, so key order and spacing do not matter. The size of
    // 1024 must be the text "1024", since a number would not compare equal.
    const auto content = nlohmann::json::parse(form.value("report_content").toStdString());
    EXPECT_EQ(content, nlohmann::json::parse(R"([{"file_id":"7000003","sha1":"abc","file_name":"说明 \"x\".txt","file_size":"1024"}])"));
    // No files still gives valid JSON, an empty array and not empty text.
    EXPECT_EQ(ShareReceiveService::reportContent({}), QStringLiteral("[]"));
}
