// Third-party login: the callback grammar, the gate that takes callbacks only while a flow is
// pending, and the passport calls against the stand-in (whose authorisation page stands in for
// the provider).
#include "tests/kit/auth/AccountServiceFixture.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/ThirdPartyCallbackGate.h"
#include "CoreZarnKit/auth/ThirdPartyOAuth.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/NetworkAccess.h"

using czk::APIError;
using czk::AuthService;
using czk::ThirdPartyCallbackGate;
using czk::ThirdPartyCredential;
using czk::ThirdPartyOAuth;
using czk::ThirdPartyOutcome;
using czk::ThirdPartyProvider;

namespace czk {
inline void PrintTo(const ThirdPartyOutcome &outcome, std::ostream *out)
{
    if (auto s = outcome.as<ThirdPartyOutcome::Success>())
        *out << "success(user " << s->session.userId << ")";
    else if (auto t = outcome.as<ThirdPartyOutcome::NeedsTwoStep>())
        *out << "needsTwoStep(" << t->account.toStdString() << ", " << t->mobile.value_or("<none>").toStdString() << ")";
    else if (outcome.as<ThirdPartyOutcome::NeedsBind>())
        *out << "needsBind";
    else
        *out << "alreadyBound";
}
} // namespace czk

namespace {

const QString kPrefix = QStringLiteral("/app/1.0/os_mac/1.0/");

QUrl url(const char *text)
{
    return QUrl(QString::fromUtf8(text));
}

class ThirdPartyLoginTest : public quorvel::test::AccountServiceTest {
protected:
    AuthService &auth()
    {
        if (!m_auth)
            m_auth = std::make_unique<AuthService>(*m_client);
        return *m_auth;
    }

    // Opens the provider's page as the login screen's web view would and returns where it sends
    // the browser.
    QUrl authorize(ThirdPartyProvider provider)
    {
        auto network = platform::makeNetworkAccessManager();
        platform::HttpRequest request;
        request.url = ThirdPartyOAuth::authorizeURL(provider, m_client->hosts());
        const auto response = platform::runSync(platform::exchange(*network, request), std::chrono::seconds(10));
        EXPECT_EQ(response.status, 302);
        return QUrl(QString::fromUtf8(response.header("location")));
    }

    ThirdPartyCredential credential(ThirdPartyProvider provider)
    {
        ThirdPartyCallbackGate gate;
        gate.begin(provider);
        auto credential = gate.accept(authorize(provider));
        EXPECT_TRUE(credential);
        return credential.value_or(ThirdPartyCredential{});
    }

    ThirdPartyOutcome login(ThirdPartyProvider provider, const ThirdPartyCredential &c,
                            std::optional<QString> mobile = std::nullopt, std::optional<QString> sms = std::nullopt)
    {
        return run(auth().thirdPartyLogin(provider, c.code, c.authCode, mobile, sms, QStringLiteral("CN")));
    }

    QString bindCode(ThirdPartyProvider provider, const QString &mobile)
    {
        run(auth().sendThirdPartyBindSMSCode(provider, mobile, QStringLiteral("CN")));
        return lastSmsCode(czk::bindSMSTemplate(provider));
    }

    static ThirdPartyOutcome needsBind() { return ThirdPartyOutcome{ThirdPartyOutcome::NeedsBind{}}; }
    static ThirdPartyOutcome alreadyBound() { return ThirdPartyOutcome{ThirdPartyOutcome::AlreadyBound{}}; }

    std::unique_ptr<AuthService> m_auth;
};

} // namespace

