// The share dialog's model against the stand-in's own links (handlers/sharing.py): the
// agreement and the creation with its entry limit, the code decision, taking over an existing
// link, the options as they reach the service, and the channels.
#include "tests/app/AppEnvironmentFixture.h"

#include "Quorvel/features/sharelink/ShareDialogModel.h"
#include "Quorvel/foundation/components/ShareLinkCopy.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>

using quorvel::ShareCodeType;
using quorvel::ShareDialogModel;
using quorvel::ShareDialogServices;
using quorvel::test::LoggedRequest;

namespace {

// Above 2^53 (9007199254740992) and odd, so a double cannot hold this id exactly. It stays a
// string throughout, and the file_ids check would show a changed digit.
const QString kPdf = QStringLiteral("9007199254741001");
const QString kPhoto = QStringLiteral("9007199254741007");
constexpr qint64 kAnnualMark = 1023;
constexpr qint64 kMonthlyMark = 1;
// The 64-bit operand keeps the shift and the later products in range: 10 * kGB is 10737418240,
// more than a 32-bit int holds.
constexpr qint64 kGB = qint64(1) << 30;

// The size matters where download without login is weighed against the traffic left; those tests
// pass their own, the others keep the small default.
czk::FileItem item(const QString &id, const QString &name, qint64 size = 100)
{
    czk::FileItem file;
    file.id = id;
    file.name = name;
    file.size = size;
    return file;
}

czk::Contact fellow(const QString &id, const QString &name)
{
    czk::Contact contact;
    contact.id = id;
    contact.name = name;
    return contact;
}

// Reads a logged body as form fields. queryItemValue() gives an empty string both for a missing
// field and for an empty one, so tests that must tell them apart also ask hasQueryItem().
QUrlQuery form(const LoggedRequest &request)
{
    return QUrlQuery(QString::fromUtf8(request.body));
}

// Tests drive one model at a time and check three places: the model's state, the requests the
// service logged, and the clipboard text and URLs caught by the fixture. Much of the model's work
// goes on after a call returns, so a test waits for a state, or calls settleRequests() when there
// is no state to wait for, before it counts requests.
class ShareDialogModelTest : public quorvel::test::AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
    }
    // The model goes first, while the environment it was built from still stands. settle() then
    // lets work in flight finish before the base class's teardown.
    void TearDown() override
    {
        m_model.reset();
        settle();
        AppEnvironmentTest::TearDown();
    }
    // setProfile() changes what the service reports; the account shows it after the refresh, so
    // call this before building the model. A failed ASSERT leaves this helper but not the calling
    // test.
    void member(qint64 mark)
    {
        setProfile(mark);
        run(env().screenServices().account.refreshUserInfo());
        ASSERT_TRUE(env().screenServices().account.userInfo());
    }
    // Builds the model without calling start(), so tests choose whether the agreement check runs
    // at all. Replacing m_model drops the fixture's hold on the previous model: a reference from
    // an earlier call must not be used afterwards. The two callbacks catch copied text and opened
    // pages instead of touching the desktop.
    ShareDialogModel &forItems(QList<czk::FileItem> items)
    {
        m_model = ShareDialogModel::forItems(ShareDialogServices{env().screenServices(), env().keychainQueue()}, std::move(items));
        m_model->setClipboardWriter([this](const QString &text) { m_clipboard = text; });
        m_model->setUrlOpener([this](const QUrl &url) { m_opened << url; });
        return *m_model;
    }
    // A created link over the PDF (annual members' remembered choices applied).
    ShareDialogModel &created(QList<czk::FileItem> items = {item(kPdf, QStringLiteral("年度报告 2023.pdf"))})
    {
        ShareDialogModel &model = forItems(std::move(items));
        // Ends the agreement check first, so its answer cannot overlap with the creation that
        // follows.
        run(model.start());
        model.agreeAndCreate();
        // Waits until the phase has moved on and the press is finished, whether that ended well or
        // badly; a test that depends on a link checks the phase itself. It is an EXPECT because a
        // gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(quorvel::test::waitUntil([&] { return model.phaseName() != QLatin1String("needAgreement")
                                                          && !model.agreeing(); }));
        // A new link may still send changes of its code or of download without login. Tests count
        // those requests, so they have to be through before the model is handed out.
        settleRequests();
        return model;
    }
    // Unlike forItems(), runs start() to its end, so the requests made on opening are already
    // answered. Scripts meant for the opening go before this call, scripts for a later action
    // after it.
    ShareDialogModel &existing(czk::ShareSnapshot snapshot)
    {
        m_model = ShareDialogModel::forExisting(ShareDialogServices{env().screenServices(), env().keychainQueue()}, std::move(snapshot));
        m_model->setClipboardWriter([this](const QString &text) { m_clipboard = text; });
        m_model->setUrlOpener([this](const QUrl &url) { m_opened << url; });
        run(m_model->start());
        return *m_model;
    }
    // Lets the tasks the model left running answer.
    void settleRequests()
    {
        // Twenty rounds with 5 ms between them, so at least 100 ms. Used where a test wants to
        // show that nothing was sent, which no condition could signal.
        for (int i = 0; i < 20; ++i) {
            settle();
            QThread::msleep(5);
        }
    }
    size_t count(const QString &path) const { return requestsTo(path).size(); }
    // No toast reads as an empty string, so texts can be compared without a null check.
    QString toast() const { return m_model->toast() ? m_model->toast()->text() : QString(); }

    std::shared_ptr<ShareDialogModel> m_model;
    QString m_clipboard;
    QList<QUrl> m_opened;
};

} // namespace

