// The share-link service against the stand-in's share calls (handlers/sharing.py): the
// agreement, creating, listing and changing links, access accounts and skip-login download.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/share/ShareService.h"
#include "CoreZarnKit/support/StrictJson.h"

using czk::APIError;
using czk::ShareCreateErrorDisposition;
using czk::ShareDurationOption;
using czk::ShareService;
using czk::ShareSnapshot;
using Form = QMap<QString, QString>;

namespace {

// Puts a ShareService on the base fixture's client. The tests mix calls that change the links the
// service holds, whose effect is read back through the list, with scripted answers that show how
// one reply is read.
class ShareServiceTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        FileServiceTest::SetUp();
        m_shares = std::make_unique<ShareService>(*m_client);
    }
    // The form of the latest request to path. With no request it is empty, so a comparison fails
    // in the normal way instead of back() reading an empty container.
    Form lastForm(const QString &path) const
    {
        const auto sent = requests(path);
        return sent.empty() ? Form() : sent.back().formItems();
    }
    // Adds one more link over the same two files and returns its code, so a test can call it twice
    // to get two links.
    QString created()
    {
        return run(m_shares->createShare({filetest::kReport, filetest::kPlan}, true)).shareCode;
    }
    // Asks the service again on every call, so it shows the state after the latest change and not
    // what the change call returned. Cancelled links are asked for too, which lets a test look at
    // a link after cancelling it.
    ShareSnapshot listedOnly(const QString &code)
    {
        const auto page = run(m_shares->listShares(0, 50, true, std::nullopt));
        for (const auto &item : page.items) {
            if (item.shareCode == code)
                return item;
        }
        // ADD_FAILURE marks the test as failed but goes on; FAIL and the ASSERT macros return
        // without a value and cannot stand in a function that returns one. The caller then gets an
        // empty snapshot.
        ADD_FAILURE() << "not listed: " << code.toStdString();
        return {};
    }
    // For calls that return no value. A QCoro::Task cannot be copied, so it is moved on to
    // failure.
    std::optional<APIError> apiFailure(QCoro::Task<void> task) { return failure<APIError>(std::move(task)); }

    std::unique_ptr<ShareService> m_shares;
};

const QString kSend = QStringLiteral("/share/send");
const QString kUpdate = QStringLiteral("/share/updateshare");
const QString kList = QStringLiteral("/share/slist");

} // namespace

TEST_F(ShareServiceTest, AgreementIsShownUntilAcceptedAndAnsweredEvenWhenRefused)
{
    const auto shown = run(m_shares->checkShareProtocol());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, QStringLiteral("Quorvel用户分享服务协议"));
    EXPECT_EQ(shown->content, QStringLiteral("分享前请阅读并同意协议。"));
    // Checking and accepting use the same path and the same item; the check sends it in the query,
    // the acceptance in the form.
    EXPECT_EQ(requests(QStringLiteral("/user/allow_protocol")).back().queryItems(), (Form{{"action", "pubshare"}}));
    run(m_shares->acceptShareProtocol());
    EXPECT_EQ(lastForm(QStringLiteral("/user/allow_protocol")), (Form{{"action", "pubshare"}}));
    // An empty optional means there is nothing to show, so the user may go on to share.
    EXPECT_FALSE(run(m_shares->checkShareProtocol()).has_value());

    struct Case {
        const char *answer;
        std::optional<czk::ShareProtocol> expected;
    };
    // state true means accepted, whatever text comes along. With state false, a missing title or
    // content is replaced by its default, one by one: a title alone keeps the default content. A
    // title that is present but empty stays empty. The last row shows that even the not-logged-in
    // code is read as "show the agreement" here.
    const Case cases[] = {
        {R"({"state":true,"data":{"data":{"title":"t","content":"c"}}})", std::nullopt},
        {R"({"state":false})", czk::ShareProtocol{ShareService::kDefaultProtocolTitle, ShareService::kDefaultProtocolContent}},
        {R"({"state":false,"data":{"data":{"title":"只有标题"}}})", czk::ShareProtocol{"只有标题", ShareService::kDefaultProtocolContent}},
        {R"({"state":false,"data":{"data":{"title":""}}})", czk::ShareProtocol{"", ShareService::kDefaultProtocolContent}},
        {R"({"state":false,"code":990009,"data":{"is_allow":"0"}})",
         czk::ShareProtocol{ShareService::kDefaultProtocolTitle, ShareService::kDefaultProtocolContent}},
    };
    for (const Case &c : cases) {
        script(QStringLiteral("/user/allow_protocol"), c.answer);
        EXPECT_EQ(run(m_shares->checkShareProtocol()), c.expected) << c.answer;
    }
    // The same code is an error when accepting: an acceptance that did not arrive must not pass
    // for one.
    script(QStringLiteral("/user/allow_protocol"), R"({"state":false,"code":990009})");
    EXPECT_EQ(apiFailure(m_shares->acceptShareProtocol()), APIError::notLoggedIn());
}

