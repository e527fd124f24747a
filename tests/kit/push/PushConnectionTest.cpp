// The push connection over a real web socket to the stand-in service; heartbeats, opening
// time-outs and reconnect waits run on a manual clock.
#include "tests/kit/auth/AccountServiceFixture.h"

#include "CoreZarnKit/push/PushConnection.h"
#include "CoreZarnKit/push/PushService.h"

#include <QUrlQuery>

using czk::PushConnection;
using quorvel::test::waitUntil;

namespace {

const QString kHeartbeat = QStringLiteral(R"({"cmd_key":2,"sequence_id":2001,"body":""})");

class PushConnectionTest : public quorvel::test::AccountServiceTest {
protected:
    void SetUp() override
    {
        AccountServiceTest::SetUp();
        m_pushService = std::make_unique<czk::PushService>(*m_client);
    }

    void TearDown() override
    {
        m_connection.reset();
        AccountServiceTest::TearDown();
    }

    PushConnection &connection()
    {
        if (!m_connection) {
            m_connection = std::make_unique<PushConnection>(
                *m_pushService, m_info,
                [this]() -> std::optional<QString> {
                    auto session = m_store->session();
                    if (!session)
                        return std::nullopt;
                    return czk::SessionStore::cookieHeader(*session);
                },
                m_clock);
            m_connection->onShouldRecheckLogin = [this] { m_calls << QStringLiteral("recheck"); };
            m_connection->onUserProfileChanged = [this] { m_calls << QStringLiteral("profile"); };
            m_connection->onPurchaseQRCodeEvent = [this](const czk::PushPurchaseQREvent &event) {
                m_calls << QStringLiteral("purchase:") + event.dataType + QLatin1Char(':') + event.productId;
            };
        }
        return *m_connection;
    }

    // The stand-in's record of every socket, oldest first.
    nlohmann::json sockets() { return control("GET", kPushHost, QStringLiteral("/__test/push/state"))["connections"]; }

    // Waits until the stand-in has seen `count` sockets and the last one satisfies the condition.
    bool waitForSocket(size_t count, const std::function<bool(const nlohmann::json &)> &condition = nullptr)
    {
        return waitUntil([&] {
            const auto all = sockets();
            return all.size() >= count && (!condition || condition(all[count - 1]));
        });
    }

    static std::function<bool(const nlohmann::json &)> pulls(size_t n)
    {
        return [n](const nlohmann::json &socket) { return socket["pulls"].size() >= n; };
    }

    // Starts the connection and waits until its socket has had its first pull answered.
    void startSynchronised()
    {
        connection().start();
        ASSERT_TRUE(waitForSocket(1, pulls(1)));
        ASSERT_TRUE(waitUntil([&] { return connection().didInitMaxId(); }));
    }

    void send(const QString &text) { control("POST", kPushHost, QStringLiteral("/__test/push/send"), {{"text", text.toStdString()}}); }

    void addEvents(const nlohmann::json &events, bool notify = true)
    {
        control("POST", kPushHost, QStringLiteral("/__test/push/events"), {{"events", events}, {"notify", notify}});
    }

    static nlohmann::json ids(const nlohmann::json &socket)
    {
        nlohmann::json list = nlohmann::json::array();
        for (const auto &pull : socket["pulls"])
            list.push_back({pull["sequence_id"], pull["id"]});
        return list;
    }

    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<czk::PushService> m_pushService;
    std::unique_ptr<PushConnection> m_connection;
    QStringList m_calls;
};

} // namespace

