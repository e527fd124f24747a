// SMS codes, code logins, registration, countries, account check, mobile binding and renewal
// against the stand-in passport (codes are read from its SMS outbox).
#include "tests/kit/auth/AccountServiceFixture.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/PasswordCipher.h"

#include <unordered_set>

using czk::APIError;
using czk::AuthService;
using czk::Country;
using czk::LoginOutcome;
using czk::Session;

namespace {

// script() is given the full path, so scripted answers need this prefix; requestsTo() matches by
// suffix, and the tests leave the prefix out there.
const QString kPrefix = QStringLiteral("/app/1.0/os_mac/1.0/");

class AccountCallsTest : public quorvel::test::AccountServiceTest {
protected:
    // Builds the service on first use and keeps it for the rest of the test. It cannot be built in
    // a member initializer, because m_client is still null until SetUp() has run.
    AuthService &auth()
    {
        if (!m_auth)
            m_auth = std::make_unique<AuthService>(*m_client);
        return *m_auth;
    }
    // Reads the newest logged request for the path suffix. At least one such request must have
    // been made, since back() on an empty vector is undefined.
    QMap<QString, QString> lastForm(const QString &path) { return form(requestsTo(path).back()); }
    static QStringList deviceKeys() { return {"device", "device_id", "network", "os", "version"}; }

    // As a member of the derived class it is destroyed before the base fixture's m_client, from
    // which it was built.
    std::unique_ptr<AuthService> m_auth;
};

} // namespace

TEST_F(AccountCallsTest, SignsInWithAnSMSCode)
{
    run(auth().sendLoginCode(kDemoMobile, QStringLiteral("CN")));
    // The whole map is compared, so an additional item such as ali_captcha would fail here as well
    // as a missing one.
    EXPECT_EQ(lastForm(QStringLiteral("/code/sms/mobile")),
              (QMap<QString, QString>{{"mobile", kDemoMobile}, {"country", "CN"}, {"tpl", "login_from_sms"},
                                      {"cv21", "2"}, {"validate_exist", "0"}}));
    // The outbox is not consulted here: the trailing x makes this differ from a code of digits,
    // and the refusal must arrive as the passport's own code and text.
    EXPECT_EQ(failure(auth().loginWithSMSCode(kDemoMobile, QStringLiteral("000000x"), QStringLiteral("CN"))),
              APIError::server(40101011, "验证码错误"));

    run(auth().sendLoginCode(kDemoMobile, QStringLiteral("CN"), QStringLiteral("captcha-result")));
    EXPECT_EQ(lastForm(QStringLiteral("/code/sms/mobile"))["ali_captcha"], QStringLiteral("captcha-result"));
    // Read after the second send, because lastSmsCode() returns the newest message of the template
    // and the first send left an older one in the outbox.
    const QString code = lastSmsCode(QStringLiteral("login_from_sms"));
    const Session session = run(auth().loginWithSMSCode(kDemoMobile, code, QStringLiteral("CN")));
    EXPECT_EQ(session.userId, kDemoUserId);
    // The login call itself stores the session; the test does not do it.
    EXPECT_EQ(m_store->session(), session);
    const auto sent = lastForm(QStringLiteral("/login/sms"));
    // QMap keeps its keys sorted, so the expected names are in alphabetical order whatever order
    // the form was sent in.
    EXPECT_EQ(sent.keys(), QStringList({"account", "country", "device", "device_id", "network", "os", "sms_code",
                                        "version"}))
        << "no ali_captcha without a captcha";
    EXPECT_EQ(sent["sms_code"], code);
    EXPECT_FALSE(m_log.contains(code)) << "no SMS code in any log line";
}