TEST_F(ShareServiceTest, CreatesALinkThatTheListShows)
{
    const czk::ShareResult result = run(m_shares->createShare({filetest::kReport, filetest::kPlan}, true));
    EXPECT_EQ(lastForm(kSend), (Form{{"user_id", QString::number(quorvel::test::StandInService::kDemoUserId)},
                                     {"file_ids", filetest::kReport + "," + filetest::kPlan},
                                     {"ignore_warn", "1"},
                                     {"share_from", "0"}}));
    EXPECT_GE(result.shareCode.size(), 6);
    EXPECT_EQ(result.receiveCode.size(), 4);
    EXPECT_TRUE(result.shareURL.contains(QStringLiteral("/s/") + result.shareCode));
    // A new link lasts one of the durations it offers, and its end is that far off.
    EXPECT_EQ(result.durationText, QStringLiteral("7天"));
    ASSERT_TRUE(result.expireTime.has_value());
    // Seven days are 604,800 seconds. The margin of two minutes covers the time that passes
    // between creating the link and reading the clock here.
    EXPECT_NEAR(double(QDateTime::currentDateTimeUtc().secsTo(*result.expireTime)), 7 * 86400.0, 120.0);
    // Rising order, with -1, the long-term choice, at the end and not in front as its number would
    // put it.
    const QList<qint64> days{1, 7, 30, -1};
    // Stops the test on a different size, because the loop indexes both lists by the same
    // position.
    ASSERT_EQ(result.durationOptions.size(), days.size());
    for (qsizetype i = 0; i < days.size(); ++i)
        EXPECT_EQ(result.durationOptions[i].days, days[i]);
    EXPECT_EQ(result.durationOptions.back().label, QStringLiteral("长期"));

    const ShareSnapshot listed = listedOnly(result.shareCode);
    EXPECT_EQ(listed.receiveCode, result.receiveCode);
    EXPECT_EQ(listed.shareURL, result.shareURL);
    EXPECT_EQ(listed.fileCount, 2);
    EXPECT_EQ(listed.state, 1);
    EXPECT_TRUE(listed.defineReceiveCode);
    EXPECT_FALSE(listed.bindReceiveCode);
    // With no state filter the share_state item is missing altogether.
    EXPECT_EQ(requests(kList).back().queryItems(),
              (Form{{"offset", "0"}, {"limit", "50"}, {"show_cancel_share", "1"}, {"format", "json"}}));
    // A filter of 0 is a real value and is sent; std::nullopt is what leaves the item out.
    run(m_shares->listShares(0, 10, false, 0));
    EXPECT_EQ(requests(kList).back().queryItems().value("share_state"), QStringLiteral("0"));

    // Without a session the user id is "0"; the service decides.
    signOut();
    // The least a created link needs: a code and a URL. The text "12.9" is read as 12, its
    // fraction cut off, and the missing category becomes 1.
    script(kSend, R"({"state":true,"data":{"share_code":"c","share_url":"u","total_size":"12.9"}})");
    const auto minimal = run(m_shares->createShare({}, false));
    EXPECT_EQ(lastForm(kSend).value("user_id"), QStringLiteral("0"));
    EXPECT_EQ(lastForm(kSend).value("file_ids"), QString());
    EXPECT_EQ(minimal.totalSize, 12);
    EXPECT_EQ(minimal.fileCategory, 1);

    // For creating, success without data is an error with its own message, since there is no link
    // to hand back.
    script(kSend, R"({"state":true,"data":null})");
    EXPECT_EQ(failure<APIError>(m_shares->createShare({}, true)), APIError::decoding(QStringLiteral("响应缺少 data 字段")));
    // A code without share_url is not enough, though the list can do without the URL.
    script(kSend, R"({"state":true,"data":{"share_code":"c"}})");
    EXPECT_EQ(failure<APIError>(m_shares->createShare({}, true))->kind(), APIError::Case::decoding);
    // A refusal is reported as such whatever its payload holds.
    script(kSend, R"({"state":false,"code":4100005,"message":"超出分享数量","data":[]})");
    EXPECT_EQ(failure<APIError>(m_shares->createShare({}, true)), APIError::server(4100005, QStringLiteral("超出分享数量")));
}

