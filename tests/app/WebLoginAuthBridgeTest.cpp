// The loopback web-login listener, spoken to over real TCP as a browser's page would.
#include "tests/app/LoopbackHttp.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/webbridge/WebLoginAuthBridge.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorvel::test {
namespace {

using czk::WebLoginBridge;
using Outcome = WebLoginAuthBridge::AuthorizeOutcome;

// What request() sends as the Origin unless a test passes another; std::nullopt there stands for a
// request without the header.
const QByteArray kOrigin = kServiceOrigin;
using Answer = HttpAnswer;

// Each test gets its own bridge. Request limits and deadlines follow the manual clock, while the
// sockets are real and need waiting in real time.
class WebLoginAuthBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port, so the tests read the real number from
        // listeningPort() and do not depend on a fixed one being free.
        m_bridge = std::make_unique<WebLoginAuthBridge>(std::vector<quint16>{0}, m_clock, czk::ServiceHosts());
        m_bridge->startListener();
        ASSERT_TRUE(m_bridge->hasListener());
    }

    // For requests that are split or malformed on purpose; request() is for whole ones. Both
    // dereference the port and so need the listener that SetUp asserts.
    Answer exchange(const QList<QByteArray> &pieces) { return loopbackExchange(*m_bridge->listeningPort(), pieces); }
    Answer request(const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
                   const std::optional<QByteArray> &origin = kOrigin)
    {
        return loopbackRequest(*m_bridge->listeningPort(), method, path, body, origin);
    }

    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<WebLoginAuthBridge> m_bridge;
    // Constructed before SetUp runs, so lines logged while the listener starts are captured as
    // well.
    platform::LogCapture m_log;
};

TEST_F(WebLoginAuthBridgeTest, StatusAndPreflightWithTheirCORSAnswers)
{
    const Answer placeholder = request("GET", "/status");
    EXPECT_EQ(placeholder.status, 404) << "no status until the environment installs its provider";
    EXPECT_EQ(placeholder.body, "{}");

    // Installed while the listener is already running: the provider is looked up per request, so
    // the next one gets a status.
    m_bridge->statusProvider = [] {
        return WebLoginBridge::StatusPayload(QStringLiteral("2.3.1"), {305419896, QStringLiteral("演示用户"), std::nullopt});
    };
    // The query is not part of the route: "/status?t=1" is answered as "/status".
    const Answer status = request("GET", "/status?t=1");
    EXPECT_EQ(status.status, 200);
    // The line breaks around the header pin the whole value, so a longer origin or another header
    // ending in the same words would not match.
    EXPECT_TRUE(status.head.contains("\r\nAccess-Control-Allow-Origin: https://web.zarn.example\r\n"));
    EXPECT_TRUE(status.head.contains("\r\nConnection: close"));
    const auto json = nlohmann::json::parse(status.body.toStdString());
    EXPECT_EQ(json["user"]["nickname"], "演示用户");
    // The user's last field was given as nullopt, and it must be left out of the JSON altogether,
    // not written as null.
    EXPECT_FALSE(json["user"].contains("avatar"));

    // A preflight is answered by its origin and not by its path: "/anything" is no route, yet it
    // gets 204. This origin also shows that nested subdomains and an explicit port are accepted.
    const Answer preflight = request("OPTIONS", "/anything", {}, QByteArray("https://a.b.zarn-intranet.example:8443"));
    EXPECT_EQ(preflight.status, 204);
    EXPECT_TRUE(preflight.head.contains("Access-Control-Allow-Private-Network: true"));
    EXPECT_TRUE(preflight.head.contains("Access-Control-Max-Age: 600"));
    EXPECT_TRUE(preflight.head.contains("Content-Length: 0"));
    EXPECT_TRUE(preflight.body.isEmpty());
}