TEST_F(PushConnectionTest, OpensWithTheSessionAndTakesTheCursorFromTheFirstAnswer)
{
    const auto session = signIn();
    startSynchronised();
    const auto socket = sockets()[0];
    EXPECT_EQ(ids(socket), nlohmann::json::parse(R"([[3001,"0"]])"));
    EXPECT_EQ(connection().maxId(), QStringLiteral("999")) << "the stand-in's cursor before any event";
    EXPECT_TRUE(m_calls.isEmpty()) << "the first socket's first answer calls nothing";

    // The opening request: the seven query items, the session's cookies and the user agent.
    const auto hostCall = requestsTo(QStringLiteral("/"))[0];
    ASSERT_EQ(hostCall.host, QStringLiteral("msg.zarn.example"));
    EXPECT_EQ(hostCall.query, QStringLiteral("ct=im&ac=get_websocket_host"));
    std::optional<quorvel::test::LoggedRequest> opening;
    for (const auto &r : service().requests()) {
        if (r.hasHeader("sec-websocket-key"))
            opening = r;
    }
    ASSERT_TRUE(opening);
    const QStringList names = {"uid", "client_version", "client_type", "sequence_id", "session", "device_id", "source"};
    QStringList sentNames;
    for (const auto &item : QUrlQuery(opening->query).queryItems())
        sentNames << item.first;
    EXPECT_EQ(sentNames, names);
    const auto items = query(*opening);
    EXPECT_EQ(items["uid"], QString::number(kDemoUserId));
    EXPECT_EQ(items["client_version"], QStringLiteral("1.0"));
    EXPECT_EQ(items["client_type"], QStringLiteral("5"));
    EXPECT_EQ(items["sequence_id"], QStringLiteral("1001"));
    EXPECT_EQ(items["device_id"], kDeviceId);
    EXPECT_EQ(items["source"], QStringLiteral("os_mac"));
    EXPECT_EQ(opening->header("cookie"), czk::SessionStore::cookieHeader(session).toUtf8());
    EXPECT_EQ(opening->header("user-agent"), m_info.userAgent().toUtf8());
    EXPECT_TRUE(m_log.messages(QStringLiteral("push")).contains(QStringLiteral("WS 已连接")));
}

TEST_F(PushConnectionTest, SendsAHeartbeatEveryTenSecondsOfTheClock)
{
    signIn();
    startSynchronised();
    m_clock->advance(9.9);
    m_clock->advance(0.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(sockets()[0]["heartbeats"], 0);
    m_clock->advance(0.1);
    ASSERT_TRUE(waitForSocket(1, [](const nlohmann::json &s) { return s["heartbeats"] == 1; }));
    m_clock->advance(10);
    ASSERT_TRUE(waitForSocket(1, [](const nlohmann::json &s) { return s["heartbeats"] == 2; }));
    const auto frames = sockets()[0]["frames"];
    EXPECT_EQ(frames.back(), kHeartbeat.toStdString());
}

TEST_F(PushConnectionTest, LaterAnswersActOnEveryEventInOrder)
{
    signIn();
    startSynchronised();
    const nlohmann::json events = nlohmann::json::parse(R"([
        {"t": 138}, {"t": 138}, {"t": 149}, {"t": 7},
        {"t": 599999, "data": {"t": 138, "data": {"data_type": "dpm_qrcode_pay_success", "c": 12}}},
        {"t": 138, "data": "{\"data_type\":\"dpm_qrcode_success\"}"}
    ])");
    addEvents(events);
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() >= 8; })) << m_calls.join(',').toStdString();
    EXPECT_EQ(m_calls, QStringList({"recheck", "profile", "profile", "recheck", "profile", "profile",
                                    "purchase:dpm_qrcode_pay_success:12", "purchase:dpm_qrcode_success:"}));
    EXPECT_EQ(ids(sockets()[0]), nlohmann::json::parse(R"([[3001,"0"],[3002,"999"]])"));
    EXPECT_EQ(connection().maxId(), QStringLiteral("1005"));
    EXPECT_TRUE(m_log.contains(QStringLiteral("WS 收到购买扫码事件 dpm_qrcode_pay_success")));

    // More than one page: an answer with "is_left" pulls again at once with its cursor.
    m_calls.clear();
    addEvents(nlohmann::json(std::vector<nlohmann::json>(25, {{"t", 7}})));
    ASSERT_TRUE(waitForSocket(1, pulls(4)));
    EXPECT_EQ(ids(sockets()[0]), nlohmann::json::parse(R"([[3001,"0"],[3002,"999"],[3003,"1005"],[3004,"1025"]])"));
    ASSERT_TRUE(waitUntil([&] { return connection().maxId() == QStringLiteral("1030"); }));
    EXPECT_EQ(m_calls, QStringList({"recheck"}));
}