TEST_F(ShareDialogModelTest, TheEntryLimitBelowAnnualMembersIsTenThousand)
{
    member(kMonthlyMark);
    QList<czk::FileItem> many;
    // 10,001 entries with distinct ids. removeLast() further down leaves exactly 10,000, so the
    // same list is tried on both sides of the limit.
    for (int i = 0; i < 10'001; ++i)
        many << item(QString::number(8'000'000 + i), QStringLiteral("f"));

    ShareDialogModel &over = forItems(many);
    // start() is not called, so a request to /user/allow_protocol could come from this press
    // alone.
    over.agreeAndCreate();
    ASSERT_TRUE(over.countLimitGuide());
    EXPECT_EQ(over.countLimitGuide()->desc, QStringLiteral("单次最多分享1万个文件，可分批分享；升级年费VIP后单次可分享10万个"));
    EXPECT_FALSE(over.agreeing());
    // Gives a stray request time to reach the log; counting at once would pass even if one were on
    // its way.
    settleRequests();
    EXPECT_EQ(count(QStringLiteral("/user/allow_protocol")), 0u) << "nothing is sent";

    many.removeLast();
    ShareDialogModel &limit = forItems(many);
    limit.agreeAndCreate();
    EXPECT_FALSE(limit.countLimitGuide());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !limit.agreeing(); }));
    EXPECT_EQ(count(QStringLiteral("/share/send")), 1u) << "exactly 10,000 entries go";
}

TEST_F(ShareDialogModelTest, TwoPressesMakeOneAgreementAndOneLink)
{
    ShareDialogModel &model = forItems({item(kPdf, QStringLiteral("年度报告 2023.pdf"))});
    run(model.start());
    EXPECT_EQ(model.agreementTitle(), QStringLiteral("Quorvel用户分享服务协议"));
    EXPECT_EQ(model.agreementContent(), QStringLiteral("分享前请阅读并同意协议。")) << "the service's text replaces the built-in one";
    // The second press comes while the first is still under way and has to be ignored. If it got
    // through, the counts below would rise above 2 and 1.
    model.agreeAndCreate();
    model.agreeAndCreate();
    EXPECT_TRUE(model.agreeing());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model.phaseName() == QLatin1String("ready"); }));
    settleRequests();
    EXPECT_EQ(count(QStringLiteral("/user/allow_protocol")), 2u) << "the check and one agreement";
    EXPECT_EQ(count(QStringLiteral("/share/send")), 1u);
    EXPECT_FALSE(model.agreeing());
    ASSERT_TRUE(model.result());
    const QUrlQuery sent = form(requestsTo(QStringLiteral("/share/send")).front());
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("file_ids")), kPdf);
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("ignore_warn")), QStringLiteral("1"));
}

TEST_F(ShareDialogModelTest, AnAgreementTextThatComesAfterTheAgreementIsDropped)
{
    quorvel::test::ScriptedAnswer late;
    late.path = QStringLiteral("/user/allow_protocol");
    late.method = "GET";
    late.json = R"({"state":false,"code":0,"message":"","data":{"is_allow":0,"data":{"title":"迟到的协议","content":"x"}}})";
    // Only the GET is held back. The agreement itself is a POST on the same path and is answered
    // without this delay.
    late.delay = std::chrono::milliseconds(300);
    service().script(late);
    ShareDialogModel &model = forItems({item(kPdf, QStringLiteral("年度报告 2023.pdf"))});
    // The returned future is kept and not run, so the press below overtakes the text request,
    // which is still waiting for its answer.
    auto started = model.start();
    model.agreeAndCreate();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model.phaseName() != QLatin1String("needAgreement"); }));
    // The late text has to be in before the checks. Without this wait they would run before the
    // answer could do any damage, and the test would prove nothing.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return started.isReady(); }));
    EXPECT_NE(model.phaseName(), QStringLiteral("needAgreement"));
    EXPECT_NE(model.agreementTitle(), QStringLiteral("迟到的协议"));
}

