// The push service calls against the stand-in: the socket host and the login check.
#include "tests/kit/auth/AccountServiceFixture.h"

#include "CoreZarnKit/push/PushService.h"

using czk::APIError;
using czk::LoginStatus;
using czk::PushService;
using quorvel::test::ScriptedAnswer;

namespace czk {
inline void PrintTo(const LoginStatus &status, std::ostream *out)
{
    *out << "{" << status.isOnline << ", " << status.message.toStdString() << "}";
}
} // namespace czk

namespace {

class PushServiceTest : public quorvel::test::AccountServiceTest {
protected:
    PushService &push()
    {
        if (!m_push)
            m_push = std::make_unique<PushService>(*m_client);
        return *m_push;
    }
    std::unique_ptr<PushService> m_push;
};

} // namespace

TEST_F(PushServiceTest, SocketHostOfTheSignedInUser)
{
    EXPECT_EQ(failure(push().fetchWebSocketHost()), APIError::notLoggedIn());
    signIn();
    const auto host = run(push().fetchWebSocketHost());
    EXPECT_EQ(host.server, QStringLiteral("push.zarn.example"));
    EXPECT_EQ(host.userId, kDemoUserId);
    EXPECT_FALSE(host.sessionId.isEmpty());
    const auto sent = requestsTo(QStringLiteral("/")).back();
    EXPECT_EQ(sent.host, QStringLiteral("msg.zarn.example"));
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query, QStringLiteral("ct=im&ac=get_websocket_host"));
}

TEST_F(PushServiceTest, SocketHostAnswersTheServiceMayGive)
{
    m_store->setSession(czk::Session{{{"UID", "u"}}, 42});
    const QString path = QStringLiteral("/");
    const QString host = QStringLiteral("msg.zarn.example");
    script(host, path, R"({"state":true,"data":{"server":"s.example","session_id":"x"}})");
    EXPECT_EQ(run(push().fetchWebSocketHost()), (czk::WebSocketHost{"s.example", "x", 42}))
        << "without user_id the session's user";
    script(host, path, R"({"state":true,"data":{"server":"s.example","session_id":"x","user_id":"42"}})");
    EXPECT_EQ(failure(push().fetchWebSocketHost()), APIError::decoding("响应缺少 data 字段"));
    script(host, path, R"({"state":true,"data":{"session_id":"x"}})");
    EXPECT_EQ(failure(push().fetchWebSocketHost()), APIError::decoding("响应缺少 data 字段"));
    script(host, path, R"({"state":false,"code":770,"message":"忙"})");
    EXPECT_EQ(failure(push().fetchWebSocketHost()), APIError::server(770, "忙"));
    m_store->clear();
    script(host, path, R"({"state":true,"data":{"server":"s.example","session_id":"x"}})");
    EXPECT_EQ(run(push().fetchWebSocketHost()).userId, 0);
}

TEST_F(PushServiceTest, LoginCheckOfTheStandIn)
{
    EXPECT_EQ(run(push().checkLogin()), (LoginStatus{true, "未登录"})) << "no session: 990001 is no take-over";
    signIn();
    EXPECT_EQ(run(push().checkLogin()), (LoginStatus{true, ""}));
    const auto sent = requestsTo(QStringLiteral("/check/sso")).back();
    EXPECT_EQ(sent.path, QStringLiteral("/app/1.0/os_mac/1.0/check/sso"));
    EXPECT_EQ(sent.query, QStringLiteral("device_id=") + kDeviceId);

    control("POST", kPassport, QStringLiteral("/__test/session/take_over"), {{"user_id", kDemoUserId}});
    EXPECT_EQ(run(push().checkLogin()),
              (LoginStatus{false, "您的账号已在其他设备登录，如非本人操作，请及时修改密码"}));
}

TEST_F(PushServiceTest, LoginCheckDecidesOnlineOrTakenOver)
{
    struct Case {
        const char *body;
        LoginStatus expected;
    };
    const Case cases[] = {
        {R"({"state":1,"code":40101038,"message":"在别处登录"})", {false, "在别处登录"}},
        {R"({"state":1})", {false, ""}},
        {R"({"state":1,"code":99,"message":"m"})", {true, "m"}},
        {R"({"state":1,"code":990001})", {true, ""}},
        {R"({"state":0,"code":5,"message":"m"})", {true, "m"}},
        {R"({"code":5})", {true, ""}},
        {R"({"state":"1","code":5})", {true, ""}},
        {R"({"state":true,"code":5})", {true, ""}},
        {R"({"state":1,"code":5,"message":7})", {true, ""}},
        {R"(<html>login</html>)", {true, ""}},
    };
    for (const auto &c : cases) {
        ScriptedAnswer answer;
        answer.path = QStringLiteral("/app/1.0/os_mac/1.0/check/sso");
        answer.body = c.body;
        service().script(answer);
        EXPECT_EQ(run(push().checkLogin()), c.expected) << c.body;
    }
    ScriptedAnswer broken;
    broken.path = QStringLiteral("/app/1.0/os_mac/1.0/check/sso");
    broken.status = 502;
    service().script(broken);
    EXPECT_EQ(failure(push().checkLogin()).kind(), APIError::Case::http) << "only a failed request fails";
}
