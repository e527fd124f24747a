// Password login and the password check against the stand-in passport, which decrypts the
// password with its own key.
#include "tests/kit/auth/AccountServiceFixture.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/PasswordCipher.h"

#include <QRegularExpression>

using czk::APIEnvelope;
using czk::APIError;
using czk::AuthService;
using czk::LoginOutcome;
using czk::LoginPayload;
using czk::Session;
using quorvel::test::ScriptedAnswer;

namespace czk {
inline void PrintTo(const LoginOutcome &outcome, std::ostream *out)
{
    if (auto s = outcome.as<LoginOutcome::Success>())
        *out << "success(user " << s->session.userId << ")";
    else if (auto t = outcome.as<LoginOutcome::NeedsTwoStep>())
        *out << "needsTwoStep(" << t->userId << ", " << t->mobile.value_or("<none>").toStdString() << ")";
    else if (auto b = outcome.as<LoginOutcome::NeedsBindMobile>())
        *out << "needsBindMobile(" << b->token.value_or("<none>").toStdString() << ")";
}
} // namespace czk

namespace {

const QString kLoginPath = QStringLiteral("/app/1.0/os_mac/1.0/login/login");
const QString kKeyPath = QStringLiteral("/app/1.0/os_mac/1.0/login/getKey");

class PasswordLoginTest : public quorvel::test::AccountServiceTest {
protected:
    AuthService &auth()
    {
        if (!m_auth)
            m_auth = std::make_unique<AuthService>(*m_client);
        return *m_auth;
    }
    LoginOutcome login(const QString &account, const QString &password,
                       std::optional<QString> captcha = std::nullopt)
    {
        return run(auth().loginWithPassword(account, password, captcha));
    }
    static LoginOutcome twoStep(qint64 userId, std::optional<QString> mobile)
    {
        return LoginOutcome{LoginOutcome::NeedsTwoStep{userId, std::move(mobile)}};
    }
    static LoginOutcome bind(std::optional<QString> token) { return LoginOutcome{LoginOutcome::NeedsBindMobile{token}}; }

    std::unique_ptr<AuthService> m_auth;
};

} // namespace

TEST_F(PasswordLoginTest, SignsInWithTheKeyInEveryForm)
{
    for (const char *form : {"pem-spki", "pem-pkcs1", "base64-pem-spki", "base64-pem-pkcs1", "der-spki", "der-pkcs1"}) {
        SCOPED_TRACE(form);
        m_store->clear();
        control("POST", kPassport, QStringLiteral("/__test/passport/key_form"), {{"form", form}});
        const LoginOutcome outcome = login(kDemoAccount, kDemoPassword);
        const auto *success = outcome.as<LoginOutcome::Success>();
        ASSERT_TRUE(success) << ::testing::PrintToString(outcome);
        EXPECT_EQ(success->session.userId, kDemoUserId);
        EXPECT_TRUE(success->session.cookies.count(QStringLiteral("UID")));
        EXPECT_EQ(m_store->session(), success->session) << "the session is stored";
    }
    const auto keyRequest = requestsTo(QStringLiteral("/login/getKey")).back();
    EXPECT_EQ(keyRequest.method, "GET");
    EXPECT_TRUE(keyRequest.query.isEmpty());

    const auto sent = form(requestsTo(QStringLiteral("/login/login")).back());
    EXPECT_EQ(sent.keys(), QStringList({"account", "cipher_ver", "device", "device_id", "network", "os", "passwd",
                                        "time", "version"}))
        << "no ali_captcha without a captcha";
    EXPECT_EQ(sent["account"], kDemoAccount);
    EXPECT_EQ(sent["cipher_ver"], QStringLiteral("2"));
    EXPECT_EQ(sent["device"], kDeviceName);
    EXPECT_EQ(sent["device_id"], kDeviceId);
    EXPECT_EQ(sent["network"], QStringLiteral("5"));
    EXPECT_EQ(sent["version"], QStringLiteral("1.0"));
    EXPECT_TRUE(sent["os"].contains(QRegularExpression(QStringLiteral("^macOS \\d+\\.\\d+\\.\\d+$")))) << sent["os"].toStdString();
    EXPECT_LE(qAbs(sent["time"].toLongLong() - QDateTime::currentSecsSinceEpoch()), 5);
    EXPECT_FALSE(sent["passwd"].contains(kDemoPassword));
    EXPECT_FALSE(m_log.contains(sent["passwd"])) << "the cipher text is in no log line";
}