TEST_F(AccountCallsTest, FinishesATwoStepLogin)
{
    // Runs the flow without and with the other-login flag, which must appear as is_ologin=1 or not
    // at all.
    for (bool otherLogin : {false, true}) {
        // Without this, the session stored by the first pass could make the store check of the
        // second pass succeed.
        m_store->clear();
        const LoginOutcome outcome = run(auth().loginWithPassword(kTwoStepAccount, kTwoStepPassword));
        // The password alone does not complete this login: the outcome carries the user id that
        // both following calls need. as() gives null for a different outcome, and the assertion
        // then ends the test before the pointer is used.
        const auto *twoStep = outcome.as<LoginOutcome::NeedsTwoStep>();
        ASSERT_TRUE(twoStep);
        run(auth().sendTwoStepCode(twoStep->userId, QString()));
        // The empty captcha is still sent as an empty ali_captcha item, whereas sendLoginCode()
        // leaves the item out when it has no captcha.
        EXPECT_EQ(lastForm(QStringLiteral("/code/sms/login")),
                  (QMap<QString, QString>{{"tpl", "login_from_two_step"},
                                          {"user_id", QString::number(kTwoStepUserId)},
                                          {"cv21", "2"},
                                          {"ali_captcha", ""}}));
        const Session session = run(auth().loginWithTwoStepCode(
            QString::number(twoStep->userId), lastSmsCode(QStringLiteral("login_from_two_step")), QStringLiteral("CN"),
            otherLogin));
        EXPECT_EQ(session.userId, kTwoStepUserId);
        EXPECT_EQ(m_store->session(), session);
        const auto sent = lastForm(QStringLiteral("/login/vip"));
        EXPECT_EQ(sent.value(QStringLiteral("is_ologin"), QStringLiteral("<none>")),
                  otherLogin ? QStringLiteral("1") : QStringLiteral("<none>"));
        // The second step names the account by its user id, not by the login name typed in the
        // first step.
        EXPECT_EQ(sent["account"], QString::number(kTwoStepUserId));
        EXPECT_EQ(sent["country"], QStringLiteral("CN"));
    }
}

TEST_F(AccountCallsTest, RegistersWithTheHashOfThePassword)
{
    const QString mobile = QStringLiteral("13700137000");
    // The demo number belongs to a seeded account, so the refusal comes when the code is
    // requested, before there is anything to register with.
    EXPECT_EQ(failure(auth().sendRegisterCode(kDemoMobile, QStringLiteral("CN"))),
              APIError::server(40101015, "该手机号已注册"));
    run(auth().sendRegisterCode(mobile, QStringLiteral("CN")));
    // Unlike the login code request, this form has no validate_exist item.
    EXPECT_EQ(lastForm(QStringLiteral("/code/sms/mobile")),
              (QMap<QString, QString>{{"mobile", mobile}, {"country", "CN"}, {"tpl", "register_mobile"}, {"cv21", "2"}}));
    const Session session = run(auth().registerAccount(mobile, lastSmsCode(QStringLiteral("register_mobile")),
                                                        QStringLiteral("new-pass"), QStringLiteral("CN")));
    EXPECT_EQ(m_store->session(), session);
    const auto sent = lastForm(QStringLiteral("/register/index"));
    // The form carries the SHA-1 hex digest of the password, not the password and not the RSA
    // cipher text that PasswordCipher::encrypt() makes.
    EXPECT_EQ(sent["passwd"], czk::PasswordCipher::sha1Hex(QStringLiteral("new-pass")));
    EXPECT_EQ(sent["reg_canal"], QStringLiteral("8"));
    EXPECT_EQ(sent["passwd_level"], QStringLiteral("0"));
    EXPECT_EQ(sent["app"], QStringLiteral("os_mac"));
    for (const auto &key : deviceKeys())
        EXPECT_TRUE(sent.contains(key)) << key.toStdString();

    // The new account signs in with its password.
    m_store->clear();
    // Proves that the service took the hash as this password: the login with the plain text must
    // reach the same user id that the registration returned.
    const LoginOutcome outcome = run(auth().loginWithPassword(mobile, QStringLiteral("new-pass")));
    ASSERT_TRUE(outcome.as<LoginOutcome::Success>());
    EXPECT_EQ(outcome.as<LoginOutcome::Success>()->session.userId, session.userId);
}

TEST_F(AccountCallsTest, CodeLoginsStoreOnlyACompleteSession)
{
    // Each answer is played to all three calls that end in a session. Missing data and data of the
    // wrong type give the same error; a cookie object without UID, or a missing user_id, gives the
    // second one. The last two answers hold a complete cookie and user id, yet state false must
    // win, so the state has to be judged before the data is used.
    const std::pair<const char *, APIError> cases[] = {
        {R"({"state":true})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":[]})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":{"cookie":{"SEID":"s"},"user_id":1}})",
         APIError::decoding("登录响应缺少 cookie 或 user_id")},
        {R"({"state":true,"data":{"cookie":{"UID":"u"}}})", APIError::decoding("登录响应缺少 cookie 或 user_id")},
        {R"({"state":false,"code":990009,"data":{"cookie":{"UID":"u"},"user_id":1}})", APIError::notLoggedIn()},
        {R"({"state":false,"code":40101011,"message":"验证码错误","data":{"cookie":{"UID":"u"},"user_id":1}})",
         APIError::server(40101011, "验证码错误")},
    };
    for (const auto &[answer, error] : cases) {
        SCOPED_TRACE(answer);
        // script() queues a single answer by default, which the next call uses up, so each of the
        // three calls gets its own. The scripted answer also makes the made-up codes below
        // irrelevant.
        script(kPassport, kPrefix + QStringLiteral("login/sms"), answer);
        EXPECT_EQ(failure(auth().loginWithSMSCode(kDemoMobile, QStringLiteral("1"), QStringLiteral("CN"))), error);
        script(kPassport, kPrefix + QStringLiteral("login/vip"), answer);
        EXPECT_EQ(failure(auth().loginWithTwoStepCode(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("CN"),
                                                      false)),
                  error);
        script(kPassport, kPrefix + QStringLiteral("register/index"), answer);
        EXPECT_EQ(failure(auth().registerAccount(kDemoMobile, QStringLiteral("1"), QStringLiteral("p"),
                                                 QStringLiteral("CN"))),
                  error);
    }
    // Checked once after all 18 calls (six answers, three calls each): had one of them stored a
    // partial or refused session, it would still be here.
    EXPECT_FALSE(m_store->session());
}