TEST_F(ShareDialogModelTest, FailuresOfTheAgreementAndTheCreationTurnIntoState)
{
    // One failure and the state it must end in. drop cuts the connection and json is then unused;
    // an empty guideText means that no limit guide appears.
    struct Case {
        const char *label;
        QString path;
        QByteArray json;
        bool drop;
        QString phase;
        QString guideText;
    };
    // The two refusals differ in their code: 4100020 opens the limit guide with the service's
    // message and leaves the phase at "loading", while 4100001 ends in "failed" and puts the
    // message into failedMessage().
    const std::vector<Case> cases{
        {"network failure", QStringLiteral("/user/allow_protocol"), {}, true, QStringLiteral("failed"), {}},
        {"refusal with a limit", QStringLiteral("/share/send"),
         R"({"state":false,"code":4100020,"message":"分享文件数超出上限","data":[]})", false, QStringLiteral("loading"),
         QStringLiteral("分享文件数超出上限")},
        {"plain refusal", QStringLiteral("/share/send"), R"({"state":false,"code":4100001,"message":"分享失败了","data":[]})",
         false, QStringLiteral("failed"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a reset service, so neither scripts nor logged requests carry
        // over. Routing and login have to be set up again after the reset.
        service().reset();
        service().routeAllHosts();
        logIn();
        quorvel::test::ScriptedAnswer answer;
        answer.method = "POST";
        answer.path = c.path;
        if (c.drop) {
            // The client resends a dropped request by itself a few times.
            answer.drop = true;
            // Has to outlast the client's own resends. With too few drops a later try would reach
            // the service, and the case would end with a link.
            answer.times = 6;
        }
        else
            answer.json = c.json;
        service().script(answer);
        ShareDialogModel &model = forItems({item(kPdf, QStringLiteral("年度报告 2023.pdf"))});
        model.agreeAndCreate();
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model.agreeing(); }));
        EXPECT_EQ(model.phaseName(), c.phase);
        EXPECT_EQ(model.countLimitGuide() ? model.countLimitGuide()->desc : QString(), c.guideText);
        // The label is a char pointer; making one side a std::string compares the text rather than
        // two addresses.
        if (c.label == std::string("plain refusal"))
            EXPECT_EQ(model.failedMessage(), QStringLiteral("分享失败了"));
    }
}

TEST_F(ShareDialogModelTest, TheCodeOfANewLinkFollowsTheRememberedChoice)
{
    // remembered and rememberedCode are the stored choice before creation, the other fields what
    // must come of it. In code, "server" and "fresh" are markers: the code the link was created
    // with, and a new one of four characters that differs from it.
    struct Case {
        const char *label;
        qint64 mark;
        QString remembered;
        QString rememberedCode;
        ShareCodeType type;
        // The code in force: the server's, "" for none, or the remembered one.
        QString code;
        // updateshare requests after creation: with receive_code "1" (random) or another text.
        size_t randomRequests;
        // No value means that no such request was sent; an empty string means that one was sent
        // with an empty receive_code, which removes the code.
        std::optional<QString> setCode;
    };
    // Below annual the stored custom choice is passed over and the server's code stays, with no
    // request. Annual members get their choice applied by one update: "zz99" for custom, an empty
    // code for none, and a fresh random code when nothing is stored or the custom code is missing.
    const std::vector<Case> cases{
        {"below annual, custom remembered", kMonthlyMark, QStringLiteral("custom"), QStringLiteral("zz99"),
         ShareCodeType::random, QStringLiteral("server"), 0, std::nullopt},
        {"annual, custom remembered", kAnnualMark, QStringLiteral("custom"), QStringLiteral("zz99"), ShareCodeType::custom,
         QStringLiteral("zz99"), 0, QStringLiteral("zz99")},
        {"annual, none remembered", kAnnualMark, QStringLiteral("none"), {}, ShareCodeType::none, QString(), 0, QString()},
        {"annual, nothing remembered", kAnnualMark, {}, {}, ShareCodeType::random, QStringLiteral("fresh"), 1, std::nullopt},
        {"annual, custom without a code", kAnnualMark, QStringLiteral("custom"), {}, ShareCodeType::random,
         QStringLiteral("fresh"), 1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        service().reset();
        service().routeAllHosts();
        logIn();
        member(c.mark);
        // The choice is kept in the defaults and the custom code in the keychain, and resetting
        // the service clears neither. Without removing both, "zz99" from the second case would
        // still be there for the last one, which needs custom without a code.
        env().defaults().remove(ShareDialogModel::kLastCodeType.key());
        if (!c.remembered.isEmpty())
            env().defaults().set(ShareDialogModel::kLastCodeType.key(), c.remembered);
        run(env().keychainQueue().remove(quorvel::AppEnvironment::kKeychainService, ShareDialogModel::kLastCustomCodeKey));
        if (!c.rememberedCode.isEmpty())
            run(env().keychainQueue().write(quorvel::AppEnvironment::kKeychainService, ShareDialogModel::kLastCustomCodeKey,
                                            c.rememberedCode.toUtf8()));
        ShareDialogModel &model = created();
        ASSERT_EQ(model.phaseName(), QStringLiteral("ready"));
        EXPECT_EQ(model.codeType(), c.type);
        // result() keeps the code from the creation, so a random code requested afterwards shows
        // as a difference from currentCode().
        const QString serverCode = model.result()->receiveCode;
        if (c.code == QLatin1String("server"))
            EXPECT_EQ(model.currentCode(), serverCode);
        else if (c.code == QLatin1String("fresh"))
            EXPECT_TRUE(model.currentCode().size() == 4 && model.currentCode() != serverCode) << model.currentCode().toStdString();
        else
            EXPECT_EQ(model.currentCode(), c.code);
        size_t random = 0;
        std::optional<QString> set;
        // Other settings of a link use the same path, so requests are sorted by their fields:
        // is_custom_code=0 asks for a random code, otherwise a receive_code sets one, and a
        // request with neither is passed over.
        for (const LoggedRequest &request : requestsTo(QStringLiteral("/share/updateshare"))) {
            const QUrlQuery sent = form(request);
            if (sent.queryItemValue(QStringLiteral("is_custom_code")) == QLatin1String("0"))
                ++random;
            else if (sent.hasQueryItem(QStringLiteral("receive_code")))
                set = sent.queryItemValue(QStringLiteral("receive_code"));
        }
        EXPECT_EQ(random, c.randomRequests);
        EXPECT_EQ(set, c.setCode);
    }
}

TEST_F(ShareDialogModelTest, DaysLeftOfAnExistingLink)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // A started day counts in full: 36 hours are 1.5 days and give 2, while 12 hours and a single
    // hour give 1. A time already past gives 0, and no end at all gives -1, so 0 and -1 must not
    // be mixed up.
    EXPECT_EQ(ShareDialogModel::daysLeft(now.addSecs(36 * 3600), now), 2);
    EXPECT_EQ(ShareDialogModel::daysLeft(now.addSecs(12 * 3600), now), 1);
    EXPECT_EQ(ShareDialogModel::daysLeft(now.addSecs(3600), now), 1);
    EXPECT_EQ(ShareDialogModel::daysLeft(now.addSecs(-60), now), 0);
    EXPECT_EQ(ShareDialogModel::daysLeft(std::nullopt, now), -1);
}