TEST(ThirdPartyOAuthTest, AddressesAndProviders)
{
    EXPECT_EQ(ThirdPartyOAuth::authorizeURL(ThirdPartyProvider::qq, czk::ServiceHosts()).toString(),
              QStringLiteral("https://passportapi.zarn.example/third_party_login/qq?service=desktop"));
    EXPECT_EQ(czk::thirdPartyProviderFromRaw(QStringLiteral("alipay")), ThirdPartyProvider::alipay);
    EXPECT_EQ(czk::thirdPartyProviderFromRaw(QStringLiteral("WeChat")), std::nullopt);
    EXPECT_EQ(czk::bindSMSTemplate(ThirdPartyProvider::qq), QStringLiteral("bind_qq"));
    EXPECT_EQ(czk::displayName(ThirdPartyProvider::wechat), QStringLiteral("微信"));
    EXPECT_EQ(czk::displayName(ThirdPartyProvider::alipay), QStringLiteral("支付宝"));
    EXPECT_EQ(czk::displayName(ThirdPartyProvider::qq), QStringLiteral("QQ"));

    for (const char *callback : {"quorvel://third-party-auth?code=1", "QUORVEL://THIRD-PARTY-AUTH/x"})
        EXPECT_TRUE(ThirdPartyOAuth::isCallbackURL(url(callback))) << callback;
    for (const char *other : {"quorvel://other?code=1", "https://third-party-auth/?code=1", "quorvel:third-party-auth",
                              "third-party-auth?code=1", ""})
        EXPECT_FALSE(ThirdPartyOAuth::isCallbackURL(url(other))) << other;
}