TEST_F(WebLoginAuthBridgeTest, OriginsOutsideTheServiceAreRefused)
{
    // With a status available, the 403 answers below stem from the origin and cannot be mixed up
    // with the 404 of a missing session.
    m_bridge->statusProvider = [] { return WebLoginBridge::StatusPayload(QStringLiteral("1"), {}); };
    const Answer none = request("GET", "/status", {}, std::nullopt);
    EXPECT_EQ(none.status, 403);
    // Without CORS headers a browser keeps the answer from the page that asked.
    EXPECT_FALSE(none.hasCORS());
    EXPECT_TRUE(m_log.contains(QStringLiteral("拒绝非白名单来源：无 Origin")));
    // One case each for plain http, a host that ends in the service's name without a dot before
    // it, and a host that merely begins with that name. A bare suffix comparison would accept the
    // second, a prefix comparison the third.
    for (const QByteArray origin : {"http://web.zarn.example", "https://evilzarn.example", "https://zarn.example.evil.com"}) {
        const Answer refused = request("GET", "/status", {}, origin);
        EXPECT_EQ(refused.status, 403) << origin.toStdString();
        EXPECT_FALSE(refused.hasCORS());
    }
    EXPECT_TRUE(m_log.contains(QStringLiteral("拒绝非白名单来源：https://evilzarn.example")));
}

TEST_F(WebLoginAuthBridgeTest, AuthoriseAndCancelGoToTheHandlers)
{
    std::vector<std::tuple<QString, qint64, QString, std::optional<QString>>> authorised;
    // Captured by reference, so a test step can change the handler's answer without installing a
    // new handler.
    Outcome outcome = Outcome::accepted;
    m_bridge->onAuthorize = [&](const QString &uid, qint64 time, const QString &sign, const std::optional<QString> &origin) {
        authorised.emplace_back(uid, time, sign, origin);
        return outcome;
    };
    QStringList cancelled;
    m_bridge->onCancel = [&](const QString &uid) { cancelled << uid; };
    const QByteArray body = R"({"uid": "abc123", "time": 1700000000, "sign": "s1"})";

    // Without a status provider the request is turned down before the handler is called, as the
    // empty list below confirms.
    EXPECT_EQ(request("POST", "/authorize", body).status, 404) << "no session";
    EXPECT_TRUE(authorised.empty());
    m_bridge->statusProvider = [] { return WebLoginBridge::StatusPayload(QStringLiteral("1"), {}); };
    const Answer accepted = request("POST", "/authorize", body);
    EXPECT_EQ(accepted.status, 202);
    EXPECT_TRUE(accepted.hasCORS());
    ASSERT_EQ(authorised.size(), 1u);
    // The handler receives the request's origin along with the three body fields, and time arrives
    // as a number.
    EXPECT_EQ(authorised[0], std::make_tuple(QString("abc123"), qint64(1700000000), QString("s1"),
                                             std::optional<QString>(QString::fromLatin1(kOrigin))));
    EXPECT_TRUE(m_log.contains(QStringLiteral("收到授权请求，来源：https://web.zarn.example")));
    outcome = Outcome::busy;
    EXPECT_EQ(request("POST", "/authorize", body).status, 409);

    // Three requests have been made and five follow. In one virtual second these eight would pass
    // the limit of five, and the later checks would see 429 instead of their own status.
    m_clock->advance(1);
    // The time is a string here and the uid has a hyphen in the next line; both count as malformed
    // bodies.
    EXPECT_EQ(request("POST", "/authorize", R"({"uid": "abc123", "time": "1", "sign": "s"})").status, 400);
    EXPECT_EQ(request("POST", "/authorize", R"({"uid": "a-b", "time": 1, "sign": "s"})").status, 400);
    EXPECT_EQ(request("POST", "/cancel", R"({"uid": "nobody"})").status, 200) << "whether or not anything was pending";
    EXPECT_EQ(cancelled, QStringList{"nobody"});
    // Paths are compared with their case, so "/Status" is unknown, while a method that is not
    // served gets 405.
    EXPECT_EQ(request("GET", "/Status").status, 404);
    EXPECT_EQ(request("DELETE", "/status").status, 405);
}

TEST_F(WebLoginAuthBridgeTest, FiveRequestsASecond)
{
    // The clock stands still, so all five share one instant; preflights use up the limit like
    // other requests.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(request("OPTIONS", "/status").status, 204) << i;
    EXPECT_EQ(request("OPTIONS", "/status").status, 429);
    // At 0.999 s the five answered requests still fill the window. At exactly 1.000 s they drop
    // out of it and the next request passes.
    m_clock->advance(0.999);
    EXPECT_EQ(request("OPTIONS", "/status").status, 429) << "refused requests are not counted";
    m_clock->advance(0.001);
    EXPECT_EQ(request("OPTIONS", "/status").status, 204);
}

