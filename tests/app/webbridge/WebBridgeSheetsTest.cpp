// The web bridge's two confirmations over a real environment and the stand-in: the web-login
// sheet following the pending request, its countdown on virtual time, its answers and what the
// QR host hears; the web download receiver taking the delegate's queue, merging repeats,
// warning of another account and queueing the confirmed entries. Both sheets offscreen with
// their PNGs.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/LargestEnglish.h"
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/auth/QRLoginService.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/features/webbridge/WebDownloadReceiver.h"
#include "Quorvel/features/webbridge/WebLoginAuthReceiver.h"

#include <qcoro/qcorotimer.h>

#include <QDir>

namespace quorvel::test {
namespace {

// Plays a web page's requests against the two receivers and answers in the user's place. The make
// functions hand each receiver a present callback that draws nothing: it counts the sheet, then
// waits until its token is cancelled or the test sets m_escape or m_answer. Login requests enter
// through env().webLogin(), downloads through the delegate's pending queue followed by
// deliverRequests() or the event. The countdown moves with the test clock, while closing a sheet
// takes real milliseconds, hence the waitUntil calls.
const QString kQRHost = QStringLiteral("qrcodeapi.zarn.example");

class WebBridgeSheetsTest : public AppEnvironmentTest {
protected:
    void TearDown() override
    {
        // Users go before what they use: the harness's window may hold a pointer to a receiver,
        // and the download receiver reaches the delegate through a callback.
        m_harness.reset();
        m_login.reset();
        m_receiver.reset();
        m_delegate.reset();
        AppEnvironmentTest::TearDown();
    }

    // The web-login receiver with a sheet that stays until its token fires or "Escape".
    WebLoginAuthReceiver &makeLoginReceiver()
    {
        m_login = std::make_unique<WebLoginAuthReceiver>(
            WebLoginAuthServices{env().screenServices(), env().webLogin()}, m_clock,
            [this](QUrl, QVariantMap, platform::CancelToken token) -> QCoro::Task<void> {
                ++m_sheetsShown;
                // Cleared on each showing, so an Escape meant for an earlier sheet does not close
                // this one.
                m_escape = false;
                while (!token.isCancelled() && !m_escape)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(2));
            });
        settle();
        return *m_login;
    }
    // The QR host's calls of one action, by uid.
    QStringList sent(const QString &action)
    {
        QStringList uids;
        for (const auto &request : requestsTo(QStringLiteral("/") + action)) {
            // A call to a like-named path on another host is left out.
            if (request.host == kQRHost)
                uids << request.formItems().value(QStringLiteral("uid"));
        }
        return uids;
    }
    // Scripting an answer needs the full path, while sent() looks requests up by the action alone.
    static QString qrPath(const QString &action) { return QStringLiteral("/api/1.0/os_mac/2.3.1/") + action; }

    WebDownloadReceiver &makeDownloadReceiver()
    {
        AppDelegate::Dependencies dependencies;
        dependencies.defaults = m_defaults.get();
        dependencies.clock = m_clock;
        m_delegate = std::make_unique<AppDelegate>(std::move(dependencies));
        WebDownloadReceiver::Dependencies d;
        // Looked up at each call, so the receiver sees whichever delegate the fixture holds at
        // that moment.
        d.delegate = [this] { return m_delegate.get(); };
        d.bringAppToFront = [this] { ++m_broughtToFront; };
        // The result has three states: true starts the downloads, false declines them, and empty
        // means the token was cancelled before any answer came.
        d.present = [this](QUrl, QVariantMap, platform::CancelToken token) -> QCoro::Task<std::optional<bool>> {
            ++m_sheetsShown;
            // An answer left from the last sheet would otherwise settle this one at once.
            m_answer.reset();
            while (!token.isCancelled() && !m_answer)
                co_await QCoro::sleepFor(std::chrono::milliseconds(2));
            co_return m_answer;
        };
        m_receiver = std::make_unique<WebDownloadReceiver>(
            WebDownloadServices{env().screenServices(), [this] { return env().downloadDirectory(); }}, std::move(d));
        settle();
        return *m_receiver;
    }
    // Only fills the queue. Nothing is shown until deliverRequests() is called or
    // webDownloadRequested is emitted, so a test can stack several batches and deliver them
    // together.
    void queue(qint64 uid, QList<czk::WebDownloadScheme::FileEntry> files,
               QList<czk::WebDownloadScheme::FolderEntry> folders = {})
    {
        m_delegate->pendingWebDownloads << czk::WebDownloadScheme::Request{uid, files, folders};
    }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (const QVariant &row : m_receiver->rows())
            texts << row.toMap().value(QStringLiteral("text")).toString();
        return texts;
    }