TEST_F(PasswordLoginTest, TheServiceDecidesTwoStepBindingAndRefusal)
{
    EXPECT_EQ(login(kTwoStepAccount, kTwoStepPassword), twoStep(kTwoStepUserId, QStringLiteral("139****9000")));
    const LoginOutcome bindOutcome = login(kBindAccount, kBindPassword);
    const auto *needsBind = bindOutcome.as<LoginOutcome::NeedsBindMobile>();
    ASSERT_TRUE(needsBind);
    EXPECT_FALSE(needsBind->token.value_or(QString()).isEmpty());
    EXPECT_EQ(failure(auth().loginWithPassword(kDemoAccount, QStringLiteral("wrong"))),
              APIError::server(40101009, "账号或密码错误"));
    EXPECT_FALSE(m_store->session()) << "no failed login stores anything";

    // A captcha result is sent as it is, an empty one included.
    login(kDemoAccount, kDemoPassword, QString());
    EXPECT_EQ(form(requestsTo(QStringLiteral("/login/login")).back()).value(QStringLiteral("ali_captcha"), "<none>"),
              QString());
}

TEST_F(PasswordLoginTest, OutcomeOfEveryKindOfAnswer)
{
    struct Case {
        const char *answer;
        std::variant<LoginOutcome, APIError> expected;
    };
    const Session session{{{"UID", "1_A1"}, {"SEID", "s"}}, 7};
    const Case cases[] = {
        // a usable session decides whatever the state says
        {R"({"state":false,"code":40101009,"data":{"cookie":{"UID":"1_A1","SEID":"s"},"user_id":7}})",
         LoginOutcome{LoginOutcome::Success{session}}},
        {R"({"state":true,"code":0,"message":"好","data":{"cookie":{"SEID":"s"},"user_id":7}})", APIError::server(0, "好")},
        {R"({"state":true,"message":"好","data":{"cookie":{},"user_id":7}})", APIError::server(0, "好")},
        {R"({"state":true,"message":"好","data":{"cookie":{"UID":"u"},"user_id":"7"}})", APIError::server(0, "好")},
        {R"({"state":false,"code":990009,"message":"x"})", APIError::notLoggedIn()},
        {R"({"state":false,"code":40101030})", bind(std::nullopt)},
        {R"({"state":false,"code":40101030,"data":{"token":"t1"}})", bind(QStringLiteral("t1"))},
        {R"({"state":false,"code":40101010,"data":{"user_id":5,"mobile":"  ","safe_mobile":" 139\n"}})",
         twoStep(5, QStringLiteral("139"))},
        {R"({"state":false,"code":40101010,"data":{"user_id":5,"mobile":" 138 ","safe_mobile":"139"}})",
         twoStep(5, QStringLiteral("138"))},
        {R"({"state":false,"code":40101010,"data":{"user_id":5,"mobile":" ","safe_mobile":null}})",
         APIError::decoding("两步验证响应缺少 user_id 或 mobile")},
        {R"({"state":false,"code":40101010,"data":{"user_id":0,"mobile":"138"}})",
         APIError::decoding("两步验证响应缺少 user_id 或 mobile")},
        {R"({"state":false,"code":40101010})", APIError::decoding("两步验证响应缺少 user_id 或 mobile")},
        {R"({"state":false,"errno":123,"error":"失败了"})", APIError::server(123, "失败了")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        m_store->clear();
        script(kPassport, kLoginPath, c.answer);
        if (const auto *outcome = std::get_if<LoginOutcome>(&c.expected)) {
            EXPECT_EQ(login(kDemoAccount, kDemoPassword), *outcome);
            if (outcome->as<LoginOutcome::Success>())
                EXPECT_EQ(m_store->session(), session);
        } else {
            EXPECT_EQ(failure(auth().loginWithPassword(kDemoAccount, kDemoPassword)), std::get<APIError>(c.expected));
            EXPECT_FALSE(m_store->session());
        }
    }
}

TEST_F(PasswordLoginTest, KeyAnswersThatEndTheLogin)
{
    const std::pair<const char *, APIError> cases[] = {
        {R"({"state":true})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":{"key":5}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":false,"code":990009})", APIError::notLoggedIn()},
        {R"({"state":false,"code":77,"message":"无钥"})", APIError::server(77, "无钥")},
        {R"({"state":true,"data":{"key":"abc"}})", APIError::decoding("无法识别的RSA公钥格式")},
    };
    for (const auto &[answer, error] : cases) {
        script(kPassport, kKeyPath, answer);
        EXPECT_EQ(failure(auth().loginWithPassword(kDemoAccount, kDemoPassword)), error) << answer;
    }
    EXPECT_TRUE(requestsTo(QStringLiteral("/login/login")).empty()) << "no login without a key";
}

TEST_F(PasswordLoginTest, StoringTheSessionOfALoginAnswer)
{
    auto envelope = [](bool state, qint64 code, std::optional<LoginPayload> data) {
        APIEnvelope<LoginPayload> e;
        e.state = state;
        e.code = code;
        e.message = QStringLiteral("msg");
        e.data = std::move(data);
        return e;
    };
    LoginPayload usable;
    usable.cookie = std::map<QString, QString>{{"UID", "9_A1"}, {"KID", "k"}};
    usable.userId = 9;
    LoginPayload withoutUID = usable;
    withoutUID.cookie = std::map<QString, QString>{{"KID", "k"}};
    LoginPayload withoutUser = usable;
    withoutUser.userId.reset();

    EXPECT_EQ(auth().storeSession(envelope(true, 0, usable)), (Session{*usable.cookie, 9}));
    EXPECT_EQ(m_store->session(), (Session{*usable.cookie, 9}));
    m_store->clear();
    auto storeFailure = [&](const APIEnvelope<LoginPayload> &e) -> std::optional<APIError> {
        try {
            auth().storeSession(e);
        } catch (const APIError &error) {
            return error;
        }
        return std::nullopt;
    };
    EXPECT_EQ(storeFailure(envelope(true, 0, std::nullopt)), APIError::decoding("响应缺少 data 字段"));
    EXPECT_EQ(storeFailure(envelope(true, 0, withoutUID)), APIError::decoding("登录响应缺少 cookie 或 user_id"));
    EXPECT_EQ(storeFailure(envelope(true, 0, withoutUser)), APIError::decoding("登录响应缺少 cookie 或 user_id"));
    EXPECT_EQ(storeFailure(envelope(false, 990009, usable)), APIError::notLoggedIn());
    EXPECT_EQ(storeFailure(envelope(false, 5, usable)), APIError::server(5, "msg")) << "state first, unlike the login";
    EXPECT_FALSE(m_store->session());

    signIn();
    auth().clearSession();
    EXPECT_FALSE(m_store->session());
}

TEST_F(PasswordLoginTest, PasswordCheckNeverReplacesTheSignedInSession)
{
    const Session signedIn = signIn();
    run(auth().verifyPassword(kDemoAccount, kDemoPassword, kDemoUserId));
    // Answers that ask for a two-step check or a mobile binding accept the password too.
    run(auth().verifyPassword(kTwoStepAccount, kTwoStepPassword, std::nullopt));
    run(auth().verifyPassword(kBindAccount, kBindPassword, std::nullopt));
    EXPECT_EQ(m_store->session(), signedIn);

    EXPECT_EQ(failure(auth().verifyPassword(kTwoStepAccount, kTwoStepPassword, kDemoUserId)),
              APIError::server(-1, "该账号与当前登录账号不一致"));
    EXPECT_EQ(failure(auth().verifyPassword(kDemoAccount, QStringLiteral("wrong"), kDemoUserId)),
              APIError::server(40101009, "账号或密码错误"));
    EXPECT_EQ(m_store->session(), signedIn);

    // An answer that hands out other cookies (in its data and as Set-Cookie) changes nothing.
    ScriptedAnswer answer;
    answer.path = kLoginPath;
    answer.headers = {{"Set-Cookie", "SEID=other; path=/; domain=.zarn.example"}};
    answer.json = R"({"state":true,"data":{"cookie":{"UID":"x","SEID":"other"},"user_id":305419896}})";
    service().script(answer);
    run(auth().verifyPassword(kDemoAccount, kDemoPassword, kDemoUserId));
    EXPECT_EQ(m_store->session(), signedIn);

    const std::pair<const char *, APIError> refusals[] = {
        {R"({"state":true,"data":{"user_id":0}})", APIError::server(0, "")},
        {R"({"state":false,"code":40101009,"message":"错","data":{"user_id":7}})", APIError::server(40101009, "错")},
        {R"({"state":false,"code":990009})", APIError::notLoggedIn()},
    };
    for (const auto &[body, error] : refusals) {
        script(kPassport, kLoginPath, body);
        EXPECT_EQ(failure(auth().verifyPassword(kDemoAccount, kDemoPassword, std::nullopt)), error) << body;
        EXPECT_EQ(m_store->session(), signedIn);
    }

    // Without a signed-in session nothing is stored either.
    m_store->clear();
    run(auth().verifyPassword(kDemoAccount, kDemoPassword, std::nullopt));
    EXPECT_FALSE(m_store->session());
}

TEST(AuthServiceDeviceTest, OsParameterAlwaysHasThreeNumbers)
{
    EXPECT_EQ(AuthService::osParameter(QStringLiteral("14.5")), QStringLiteral("macOS 14.5.0"));
    EXPECT_EQ(AuthService::osParameter(QStringLiteral("12")), QStringLiteral("macOS 12.0.0"));
    EXPECT_EQ(AuthService::osParameter(QStringLiteral("13.6.1")), QStringLiteral("macOS 13.6.1"));
    EXPECT_EQ(AuthService::osParameter(QStringLiteral("22.04")), QStringLiteral("macOS 22.4.0"));
}
