// Web-login authorisation: a page's requests over the loopback bridge, the one pending request,
// its confirmation through the QR host of the stand-in, and the listener that follows the
// session; 60 seconds on virtual time.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/LoopbackHttp.h"

#include "CoreZarnKit/auth/QRLoginService.h"

#include <QSignalSpy>
#include <QTcpSocket>

namespace quorvel::test {
namespace {

const QString kQRHost = QStringLiteral("qrcodeapi.zarn.example");

// Requests come in by two ways: authorize() posts over the real loopback port, while tests that
// need no HTTP call handleAuthorize() directly with a uid of their own choice.
class WebLoginTest : public AppEnvironmentTest {
protected:
    // A web page's QR session, as the service hands it to the page.
    QString pageSession() { return run(env().qrLoginService().fetchToken()).uid; }
    // The QR host's own view of a token, read through its test control. The values met below are 1
    // after the scan, 2 once confirmed and -2 once cancelled.
    int tokenStatus(const QString &uid)
    {
        const QByteArray answer = service().testControl("GET", kQRHost, QStringLiteral("/__test/qrcode/token?uid=") + uid);
        return nlohmann::json::parse(answer.toStdString())["status"].get<int>();
    }
    // Needs a running listener, and so a session: without one there is no port to dereference.
    quint16 port() { return *env().webLogin().bridge().listeningPort(); }
    HttpAnswer authorize(const QString &uid)
    {
        const QByteArray body = "{\"uid\": \"" + uid.toLatin1() + "\", \"time\": 1700000000, \"sign\": \"sig\"}";
        return loopbackRequest(port(), "POST", "/authorize", body);
    }
    // The uids the QR host was sent for an action, in order.
    QStringList sent(const QString &action)
    {
        QStringList uids;
        for (const auto &request : requestsTo(QStringLiteral("/") + action)) {
            // The action's path alone does not identify the QR host, so requests to other hosts
            // are left out.
            if (request.host == kQRHost)
                uids << request.formItems().value(QStringLiteral("uid"));
        }
        return uids;
    }
    QString qrPath(const QString &action) const { return QStringLiteral("/api/1.0/os_mac/2.3.1/") + action; }
    // No value means that there is no error to show, which includes the case of nothing pending;
    // otherwise it is the text for the user.
    std::optional<QString> confirm() { return run(env().webLogin().confirmRequest()); }
};

TEST_F(WebLoginTest, TheListenerRunsWhileASessionExists)
{
    auto &environment = makeEnvironment();
    EXPECT_FALSE(environment.webLogin().bridge().hasListener());
    logIn();
    ASSERT_TRUE(environment.webLogin().bridge().hasListener());
    EXPECT_EQ(environment.webLogin().bridge().listeningCandidate(), 0);
    // Kept now because port() has nothing to read once the listener has stopped.
    const quint16 first = port();
    environment.logout();
    // The session is cleared in a later turn, and the listener ends with it.
    settle();
    EXPECT_FALSE(environment.webLogin().bridge().hasListener());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, first);
    EXPECT_FALSE(socket.waitForConnected(500)) << "nobody listens after the logout";
    logIn();
    EXPECT_EQ(environment.webLogin().bridge().listeningCandidate(), 0) << "a new session starts from the first candidate";