    std::unique_ptr<WebLoginAuthReceiver> m_login;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<WebDownloadReceiver> m_receiver;
    std::unique_ptr<ScreenHarness> m_harness;
    int m_sheetsShown = 0;
    bool m_escape = false;
    std::optional<bool> m_answer;
    int m_broughtToFront = 0;
};

TEST_F(WebBridgeSheetsTest, TheLoginSheetCountsDownAndCancelsAfterSixtyTicks)
{
    makeEnvironment();
    logIn();
    WebLoginAuthReceiver &receiver = makeLoginReceiver();
    EXPECT_EQ(receiver.current(), nullptr);
    // The sheet opens within this call, so current() can be checked straight after it without
    // waiting.
    env().webLogin().handleAuthorize(QStringLiteral("page1"), 1, QStringLiteral("s"), std::nullopt);
    ASSERT_NE(receiver.current(), nullptr);
    EXPECT_EQ(m_sheetsShown, 1);
    EXPECT_EQ(receiver.current()->remaining(), 60);
    // A second request within the minute leaves the sheet as it is.
    EXPECT_EQ(env().webLogin().handleAuthorize(QStringLiteral("page2"), 1, QStringLiteral("s"), std::nullopt),
              WebLoginAuthBridge::AuthorizeOutcome::busy);
    EXPECT_EQ(m_sheetsShown, 1);
    // After 59 ticks the sheet still stands with 1 left; the sixtieth, made separately below, ends
    // it.
    for (int tick = 0; tick < 59; ++tick)
        advance(1);
    ASSERT_NE(receiver.current(), nullptr);
    EXPECT_EQ(receiver.current()->remaining(), 1);
    advance(1);
    EXPECT_TRUE(waitUntil([&] { return receiver.current() == nullptr; }));
    EXPECT_FALSE(env().webLogin().request());
    EXPECT_TRUE(m_log.contains(QStringLiteral("授权结束：超时未处理")));
    // Running out of time is reported as a cancel. Only page1 appears, since page2 was turned away
    // as busy and never had a sheet to end.
    EXPECT_TRUE(waitUntil([&] { return sent(QStringLiteral("cancel")) == QStringList{QStringLiteral("page1")}; }));
}

TEST_F(WebBridgeSheetsTest, EscapeRefusesAndAFailureShowsInPlaceOfTheCountdown)
{
    makeEnvironment();
    logIn();
    WebLoginAuthReceiver &receiver = makeLoginReceiver();
    env().webLogin().handleAuthorize(QStringLiteral("page1"), 1, QStringLiteral("s"), std::nullopt);
    ASSERT_NE(receiver.current(), nullptr);
    // Without a user record the name is the account's number.
    EXPECT_EQ(receiver.current()->accountId(), QString::number(kDemoUserId));
    // The expected name follows whichever state the account is in, so the check holds with or
    // without a loaded user record.
    EXPECT_EQ(receiver.current()->userName(), env().screenServices().account.userInfo() ? env().screenServices().account.userInfo()->name : QString::number(kDemoUserId));

    // Scripted ahead of confirm(), which is what sends slogin.
    script(qrPath(QStringLiteral("slogin")), R"({"error": "busy"})", 1, 502);
    // One tick before confirming brings the count to 59. Had the failure restarted the countdown,
    // the last check would read 59 again (60 less one) instead of 58.
    advance(1);
    receiver.current()->confirm();
    EXPECT_TRUE(receiver.current()->confirming());
    advance(1);
    EXPECT_EQ(receiver.current()->remaining(), 59) << "paused while confirming";
    EXPECT_TRUE(waitUntil([&] { return !receiver.current()->confirming(); }));
    EXPECT_EQ(receiver.current()->failureText(), QStringLiteral("授权失败，请重试"));
    advance(1);
    EXPECT_EQ(receiver.current()->remaining(), 58) << "the countdown goes on";

    // Ends the sheet from the user's side and not through its token, the case the log calls a
    // refusal.
    m_escape = true;
    EXPECT_TRUE(waitUntil([&] { return receiver.current() == nullptr; }));
    EXPECT_TRUE(m_log.contains(QStringLiteral("授权结束：用户拒绝")));
    EXPECT_FALSE(env().webLogin().request());
}