TEST_F(ShareDialogModelTest, AnExistingLinkWithoutItsAccountsListShowsTheirIds)
{
    czk::ShareSnapshot snapshot;
    snapshot.shareCode = QStringLiteral("nosuch1");
    snapshot.title = QString();
    snapshot.shareURL = QStringLiteral("https://zarnlink.example/s/nosuch1");
    snapshot.receiveCode = QStringLiteral("ab12");
    snapshot.accessUserIds = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")};
    snapshot.accessUserNums = 3;
    snapshot.receiveUserLimit = 5;
    snapshot.receiveCount = 2;
    // An empty list in a successful answer: the names are missing, so each account falls back to
    // its id, and the third contact is called "13".
    script(QStringLiteral("/share/access_user_list"), R"({"state":true,"code":0,"message":"","data":[]})");
    ShareDialogModel &model = existing(snapshot);
    EXPECT_EQ(model.phaseName(), QStringLiteral("ready")) << "the share info's failure still ends ready";
    ASSERT_EQ(model.accessContacts().size(), 3);
    EXPECT_EQ(model.accessContacts()[2].name, QStringLiteral("13"));
    EXPECT_EQ(model.expiryDays(), -1);
    EXPECT_EQ(model.receiveLimit(), QStringLiteral("5"));
    EXPECT_EQ(model.receivedCount(), 2);
    EXPECT_EQ(model.codeType(), ShareCodeType::random);
    // A link with no title shows this placeholder instead of an empty string.
    EXPECT_EQ(model.shareTitle(), QStringLiteral("未命名分享"));
    EXPECT_FALSE(model.guest());

    snapshot.accessUserIds.clear();
    snapshot.accessUserNums = 0;
    // Clears the request log too; otherwise the list request of the first model would be counted
    // against the second.
    service().reset();
    service().routeAllHosts();
    logIn();
    existing(snapshot);
    EXPECT_EQ(count(QStringLiteral("/share/access_user_list")), 0u) << "no accounts: nothing asked";
}

TEST_F(ShareDialogModelTest, DownloadWithoutLoginAfterCreationNeedsTheTrafficLeft)
{
    struct Case {
        const char *label;
        qint64 surplus;
        bool on;
    };
    for (const Case &c : {Case{"10 GB left", 10 * kGB, true}, Case{"2 GB left", 2 * kGB, false}, Case{"none left", 0, false}}) {
        SCOPED_TRACE(c.label);
        service().reset();
        service().routeAllHosts();
        logIn();
        // Has to come after the reset, which would undo it, and before created(), because the
        // traffic is weighed during creation.
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"),
                              QByteArray(R"({"quota_surplus":)") + QByteArray::number(c.surplus) + "}");
        // The shared file is 3 GB: 10 GB left covers it and the switch stays on, 2 GB and nothing
        // do not and it ends up off.
        ShareDialogModel &model = created({item(kPdf, QStringLiteral("年度报告 2023.pdf"), 3 * kGB)});
        EXPECT_EQ(model.guest(), c.on);
        EXPECT_FALSE(model.guestTrafficPrompt()) << "no prompt after creation";
    }
}

