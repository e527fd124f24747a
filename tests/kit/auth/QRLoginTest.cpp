// QR-code login and the authorisation of web logins against the stand-in's QR host; a test
// control plays the phone that scans.
#include "tests/kit/auth/AccountServiceFixture.h"

#include "CoreZarnKit/auth/QRLoginService.h"
#include "CoreZarnKit/auth/WebAuthService.h"

#include <QRegularExpression>

using czk::APIError;
using czk::LoginOutcome;
using czk::QRLoginService;
using czk::QRStatus;
using czk::QRToken;
using czk::WebAuthService;

namespace {

const QString kTokenPath = QStringLiteral("/api/1.0/os_mac/1.0/token");
const QString kStatusPath = QStringLiteral("/get/status/");
const QString kLoginPath = QStringLiteral("/app/1.0/os_mac/1.0/login/qrcode");

class QRLoginTest : public quorvel::test::AccountServiceTest {
protected:
    QRLoginService &qr()
    {
        if (!m_qr)
            m_qr = std::make_unique<QRLoginService>(*m_client);
        return *m_qr;
    }
    WebAuthService &web()
    {
        if (!m_web)
            m_web = std::make_unique<WebAuthService>(*m_client);
        return *m_web;
    }
    // The phone's part: moves the token to a status (confirmed for a user).
    void phone(const QRToken &token, int status, qint64 userId = 0)
    {
        nlohmann::json body = {{"uid", token.uid.toStdString()}, {"status", status}};
        if (userId)
            body["user_id"] = userId;
        control("POST", kQRHost, QStringLiteral("/__test/qrcode/state"), body);
    }
    int standInStatus(const QString &uid)
    {
        return control("GET", kQRHost, QStringLiteral("/__test/qrcode/token?uid=") + uid)["status"].get<int>();
    }

    std::unique_ptr<QRLoginService> m_qr;
    std::unique_ptr<WebAuthService> m_web;
};

} // namespace

TEST_F(QRLoginTest, ScanConfirmAndSignIn)
{
    const QRToken token = run(qr().fetchToken());
    EXPECT_FALSE(token.uid.isEmpty());
    EXPECT_TRUE(token.qrcode.contains(token.uid));
    const auto tokenRequest = requestsTo(QStringLiteral("/token")).back();
    EXPECT_EQ(tokenRequest.host, kQRHost);
    EXPECT_EQ(tokenRequest.path, kTokenPath);
    EXPECT_EQ(query(tokenRequest), (QMap<QString, QString>{{"device_id", kDeviceId}, {"device_name", kDeviceName}}));

    EXPECT_EQ(run(qr().status(token)), QRStatus::waiting);
    EXPECT_EQ(query(requestsTo(kStatusPath).back()),
              (QMap<QString, QString>{{"uid", token.uid}, {"sign", token.sign}, {"time", QString::number(token.time)}}));
    EXPECT_EQ(failure(qr().login(token)), APIError::server(40101018, "请在手机上确认登录"));
    phone(token, 1);
    EXPECT_EQ(run(qr().status(token)), QRStatus::scanned);
    phone(token, 2, kDemoUserId);
    EXPECT_EQ(run(qr().status(token)), QRStatus::confirmed);

    const LoginOutcome outcome = run(qr().login(token));
    const auto *success = outcome.as<LoginOutcome::Success>();
    ASSERT_TRUE(success);
    EXPECT_EQ(success->session.userId, kDemoUserId);
    EXPECT_EQ(m_store->session(), success->session);
    const auto sent = form(requestsTo(kLoginPath).back());
    EXPECT_EQ(sent.keys(), QStringList({"account", "device", "device_id", "network", "os"})) << "no version item";
    EXPECT_EQ(sent["account"], token.uid);
    EXPECT_TRUE(sent["os"].contains(QRegularExpression(QStringLiteral("^macOS \\d+\\.\\d+\\.\\d+$"))));
}

TEST_F(QRLoginTest, StatusOfEveryAnswer)
{
    const QRToken token{QStringLiteral("u1"), 5, QStringLiteral("s1"), QStringLiteral("q")};
    const std::pair<const char *, QRStatus> cases[] = {
        {R"({"state":true,"data":{"status":0}})", QRStatus::waiting},
        {R"({"state":true,"data":{"status":1,"msg":"已扫码"}})", QRStatus::scanned},
        {R"({"state":true,"data":{"status":2}})", QRStatus::confirmed},
        {R"({"state":true,"data":{"status":-1}})", QRStatus::expired},
        {R"({"state":true,"data":{"status":-2}})", QRStatus::canceled},
        {R"({"state":true,"data":{"status":3}})", QRStatus::noChange},
        {R"({"state":true,"data":{"msg":"m"}})", QRStatus::noChange},
        {R"({"state":true})", QRStatus::noChange},
        {R"({"state":true,"data":{"status":"2"}})", QRStatus::noChange},
        {R"({"state":true,"data":{"status":2,"msg":5}})", QRStatus::noChange},
    };
    for (const auto &[answer, status] : cases) {
        script(kQRHost, kStatusPath, answer);
        EXPECT_EQ(run(qr().status(token)), status) << answer;
    }
    script(kQRHost, kStatusPath, R"({"state":false,"code":990009})");
    EXPECT_EQ(failure(qr().status(token)), APIError::notLoggedIn());
    script(kQRHost, kStatusPath, R"({"state":false,"code":40101017,"message":"二维码无效"})");
    EXPECT_EQ(failure(qr().status(token)), APIError::server(40101017, "二维码无效"));
}