TEST(ThirdPartyOAuthTest, ReadsTheCallbackForTheAskedProvider)
{
    using W = ThirdPartyProvider;
    struct Case {
        const char *address;
        ThirdPartyProvider provider;
        std::optional<ThirdPartyCredential> expected;
    };
    const ThirdPartyCredential abc{QStringLiteral("abc"), std::nullopt};
    const Case cases[] = {
        {"quorvel://third-party-auth?code=abc&provider=wechat", W::wechat, abc},
        {"quorvel://third-party-auth?code=abc&provider=wechat", W::alipay, std::nullopt},
        {"quorvel://third-party-auth?code=abc&provider=Wechat", W::wechat, std::nullopt},
        {"quorvel://third-party-auth?code=abc&provider=", W::qq, abc},
        {"quorvel://third-party-auth?code=x&code=abc", W::wechat, abc},
        {"quorvel://third-party-auth?code=abc&code", W::wechat, std::nullopt},
        {"quorvel://third-party-auth?code=", W::wechat, std::nullopt},
        {"quorvel://third-party-auth?auth_code=xyz", W::alipay, ThirdPartyCredential{std::nullopt, "xyz"}},
        {"quorvel://third-party-auth?auth_code=xyz", W::wechat, std::nullopt},
        {"quorvel://third-party-auth?code=abc", W::alipay, std::nullopt},
        {"quorvel://third-party-auth?code=a%2Bb%20c+d", W::qq, ThirdPartyCredential{"a+b c+d", std::nullopt}},
        {"quorvel://elsewhere?code=abc", W::wechat, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ThirdPartyOAuth::parseCallback(url(c.address), c.provider), c.expected) << c.address;

    EXPECT_TRUE((ThirdPartyCredential{"c", std::nullopt}).isUsable(W::wechat));
    EXPECT_FALSE((ThirdPartyCredential{"c", std::nullopt}).isUsable(W::alipay));
    EXPECT_FALSE((ThirdPartyCredential{"", "a"}).isUsable(W::qq));
    EXPECT_TRUE((ThirdPartyCredential{"", "a"}).isUsable(W::alipay));
}

TEST(ThirdPartyCallbackGateTest, TakesOneCallbackOnlyWhileItsFlowIsPending)
{
    ThirdPartyCallbackGate gate;
    const QUrl wechat = url("quorvel://third-party-auth?provider=wechat&code=c1");
    EXPECT_FALSE(gate.accept(wechat)) << "nobody asked: a callback from outside is dropped";

    gate.begin(ThirdPartyProvider::alipay);
    EXPECT_FALSE(gate.accept(wechat));
    EXPECT_EQ(gate.pendingProvider(), ThirdPartyProvider::alipay) << "a stray callback leaves the flow pending";
    gate.cancel();
    EXPECT_FALSE(gate.pendingProvider());

    gate.begin(ThirdPartyProvider::wechat);
    EXPECT_EQ(gate.accept(wechat), (ThirdPartyCredential{"c1", std::nullopt}));
    EXPECT_FALSE(gate.accept(wechat)) << "the flow ended with its callback";
}

TEST_F(ThirdPartyLoginTest, BindsAMobileNumberThenSignsIn)
{
    const auto wechat = credential(ThirdPartyProvider::wechat);
    EXPECT_EQ(login(ThirdPartyProvider::wechat, wechat), needsBind());
    EXPECT_EQ(form(requestsTo(QStringLiteral("/login/authWechat")).back()).keys(),
              QStringList({"code", "device", "device_id", "network", "os", "version"}))
        << "the first call sends neither mobile nor country";

    const QString code = bindCode(ThirdPartyProvider::wechat, kDemoMobile);
    EXPECT_EQ(form(requestsTo(QStringLiteral("/code/sms/mobile")).back()),
              (QMap<QString, QString>{{"mobile", kDemoMobile}, {"country", "CN"}, {"tpl", "bind_wechat"}, {"cv21", "2"}}));
    const ThirdPartyOutcome outcome = login(ThirdPartyProvider::wechat, wechat, kDemoMobile, code);
    const auto *success = outcome.as<ThirdPartyOutcome::Success>();
    ASSERT_TRUE(success) << ::testing::PrintToString(outcome);
    EXPECT_EQ(success->session.userId, kDemoUserId);
    EXPECT_EQ(m_store->session(), success->session);
    const auto sent = form(requestsTo(QStringLiteral("/login/authWechat")).back());
    EXPECT_EQ(sent["mobile"], kDemoMobile);
    EXPECT_EQ(sent["sms_code"], code);
    EXPECT_EQ(sent["country"], QStringLiteral("CN"));

    // Once bound, the provider's account signs in at once.
    m_store->clear();
    control("POST", kPassport, QStringLiteral("/__test/thirdparty/next"), {{"identity", "wechat-bound"}});
    const auto again = credential(ThirdPartyProvider::wechat);
    control("POST", kPassport, QStringLiteral("/__test/thirdparty/bind"),
            {{"provider", "wechat"}, {"identity", "wechat-bound"}, {"user_id", kDemoUserId}});
    EXPECT_TRUE(login(ThirdPartyProvider::wechat, again).as<ThirdPartyOutcome::Success>());
}

TEST_F(ThirdPartyLoginTest, MovesAnExistingBindingWhenTheUserAgrees)
{
    control("POST", kPassport, QStringLiteral("/__test/thirdparty/bind"),
            {{"provider", "alipay"}, {"identity", "old-alipay"}, {"user_id", kDemoUserId}});
    const auto alipay = credential(ThirdPartyProvider::alipay);
    EXPECT_TRUE(alipay.authCode && !alipay.code);
    EXPECT_EQ(login(ThirdPartyProvider::alipay, alipay), needsBind());
    EXPECT_TRUE(form(requestsTo(QStringLiteral("/login/authAlipay")).back()).contains(QStringLiteral("auth_code")));

    EXPECT_EQ(login(ThirdPartyProvider::alipay, alipay, kDemoMobile, bindCode(ThirdPartyProvider::alipay, kDemoMobile)),
              alreadyBound());
    // "0" signs the number's account in and leaves its binding where it was.
    EXPECT_EQ(run(auth().rebindThirdParty(false)).userId, kDemoUserId);
    EXPECT_EQ(form(requestsTo(QStringLiteral("/open/rebind")).back()), (QMap<QString, QString>{{"rebind", "0"}}));

    EXPECT_EQ(login(ThirdPartyProvider::alipay, alipay, kDemoMobile, bindCode(ThirdPartyProvider::alipay, kDemoMobile)),
              alreadyBound());
    const czk::Session session = run(auth().rebindThirdParty(true));
    EXPECT_EQ(session.userId, kDemoUserId);
    EXPECT_EQ(m_store->session(), session);
}

TEST_F(ThirdPartyLoginTest, ATwoStepAccountNamesItsUserAndNumber)
{
    control("POST", kPassport, QStringLiteral("/__test/thirdparty/next"), {{"identity", "qq-two-step"}});
    const auto qq = credential(ThirdPartyProvider::qq);
    control("POST", kPassport, QStringLiteral("/__test/thirdparty/bind"),
            {{"provider", "qq"}, {"identity", "qq-two-step"}, {"user_id", kTwoStepUserId}});
    EXPECT_EQ(login(ThirdPartyProvider::qq, qq),
              (ThirdPartyOutcome{ThirdPartyOutcome::NeedsTwoStep{QString::number(kTwoStepUserId), "139****9000"}}));
    // The two-step login that follows is sent as another login.
    run(auth().sendTwoStepCode(kTwoStepUserId, QString()));
    const auto session = run(auth().loginWithTwoStepCode(QString::number(kTwoStepUserId),
                                                         lastSmsCode(QStringLiteral("login_from_two_step")),
                                                         QStringLiteral("CN"), true));
    EXPECT_EQ(session.userId, kTwoStepUserId);
}

TEST_F(ThirdPartyLoginTest, OutcomeOfEveryKindOfAnswer)
{
    struct Case {
        const char *answer;
        std::variant<ThirdPartyOutcome, APIError> expected;
    };
    const Case cases[] = {
        {R"({"state":true,"data":{"cookie":{"UID":"u"},"user_id":3}})",
         ThirdPartyOutcome{ThirdPartyOutcome::Success{czk::Session{{{"UID", "u"}}, 3}}}},
        {R"({"state":true,"code":40101020,"data":{"cookie":{"KID":"k"},"user_id":3}})",
         APIError::decoding("登录响应缺少 cookie 或 user_id")},
        {R"({"state":true,"code":40101020})", needsBind()},
        {R"({"state":false,"code":40101010})", ThirdPartyOutcome{ThirdPartyOutcome::NeedsTwoStep{"", std::nullopt}}},
        {R"({"state":false,"code":40101010,"data":{"user_id":0,"safe_mobile":" 137 "}})",
         ThirdPartyOutcome{ThirdPartyOutcome::NeedsTwoStep{"0", "137"}}},
        {R"({"state":false,"code":40101059,"data":{"cookie":{"UID":"u"},"user_id":3}})", alreadyBound()},
        {R"({"state":false,"code":990009})", APIError::notLoggedIn()},
        {R"({"state":false,"code":40101050,"message":"授权已失效"})", APIError::server(40101050, "授权已失效")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        m_store->clear();
        script(kPassport, kPrefix + QStringLiteral("login/authQQ"), c.answer);
        if (const auto *outcome = std::get_if<ThirdPartyOutcome>(&c.expected))
            EXPECT_EQ(login(ThirdPartyProvider::qq, {QStringLiteral("c"), std::nullopt}), *outcome);
        else
            EXPECT_EQ(failure(auth().thirdPartyLogin(ThirdPartyProvider::qq, QStringLiteral("c"), std::nullopt,
                                                     std::nullopt, std::nullopt, QStringLiteral("CN"))),
                      std::get<APIError>(c.expected));
    }

    script(kPassport, kPrefix + QStringLiteral("open/rebind"), R"({"state":true})");
    EXPECT_EQ(failure(auth().rebindThirdParty(true)), APIError::decoding("响应缺少 data 字段"));
    script(kPassport, kPrefix + QStringLiteral("open/rebind"), R"({"state":true,"data":{"user_id":1}})");
    EXPECT_EQ(failure(auth().rebindThirdParty(true)), APIError::decoding("登录响应缺少 cookie 或 user_id"));
    script(kPassport, kPrefix + QStringLiteral("code/sms/mobile"), R"({"state":false,"code":990009})");
    EXPECT_EQ(failure(auth().sendThirdPartyBindSMSCode(ThirdPartyProvider::qq, kDemoMobile, "CN", QString("cap"))),
              APIError::notLoggedIn());
    EXPECT_EQ(form(requestsTo(QStringLiteral("/code/sms/mobile")).back())["ali_captcha"], QStringLiteral("cap"));
}