TEST_F(ShareDialogModelTest, TheLinkTextsCarryTheCode)
{
    czk::ShareSnapshot snapshot;
    snapshot.shareCode = QStringLiteral("abc123");
    snapshot.title = QStringLiteral("旅行");
    snapshot.shareURL = QStringLiteral("https://zarnlink.example/s/abc123");
    snapshot.receiveCode = QStringLiteral("ab12");
    ShareDialogModel &model = existing(snapshot);
    // The code goes into the link as a password parameter, started with "?" here because the URL
    // has no query of its own.
    EXPECT_EQ(model.shareLink(), QStringLiteral("https://zarnlink.example/s/abc123?password=ab12"));
    // The text form closes the link with "&#" when it has a query and with a plain "#" when it has
    // none, as the check after autofill is switched off shows.
    EXPECT_EQ(model.textLink(), QStringLiteral("https://zarnlink.example/s/abc123?password=ab12&#"));
    EXPECT_EQ(model.shareText(),
              QStringLiteral("https://zarnlink.example/s/abc123?password=ab12&#\n旅行\n访问码：ab12"));
    EXPECT_EQ(model.commandText(), QStringLiteral("复制这段口令，可在QuorvelApp直接打开查看\n/abc123-ab12/"));
    // Takes the code out of the link and stores the choice under this share code, which the next
    // model for the same link picks up.
    model.setAutofillFromView(false);
    EXPECT_EQ(model.shareLink(), QStringLiteral("https://zarnlink.example/s/abc123"));
    EXPECT_EQ(model.textLink(), QStringLiteral("https://zarnlink.example/s/abc123#"));
    EXPECT_FALSE(ShareDialogModel::autofillCode(env().defaults(), QStringLiteral("abc123"))) << "remembered per link";

    snapshot.shareURL = QStringLiteral("https://zarnlink.example/s/abc123?from=pc");
    // From here the first model is replaced and its reference is no longer valid.
    ShareDialogModel &query = existing(snapshot);
    EXPECT_FALSE(query.autofill()) << "the switch is remembered under the share code";
    query.setAutofillFromView(true);
    // The URL already has a query, so the password is joined with "&"; a second "?" would break
    // the parameters.
    EXPECT_EQ(query.shareLink(), QStringLiteral("https://zarnlink.example/s/abc123?from=pc&password=ab12"));

    query.copyLinkAndCode();
    EXPECT_EQ(m_clipboard, query.shareText());
    EXPECT_EQ(toast(), QStringLiteral("分享链接已复制到剪贴板"));
    query.share(quorvel::ShareChannel::command);
    EXPECT_EQ(m_clipboard, QStringLiteral("复制这段口令，可在QuorvelApp直接打开查看\n/abc123-ab12/"));
}

TEST_F(ShareDialogModelTest, CodeChoicesSendOnlyWhatChanges)
{
    member(kMonthlyMark);
    ShareDialogModel &model = created();
    // Creation may have sent updates of its own, so the test compares with this count instead of
    // with zero.
    const size_t before = count(QStringLiteral("/share/updateshare"));
    model.selectCodeType(ShareCodeType::random);
    model.selectCodeType(ShareCodeType::random);
    settleRequests();
    EXPECT_EQ(count(QStringLiteral("/share/updateshare")), before) << "a random code in force is kept";

    // Members below annual get the guide instead of the code editor, and the choice in force does
    // not change.
    model.selectCodeType(ShareCodeType::custom);
    EXPECT_FALSE(model.showCustomCode());
    ASSERT_TRUE(model.vipGuide());
    EXPECT_EQ(model.vipGuide()->title, QStringLiteral("自定义访问码为年费VIP及以上专属权益"));

    model.selectCodeType(ShareCodeType::none);
    settleRequests();
    EXPECT_EQ(model.codeType(), ShareCodeType::none);
    EXPECT_EQ(model.effectiveCode(), QString());
    EXPECT_EQ(toast(), QStringLiteral("已设为无需访问码"));
    const QUrlQuery sent = form(requestsTo(QStringLiteral("/share/updateshare")).back());
    // Checks that the field is there at all: an absent receive_code would read as the same empty
    // string in the next check, yet would not tell the service to remove the code.
    EXPECT_TRUE(sent.hasQueryItem(QStringLiteral("receive_code")));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("receive_code")), QString());

    czk::ShareSnapshot bound;
    bound.shareCode = QStringLiteral("bound01");
    bound.shareURL = QStringLiteral("https://zarnlink.example/s/bound01");
    bound.receiveCode = QStringLiteral("zz11");
    // A bound code cannot be taken off: choosing none leaves the type at random and sends nothing.
    bound.bindReceiveCode = true;
    ShareDialogModel &boundModel = existing(bound);
    // The log runs on across models, so the count is taken again once this one has opened.
    const size_t sentBefore = count(QStringLiteral("/share/updateshare"));
    boundModel.selectCodeType(ShareCodeType::none);
    settleRequests();
    EXPECT_EQ(boundModel.codeType(), ShareCodeType::random);
    EXPECT_EQ(count(QStringLiteral("/share/updateshare")), sentBefore);
}