TEST_F(AccountCallsTest, CountryList)
{
    const auto list = run(auth().fetchCountries(QStringLiteral("cn")));
    EXPECT_EQ(requestsTo(QStringLiteral("/check/countries")).back().query, QStringLiteral("lang=cn"));
    ASSERT_EQ(list.cy.size(), 2);
    // The comparison covers the whole entry, so the built-in default country must agree with the
    // first one the service lists.
    EXPECT_EQ(list.cy[0], Country::defaultCountry());
    // The service sends this code as text with a plus sign, and it must arrive as the number 852.
    EXPECT_EQ(list.cy[1], (Country{"中国香港", 852, "HK", "Hong Kong", "Z"})) << "code \"+852\"";
    EXPECT_EQ(list.all.size(), 6);
    // The id joins the short country code, the dialling code and the name with hyphens.
    EXPECT_EQ(Country::defaultCountry().id(), QStringLiteral("CN-86-中国"));
    // Uses the hash of Country together with its equality. Six entries in and six out means that
    // no two listed countries compare equal.
    const std::unordered_set<Country> set(list.all.begin(), list.all.end());
    EXPECT_EQ(set.size(), 6u);

    const QString path = kPrefix + QStringLiteral("check/countries");
    // Values that cannot be used fall back instead of failing the list. The texts "abc" and "+"
    // give 0, and so does the 20-digit code, which exceeds 64 bits; the number -7 is kept. An ios2
    // that is a number becomes empty text, and a missing word becomes "#".
    script(kPassport, path,
           R"({"state":true,"data":{"cy":[],"all":[{"name":"A","code":"abc"},{"name":"B","code":-7,"ios2":5,"word":"Q"},
               {"name":"C","code":"+"},{"name":"D","code":"99999999999999999999"}]}})");
    const auto lenient = run(auth().fetchCountries(QStringLiteral("cn")));
    EXPECT_EQ(lenient.all, (QList<Country>{{"A", 0, "", "", "#"}, {"B", -7, "", "", "Q"}, {"C", 0, "", "", "#"},
                                           {"D", 0, "", "", "#"}}));
    // The limits of that leniency: a missing name, a missing code, a boolean code or a missing
    // list refuses the whole answer. One bad entry is enough, in either list, and the error is the
    // one for missing data. With state false, the service's own code decides the error.
    const std::pair<const char *, APIError> refusals[] = {
        {R"({"state":true,"data":{"cy":[],"all":[{"code":1}]}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":{"cy":[{"name":"A"}],"all":[]}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":{"cy":[{"name":"A","code":true}],"all":[]}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":true,"data":{"cy":[]}})", APIError::decoding("响应缺少 data 字段")},
        {R"({"state":false,"code":990009})", APIError::notLoggedIn()},
        {R"({"state":false,"code":3,"message":"m"})", APIError::server(3, "m")},
    };
    for (const auto &[answer, error] : refusals) {
        script(kPassport, path, answer);
        EXPECT_EQ(failure(auth().fetchCountries(QStringLiteral("cn"))), error) << answer;
    }
}