TEST_F(WebLoginAuthBridgeTest, RequestsArriveInPiecesAndOversizedOnesAreRefusedOrDropped)
{
    m_bridge->statusProvider = [] { return WebLoginBridge::StatusPayload(QStringLiteral("1"), {}); };
    // The cuts fall inside a header name, before the blank line and inside the body, so the bridge
    // must join pieces before it reads them. The body is 7 + 6 = 13 bytes, as its Content-Length
    // says.
    const Answer split = exchange({"POST /cancel HTTP/1.1\r\nOrigin: https://web.zarn.example\r\nContent-Len",
                                   "gth: 13\r\n", "\r\n{\"uid\":", "\"ab1\"}"});
    EXPECT_EQ(split.status, 200);

    // The value of X alone is as long as the whole head may be. With the request line added the
    // head is past its limit, and its closing blank line has not come.
    const Answer endless = exchange({"GET /status HTTP/1.1\r\nX: " + QByteArray(WebLoginBridge::kMaxHeaderBytes, 'a')});
    EXPECT_EQ(endless.status, 400);
    EXPECT_FALSE(endless.hasCORS());

    // The pieces below make 82 + 16,350 = 16,432 bytes in all, while the body still lacks 34 of
    // its own.
    const QByteArray head = "POST /cancel HTTP/1.1\r\nOrigin: https://web.zarn.example\r\nContent-Length: 16384\r\n\r\n";
    // The head (82 bytes) and 16,350 of the 16,384 body bytes: past the limit, still incomplete.
    EXPECT_TRUE(exchange({head + QByteArray(8000, ' '), QByteArray(8350, ' ')}).silent())
        << "a body still incomplete past the limit gets no answer";
}

TEST_F(WebLoginAuthBridgeTest, OpenConnectionsAreFewAndIdleOnesEndAfterTheirTime)
{
    m_bridge->statusProvider = [] { return WebLoginBridge::StatusPayload(QStringLiteral("1"), {}); };
    constexpr int kMax = WebLoginAuthBridge::kMaxOpenConnections;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < kMax; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, *m_bridge->listeningPort());
        // The socket may still be connecting; Qt keeps the bytes and sends them once it is
        // connected.
        idle.back()->write("GET /status HTTP/1.1\r\nOrigin: " + kOrigin + "\r\n"); // a head never finished
    }
    // The rounds below rely on every idle connection having been accepted first, so that there is
    // a full house with an oldest member.
    ASSERT_TRUE(waitUntil([&] { return m_bridge->openConnections() == kMax; }));

    // A page beyond the limit takes the place of the oldest connection without a whole request:
    // it is answered, the idle one it displaced is closed unanswered, and the rest hold on.
    const auto openIdle = [&] {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, *m_bridge->listeningPort());
        idle.back()->write("GET /status HTTP/1.1\r\nOrigin: " + kOrigin + "\r\n");
    };
    // Round i displaces idle[i], and openIdle() appends a replacement at the end. After round 0,
    // for example, idle[0] is closed and idle[1] is the oldest, so the check for survivors starts
    // at i + 1.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(request("GET", "/status").status, 200) << i;
        EXPECT_TRUE(waitUntil([&] { return idle[i]->state() == QAbstractSocket::UnconnectedState; })) << i;
        EXPECT_TRUE(idle[i]->readAll().isEmpty()) << i;
        EXPECT_TRUE(std::all_of(idle.begin() + qsizetype(i) + 1, idle.end(),
                                [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }))
            << "only the oldest gives way";
        openIdle();
        // The replacement must be accepted before the next round, or that round's request would
        // find a free place and displace nobody.
        ASSERT_TRUE(waitUntil([&] { return m_bridge->openConnections() == kMax; })) << i;
    }
    // Drops the three displaced sockets, leaving a list in which every entry is still connected.
    idle.erase(idle.begin(), idle.begin() + 3);

    idle.back()->abort();
    idle.pop_back();
    ASSERT_TRUE(waitUntil([&] { return m_bridge->openConnections() == kMax - 1; })) << "a page that went away makes room";
    // The fourth whole request in the same virtual second, still within the five allowed.
    EXPECT_EQ(request("GET", "/status").status, 200);
    EXPECT_TRUE(std::all_of(idle.begin(), idle.end(), [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }))
        << "with room to spare no connection gives way";

    // The clock has not moved since the sockets connected, so one deadline holds for all of them
    // and half a second is left of it.
    m_clock->advance(WebLoginAuthBridge::kHeaderDeadlineSeconds - 0.5);
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(m_bridge->openConnections(), kMax - 1) << "the header deadline counts from the connection's acceptance";
    m_clock->advance(0.5);
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(idle.begin(), idle.end(), [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; });
    })) << "idle connections are closed at the end of their time";
    EXPECT_TRUE(std::all_of(idle.begin(), idle.end(), [](const auto &s) { return s->readAll().isEmpty(); })) << "without an answer";
    EXPECT_TRUE(waitUntil([&] { return m_bridge->openConnections() == 0; }));
}