TEST_F(ShareDialogModelTest, TheReceiveLimitIsSentAfterAPauseInTyping)
{
    ShareDialogModel &model = created();
    // Collects the limits sent, in order. Creation uses the same path for other settings, so
    // requests without receive_user_limit are left out.
    auto limitRequests = [&] {
        std::vector<QString> values;
        for (const LoggedRequest &request : requestsTo(QStringLiteral("/share/updateshare")))
            if (form(request).hasQueryItem(QStringLiteral("receive_user_limit")))
                values.push_back(form(request).queryItemValue(QStringLiteral("receive_user_limit")));
        return values;
    };
    // Each edit starts the pause anew. The edits are 0.1 s apart, so 0.3 s pass with nothing sent,
    // and another 0.4 s make 0.5 s since "120", enough for one request with the last value.
    for (const char *typed : {"1", "12", "120"}) {
        model.receiveLimitEdited(QString::fromLatin1(typed));
        advance(0.1);
    }
    EXPECT_TRUE(limitRequests().empty());
    advance(0.4);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model.persistedReceiveLimit() == 120; }));
    EXPECT_EQ(limitRequests(), std::vector<QString>{QStringLiteral("120")});
    EXPECT_EQ(toast(), QStringLiteral("接收次数已设为 120 次"));

    // Passes through another value and returns to 120 within the pause. What counts is the value
    // when the pause ends, and that one is already in force.
    model.receiveLimitEdited(QStringLiteral("12"));
    model.receiveLimitEdited(QStringLiteral("120"));
    advance(0.5);
    settleRequests();
    EXPECT_EQ(limitRequests().size(), 1u) << "back to the value in force: nothing";

    // Decimal digits of any script count by value; other characters go while typing.
    model.receiveLimitEdited(QStringLiteral("１２a½Ⅻ"));
    // The field keeps the full-width digits as typed, and the request carries them as "12". The
    // characters ½ and Ⅻ have a numeric value but are not decimal digits, so they go along with
    // the "a".
    EXPECT_EQ(model.receiveLimit(), QStringLiteral("１２"));
    run(model.flushReceiveLimit());
    EXPECT_EQ(limitRequests().back(), QStringLiteral("12")) << "a flush sends at once";
    EXPECT_EQ(model.persistedReceiveLimit(), 12);

    // Answers the next update only; the flush at the end of the test reaches the service normally
    // again.
    script(QStringLiteral("/share/updateshare"), R"({"state":false,"code":1,"message":"设置次数失败","data":[]})");
    model.receiveLimitEdited(QStringLiteral("30"));
    model.commitReceiveLimit();
    // commitReceiveLimit() is not waited on through a future here, so the error toast marks the
    // end of the request.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return toast() == QStringLiteral("设置次数失败"); }));
    EXPECT_EQ(model.receiveLimit(), QStringLiteral("12")) << "a failure restores the value in force";
    EXPECT_TRUE(model.toast()->isError);

    // An empty field means no limit and is sent as 0, not left out.
    model.receiveLimitEdited(QString());
    run(model.flushReceiveLimit());
    EXPECT_EQ(limitRequests().back(), QStringLiteral("0"));
    EXPECT_EQ(toast(), QStringLiteral("已取消接收次数限制"));
}

TEST_F(ShareDialogModelTest, TheReceiveLimitReadsDecimalIntegersOnly)
{
    // Text is read as a whole or not at all: "12a" gives 0, not 12. The largest qint64 still
    // passes, and one more gives 0 instead of wrapping round. Since empty text also gives 0, the
    // result does not tell unreadable input from an empty field. Signs are accepted here, so "-3"
    // gives -3.
    const std::vector<std::pair<QString, qint64>> cases{
        {QStringLiteral("120"), 120},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("-3"), -3},
        {QStringLiteral("１２"), 12},
        {QStringLiteral(""), 0},
        {QStringLiteral("12a"), 0},
        {QStringLiteral("9223372036854775807"), 9223372036854775807},
        {QStringLiteral("9223372036854775808"), 0},
        {QStringLiteral("99999999999999999999999"), 0},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(ShareDialogModel::parseReceiveLimit(text), value) << text.toStdString();
    EXPECT_EQ(ShareDialogModel::digitsOnly(QStringLiteral(" 5 ")), QStringLiteral("5"));
    // U+0663 is the Arabic-Indic digit three; it is kept in its own script, not turned into "3".
    EXPECT_EQ(ShareDialogModel::digitsOnly(QStringLiteral("1a2\u0663")), QStringLiteral("12\u0663"));
}

TEST_F(ShareDialogModelTest, SwitchingDownloadWithoutLoginChecksTheTraffic)
{
    // 10 GB shared with 5 GB left: the service turned it on, the model turns it off again.
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"),
                          QByteArray(R"({"quota_surplus":)") + QByteArray::number(5 * kGB) + "}");
    ShareDialogModel &model = created({item(kPdf, QStringLiteral("年度报告 2023.pdf"), 10 * kGB)});
    EXPECT_FALSE(model.guest());
    model.toggleGuest();
    // The flag has to be up as soon as toggleGuest() returns, or the wait below would end before
    // the check had begun.
    EXPECT_TRUE(model.guestToggling());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model.guestToggling(); }));
    EXPECT_FALSE(model.guest());
    ASSERT_TRUE(model.guestTrafficPrompt());
    // 5 GB are left, just fewer than the 10 GB needed, so the prompt must not claim that the
    // traffic is used up.
    EXPECT_FALSE(model.guestTrafficPrompt()->exhausted);

    // A failed answer although the switch happened: the refreshed state tells success.
    czk::ShareSnapshot snapshot;
    // Copied out before existing() below replaces the model that owns the result.
    snapshot.shareCode = model.result()->shareCode;
    snapshot.shareURL = model.result()->shareURL;
    ShareDialogModel &other = existing(snapshot);
    ASSERT_FALSE(other.guest());
    // Refuses the switch while the share info scripted below reports it as on. Both are set after
    // existing(), since opening a link asks for the share info as well and would use up that
    // answer.
    quorvel::test::ScriptedAnswer refused;
    refused.method = "POST";
    refused.path = QStringLiteral("/share/skip_login_down");
    refused.json = R"({"state":false,"code":1,"message":"网络繁忙","data":[]})";
    service().script(refused);
    script(QStringLiteral("/share/shareinfo"),
           R"({"state":true,"code":0,"message":"","data":{"skip_login_state":1,"skip_login_down_flow":"0B","skip_login_down_flow_limit":"0"}})");
    other.toggleGuest();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !other.guestToggling(); }));
    EXPECT_TRUE(other.guest());
    EXPECT_EQ(toast(), QStringLiteral("已开启免登录下载"));
    EXPECT_FALSE(other.toast()->isError);

    // Refused while switching off: the refresh finds it off, so the switch counts as done.
    service().script(refused);
    // The refusal is queued again because the first one is spent. The share info is not scripted
    // this time, so the refresh reads the service's own record, which is off.
    other.toggleGuest();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !other.guestToggling(); }));
    EXPECT_FALSE(other.guest());
    EXPECT_EQ(toast(), QStringLiteral("已关闭免登录下载"));
}