TEST_F(ShareServiceTest, ListEntriesReadLenientlyAndStrictKeysFailThePage)
{
    // The count "9" is taken from the answer although three entries follow. The two receive-code
    // flags stand beside the list, not in its entries, and bind_receive_code 1 reaches the
    // snapshots.
    script(kList, R"({"state":true,"count":"9","define_receive_code":2,"bind_receive_code":1,"list":[
        {"share_code":"only"},
        {"share_code":"b","folder_count":-2,"file_count":"3","receive_user_limit":-3,"auto_renewal":true,"file_size":"1024",
         "share_ex_time":0,"create_time":1,"access_user_ids":"11, 12,, 13 ,","share_url":""},
        {"share_code":"c","auto_renewal":"1","access_user_ids":123,"share_ex_time":-5}]})");
    const auto page = run(m_shares->listShares(0, 20, true, std::nullopt));
    EXPECT_EQ(page.totalCount, 9);
    ASSERT_EQ(page.items.size(), 3);
    // Starts from a default snapshot and sets what must differ, so the comparison also proves that
    // the remaining fields keep their defaults. The URL is built from the share code because the
    // entry has none.
    ShareSnapshot only;
    only.shareCode = QStringLiteral("only");
    only.shareURL = QStringLiteral("https://www.zarn.example/s/only");
    only.bindReceiveCode = true;
    EXPECT_EQ(page.items[0], only);
    const ShareSnapshot &b = page.items[1];
    // A folder count of -2 is raised to 0, but the user limit of -3 below is kept as sent.
    EXPECT_EQ(b.folderCount, 0);
    EXPECT_EQ(b.fileCount, 3);
    EXPECT_EQ(b.receiveUserLimit, -3);
    // The JSON value true does not switch this on, whereas the text "1" in the third entry does.
    EXPECT_FALSE(b.autoRenewal);
    EXPECT_EQ(b.fileSize, 1024);
    // A share_url that is present but empty stays empty; the URL is built when the key is missing.
    EXPECT_EQ(b.shareURL, QString());
    EXPECT_FALSE(b.expireTime.has_value());
    EXPECT_EQ(b.createTime, QDateTime::fromSecsSinceEpoch(1, Qt::UTC));
    // "11, 12,, 13 ," is split at the commas, trimmed and rid of its empty parts. A bare number,
    // as in the third entry, gives a list of one.
    EXPECT_EQ(b.accessUserIds, (QStringList{"11", "12", "13"}));
    EXPECT_TRUE(page.items[2].autoRenewal);
    EXPECT_EQ(page.items[2].accessUserIds, QStringList{"123"});
    ShareSnapshot other = only;
    other.stateText = QStringLiteral("x");
    EXPECT_NE(other, only);
    // The id stays the same while the contents differ, so equality and id answer different
    // questions.
    EXPECT_EQ(other.id(), only.id());

    // Success without a list is an empty page with a total of zero.
    script(kList, R"({"state":true})");
    EXPECT_EQ(run(m_shares->listShares(0, 20, true, std::nullopt)), czk::SharePage{});
    // A share_code must be there and be text, state must be a JSON boolean, so 1 is refused, and
    // errno must be a number. One bad entry fails the whole page instead of being skipped.
    for (const char *bad : {R"({"state":true,"list":[{"share_code":5}]})", R"({"state":1,"list":[]})", R"({"list":[]})",
                            R"({"state":true,"list":[{"share_title":"x"}]})", "not json", R"({"state":false,"errno":"5"})"}) {
        scriptBody(kList, bad);
        const auto error = failure<APIError>(m_shares->listShares(0, 20, true, std::nullopt));
        ASSERT_TRUE(error.has_value()) << bad;
        EXPECT_EQ(error->kind(), APIError::Case::decoding) << bad;
    }
    // A readable refusal is a server error even with no details: code 0 and no message.
    script(kList, R"({"state":false})");
    EXPECT_EQ(failure<APIError>(m_shares->listShares(0, 20, true, std::nullopt)), APIError::server(0, QString()));
    // The list answer names its code errno, and 990009 is recognised there too.
    script(kList, R"({"state":false,"errno":990009,"error":"x"})");
    EXPECT_EQ(failure<APIError>(m_shares->listShares(0, 20, true, std::nullopt)), APIError::notLoggedIn());
}