TEST_F(WebBridgeSheetsTest, AConfirmationOrACancelFromThePageClosesTheSheet)
{
    makeEnvironment();
    logIn();
    WebLoginAuthReceiver &receiver = makeLoginReceiver();
    env().webLogin().handleAuthorize(QStringLiteral("page1"), 1, QStringLiteral("s"), std::nullopt);
    // The page withdrew by itself, so no cancel is sent for it and no ending is logged.
    env().webLogin().handleCancel(QStringLiteral("page1"));
    EXPECT_TRUE(waitUntil([&] { return receiver.current() == nullptr; }));
    // Gives a late log line or cancel call time to show up before its absence is checked.
    settle();
    EXPECT_FALSE(m_log.contains(QStringLiteral("授权结束"))) << "closed silently";
    EXPECT_TRUE(sent(QStringLiteral("cancel")).isEmpty());

    // A page's real QR session confirmed at the stand-in.
    const QString page = run(env().qrLoginService().fetchToken()).uid;
    // Moved before the new request is made, so these 61 seconds do not eat into its own countdown.
    m_clock->advance(61);
    env().webLogin().handleAuthorize(page, 1, QStringLiteral("s"), std::nullopt);
    ASSERT_NE(receiver.current(), nullptr);
    receiver.current()->confirm();
    EXPECT_TRUE(waitUntil([&] { return receiver.current() == nullptr; }));
    // A single slogin with the new page's uid: page1 was withdrawn before anyone confirmed it.
    EXPECT_EQ(sent(QStringLiteral("slogin")), QStringList{page});
    EXPECT_EQ(m_sheetsShown, 2);
}

TEST_F(WebBridgeSheetsTest, DownloadRequestsMergeAndAnotherAccountWarns)
{
    using File = czk::WebDownloadScheme::FileEntry;
    using Folder = czk::WebDownloadScheme::FolderEntry;
    makeEnvironment();
    WebDownloadReceiver &receiver = makeDownloadReceiver();
    // Before signing in the queue waits.
    queue(kDemoUserId, {File{"pc1", QStringLiteral("a.txt")}, File{"pc2", QStringLiteral("b.txt")}});
    // The batch is neither shown nor dropped here; the same call after logIn() takes it up.
    receiver.deliverRequests();
    EXPECT_FALSE(receiver.context());
    EXPECT_EQ(m_delegate->pendingWebDownloads.size(), 1);
    logIn();
    receiver.deliverRequests();
    ASSERT_TRUE(receiver.context());
    EXPECT_EQ(rowTexts(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(receiver.summary(), QStringLiteral("共 2 项，保存到：") + QDir::toNativeSeparators(m_downloads));
    EXPECT_TRUE(m_delegate->pendingWebDownloads.isEmpty());
    EXPECT_EQ(m_broughtToFront, 1);

    // A later request is added after the rows shown, its repeats dropped.
    queue(kDemoUserId, {File{"pc2", QStringLiteral("again.txt")}, File{"pc3", std::nullopt}},
          {Folder{"3001", std::nullopt, std::nullopt}, Folder{"3001", std::nullopt, QStringLiteral("dup")}});
    // This time the event brings the delivery about, without a direct call.
    emit env().events().webDownloadRequested();
    settle();
    // pc2 is listed already, so its row keeps the name b.txt and again.txt is lost. pc3 came
    // without a name and shows its id. Folder 3001 came twice; the first copy wins and, having no
    // name, is shown by its number. Folders stand above files although this one arrived later.
    EXPECT_EQ(rowTexts(), (QStringList{"文件夹（3001）", "a.txt", "b.txt", "pc3"}));
    EXPECT_EQ(m_sheetsShown, 2) << "shown afresh";

    // Another account's request while the list shows: nothing changes.
    queue(kDemoUserId + 5, {File{"x", QStringLiteral("x")}});
    // A list on show outranks another account's batch, which is logged and dropped. That is why
    // the same entry has to be queued anew below to get the warning.
    receiver.deliverRequests();
    EXPECT_FALSE(receiver.uidMismatch());
    EXPECT_TRUE(m_log.contains(QStringLiteral("忽略账号不匹配批次：1 批")));

    // Declining clears the context and starts nothing, as the single task at the end of the test
    // shows.
    m_answer = false;
    EXPECT_TRUE(waitUntil([&] { return !receiver.context(); }));
    queue(kDemoUserId + 5, {File{"x", QStringLiteral("x")}});
    receiver.deliverRequests();
    ASSERT_TRUE(receiver.uidMismatch());
    EXPECT_EQ(receiver.title(), QStringLiteral("账号不一致"));
    EXPECT_TRUE(receiver.warning().contains(QString::number(kDemoUserId))) << "names the client's account";
    // A matching and another request together: the list, no warning.
    queue(kDemoUserId + 5, {File{"y", QStringLiteral("y")}});
    queue(kDemoUserId, {File{"pc9", QStringLiteral("c.txt")}});
    // The warning is still up at this point. The matching batch replaces it with the list, and the
    // other account's entry y gets no row.
    receiver.deliverRequests();
    EXPECT_FALSE(receiver.uidMismatch());
    EXPECT_EQ(rowTexts(), QStringList{"c.txt"});

    m_answer = true;
    EXPECT_TRUE(waitUntil([&] { return !receiver.context(); }));
    settle();
    const auto tasks = env().downloadEngine().tasks();
    // Just the one confirmed row: the earlier files and the folder were declined, and neither x
    // nor y was ever listed for download.
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].id, QStringLiteral("pc9"));
    EXPECT_EQ(tasks[0].fileName, QStringLiteral("c.txt"));
}