TEST_F(PushConnectionTest, FramesBeforeTheFirstAnswer)
{
    signIn();
    control("POST", kPushHost, QStringLiteral("/__test/push/hold"), {{"hold", true}});
    connection().start();
    ASSERT_TRUE(waitForSocket(1, pulls(1)));
    EXPECT_FALSE(connection().didInitMaxId());

    // Another login state other than 0 pulls again from the start; a 116 notice and a login
    // state 0 only ask for a recheck.
    send(QStringLiteral(R"({"type":511,"body":"{\"state\":1}"})"));
    ASSERT_TRUE(waitForSocket(1, pulls(2)));
    send(QStringLiteral(R"({"type":116})"));
    send(QStringLiteral(R"({"type":511,"body":"{\"state\":0}"})"));
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 2; }));
    EXPECT_EQ(m_calls, QStringList({"recheck", "recheck"}));
    EXPECT_TRUE(m_log.contains(QStringLiteral("WS 登录检查 state=0，触发复核")));
    // Frames that are no JSON object with an integer type, and bodies that are neither a pull
    // answer nor a login state, are ignored.
    for (const char *frame : {"not json", "[511]", R"({"type":"511","body":"{\"state\":1}"})",
                              R"({"type":511,"body":{"state":1}})", R"({"type":511,"body":"[1]"})", R"({"type":42})"})
        send(QString::fromUtf8(frame));
    send(QStringLiteral(R"({"type":511,"body":"{\"state\":1}"})"));
    ASSERT_TRUE(waitForSocket(1, pulls(3)));
    EXPECT_EQ(ids(sockets()[0]), nlohmann::json::parse(R"([[3001,"0"],[3002,"0"],[3003,"0"]])"));
    EXPECT_EQ(m_calls.size(), 2);

    // Once synchronised, a login state no longer pulls, and a 116 notice pulls with the cursor.
    control("POST", kPushHost, QStringLiteral("/__test/push/hold"), {{"hold", false}});
    ASSERT_TRUE(waitUntil([&] { return connection().didInitMaxId(); }));
    send(QStringLiteral(R"({"type":511,"body":"{\"state\":1}"})"));
    send(QStringLiteral(R"({"type":116})"));
    ASSERT_TRUE(waitForSocket(1, pulls(4)));
    EXPECT_EQ(ids(sockets()[0]).back(), nlohmann::json::parse(R"([3004,"999"])"));
}

TEST_F(PushConnectionTest, DataFramesAreReadAsUtf8Text)
{
    signIn();
    startSynchronised();
    control("POST", kPushHost, QStringLiteral("/__test/push/send"),
            {{"binary_b64", QByteArray(R"({"type":116})").toBase64().toStdString()}});
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    control("POST", kPushHost, QStringLiteral("/__test/push/send"),
            {{"binary_b64", QByteArray("{\"type\":116,\"x\":\"\xff\"}").toBase64().toStdString()}});
    send(QStringLiteral(R"({"type":116})"));
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_calls.size(), 2) << "the frame of invalid UTF-8 is dropped, the next one read";
}