TEST_F(ShareServiceTest, DurationOptionsAndTimeTexts)
{
    // Keys 30, -1, 7, "x" and " 5": three options, long-term last.
    const auto options = czk::sharejson::durationOptions(
        nlohmann::json::parse(R"({"share_duration_options":{"30":"30天","-1":"长期","7":"7天","x":"?"," 5":"5天"}})"));
    EXPECT_EQ(options, (QList<ShareDurationOption>{{7, "7天"}, {30, "30天"}, {-1, "长期"}}));
    EXPECT_EQ(ShareDurationOption::parse("+3", "a"), (ShareDurationOption{3, "a"}));
    // A leading plus is allowed, as in "+3", but a sign without digits, a second sign, a space
    // after the digits, a fraction or a number beyond 64 bits gives no option.
    for (const char *key : {"", "-", "+", "1 ", "99999999999999999999", "--1", "1.0"})
        EXPECT_FALSE(ShareDurationOption::parse(key, "a").has_value()) << key;
    // Numeric order would put -1 before 0; the sort moves it behind the days that are counted.
    QList<ShareDurationOption> mixed{{-1, "a"}, {1, "b"}, {0, "c"}};
    czk::sortDurationOptions(mixed);
    EXPECT_EQ(mixed, (QList<ShareDurationOption>{{0, "c"}, {1, "b"}, {-1, "a"}}));
    // A bad key is dropped, but a label that is not text under a good key is an error.
    EXPECT_THROW(czk::sharejson::durationOptions(nlohmann::json::parse(R"({"share_duration_options":{"7":7}})")), czk::JsonDecodingError);

    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        const char *in;
        const char *out;
    };
    // Text that reads as a positive number of seconds becomes a date: spaces around it are
    // ignored, 1700000000.9 loses its fraction, and 1.7e9 is accepted. Anything else comes back
    // unchanged, including zero, negative numbers, infinity, hexadecimal and 1e300, which is
    // finite but far beyond any date.
    const Case cases[] = {
        {" 1700000000 ", "2023年11月14日 22:13:20"}, {"1700000000.9", "2023年11月14日 22:13:20"}, {"1.7e9", "2023年11月14日 22:13:20"},
        {"abc", "abc"}, {"0", "0"}, {"-5", "-5"}, {"", ""}, {"1e300", "1e300"}, {"inf", "inf"}, {"0x10", "0x10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(czk::shareTimeText(QString::fromUtf8(c.in), utc), QString::fromUtf8(c.out)) << c.in;
    // The same instant eight hours ahead of UTC, so 22:13:20 becomes 06:13:20 on the next day. The
    // zone is passed in, which keeps the result free of the machine's own setting.
    EXPECT_EQ(czk::shareTimeText("1700000000", QTimeZone("Asia/Shanghai")), QStringLiteral("2023年11月15日 06:13:20"));
}

TEST_F(ShareServiceTest, UpdatesSendTheirFormsAndChangeTheLinks)
{
    const QString code = created();
    const QString other = created();
    // Each field of an update is optional. One that is not set is not sent, as the call with {}
    // further down shows: its form holds nothing but the share codes.
    ShareService::Update update;
    update.durationDays = 7;
    update.receiveCode = QStringLiteral("zz99");
    // A negative limit goes out as "0", though the list may report -3.
    update.receiveUserLimit = -3;
    update.autoRenewal = true;
    // An empty list is not the same as an unset one: it sends access_user_ids with no text.
    update.accessUserIds = QStringList{};
    update.skipLoginDownFlowLimit = 1024;
    run(m_shares->updateShares({code}, update));
    // reset_receive_user is in the form although the update does not set it.
    EXPECT_EQ(lastForm(kUpdate), (Form{{"share_code", code}, {"share_duration", "7"}, {"receive_code", "zz99"},
                                       {"receive_user_limit", "0"}, {"auto_renewal", "1"}, {"access_user_ids", ""},
                                       {"reset_receive_user", "1"}, {"skip_login_down_flow_limit", "1024"}}));
    const ShareSnapshot changed = listedOnly(code);
    EXPECT_EQ(changed.receiveCode, QStringLiteral("zz99"));
    EXPECT_TRUE(changed.autoRenewal);
    EXPECT_EQ(changed.skipLoginDownFlowLimit, 1024);

    run(m_shares->updateShares({code, other}, {}));
    // Several links are changed by one request, their codes joined with a comma in the order
    // given.
    EXPECT_EQ(lastForm(kUpdate), (Form{{"share_code", code + "," + other}}));

    using Call = std::function<QCoro::Task<void>()>;
    // The call is kept as a function because a QCoro::Task starts running as soon as it is made.
    // Stored as tasks, the calls would all be sent while the table is built, and the last form of
    // a path would match one row at most.
    struct Case {
        const char *path;
        Call call;
        Form form;
    };
    // The rows run in order and change real links: code becomes long-term and other is cancelled,
    // which the checks after the loop rely on. For reshare, an unset choice leaves its item out
    // and false sends "0"; ignore_warn is sent in both rows.
    const Case cases[] = {
        {"/share/updateshare", [&] { return m_shares->setAutoRenewal({code}, false); }, {{"share_code", code}, {"auto_renewal", "0"}}},
        {"/share/updateshare", [&] { return m_shares->makeLongTerm({code}); }, {{"share_code", code}, {"share_duration", "-1"}}},
        {"/share/updateshare", [&] { return m_shares->resetReceiveCount(code); }, {{"share_code", code}, {"reset_receive_user", "1"}}},
        {"/share/reshare", [&] { return m_shares->reshare({code}, true, false); },
         {{"share_code", code}, {"ignore_warn", "1"}, {"auto_renewal", "1"}, {"renewal_skip_login", "0"}}},
        {"/share/reshare", [&] { return m_shares->reshare({code}, std::nullopt, std::nullopt); }, {{"share_code", code}, {"ignore_warn", "1"}}},
        {"/share/updateshare", [&] { return m_shares->cancelShares({other}); }, {{"share_code", other}, {"action", "cancel"}}},
    };
    for (const Case &c : cases) {
        run(c.call());
        EXPECT_EQ(lastForm(QString::fromUtf8(c.path)), c.form) << c.path;
    }
    // The effect of makeLongTerm: a duration of -1 leaves the link with no end.
    EXPECT_FALSE(listedOnly(code).expireTime.has_value());
    EXPECT_EQ(listedOnly(other).state, 4) << "a cancelled link, which can be activated again";
    // A link that is not in state 4 cannot be activated: the refusal comes through.
    const auto refused = apiFailure(m_shares->activateShares({code}));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->serverCode(), 4100021);
    EXPECT_EQ(lastForm(QStringLiteral("/share/activeshare")), (Form{{"share_code", code}}));
    // Deleting uses the same path as changing and cancelling; the action item tells them apart. Of
    // the two links made above, one remains.
    run(m_shares->deleteShares({other}));
    EXPECT_EQ(lastForm(kUpdate), (Form{{"share_code", other}, {"action", "delete"}}));
    EXPECT_EQ(run(m_shares->listShares(0, 50, true, std::nullopt)).totalCount, 1);

    const QString random = run(m_shares->randomReceiveCode(code));
    // The receive_code sent here is a fixed "1" and not the new code. The service picks that
    // itself and returns it, and the listing below confirms it.
    EXPECT_EQ(lastForm(kUpdate), (Form{{"share_code", code}, {"receive_code", "1"}, {"is_custom_code", "0"}}));
    EXPECT_EQ(random.size(), 4);
    EXPECT_EQ(listedOnly(code).receiveCode, random);
    const APIError missing = APIError::decoding(QStringLiteral("系统随机访问码响应缺少 receive_code"));
    // The new code is looked up in data under the share code asked for. One filed under another
    // link, an empty one or no data at all ends in the same error, so a caller never gets an empty
    // code.
    for (const char *answer : {R"({"state":true,"data":{"another":{"receive_code":"abcd"}}})", R"({"state":true,"data":{"X":{"receive_code":""}}})",
                               R"({"state":true})"}) {
        script(kUpdate, answer);
        EXPECT_EQ(failure<APIError>(m_shares->randomReceiveCode(QStringLiteral("X"))), missing) << answer;
    }
    script(kUpdate, R"({"state":false,"code":990009})");
    EXPECT_EQ(failure<APIError>(m_shares->randomReceiveCode(code)), APIError::notLoggedIn());
}