TEST_F(ShareDialogModelTest, LongTermValidityWithDownloadWithoutLoginIsForAnnualMembers)
{
    member(kMonthlyMark);
    // 50 GB easily cover the small default file, so download without login is on after creation.
    // The guide below depends on that together with the monthly membership.
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"),
                          QByteArray(R"({"quota_surplus":)") + QByteArray::number(50 * kGB) + "}");
    ShareDialogModel &model = created();
    ASSERT_TRUE(model.guest());
    // -1 stands for no end. The change is refused with a guide, and the validity shown stays as it
    // was.
    model.updateExpiry(-1);
    ASSERT_TRUE(model.vipGuide());
    EXPECT_EQ(model.vipGuide()->title, QStringLiteral("免登录下载长期有效为年费VIP及以上专属权益"));
    EXPECT_NE(model.expiryDays(), -1);
    model.setVipGuide(std::nullopt);
    model.updateExpiry(3);
    settleRequests();
    EXPECT_EQ(model.expiryDays(), 3);
    // The day it ends, in the interface's language (three days after 14 November 2023).
    const QList<std::pair<QString, QString>> expiries = {
        {QStringLiteral("zh-Hans"), QStringLiteral("^2023年11月1[78]日周[五六]到期$")},
        {QStringLiteral("zh-Hant"), QStringLiteral("^2023年11月1[78]日週[五六]到期$")},
        {QStringLiteral("en"), QStringLiteral("^Expires (Fri|Sat), Nov 1[78], 2023$")},
    };
    // Either of two days matches, because the local date depends on the time zone: 17 November
    // 2023 is a Friday, the 18th a Saturday. The text is asked for again after each switch, so it
    // has to follow the language without a new model.
    for (const auto &[language, expected] : expiries) {
        quorvel::UiLanguage::shared().setLanguage(language);
        EXPECT_TRUE(QRegularExpression(expected).match(model.expiryText()).hasMatch()) << model.expiryText().toStdString();
    }
    // The language is shared by the whole process; left at English, it would upset later checks
    // against Chinese texts.
    quorvel::UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(form(requestsTo(QStringLiteral("/share/updateshare")).back()).queryItemValue(QStringLiteral("share_duration")),
              QStringLiteral("3"));
    EXPECT_EQ(toast(), QStringLiteral("有效期已更新"));
}

TEST_F(ShareDialogModelTest, MessagesToFellowsStopAtTheFirstFailure)
{
    ShareDialogModel &model = created();
    // The message host's path names the client; one delivery shows it.
    model.sendToFellows({fellow(QStringLiteral("500000005"), QStringLiteral("Bob"))});
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return toast() == QStringLiteral("已发送给 1 位老乡"); }));
    // The path is taken from this real delivery, so the two scripts below can name it.
    const std::vector<LoggedRequest> first = requestsTo(QStringLiteral("message/send"));
    ASSERT_EQ(first.size(), 1u);
    // The message field is a JSON object with the text under "b", compared in its serialized form.
    EXPECT_EQ(first[0].formItems().value("message"),
              QString::fromStdString(nlohmann::json{{"b", model.fellowText().toStdString()}}.dump()));

    // The next send is answered by the service as usual, the one after it refused.
    quorvel::test::ScriptedAnswer pass;
    // Has no answer of its own and so lets one send through to the service. Scripts on a path are
    // used in the order they were queued, so this one must come before the refusal.
    pass.method = "POST";
    pass.path = first[0].path;
    pass.hold = std::chrono::milliseconds(0);
    service().script(pass);
    quorvel::test::ScriptedAnswer refuse;
    refuse.method = "POST";
    refuse.path = first[0].path;
    refuse.json = R"({"state":false,"code":2,"message":"对方拒收","data":[]})";
    service().script(refuse);
    // Deliveries go out one after another in this order: the first passes, the second is refused,
    // and that ends the round. With the one to Bob, the log holds 1 + 2 = 3.
    model.sendToFellows({fellow(QStringLiteral("500000001"), QStringLiteral("Ann")),
                         fellow(QStringLiteral("500000002"), QStringLiteral("小明")),
                         fellow(QStringLiteral("500000003"), QStringLiteral("李雷"))});
    EXPECT_FALSE(model.showSendToFellow());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return toast() == QStringLiteral("对方拒收"); }));
    EXPECT_TRUE(model.toast()->isError);
    settleRequests();
    const std::vector<LoggedRequest> sent = requestsTo(QStringLiteral("message/send"));
    ASSERT_EQ(sent.size(), 3u) << "the third fellow gets nothing";
    EXPECT_EQ(sent[1].formItems().value("contact_id"), "500000001");
    EXPECT_EQ(sent[2].formItems().value("contact_id"), "500000002");
}