TEST_F(PushConnectionTest, FailedHostRequestsWaitLongerEachTimeUpToAMinute)
{
    signIn();
    script(QStringLiteral("msg.zarn.example"), QStringLiteral("/"),
           R"({"state":false,"code":50001,"message":"服务繁忙"})", 7);
    connection().start();
    std::vector<double> expected;
    for (double wait : {2.0, 4.0, 8.0, 16.0, 32.0, 60.0, 60.0}) {
        expected.push_back(wait);
        ASSERT_TRUE(waitUntil([&] { return m_clock->pendingSleepers() == 1; }));
        EXPECT_EQ(m_clock->sleepLog(), expected);
        m_clock->advance(wait);
    }
    EXPECT_EQ(m_calls, QStringList(7, QStringLiteral("recheck")));
    EXPECT_EQ(m_log.messages(QStringLiteral("push")).filter(QStringLiteral("WS 连接失败: ")).size(), 7);
    EXPECT_TRUE(m_log.contains(QStringLiteral("50001")));

    // The eighth attempt opens a socket: the next wait is 2 seconds again.
    ASSERT_TRUE(waitForSocket(1, pulls(1)));
    EXPECT_EQ(connection().reconnectDelay(), 2.0);
    EXPECT_EQ(requestsTo(QStringLiteral("/")).size(), 8u + 1u) << "eight host calls and the socket";
}

TEST_F(PushConnectionTest, ADroppedSocketReconnectsAndReadsTheProfileAgain)
{
    signIn();
    startSynchronised();
    m_clock->clearSleepLog();
    control("POST", kPushHost, QStringLiteral("/__test/push/drop"), nlohmann::json::object());
    ASSERT_TRUE(waitUntil([&] { return !connection().hasSocket(); }));
    EXPECT_EQ(m_calls, QStringList({"recheck"}));
    EXPECT_EQ(m_clock->sleepLog(), std::vector<double>({2.0}));
    EXPECT_EQ(connection().reconnectDelay(), 4.0);

    // Changes made while disconnected arrive in the new socket's first answer, which is not
    // acted on: the profile is read again instead.
    addEvents(nlohmann::json::parse(R"([{"t":138},{"t":149}])"), false);
    m_clock->advance(2);
    ASSERT_TRUE(waitForSocket(2, pulls(1)));
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 2; }));
    EXPECT_EQ(m_calls, QStringList({"recheck", "profile"}));
    EXPECT_EQ(ids(sockets()[1]), nlohmann::json::parse(R"([[3002,"0"]])")) << "the cursor starts again per socket";
    EXPECT_EQ(connection().maxId(), QStringLiteral("1001"));
    EXPECT_EQ(connection().reconnectDelay(), 2.0);
    EXPECT_TRUE(sockets()[0]["close_code"].is_null()) << "the lost socket gets no close frame";
}

TEST_F(PushConnectionTest, StopSendsGoingAwayAndStartBeginsAgainWithTheSameNumbers)
{
    signIn();
    startSynchronised();
    connection().start(); // running: nothing happens
    connection().stop();
    EXPECT_FALSE(connection().isRunning());
    EXPECT_FALSE(connection().hasSocket());
    ASSERT_TRUE(waitForSocket(1, [](const nlohmann::json &s) { return s["open"] == false; }));
    EXPECT_EQ(sockets()[0]["close_code"], 1001);
    EXPECT_EQ(requestsTo(QStringLiteral("/")).size(), 2u) << "one host call and one socket";

    m_clock->advance(30);
    QCoreApplication::processEvents();
    EXPECT_EQ(sockets()[0]["heartbeats"], 0) << "no heartbeat after stop";
    EXPECT_EQ(m_clock->pendingSleepers(), 0);

    connection().start();
    ASSERT_TRUE(waitForSocket(2, pulls(1)));
    ASSERT_TRUE(waitUntil([&] { return m_calls.size() == 1; }));
    EXPECT_EQ(m_calls, QStringList({"profile"}));
    EXPECT_EQ(ids(sockets()[1]), nlohmann::json::parse(R"([[3002,"0"]])"));
}