    // The session is stored between the two environments, since it is picked up while the next one
    // is built.
    endEnvironment();
    storeSession();
    EXPECT_TRUE(makeEnvironment().webLogin().bridge().hasListener()) << "a restored session listens from the start";
}

TEST_F(WebLoginTest, APageAsksAndTheSixtySecondsDecideReplacement)
{
    auto &environment = makeEnvironment();
    // Called directly because no listener runs while signed out. The refusal must also leave no
    // request behind.
    EXPECT_EQ(environment.webLogin().handleAuthorize("abc", 1, "s", std::nullopt), WebLoginAuthBridge::AuthorizeOutcome::busy)
        << "no session";
    EXPECT_FALSE(environment.webLogin().request());
    logIn();
    // Attached after the login, so the count covers what happens to requests from here on.
    QSignalSpy changes(&environment, &AppEnvironment::webLoginAuthRequestChanged);
    const QString first = pageSession();
    EXPECT_EQ(authorize(first).status, 202);
    ASSERT_TRUE(environment.webLogin().request());
    EXPECT_EQ(environment.webLogin().request()->uid, first);
    EXPECT_EQ(environment.webLogin().request()->origin, QString::fromLatin1(kServiceOrigin));
    // The 60 seconds run from this time, on the virtual clock that advance() moves.
    EXPECT_EQ(environment.webLogin().request()->receivedAt, m_clock->now());
    ASSERT_TRUE(waitUntil([&] { return tokenStatus(first) == 1; })) << "the QR host hears the scan";

    const QString second = pageSession();
    advance(10);
    EXPECT_EQ(authorize(second).status, 409) << "10 s after the first";
    // 10 + 49.9 = 59.9 s after the first request, still refused. The refusals do not extend the
    // wait: 0.1 s later the limit of 60 is reached, and it is inclusive.
    advance(49.9);
    EXPECT_EQ(authorize(second).status, 409);
    EXPECT_EQ(environment.webLogin().request()->uid, first);
    advance(0.1);
    EXPECT_EQ(authorize(second).status, 202) << "60 s after the first";
    EXPECT_EQ(environment.webLogin().request()->uid, second);
    ASSERT_TRUE(waitUntil([&] { return sent("cancel") == QStringList{first}; })) << "the replaced one is cancelled";
    // The replaced page sees its token cancelled and need not wait for a confirmation that cannot
    // come.
    EXPECT_EQ(tokenStatus(first), -2);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(WebLoginTest, ConfirmingSignsThePageInOnce)
{
    auto &environment = makeEnvironment();
    logIn();
    const QString uid = pageSession();
    EXPECT_EQ(authorize(uid).status, 202);
    // The scan is reported to the host in the background; waiting for it keeps it from crossing
    // with the confirmation.
    ASSERT_TRUE(waitUntil([&] { return tokenStatus(uid) == 1; }));
    EXPECT_EQ(confirm(), std::nullopt);
    EXPECT_FALSE(environment.webLogin().request());
    EXPECT_EQ(tokenStatus(uid), 2) << "confirmed";
    EXPECT_EQ(confirm(), std::nullopt) << "nothing pending";
    // Both confirmations return the same value, so the proof that the second sent nothing is the
    // single uid here.
    EXPECT_EQ(sent("slogin"), QStringList{uid});
}

TEST_F(WebLoginTest, AFailedConfirmationKeepsTheRequestAndSaysWhy)
{
    auto &environment = makeEnvironment();
    logIn();
    // The service did not issue this uid; the confirmation's answers are scripted, so that does
    // not matter.
    environment.webLogin().handleAuthorize("page1", 1, "s", std::nullopt);
    // Each answer serves the confirmation that follows it. Three codes, 40105000, 990009 and
    // 40101032, mean that the login has changed; an HTTP failure or another code asks the user to
    // try again. The service's own message is not passed on, so an empty one does no harm.
    script(qrPath("slogin"), R"({"state": false, "code": 40105000, "message": "状态变更"})");
    EXPECT_EQ(confirm(), QStringLiteral("授权失败，账号登录状态已变更"));
    script(qrPath("slogin"), R"({"state": false, "code": 990009, "message": "登录超时"})");
    EXPECT_EQ(confirm(), QStringLiteral("授权失败，账号登录状态已变更")) << "an expired login";
    script(qrPath("slogin"), R"({"state": false, "code": 40101032, "message": ""})");
    EXPECT_EQ(confirm(), QStringLiteral("授权失败，账号登录状态已变更"));
    script(qrPath("slogin"), R"({"error": "busy"})", 1, 502);
    EXPECT_EQ(confirm(), QStringLiteral("授权失败，请重试"));
    script(qrPath("slogin"), R"({"state": false, "code": 10000, "message": "其他"})");
    EXPECT_EQ(confirm(), QStringLiteral("授权失败，请重试"));
    // Five failures later the request is still pending, which is what lets the user try again.
    ASSERT_TRUE(environment.webLogin().request());
    EXPECT_EQ(environment.webLogin().request()->uid, "page1");
}

TEST_F(WebLoginTest, ARequestThatReplacedTheConfirmedOneStays)
{
    auto &environment = makeEnvironment();
    logIn();
    environment.webLogin().handleAuthorize("page1", 1, "s", std::nullopt);
    quorvel::test::ScriptedAnswer slow;
    slow.method = "POST";
    slow.path = qrPath("slogin");
    slow.json = R"({"state": true, "code": 0, "message": "", "data": {}})";
    // Keeps the confirmation of page1 in flight while page2 arrives.
    slow.delay = std::chrono::milliseconds(300);
    service().script(slow);
    // The outer optional tells whether the confirmation has finished, the inner one holds its
    // error text; finished without an error is an outer value with nothing inside.
    std::optional<std::optional<QString>> answer;
    // A QCoro coroutine starts running at the call, so the confirmation is under way before the
    // clock moves. What it needs is passed as parameters because the lambda object does not
    // outlive the statement.
    [](AppEnvironment &env, std::optional<std::optional<QString>> &answer) -> QCoro::Task<void> {
        answer = co_await env.webLogin().confirmRequest();
    }(environment, answer);
    // At 60 s page1 may be replaced, even though its confirmation has not been answered yet.
    m_clock->advance(60);
    EXPECT_EQ(environment.webLogin().handleAuthorize("page2", 1, "s", std::nullopt),
              WebLoginAuthBridge::AuthorizeOutcome::accepted);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    ASSERT_TRUE(environment.webLogin().request());
    // A finished confirmation may clear the request it was made for, not whichever is pending by
    // then; otherwise page2 would vanish unanswered.
    EXPECT_EQ(environment.webLogin().request()->uid, "page2");
}

TEST_F(WebLoginTest, ThePageCancelsItsOwnRequestAndTheUserDismisses)
{
    auto &environment = makeEnvironment();
    logIn();
    environment.webLogin().handleAuthorize("page1", 1, "s", std::nullopt);
    // The answer is 200 whether or not the uid matches, so the pending request has to be checked
    // separately.
    EXPECT_EQ(loopbackRequest(port(), "POST", "/cancel", R"({"uid": "other"})").status, 200);
    EXPECT_TRUE(environment.webLogin().request()) << "another uid leaves it alone";
    EXPECT_EQ(loopbackRequest(port(), "POST", "/cancel", R"({"uid": "page1"})").status, 200);
    EXPECT_FALSE(environment.webLogin().request());
    // Gives a cancel sent in the background time to show up before its absence is checked.
    settle();
    EXPECT_TRUE(sent("cancel").isEmpty()) << "the page knows already";

    environment.webLogin().handleAuthorize("page2", 1, "s", std::nullopt);
    // Unlike a cancel from the page, a dismissal is reported to the QR host, because the page does
    // not know of it.
    environment.webLogin().dismissRequest(QStringLiteral("用户拒绝"));
    EXPECT_FALSE(environment.webLogin().request());
    EXPECT_TRUE(m_log.contains(QStringLiteral("授权结束：用户拒绝")));
    ASSERT_TRUE(waitUntil([&] { return sent("cancel") == QStringList{"page2"}; }));
    environment.webLogin().dismissRequest(QStringLiteral("超时未处理"));
    EXPECT_FALSE(m_log.contains(QStringLiteral("授权结束：超时未处理"))) << "nothing pending";

    environment.webLogin().handleAuthorize("page3", 1, "s", std::nullopt);
    environment.logout();
    // The request goes within logout() itself, before the turn in which the session is cleared.
    EXPECT_FALSE(environment.webLogin().request()) << "a logout drops it";
    settle();
    // The list still holds the uid from the dismissal above and no page3.
    EXPECT_EQ(sent("cancel"), QStringList{"page2"}) << "without telling the page";
}

TEST_F(WebLoginTest, TheStatusNamesTheSignedInUser)
{
    auto &environment = makeEnvironment();
    EXPECT_EQ(environment.webLogin().bridgeStatus(), std::nullopt);
    logIn();
    // The profile is still on its way.
    const auto early = environment.webLogin().bridgeStatus();
    ASSERT_TRUE(early);
    // Until the profile arrives, the user id written as text stands in for the nickname, and the
    // avatar is left out. This has to be read before the event loop gets a turn that could deliver
    // the profile.
    EXPECT_EQ(early->user.nickname, QString::number(kDemoUserId));
    EXPECT_EQ(early->user.avatar, std::nullopt);

    // The JSON below is compared with the profile, so the request waits until there is one.
    ASSERT_TRUE(waitUntil([&] { return environment.screenServices().account.userInfo().has_value(); }));
    const HttpAnswer answer = loopbackRequest(port(), "GET", "/status");
    ASSERT_EQ(answer.status, 200);
    const auto json = nlohmann::json::parse(answer.body.toStdString());
    EXPECT_EQ(json["app"], "quorvel");
    EXPECT_EQ(json["platform"], "Mac");
    EXPECT_EQ(json["version"], "2.3.1");
    EXPECT_EQ(json["loggedIn"], true);
    EXPECT_EQ(json["user"]["userId"], kDemoUserId);
    EXPECT_EQ(json["user"]["nickname"], environment.screenServices().account.userInfo()->name.toStdString());
    // The avatar is optional in the profile and is compared when there is one.
    if (environment.screenServices().account.userInfo()->avatarURL)
        EXPECT_EQ(json["user"]["avatar"], environment.screenServices().account.userInfo()->avatarURL->toString().toStdString());
}

} // namespace
} // namespace quorvel::test