TEST_F(QRLoginTest, TokenAnswers)
{
    script(kQRHost, kTokenPath, R"({"state":true,"data":{"uid":"u","time":7,"sign":"s","qrcode":""}})");
    EXPECT_EQ(run(qr().fetchToken()), (QRToken{"u", 7, "s", ""}));
    const std::pair<const char *, APIError> cases[] = {
        {R"({"state":true,"data":{"uid":"u","time":7,"sign":"s"}})", APIError::decoding("二维码内容缺失（qrcode 为空）")},
        {R"({"state":true,"data":{"uid":"u","time":7,"sign":"s","qrcode":null}})",
         APIError::decoding("二维码内容缺失（qrcode 为空）")},
        {R"({"state":true,"data":{"uid":"u","time":"7","sign":"s","qrcode":"q"}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":{"time":7,"sign":"s","qrcode":"q"}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":false,"code":990009})", APIError::notLoggedIn()},
        {R"({"state":false,"code":9,"message":"m"})", APIError::server(9, "m")},
    };
    for (const auto &[answer, error] : cases) {
        script(kQRHost, kTokenPath, answer);
        EXPECT_EQ(failure(qr().fetchToken()), error) << answer;
    }
}

TEST_F(QRLoginTest, LoginAnswers)
{
    const QRToken token{QStringLiteral("u1"), 5, QStringLiteral("s1"), QStringLiteral("q")};
    script(kPassport, kLoginPath, R"({"state":false,"code":1,"data":{"cookie":{"UID":"u"},"user_id":4}})");
    EXPECT_EQ(run(qr().login(token)), (LoginOutcome{LoginOutcome::Success{czk::Session{{{"UID", "u"}}, 4}}}));
    EXPECT_EQ(m_store->session(), (czk::Session{{{"UID", "u"}}, 4}));
    m_store->clear();
    script(kPassport, kLoginPath, R"({"state":false,"code":40101030,"data":{"token":"bind-me"}})");
    EXPECT_EQ(run(qr().login(token)), (LoginOutcome{LoginOutcome::NeedsBindMobile{QStringLiteral("bind-me")}}));
    script(kPassport, kLoginPath, R"({"state":false,"code":40101030})");
    EXPECT_EQ(run(qr().login(token)), (LoginOutcome{LoginOutcome::NeedsBindMobile{std::nullopt}}));
    const std::pair<const char *, APIError> cases[] = {
        {R"({"state":true,"code":0,"message":"好","data":{"cookie":{"SEID":"s"},"user_id":4}})", APIError::server(0, "好")},
        {R"({"state":false,"code":40101010,"message":"需二次验证","data":{"user_id":4,"mobile":"1"}})",
         APIError::server(40101010, "需二次验证")},
        {R"({"state":false,"code":990009})", APIError::notLoggedIn()},
    };
    for (const auto &[answer, error] : cases) {
        script(kPassport, kLoginPath, answer);
        EXPECT_EQ(failure(qr().login(token)), error) << answer;
    }
    EXPECT_FALSE(m_store->session());
}

TEST_F(QRLoginTest, TheDesktopClientAuthorisesAWebLogin)
{
    // The web page's QR session, and the signed-in desktop client that scans it.
    const QRToken webPage = run(qr().fetchToken());
    const QRToken abandoned = run(qr().fetchToken());
    EXPECT_EQ(failure(web().prompt(webPage.uid)), APIError::notLoggedIn());
    signIn();
    run(web().prompt(webPage.uid));
    EXPECT_EQ(standInStatus(webPage.uid), 1);
    run(web().slogin(webPage.uid));
    EXPECT_EQ(standInStatus(webPage.uid), 2);
    const auto sent = requestsTo(QStringLiteral("/slogin")).back();
    EXPECT_EQ(sent.host, kQRHost);
    EXPECT_EQ(sent.path, QStringLiteral("/api/1.0/os_mac/1.0/slogin"));
    EXPECT_EQ(form(sent), (QMap<QString, QString>{{"uid", webPage.uid}, {"scanfrom", "os_mac"}}));
    EXPECT_EQ(web().actionURL(QStringLiteral("cancel")),
              QStringLiteral("https://qrcodeapi.zarn.example/api/1.0/os_mac/1.0/cancel"));

    run(web().cancel(abandoned.uid));
    EXPECT_EQ(standInStatus(abandoned.uid), -2);
    EXPECT_EQ(failure(web().slogin(abandoned.uid)), APIError::server(40105000, "二维码已失效"));

    // Any data of a successful answer is accepted unread.
    for (const char *answer : {R"({"state":true,"data":null})", R"({"state":true,"data":[1]})",
                               R"({"state":true,"data":5})", R"({"state":true})"}) {
        script(kQRHost, QStringLiteral("/api/1.0/os_mac/1.0/prompt"), answer);
        run(web().prompt(QStringLiteral("abc")));
    }
}