TEST_F(PushConnectionTest, ASocketThatDoesNotOpenInAMinuteIsGivenUp)
{
    signIn();
    quorvel::test::ScriptedAnswer slow;
    slow.method = "GET";
    slow.host = QStringLiteral("127.0.0.1");
    slow.path = QStringLiteral("/");
    slow.delay = std::chrono::seconds(20);
    slow.body = "late";
    service().script(slow);
    connection().start();
    ASSERT_TRUE(waitUntil([&] { return connection().hasSocket(); }));
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &r : service().requests()) {
            if (r.hasHeader("sec-websocket-key"))
                return true;
        }
        return false;
    }));
    m_clock->advance(59);
    QCoreApplication::processEvents();
    EXPECT_TRUE(connection().hasSocket());
    m_clock->advance(1);
    ASSERT_TRUE(waitUntil([&] { return !connection().hasSocket(); }));
    EXPECT_EQ(m_calls, QStringList({"recheck"}));
    m_clock->advance(2);
    ASSERT_TRUE(waitForSocket(1, pulls(1))) << "the next attempt opens normally";
    EXPECT_EQ(m_calls, QStringList({"recheck"})) << "the given-up socket reports nothing more";
}

TEST_F(PushConnectionTest, WithoutASessionNothingIsAttempted)
{
    connection().start();
    EXPECT_TRUE(connection().isRunning());
    EXPECT_EQ(m_clock->pendingSleepers(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(PushConnectionTest, AServerThatIsNoPlainHostGetsNeitherSocketNorCookies)
{
    signIn();
    script(QStringLiteral("msg.zarn.example"), QStringLiteral("/"),
           R"({"state":true,"data":{"server":"evil.example/steal?x=","session_id":"s1","user_id":1}})");
    connection().start();
    ASSERT_TRUE(waitUntil([&] { return m_log.contains(QStringLiteral("WS 地址不可用")); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(connection().hasSocket());
    EXPECT_EQ(m_clock->pendingSleepers(), 0) << "idle: no retry is scheduled";
    EXPECT_EQ(service().requests().size(), 1u);
}

TEST(PushConnectionAddressTest, OnlyPlainHostsAndPortsFormTheSocketAddress)
{
    czk::ClientInfo info;
    info.deviceId = QStringLiteral("dev");
    const czk::WebSocketHost host{QStringLiteral("push.zarn.example:8443"), QStringLiteral("a b&c"), 42};
    const auto url = PushConnection::socketURL(host, info);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(QUrl::FullyEncoded),
              QStringLiteral("wss://push.zarn.example:8443/?uid=42&client_version=1.0&client_type=5&sequence_id=1001"
                             "&session=a%20b%26c&device_id=dev&source=os_mac"));

    for (const char *plain : {"push.zarn.example", "10.0.0.1:443", "a-b.example:1", "localhost:65535"})
        EXPECT_TRUE(PushConnection::isPlainHost(QString::fromUtf8(plain))) << plain;
    for (const char *other : {"", "push.zarn.example/path", "user@push.zarn.example", "push.zarn.example:0",
                              "push.zarn.example:65536", "push.zarn.example:", "push.zarn.example?x", "evil#x",
                              "push..example", "-push.example", "push.example.", "[::1]:443", "a b",
                              "push.zarn.example:80:80", "пуш.example", "push.zarn.example\r\nX: y"})
        EXPECT_FALSE(PushConnection::isPlainHost(QString::fromUtf8(other))) << other;
}

TEST(PushConnectionAddressTest, FramesSentAreTheServiceText)
{
    EXPECT_EQ(PushConnection::heartbeatFrame(), kHeartbeat);
    EXPECT_EQ(PushConnection::pullFrame(3001, QStringLiteral("500")),
              QStringLiteral(R"({"cmd_key":16781314,"sequence_id":3001,"body":"{\"id\":\"500\",\"type\":1}"})"));
    const auto frame = nlohmann::json::parse(PushConnection::pullFrame(7, QStringLiteral("0")).toStdString());
    EXPECT_EQ(nlohmann::json::parse(frame["body"].get<std::string>()), nlohmann::json::parse(R"({"id":"0","type":1})"));
}