TEST_F(AccountCallsTest, AccountCheckReadsOnlyTheUserId)
{
    EXPECT_TRUE(run(auth().accountExists(kDemoAccount, QStringLiteral("CN"))));
    EXPECT_FALSE(run(auth().accountExists(QStringLiteral("nobody"), QString())));
    // An empty country is left out of the form rather than sent as an empty item.
    EXPECT_EQ(lastForm(QStringLiteral("/check/account")), (QMap<QString, QString>{{"account", "nobody"}}));

    const QString path = kPrefix + QStringLiteral("check/account");
    // The result rests on data.user_id alone, which must be a number other than 0. State false
    // with user_id 12 therefore means the account exists, while the text "12" does not count. Even
    // 990009 gives false here, where other calls fail with notLoggedIn().
    const std::pair<const char *, bool> cases[] = {
        {R"({"state":false,"code":5,"data":{"user_id":12}})", true},
        {R"({"state":true,"data":{"user_id":0}})", false},
        {R"({"state":true,"data":{"user_id":"12"}})", false},
        {R"({"state":false,"code":990009})", false},
    };
    for (const auto &[answer, exists] : cases) {
        script(kPassport, path, answer);
        EXPECT_EQ(run(auth().accountExists(kDemoAccount, QString())), exists) << answer;
    }
    // An answer that is not a JSON object is still an error, so false is not returned for a
    // malformed reply. Just the kind is compared, which leaves the text free.
    script(kPassport, path, "[1]");
    EXPECT_EQ(failure(auth().accountExists(kDemoAccount, QString())).kind(), APIError::Case::decoding);
}

TEST_F(AccountCallsTest, BindsAMobileNumberWithTheLoginsToken)
{
    // This account has no mobile number yet, so the login ends with a token instead of a session.
    // The token is what lets bindMobile() work while nobody is signed in.
    const LoginOutcome outcome = run(auth().loginWithPassword(kBindAccount, kBindPassword));
    const auto *bind = outcome.as<LoginOutcome::NeedsBindMobile>();
    ASSERT_TRUE(bind && bind->token);
    const QString mobile = QStringLiteral("13600136000");
    run(auth().sendBindMobileCode(mobile, QStringLiteral("CN")));
    EXPECT_EQ(lastForm(QStringLiteral("/code/sms/mobile"))["tpl"], QStringLiteral("bind_mobile"));
    const QString code = lastSmsCode(QStringLiteral("bind_mobile"));
    run(auth().bindMobile(mobile, QStringLiteral("CN"), code, bind->token));
    EXPECT_EQ(lastForm(QStringLiteral("/user/bind_mobile")),
              (QMap<QString, QString>{{"mobile", mobile}, {"country", "CN"}, {"sms_code", code}, {"token", *bind->token}}));
    // The token stands in for a login, so like the SMS code it must stay out of the log.
    EXPECT_FALSE(m_log.contains(*bind->token));
    // The number is bound now, so the same credentials sign in directly. This also leaves a
    // session in the store, on which the next check depends.
    ASSERT_TRUE(run(auth().loginWithPassword(kBindAccount, kBindPassword)).as<LoginOutcome::Success>());

    // Without a token the call relies on the stored session: it gets as far as the code check,
    // which refuses the wrong code. Once the store is cleared, the same call ends in
    // notLoggedIn().
    EXPECT_EQ(failure(auth().bindMobile(mobile, QStringLiteral("CN"), QStringLiteral("1"), std::nullopt)),
              APIError::server(40101011, "验证码错误"));
    m_store->clear();
    EXPECT_EQ(failure(auth().bindMobile(mobile, QStringLiteral("CN"), QStringLiteral("1"), std::nullopt)),
              APIError::notLoggedIn());
}

TEST_F(AccountCallsTest, RenewalIsAPostWithAnEmptyForm)
{
    // With an empty store the renewal is refused; signIn() then supplies the session it needs.
    EXPECT_EQ(failure(auth().renewSession()), APIError::notLoggedIn());
    signIn();
    run(auth().renewSession());
    const auto sent = requestsTo(QStringLiteral("/login/renewal")).back();
    EXPECT_EQ(sent.method, "POST");
    // The body is empty, yet the form content type must still be sent.
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("content-type"), "application/x-www-form-urlencoded; charset=utf-8");

    // The plain answer check: any data on success, the code on failure.
    const QString path = kPrefix + QStringLiteral("login/renewal");
    // A renewal needs nothing from data, so an array passes here although the login calls reject
    // one.
    script(kPassport, path, R"({"state":true,"data":[1,2]})");
    run(auth().renewSession());
    // A state of 1 counts as success just like true, and text in data does no harm.
    script(kPassport, path, R"({"state":1,"data":"x"})");
    run(auth().renewSession());
    script(kPassport, path, R"({"state":false,"code":123,"message":"续期失败"})");
    EXPECT_EQ(failure(auth().renewSession()), APIError::server(123, "续期失败"));
}