TEST_F(WebLoginAuthBridgeTest, AWholeHeadGetsTheIdleTimeForItsBody)
{
    // Both wait past the header deadline: the one whose head is whole stays until the end of
    // the idle time, the one still in its head is closed at the deadline; neither is answered.
    QTcpSocket body;
    body.connectToHost(QHostAddress::LocalHost, *m_bridge->listeningPort());
    // The head is complete, with its blank line, but 7 of the 13 body bytes are all that is sent.
    body.write("POST /cancel HTTP/1.1\r\nOrigin: " + kOrigin + "\r\nContent-Length: 13\r\n\r\n{\"uid\":");
    QTcpSocket head;
    head.connectToHost(QHostAddress::LocalHost, *m_bridge->listeningPort());
    head.write("POST /cancel HTTP/1.1\r\nOrigin: " + kOrigin + "\r\n");
    ASSERT_TRUE(waitUntil([&] { return m_bridge->openConnections() == 2; }));
    // The clock moves once the bridge has read the whole head (its connection's mark).
    ASSERT_TRUE(waitUntil([&] {
        // Relies on the bridge being the direct parent of its sockets and marking one with
        // "webLoginHead" once its head is whole. If the clock moved before that mark, this
        // connection would still fall under the header deadline.
        const auto sockets = m_bridge->findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly);
        return std::any_of(sockets.begin(), sockets.end(), [](QTcpSocket *s) { return s->property("webLoginHead").toBool(); });
    }));

    m_clock->advance(WebLoginAuthBridge::kHeaderDeadlineSeconds);
    EXPECT_TRUE(waitUntil([&] { return head.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(body.state(), QAbstractSocket::ConnectedState);
    // The two steps add up to exactly kIdleTimeoutSeconds since the sockets connected.
    m_clock->advance(WebLoginAuthBridge::kIdleTimeoutSeconds - WebLoginAuthBridge::kHeaderDeadlineSeconds);
    EXPECT_TRUE(waitUntil([&] { return body.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(body.readAll().isEmpty());
    EXPECT_TRUE(head.readAll().isEmpty());
}

TEST_F(WebLoginAuthBridgeTest, TheListenerMovesOnFromTakenPortsAndStops)
{
    // Holds a real port, so the first candidate below cannot be bound and the bridge has to go on
    // to the second.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    WebLoginAuthBridge bridge({taken.serverPort(), 0}, m_clock, czk::ServiceHosts());
    bridge.startListener(0);
    ASSERT_TRUE(bridge.hasListener());
    // Candidates are counted from zero: 0 was taken, 1 is the entry that lets the system choose.
    EXPECT_EQ(bridge.listeningCandidate(), 1);
    EXPECT_NE(bridge.listeningPort(), taken.serverPort());
    EXPECT_TRUE(m_log.contains(QStringLiteral("回环授权服务就绪：127.0.0.1:%1").arg(*bridge.listeningPort())));
    // Kept before cancelListener(), since the port is needed afterwards to show that connecting to
    // it fails.
    const quint16 port = *bridge.listeningPort();
    bridge.cancelListener();
    EXPECT_FALSE(bridge.hasListener());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(socket.waitForConnected(500)) << "nobody listens any more";

    // With its one candidate taken the bridge ends without a listener and logs the failure.
    WebLoginAuthBridge blocked({taken.serverPort()}, m_clock, czk::ServiceHosts());
    blocked.startListener(0);
    EXPECT_FALSE(blocked.hasListener());
    EXPECT_TRUE(m_log.contains(QStringLiteral("回环授权服务启动失败：候选端口全部不可用")));
}

} // namespace
} // namespace quorvel::test