TEST_F(ShareServiceTest, AccessAccountsAndSkipLoginDownload)
{
    const QString code = created();
    ShareService::Update update;
    // Read back below through accessUsers, which sends the share code as its one query item.
    update.accessUserIds = QStringList{"500000001", "500000003"};
    run(m_shares->updateShares({code}, update));
    const auto users = run(m_shares->accessUsers(code));
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0], (czk::Contact{"500000001", "Ann", QUrl("https://zarn.example/face/500000001.png"), false, "0"}));
    EXPECT_EQ(requests(QStringLiteral("/share/access_user_list")).back().queryItems(), (Form{{"share_code", code}}));

    const QString kAccess = QStringLiteral("/share/access_user_list");
    script(kAccess, R"({"state":true,"data":[
        {"user_id":7,"user_name":"first","face_m":"//img.example/a.png"},
        {"user_id":"7","user_name":"second"},
        {"user_id":"0","user_name":"zero"},
        {"user_name":"none"},
        {"user_id":"8","user_name":"","face_m":" ","face_l":"https://img.example/l.png"},
        {"user_id":"9","face_l":" http://img.example/x.png \n"}]})");
    const auto scripted = run(m_shares->accessUsers(code));
    EXPECT_EQ(scripted, (QList<czk::Contact>{{"7", "first", QUrl("https://img.example/a.png"), false, "0"},
                                             {"8", "8", std::nullopt, false, "0"},
                                             {"9", "9", QUrl("https://img.example/x.png"), false, "0"}}));
    // A missing list of accounts is an error and not an empty list, so it cannot be mistaken for a
    // link open to no one in particular.
    script(kAccess, R"({"state":true,"data":null})");
    EXPECT_EQ(failure<APIError>(m_shares->accessUsers(code)), APIError::decoding(QStringLiteral("响应缺少 data 字段")));

    const auto info = run(m_shares->shareInfo(code));
    EXPECT_FALSE(info.skipLoginOn);
    EXPECT_EQ(info.receivedCount, 0);
    EXPECT_EQ(info.durationDays, 7);
    EXPECT_EQ(info.durationOptions.size(), 4);
    // Here success without data is accepted and gives the defaults, unlike the account list above.
    script(QStringLiteral("/share/shareinfo"), R"({"state":true})");
    EXPECT_EQ(run(m_shares->shareInfo(code)), czk::ShareSkipInfo{});
    script(QStringLiteral("/share/shareinfo"), R"({"state":true,"data":{"receive_user_nums":5,"skip_login_down_flow":1024}})");
    const auto counted = run(m_shares->shareInfo(code));
    EXPECT_EQ(counted.receivedCount, 5);
    // The used amount is kept as text, so the number 1024 is turned into "1024".
    EXPECT_EQ(counted.usedText, QStringLiteral("1024"));

    const auto on = run(m_shares->setSkipLogin(code, true));
    // The fields are the switch, the total and what is left. 10LL << 30 is 10,737,418,240 bytes,
    // or 10 GiB; the LL is needed because that does not fit in a 32-bit int.
    EXPECT_EQ(on, (czk::SkipLoginQuota{true, 10LL << 30, 10LL << 30}));
    EXPECT_EQ(lastForm(QStringLiteral("/share/skip_login_down")), (Form{{"share_code", code}, {"skip_login", "1"}}));
    const auto records = run(m_shares->skipLoginDownloadDetails(std::nullopt, 0, 50));
    // Without a share code the records of every link are asked for, and the item is left out
    // instead of being sent empty.
    EXPECT_FALSE(requests(QStringLiteral("/share/skip_login_down_details")).back().queryItems().contains("share_code"));
    ASSERT_EQ(records.records.size(), 1);
    EXPECT_EQ(records.records[0].shareCode, code);
    EXPECT_EQ(records.records[0].fileType, QStringLiteral("图片"));
    run(m_shares->skipLoginDownloadDetails(code, 0, 50));
    EXPECT_EQ(requests(QStringLiteral("/share/skip_login_down_details")).back().queryItems().value("share_code"), code);

    // Used up: the refusal carries the quota, which is the answer (switched off), not an error.
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"), R"({"quota_surplus":0})");
    EXPECT_EQ(run(m_shares->setSkipLogin(code, true)), (czk::SkipLoginQuota{false, 10LL << 30, 0}));
    EXPECT_EQ(run(m_shares->skipLoginQuota()), (czk::SkipLoginQuota{false, 10LL << 30, 0}));
    const QString kSkip = QStringLiteral("/share/skip_login_down");
    // A refusal counts as an answer when it carries the quota. This one has data but just a
    // skip_state, so it stays an error.
    script(kSkip, R"({"state":false,"code":4100030,"message":"m","data":{"skip_state":1}})");
    EXPECT_EQ(failure<APIError>(m_shares->setSkipLogin(code, true)), APIError::server(4100030, QStringLiteral("m")));
    script(kSkip, R"({"state":true})");
    EXPECT_EQ(run(m_shares->setSkipLogin(code, false)), czk::SkipLoginQuota{});

    const QString kDetails = QStringLiteral("/share/skip_login_down_details");
    // With no totals in the answer, the total is the number of records, 3, on one page. A download
    // time may be text or a number, so "x" is kept and 0 becomes "0". An empty record still gets a
    // type name and empty time text.
    script(kDetails, R"({"state":true,"data":{"list":[{"download_time":"x"},{},{"download_time":0}]}})");
    const auto page = run(m_shares->skipLoginDownloadDetails(std::nullopt, 0, 50));
    EXPECT_EQ(page.total, 3);
    EXPECT_EQ(page.totalPages, 1);
    EXPECT_EQ(page.records[0].downloadTime, QStringLiteral("x"));
    EXPECT_EQ(page.records[1].fileType, QStringLiteral("其他"));
    EXPECT_EQ(page.records[1].downloadTime, QString());
    EXPECT_EQ(page.records[2].downloadTime, QStringLiteral("0"));
    // The answer holds no ids, yet the records must be distinct from one another, for example as
    // rows of a list.
    EXPECT_NE(page.records[1].id, page.records[0].id);
    script(kDetails, R"({"state":true})");
    EXPECT_EQ(run(m_shares->skipLoginDownloadDetails(std::nullopt, 0, 50)), czk::SkipDownDetailsPage{});
}