TEST_F(WebBridgeSheetsTest, TheSheetsOffscreen)
{
    using File = czk::WebDownloadScheme::FileEntry;
    using Folder = czk::WebDownloadScheme::FolderEntry;
    makeEnvironment();
    logIn();
    // Pending before the sheet shows (the request brings the program's windows to the front).
    const QString page = run(env().qrLoginService().fetchToken()).uid;
    env().webLogin().handleAuthorize(page, 1, QStringLiteral("s"), std::nullopt);
    settle();
    // The sheet's model is made directly, without the receiver, so no present callback takes part
    // and the harness shows the QML with this model alone.
    WebLoginAuthConfirmModel login(env().screenServices().account, env().webLogin());
    m_harness = std::make_unique<ScreenHarness>();
    m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/webbridge/WebLoginAuthConfirmSheet.qml")),
                    {{QStringLiteral("model"), QVariant::fromValue(&login)}});
    for (const char *name : {"拒绝", "确认登录", "当前账号"})
        EXPECT_NE(ScreenHarness::findItem(m_harness->window(),
                                          [&](QQuickItem *item) { return ScreenHarness::accessibleName(item) == name; }),
                  nullptr)
            << name;
    EXPECT_TRUE(ScreenHarness::accessibleName(m_harness->require("webLoginCountdownText")).contains(QStringLiteral("60")));
    m_harness->writeVariants(QStringLiteral("weblogin-countdown"), {}, {QStringLiteral("zh-Hans")});
    // Shrunk to 0.85 and still too long, the countdown goes on to a second line inside the sheet.
    EXPECT_EQ(quorvel::test::faultsInLargestEnglish(*m_harness, QStringLiteral("past")), QStringList());
    script(qrPath(QStringLiteral("slogin")), R"({"error": "busy"})", 1, 502);
    login.confirm();
    EXPECT_TRUE(waitUntil([&] { return !login.failureText().isEmpty(); }));
    m_harness->takeWarnings(); // the failed request's own log lines
    m_harness->settle();
    EXPECT_TRUE(m_harness->require("webLoginFailure")->isVisible());
    // Looks at a painted pixel inside the failure item, about which its visible flag alone says
    // nothing.
    EXPECT_EQ(m_harness->pixel(m_harness->require("webLoginFailure"), QPointF(6, 10)).red() > 150, true);
    m_harness->writeVariants(QStringLiteral("weblogin-failure"), {}, {QStringLiteral("zh-Hans")});
    // The window refers to login, a local of this test, so it must go while login still exists.
    m_harness.reset();

    WebDownloadReceiver &receiver = makeDownloadReceiver();
    // These entries serve only to be drawn: the list is declined below, so none of them is
    // downloaded.
    queue(kDemoUserId, {File{"pc1", QStringLiteral("<b>粗体</b>.txt")}, File{"pc2", QStringLiteral("../evil.txt")}},
          {Folder{"3001", std::nullopt, QStringLiteral("照片")}});
    receiver.deliverRequests();
    m_harness = std::make_unique<ScreenHarness>();
    m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/webbridge/WebDownloadConfirmSheet.qml")),
                    {{QStringLiteral("receiver"), QVariant::fromValue(&receiver)}});
    EXPECT_NE(ScreenHarness::findItem(m_harness->window(),
                                      [&](QQuickItem *item) { return ScreenHarness::accessibleName(item) == "<b>粗体</b>.txt"; }),
              nullptr)
        << "names show as plain text";
    m_harness->writeVariants(QStringLiteral("webdownload-list"), {}, {QStringLiteral("zh-Hans")});
    // The list has to close first, because another account's batch arriving while it shows is
    // ignored and no warning would appear.
    m_answer = false;
    EXPECT_TRUE(waitUntil([&] { return !receiver.context(); }));
    queue(kDemoUserId + 1, {File{"x", QStringLiteral("x")}});
    receiver.deliverRequests();
    // Lets the window take up the receiver's change from list to warning before its items are
    // examined.
    m_harness->settle();
    EXPECT_TRUE(m_harness->require("webDownloadWarning")->isVisible());
    // A warning leaves the user nothing to start, so the button is hidden and not merely disabled.
    EXPECT_FALSE(m_harness->require("webDownloadStart")->isVisible());
    m_harness->writeVariants(QStringLiteral("webdownload-warning"), {}, {QStringLiteral("zh-Hans")});
}

} // namespace
} // namespace quorvel::test