TEST_F(ShareDialogModelTest, WebSharesOpenTheirPagesWithTheItemsInOrder)
{
    ShareDialogModel &model = created();
    model.share(quorvel::ShareChannel::qzone);
    model.share(quorvel::ShareChannel::weibo);
    ASSERT_EQ(m_opened.size(), 2);
    // QUrlQuery keeps the parameters in the order they have in the URL, so comparing the names
    // checks their order as well.
    const auto keys = [](const QUrl &url) {
        QStringList names;
        for (const auto &[key, value] : QUrlQuery(url).queryItems())
            names << key;
        return names;
    };
    EXPECT_EQ(m_opened[0].path(), QStringLiteral("/cgi-bin/qzshare/cgi_qzshare_onekey"));
    EXPECT_EQ(keys(m_opened[0]), (QStringList{"url", "title", "desc", "summary", "site"}));
    // The link has a query of its own and must be encoded inside the page's query; full decoding
    // brings it back for the comparison.
    EXPECT_EQ(QUrlQuery(m_opened[0]).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded), model.shareLink());
    EXPECT_EQ(m_opened[1].path(), QStringLiteral("/share/share.php"));
    EXPECT_EQ(keys(m_opened[1]), (QStringList{"url", "title", "searchPic"}));
    EXPECT_EQ(m_opened[1].scheme(), QStringLiteral("https"));
    EXPECT_EQ(toast(), QStringLiteral("已在浏览器打开微博，登录后即可发布分享"));
}

TEST_F(ShareDialogModelTest, TheAgreementTextLinksOnlyTheAgreementName)
{
    // A deployment whose static pages are on a host of its own: the link goes there.
    endEnvironment();
    // Set between ending the old environment and making the new one, so that the new one is built
    // with this host. The login has to be repeated for it.
    m_hosts.staticResources = QStringLiteral("static.deployment.example");
    makeEnvironment();
    logIn();
    ShareDialogModel &model = forItems({item(kPdf, QStringLiteral("年度报告 2023.pdf"))});
    const QString name = QStringLiteral("《Quorvel用户分享服务协议》");
    // The input has an anchor of its own and then the agreement's name twice. The anchor comes out
    // escaped, the first name becomes the one link, and the second stays text.
    const QString html = model.linkedAgreementHtml(
        QStringLiteral("<a href=\"https://evil.example\">x</a>") + name + name, QStringLiteral("#2777f8"));
    EXPECT_EQ(html.count(QStringLiteral("<a ")), 1) << "markup of the service's text makes no link";
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;a href=")));
    EXPECT_EQ(model.agreementPageUrl(),
              QUrl(QStringLiteral("https://static.deployment.example/site/static/plug/public_share/protocol_share.html")));
    EXPECT_TRUE(html.contains(model.agreementPageUrl().toString()));
    EXPECT_TRUE(html.endsWith(name)) << "the second occurrence stays plain";
}

TEST_F(ShareDialogModelTest, AListedLinkCopiesAsItsLinkTitleAndCode)
{
    using quorvel::sharelinkcopy::shareLinkCopyText;
    czk::ShareSnapshot share;
    share.shareCode = QStringLiteral("abc123");
    share.shareURL = QStringLiteral("https://zarnlink.example/s/abc123");
    // Without a code the URL is copied as it is, with no password and no "#", and there is no line
    // for the code.
    EXPECT_EQ(shareLinkCopyText(share, env().defaults()), QStringLiteral("https://zarnlink.example/s/abc123\n未命名分享"));
    share.title = QStringLiteral("旅行");
    share.receiveCode = QStringLiteral("ab12");
    EXPECT_EQ(shareLinkCopyText(share, env().defaults()),
              QStringLiteral("https://zarnlink.example/s/abc123?password=ab12&#\n旅行\n访问码：ab12"))
        << "autofill counts as on when nothing is stored";
    share.shareURL += QStringLiteral("?from=pc");
    // section() with 0, 0 takes the first line, which is the link.
    EXPECT_EQ(shareLinkCopyText(share, env().defaults()).section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("https://zarnlink.example/s/abc123?from=pc&password=ab12&#"));
    // Stored under the share code, the same setting the dialog uses, so switching autofill off
    // there changes what a listed link copies.
    ShareDialogModel::setAutofillCode(env().defaults(), false, share.shareCode);
    EXPECT_EQ(shareLinkCopyText(share, env().defaults()).section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("https://zarnlink.example/s/abc123?from=pc&#"));
    share.shareURL = QStringLiteral("https://zarnlink.example/s/abc123");
    // With autofill off the code leaves the link but keeps its own line. The URL has no query now,
    // so it ends in "#", where the one with "?from=pc" ended in "&#".
    EXPECT_EQ(shareLinkCopyText(share, env().defaults()),
              QStringLiteral("https://zarnlink.example/s/abc123#\n旅行\n访问码：ab12"));
}