TEST(ShareCreateErrorDisposition, ClassifiesErrors)
{
    using D = ShareCreateErrorDisposition;
    struct Case {
        APIError error;
        D expected;
    };
    // The first three rows share server code 1, so the message text alone separates them: an offer
    // of membership or a reached limit gives CountLimit, other text gives Failed. With an empty
    // message the error's own userMessage is used, so the user is not shown a blank failure.
    const Case cases[] = {
        {APIError::server(1, QStringLiteral("开通会员可分享更多")), {D::CountLimit{QStringLiteral("开通会员可分享更多")}}},
        {APIError::server(1, QStringLiteral("今日分享已达上限")), {D::CountLimit{QStringLiteral("今日分享已达上限")}}},
        {APIError::server(1, QStringLiteral("文件违规")), {D::Failed{QStringLiteral("文件违规")}}},
        {APIError::server(7, QString()), {D::Failed{APIError::server(7, QString()).userMessage()}}},
        {APIError::notLoggedIn(), {D::NotLoggedIn{}}},
        {APIError::cancelled(), {D::Cancelled{}}},
        {APIError::http(502), {D::Failed{APIError::http(502).userMessage()}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(D::from(c.error), c.expected) << c.error.description().toStdString();
    // An exception that is no APIError is also a failure, with its what() text as the message.
    EXPECT_EQ(D::from(std::runtime_error("boom")), (D{D::Failed{QStringLiteral("boom")}}));
}
