// The login view model over the stand-in service: its shared state and operations, QR-code
// login, password login with the captcha hand-off, the saved login and two-step verification,
// SMS login, registration, mobile binding and provider sign-in; the seconds run on virtual time.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/auth/SavedLoginStore.h"
#include "CoreZarnKit/auth/ThirdPartyOAuth.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/NetworkAccess.h"
#include "Quorvel/shell/app/AppLoginServices.h"
#include "Quorvel/features/login/LoginViewModel.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace quorvel::test {
namespace {

using Phase = LoginViewModel::QRPhase::Kind;

// Hosts and path prefix as the client requests them. The scripts and the request log match on
// these texts, so a change of the client's version or platform segment has to be repeated in
// kPrefix.
const QString kPassport = QStringLiteral("passportapi.zarn.example");
const QString kQRHost = QStringLiteral("qrcodeapi.zarn.example");
const QString kCaptchaHost = QStringLiteral("captcha.zarn.example");
const QString kPrefix = QStringLiteral("/app/1.0/os_mac/2.3.1/");
const QString kDemoMobile = QStringLiteral("13800138000");
constexpr qint64 kTwoStepUserId = 305419897;
constexpr qint64 kBindUserId = 305419898;
constexpr qint64 kCaptchaUserId = 305419899;
// Expected when the service still asks for a captcha although a ticket was sent along. Password
// login and SMS codes share it.
const QString kCaptchaRetry = QStringLiteral("人机验证未通过，请重试");

class LoginViewModelTest : public AppEnvironmentTest {
protected:
    void TearDown() override
    {
        // The view model was made with the environment's services, so it goes first.
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }

    // The environment is made here unless a test has already done so. Whatever the view model
    // should find when it starts has to be stored before the first call.
    LoginViewModel &model()
    {
        if (!m_env)
            makeEnvironment();
        if (!m_model)
            m_model = std::make_unique<LoginViewModel>(loginServices(env()), m_clock);
        return *m_model;
    }
    // Gives the consent up front, so that operations run at once and are not parked behind the
    // agreement prompt.
    LoginViewModel &agreedModel()
    {
        model().consent()->setAgreedToTerms(true);
        return model();
    }
    void wait(const std::function<bool()> &condition, const char *what)
    {
        // In a helper, ASSERT leaves just the helper. The failure is recorded, but the calling
        // test goes on with its next line.
        ASSERT_TRUE(waitUntil(condition)) << what;
    }
    void waitIdle() { wait([&] { return !model().isBusy(); }, "the call ends"); }
    // A ticket of the captcha page, as its button would post it.
    QString ticket()
    {
        const QByteArray answer = service().testControl("POST", kCaptchaHost, QStringLiteral("/__test/captcha/ticket"));
        return QString::fromStdString(nlohmann::json::parse(answer.toStdString())["ticket"].get<std::string>());
    }
    // The newest SMS code of the template sent to the number.
    QString smsCode(const QString &tpl, const QString &mobile = {})
    {
        // The outbox is read anew on each call, so the code must have been sent before. No match
        // gives an empty string, and without a number any recipient counts.
        const auto outbox = nlohmann::json::parse(
            service().testControl("GET", kPassport, QStringLiteral("/__test/passport/sms")).toStdString());
        QString code;
        for (const auto &entry : outbox) {
            // There is no early exit: a later match overwrites an earlier one, so the last entry
            // of the outbox for this template wins.
            if (QString::fromStdString(entry["tpl"].get<std::string>()) == tpl
                && (mobile.isEmpty() || QString::fromStdString(entry["mobile"].get<std::string>()) == mobile))
                code = QString::fromStdString(entry["code"].get<std::string>());
        }
        return code;
    }
    void scriptPassport(const QString &path, const QByteArray &json, int times = 1)
    {
        service().scriptJson(kPrefix + path, json, times, 200, kPassport);
    }
    std::vector<LoggedRequest> passportCalls(const QString &path) { return requestsTo(kPrefix + path); }
    QStringList loginLog() { return m_log.messages(QStringLiteral("login")); }
    // The finishing step of the window's two-step captcha.
    void answerTwoStepCaptcha(const QString &ticket)
    {
        // No window is open in these tests, so the flag is lowered by hand before the code is sent
        // with the ticket.
        model().twoStep()->setShowTwoStepCaptcha(false);
        run(model().twoStep()->sendTwoStepCode(ticket));
    }
    // Reads the store itself and not the view model's fields, so it shows what would be there at
    // the next start.
    std::optional<czk::SavedLoginCredential> savedLogin() { return env().savedLoginStore().load(); }

    std::unique_ptr<LoginViewModel> m_model;
};

// ---- state and shared operations

TEST_F(LoginViewModelTest, StartsFromTheSavedLoginAndMirrorsAutoLogin)
{
    {
        auto &fresh = model();
        EXPECT_TRUE(fresh.password()->account().isEmpty());
        EXPECT_TRUE(fresh.password()->password().isEmpty());
        EXPECT_TRUE(fresh.password()->rememberPassword());
        EXPECT_TRUE(fresh.password()->autoLogin());
        EXPECT_EQ(fresh.countries()->smsCountry().id(), QStringLiteral("CN-86-中国"));
        EXPECT_EQ(fresh.qr()->qrPhase().kind, Phase::loading);
        EXPECT_EQ(fresh.captchaURL(), QUrl(QStringLiteral("https://captcha.zarn.example/?ac=ali_captcha&client=os_mac")));
    }
    // The view model goes before its environment. The next call of model() then builds both again,
    // and they start from the credential and the flag stored in between.
    m_model.reset();
    m_env.reset();
    storeSavedLogin(kDemoUserId);
    m_defaults->set(QStringLiteral("autoLoginEnabled"), false);
    auto &restored = model();
    wait([&] { return restored.password()->hasLoadedSavedLogin(); }, "the keychain answers");
    EXPECT_EQ(restored.password()->account(), QStringLiteral("demo"));
    EXPECT_EQ(restored.password()->password(), QStringLiteral("demo-password"));
    EXPECT_FALSE(restored.password()->autoLogin()) << "the environment's flag, not the credential's";

    // Counts the environment's change signal, to tell a real write from setting the value that is
    // already there.
    QSignalSpy flag(&env(), &AppEnvironment::autoLoginEnabledChanged);
    restored.password()->setAutoLogin(false);
    EXPECT_EQ(flag.count(), 0) << "the same value writes nothing";
    restored.password()->setAutoLogin(true);
    EXPECT_EQ(flag.count(), 1);
    EXPECT_TRUE(env().autoLoginEnabled());
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("autoLoginEnabled")));
}

// The keychain answers on its worker: while the keyring holds it (a locked keyring asking the
// user for its password), the loop turns and the window stays live; what the user types first
// is not overwritten by the late answer.
TEST_F(LoginViewModelTest, TheSavedLoginArrivesFromAKeychainThatMayWaitForTheUser)
{
    storeSavedLogin(kDemoUserId);
    makeEnvironment();
    // The gate holds the keychain's queue from before the view model exists, so its read is
    // certain to wait behind it.
    KeychainGate gate(env().keychainQueue());

    auto &held = model();
    bool timerFired = false;
    // A real timer and not the virtual clock: it can fire just when the main loop turns, which is
    // the point being tested.
    QTimer::singleShot(10, [&] { timerFired = true; });
    wait([&] { return timerFired; }, "the main loop turns while the keychain is held");
    EXPECT_FALSE(held.password()->hasLoadedSavedLogin());
    EXPECT_TRUE(held.password()->account().isEmpty());
    gate.open();
    wait([&] { return held.password()->hasLoadedSavedLogin(); }, "the keychain answers");
    EXPECT_EQ(held.password()->account(), QStringLiteral("demo"));
    EXPECT_EQ(held.password()->password(), QStringLiteral("demo-password"));

    // Typed before the answer came: kept.
    m_model.reset();
    // Closed again before the second view model starts its read, so that the typed account is
    // there first.
    gate.close();
    auto &typed = model();
    typed.password()->setAccount(QStringLiteral("other"));
    gate.open();
    wait([&] { return typed.password()->hasLoadedSavedLogin(); }, "the keychain answers");
    EXPECT_EQ(typed.password()->account(), QStringLiteral("other"));
    // The saved login is dropped as a whole. Filling in just the password would pair the typed
    // account with the secret of another one.
    EXPECT_TRUE(typed.password()->password().isEmpty());
}

TEST_F(LoginViewModelTest, CaptchaCodesGatesAndSmallOperations)
{
    // The decision rests on a server error with one of three codes. An HTTP status or an error
    // text with the same number 20026 is something else and must not open the captcha.
    const std::pair<std::exception_ptr, bool> errors[] = {
        {std::make_exception_ptr(czk::APIError::server(20026, "")), true},
        {std::make_exception_ptr(czk::APIError::server(40103000, "")), true},
        {std::make_exception_ptr(czk::APIError::server(40101064, "")), true},
        {std::make_exception_ptr(czk::APIError::server(40101010, "")), false},
        {std::make_exception_ptr(czk::APIError::network("x")), false},
        {std::make_exception_ptr(czk::APIError::http(20026)), false},
        {std::make_exception_ptr(std::runtime_error("20026")), false},
    };
    for (const auto &[error, expected] : errors)
        EXPECT_EQ(LoginViewModel::requiresCaptcha(error), expected) << qPrintable(LoginViewModel::describe(error));
    // A server error without a text of its own falls back to a general one that names the code.
    EXPECT_EQ(LoginViewModel::errorText(czk::APIError::server(7, "")), QStringLiteral("操作失败（7）"));

    auto &m = model();
    int first = 0, second = 0;
    // Without consent the call returns false, opens the prompt and parks the action. The second
    // call replaces the first one's action, and the second acceptance finds nothing left to run,
    // hence 0 and 1.
    EXPECT_FALSE(m.consent()->ensureAgreed([&] { ++first; }));
    EXPECT_TRUE(m.consent()->showAgreementPrompt());
    EXPECT_FALSE(m.consent()->ensureAgreed([&] { ++second; }));
    m.consent()->acceptAgreement();
    m.consent()->acceptAgreement();
    EXPECT_EQ(std::pair(first, second), std::pair(0, 1)) << "only the last parked action runs, once";
    EXPECT_FALSE(m.consent()->showAgreementPrompt());
    EXPECT_TRUE(m.consent()->ensureAgreed([] {}));

    m.consent()->openInfoPage(QStringLiteral("服务协议"), QStringLiteral("https://www.zarn.example/terms"));
    ASSERT_TRUE(m.consent()->infoPage());
    const auto page = *m.consent()->infoPage();
    // The bracket of the IPv6 host is never closed, so the address cannot be parsed. The page
    // opened before stays.
    m.consent()->openInfoPage(QStringLiteral("坏地址"), QStringLiteral("http://[::1"));
    EXPECT_EQ(m.consent()->infoPage(), page) << "an address that does not parse changes nothing";

    m.binding()->setBindMobileNumber(QStringLiteral("138"));
    run(m.binding()->sendBindCode());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("请输入正确的手机号"));
    // No captcha is waiting at this point, so finishing one has to pass without any effect.
    m.finishCaptcha(std::nullopt);
    EXPECT_FALSE(m.showCaptcha());
}

TEST_F(LoginViewModelTest, CountdownsRestartFromSixtyAndResetsRunOutAtMinusOne)
{
    auto &m = model();
    m.sms()->startSMSCountdown();
    EXPECT_EQ(m.sms()->smsCountdown(), 60);
    advance(1);
    EXPECT_EQ(m.sms()->smsCountdown(), 59);
    // Restarted at 59 while the first countdown still sleeps. If that one went on as well, the
    // number would fall twice within a second.
    m.sms()->startSMSCountdown();
    advance(0.5);
    EXPECT_EQ(m.sms()->smsCountdown(), 60) << "the first second after a restart still shows 60";
    advance(0.5);
    EXPECT_EQ(m.sms()->smsCountdown(), 59);
    // From 59, as many seconds lead to 0. No sleeper is left then, so the countdown has ended and
    // does not tick on unseen.
    for (int second = 0; second < 59; ++second)
        advance(1);
    EXPECT_EQ(m.sms()->smsCountdown(), 0);
    EXPECT_EQ(m_clock->pendingSleepers(), 0);

    m.binding()->startBindCountdown();
    advance(1);
    // Opening the sheet sets the number to 0 but leaves the running countdown asleep. Its next
    // second takes 0 to -1, and there it stops, so callers have to treat every value up to 0 as
    // finished.
    m.binding()->beginBindMobile(QStringLiteral("tok"));
    EXPECT_EQ(m.binding()->bindCountdown(), 0) << "reset at once";
    advance(1);
    EXPECT_EQ(m.binding()->bindCountdown(), -1) << "the running second lowers it once more";
    advance(5);
    EXPECT_EQ(m.binding()->bindCountdown(), -1);

    m.registration()->startRegisterCountdown();
    advance(1);
    // Opening the registration resets its countdown in the same way, down to the step to -1.
    m.registration()->openRegister();
    EXPECT_EQ(m.registration()->regCountdown(), 0);
    advance(1);
    EXPECT_EQ(m.registration()->regCountdown(), -1);

    m.twoStep()->enterTwoStep(5, std::nullopt, false, true);
    m.twoStep()->startTwoStepCountdown();
    for (int second = 0; second < 3; ++second)
        advance(1);
    EXPECT_EQ(m.twoStep()->twoStepCountdown(), 57);
    // Dismissing cancels the countdown itself, so here the number stays at 0 and does not reach
    // -1.
    m.twoStep()->dismissTwoStep();
    advance(2);
    EXPECT_EQ(m.twoStep()->twoStepCountdown(), 0) << "a dismissed sheet stops its countdown";
}

// ---- QR code

class QRLoginTest : public LoginViewModelTest {
protected:
    // The QR session of the flow, from its status request.
    QString uid()
    {
        // The uid is taken from the newest poll in the request log. It is empty until a first poll
        // has arrived, so phone() has no session to act on before that.
        const auto calls = requestsTo(QStringLiteral("/get/status/"));
        return calls.empty() ? QString() : calls.back().queryItems().value(QStringLiteral("uid"));
    }
    void phone(int status, qint64 userId = 0)
    {
        // Plays the phone by changing the state of the session on the service. The user id is left
        // out when it is 0, so a confirmation can also be sent without naming a user.
        nlohmann::json body{{"uid", uid().toStdString()}, {"status", status}};
        if (userId)
            body["user_id"] = userId;
        service().testControl("POST", kQRHost, QStringLiteral("/__test/qrcode/state"), QByteArray::fromStdString(body.dump()));
    }
    // Until the new code's first poll reaches the stand-in, the last poll it logged may be an
    // earlier code's: the uid the phone acts on is the one a poll of the new code names.
    void startAndWaitReady()
    {
        const QString earlier = uid();
        model().qr()->startQRLogin();
        wait([&] { return model().qr()->qrPhase().kind == Phase::ready && !uid().isEmpty() && uid() != earlier; },
             "the code shows and is polled");
    }
    // status(-1), for example, gives {"state":true,"data":{"status":-1}}, the shape of a poll's
    // answer.
    static QByteArray status(int value) { return QByteArray(R"({"state":true,"data":{"status":)") + QByteArray::number(value) + "}}"; }
    void scriptStatus(const QByteArray &json, int times = 1, int code = 200)
    {
        service().script(ScriptedAnswer{"GET", QStringLiteral("/get/status/"), kQRHost, code, {}, {}, json, {}, false, {}, times});
    }
};

TEST_F(QRLoginTest, ScannedThenConfirmedSignsIn)
{
    startAndWaitReady();
    ASSERT_TRUE(model().qr()->qrImage());
    EXPECT_EQ(model().qr()->qrImage()->width(), 316);
    EXPECT_TRUE(model().qr()->hasPollTask());
    phone(1);
    wait([&] { return model().qr()->qrPhase().kind == Phase::scanned; }, "scanned");
    // The poll after the scan is sent as the phase changes and may still be on its way.
    wait([&] {
        const auto calls = requestsTo(QStringLiteral("/get/status/"));
        return !calls.empty() && !calls.back().completed;
    }, "the next status request held");
    // Counted once the next poll is known to be held open. An equal count after signing in proves
    // that this very request brought the confirmation and that no further one was needed.
    const auto before = requestsTo(QStringLiteral("/get/status/")).size();
    phone(2, kDemoUserId);
    wait([&] { return env().hasSession(); }, "signed in");
    EXPECT_EQ(env().session()->userId, kDemoUserId);
    EXPECT_EQ(model().qr()->qrPhase().kind, Phase::scanned) << "the phase stays as it was";
    EXPECT_EQ(requestsTo(QStringLiteral("/get/status/")).size(), before) << "the held request saw the confirmation";
    EXPECT_FALSE(model().isBusy());
    EXPECT_FALSE(model().errorMessage());
}

TEST_F(QRLoginTest, ExpiredCanceledAndRefusalsOfferAFreshCode)
{
    const std::pair<QByteArray, const char *> cases[] = {
        {status(-1), "expired"},
        {status(-2), "canceled"},
        {R"({"state":false,"code":40101017,"message":"二维码无效"})", "server error"},
        {R"({"state":false,"code":990009})", "not logged in"},
    };
    // The view model is kept through the loop, so a new start also has to work from the expired
    // phase. These answers are final: the sleep log stays empty over all four, as a retry would
    // add a pause.
    for (const auto &[answer, what] : cases) {
        scriptStatus(answer);
        model().qr()->startQRLogin();
        wait([&] { return model().qr()->qrPhase().kind == Phase::expired; }, what);
        EXPECT_EQ(m_clock->sleepLog().size(), 0u) << what << ": no retry";
    }
    // A token that lives too long expires on the service's side.
    m_model.reset();
    scriptStatus(status(0), 3);
    startAndWaitReady();
    phone(-1);
    wait([&] { return model().qr()->qrPhase().kind == Phase::expired; }, "expired by the phone");
}

TEST_F(QRLoginTest, TransientFailuresAreRetriedTwiceTwoSecondsApart)
{
    // One attempt and two retries make three failures, with a pause after the first and after the
    // second. The third ends in the failed phase.
    scriptStatus("{}", 3, 500);
    model().qr()->startQRLogin();
    wait([&] { return m_clock->pendingSleepers() == 1; }, "first pause");
    advance(2);
    // The request count is part of the condition because a single sleeper alone would not tell the
    // second pause from the first.
    wait([&] { return m_clock->pendingSleepers() == 1 && requestsTo(QStringLiteral("/get/status/")).size() == 2; },
         "second pause");
    advance(2);
    wait([&] { return model().qr()->qrPhase().kind == Phase::failed; }, "failed");
    EXPECT_EQ(model().qr()->qrPhase().message, QStringLiteral("服务暂不可用（HTTP 500）"));
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{2, 2}));

    // A successful answer between the failures resets the count.
    m_model.reset();
    m_clock->clearSleepLog();
    const auto earlier = requestsTo(QStringLiteral("/get/status/")).size();
    // Two failures, one good answer, then three failures. The pauses follow requests 1, 2, 4 and
    // 5, and the sixth request gives up. Without the reset the fourth would already have been the
    // last.
    scriptStatus("{}", 2, 500);
    scriptStatus(status(0));
    scriptStatus("{}", 3, 500);
    // Lets the pauses pass by themselves, as the test is interested in their log and not in the
    // moments between them.
    m_clock->setAutoAdvance(true);
    model().qr()->startQRLogin();
    wait([&] { return model().qr()->qrPhase().kind == Phase::failed; }, "failed after five failures");
    EXPECT_EQ(m_clock->sleepLog(), (std::vector<double>{2, 2, 2, 2}));
    EXPECT_EQ(requestsTo(QStringLiteral("/get/status/")).size(), earlier + 6);
}

TEST_F(QRLoginTest, CancellingDuringThePauseEndsSilently)
{
    scriptStatus("{}", 1, 500);
    model().qr()->startQRLogin();
    wait([&] { return m_clock->pendingSleepers() == 1; }, "pause");
    // Cancelled while the flow sleeps. Five seconds are more than the pause of two, so a flow
    // still alive would send its second request, and the phase must not turn into a failure
    // either.
    model().qr()->cancelPollTask();
    EXPECT_FALSE(model().qr()->hasPollTask());
    settle();
    advance(5);
    EXPECT_EQ(model().qr()->qrPhase().kind, Phase::ready);
    EXPECT_EQ(requestsTo(QStringLiteral("/get/status/")).size(), 1u);
}

TEST_F(QRLoginTest, AFailedTokenAndTheBindAnswer)
{
    // The code cannot be drawn without its token, so there is no image, and the failure's text is
    // kept in the phase.
    service().script(ScriptedAnswer{"GET", QStringLiteral("/api/1.0/os_mac/2.3.1/token"), kQRHost, 502, {}, {}, {}, {}, false, {}, 1});
    model().qr()->startQRLogin();
    wait([&] { return model().qr()->qrPhase().kind == Phase::failed; }, "token failed");
    EXPECT_EQ(model().qr()->qrPhase().message, QStringLiteral("服务暂不可用（HTTP 502）"));
    EXPECT_FALSE(model().qr()->qrImage());

    startAndWaitReady();
    // Confirmed on the phone, but the account has no mobile number yet. The login therefore leads
    // to the binding sheet with a token in hand, and no session is opened.
    phone(2, kBindUserId);
    wait([&] { return model().binding()->showBindMobile(); }, "binding sheet");
    EXPECT_EQ(model().binding()->bindMode(), LoginViewModel::BindMode::account);
    EXPECT_TRUE(model().binding()->bindToken() && !model().binding()->bindToken()->isEmpty());
    EXPECT_FALSE(env().hasSession());
}

TEST_F(QRLoginTest, ConfirmedButTheLoginFailsPollsAgainAfterTwoSeconds)
{
    service().script(ScriptedAnswer{"POST", kPrefix + QStringLiteral("login/qrcode"), kPassport, 500, {}, {}, {}, {}, false, {}, 1});
    startAndWaitReady();
    // The phone confirms: the service has told the client so, and holds the poll that follows
    // the pause until the status changes again, so exactly one more status request arrives.
    phone(2);
    // The pause that follows the refused login, not any earlier wait of the flow.
    wait([&] {
        return !passportCalls(QStringLiteral("login/qrcode")).empty() && m_clock->pendingSleepers() == 1
               && !m_clock->sleepLog().empty() && m_clock->sleepLog().back() == 2;
    }, "pause after the failed login");
    // Read during the pause, when no poll is under way, so exactly one more may appear once the
    // two seconds have passed.
    const auto statusCalls = requestsTo(QStringLiteral("/get/status/")).size();
    advance(2);
    wait([&] { return requestsTo(QStringLiteral("/get/status/")).size() == statusCalls + 1; }, "polls again");
    EXPECT_EQ(model().qr()->qrPhase().kind, Phase::ready);
    // The flow goes on polling: a later scan and confirmation still sign in.
    phone(1);
    wait([&] { return model().qr()->qrPhase().kind == Phase::scanned; }, "scanned again");
    phone(2, kDemoUserId);
    wait([&] { return env().hasSession(); }, "signed in after the failed login");
    EXPECT_EQ(env().session()->userId, kDemoUserId);
}

// ---- password, saved login, two-step

class PasswordLoginTest : public LoginViewModelTest {};

TEST_F(PasswordLoginTest, EmptyFieldsAndTheAgreementGate)
{
    auto &m = model();
    // The password is still missing. The fields are checked before the consent, so the user reads
    // about the input first, although the agreement is not accepted yet.
    m.password()->setAccount(QStringLiteral("demo"));
    run(m.password()->passwordLogin());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("请输入账号和密码"));
    EXPECT_TRUE(passportCalls(QStringLiteral("login/login")).empty());
    m.clearErrorMessage();

    m.password()->setPassword(QStringLiteral("demo-password"));
    // The whole login is parked by the prompt: nothing is sent and the view model is not busy.
    // Accepting below runs it without another click.
    run(m.password()->passwordLogin());
    EXPECT_TRUE(m.consent()->showAgreementPrompt());
    EXPECT_FALSE(m.isBusy());
    EXPECT_TRUE(passportCalls(QStringLiteral("login/login")).empty());
    m.consent()->acceptAgreement();
    wait([&] { return env().hasSession(); }, "the parked login runs");
    EXPECT_EQ(env().session()->userId, kDemoUserId);
    EXPECT_FALSE(m.isBusy());
    EXPECT_TRUE(loginLog().contains(QStringLiteral("passwordLogin start, captcha=false")));
    EXPECT_TRUE(loginLog().contains(QStringLiteral("passwordLogin success, userId=305419896")));
    EXPECT_TRUE(loginLog().contains(QStringLiteral("didLogin done, isLoggedIn=true")));
    // The log may name the user's id but not the password, in any of its lines.
    for (const QString &line : loginLog())
        EXPECT_FALSE(line.contains(QStringLiteral("demo-password"))) << qPrintable(line);
}

TEST_F(PasswordLoginTest, TheCaptchaHandOffAndASecondRefusal)
{
    auto &m = agreedModel();
    m.password()->setAccount(QStringLiteral("needscaptcha"));
    m.password()->setPassword(QStringLiteral("captcha-password"));
    // The service answers this account with a demand for a captcha. That opens the sheet and ends
    // the call, and the attempt waits for finishCaptcha() or cancelCaptcha().
    run(m.password()->passwordLogin());
    EXPECT_TRUE(m.showCaptcha());
    EXPECT_FALSE(m.errorMessage()) << "no error text before the captcha";
    EXPECT_FALSE(m.isBusy());
    EXPECT_TRUE(loginLog().contains(QStringLiteral("passwordLogin requires captcha")));

    // A ticket the passport does not accept: the service still wants a captcha.
    m.finishCaptcha(QStringLiteral("cv-unknown"));
    waitIdle();
    wait([&] { return m.errorMessage().has_value(); }, "refused");
    EXPECT_EQ(m.errorMessage(), kCaptchaRetry);
    EXPECT_FALSE(m.showCaptcha()) << "no second captcha";
    EXPECT_TRUE(loginLog().contains(QStringLiteral("passwordLogin start, captcha=true")));
    m.clearErrorMessage();

    // Closing the sheet ends the attempt silently.
    run(m.password()->passwordLogin());
    ASSERT_TRUE(m.showCaptcha());
    // Taken while the captcha is open, so that a login sent after cancelling would show.
    const auto calls = passportCalls(QStringLiteral("login/login")).size();
    m.cancelCaptcha();
    settle();
    EXPECT_EQ(passportCalls(QStringLiteral("login/login")).size(), calls);
    EXPECT_FALSE(m.errorMessage());

    run(m.password()->passwordLogin());
    // A solved captcha repeats the login with the ticket in its own form field. As with the
    // password, the ticket must not reach the log.
    const QString solved = ticket();
    m.finishCaptcha(solved);
    wait([&] { return env().hasSession(); }, "signed in with the ticket");
    EXPECT_EQ(env().session()->userId, kCaptchaUserId);
    EXPECT_EQ(passportCalls(QStringLiteral("login/login")).back().formItems().value(QStringLiteral("ali_captcha")), solved);
    for (const QString &line : loginLog())
        EXPECT_FALSE(line.contains(solved)) << qPrintable(line);
}

TEST_F(PasswordLoginTest, TheSavedLoginIsKeptOrDeleted)
{
    storeSavedLogin(1);
    auto &m = agreedModel();
    // The fields are filled from the saved login once the keychain's worker answers.
    wait([&] { return m.password()->hasLoadedSavedLogin(); }, "the keychain answers");
    m.password()->setRememberPassword(false);
    run(m.password()->passwordLogin());
    EXPECT_TRUE(env().hasSession());
    EXPECT_FALSE(savedLogin()) << "not remembered: the earlier credential goes";

    // Logging out leaves the account and password in the view model, so the next login can run
    // without filling them in again.
    env().logout();
    settle();
    m.password()->setRememberPassword(true);
    // The choice is stored with the credential, whose third value is expected to be false below.
    m.password()->setAutoLogin(false);
    run(m.password()->passwordLogin());
    EXPECT_EQ(savedLogin(), (czk::SavedLoginCredential{"demo", "demo-password", false, kDemoUserId}));

    // SMS logins never touch it.
    env().logout();
    settle();
    // Remembering is switched off on purpose: a password login would now delete the credential, as
    // above. That it is still there shows that an SMS login leaves the store alone.
    m.password()->setRememberPassword(false);
    m.sms()->setSmsMobile(kDemoMobile);
    run(m.sms()->sendSMSCode(ticket()));
    m.sms()->setSmsCode(smsCode(QStringLiteral("login_from_sms"), kDemoMobile));
    run(m.sms()->smsLogin());
    EXPECT_TRUE(env().hasSession());
    EXPECT_TRUE(savedLogin());
}

TEST_F(PasswordLoginTest, TwoStepWithItsCaptchaAndCountdown)
{
    auto &m = agreedModel();
    m.password()->setAccount(QStringLiteral("twostep"));
    m.password()->setPassword(QStringLiteral("two-step-password"));
    run(m.password()->passwordLogin());
    ASSERT_TRUE(m.twoStep()->showTwoStep());
    EXPECT_EQ(m.twoStep()->twoStepUserId(), kTwoStepUserId);
    EXPECT_EQ(m.twoStep()->twoStepMobile(), QStringLiteral("139****9000"));
    EXPECT_TRUE(m.twoStep()->twoStepFromPassword());
    EXPECT_FALSE(m.twoStep()->twoStepIsOLogin());

    // The code request itself sends nothing yet. It opens the captcha, and the ticket from there
    // sends the code and starts the countdown.
    m.twoStep()->requestTwoStepCode();
    EXPECT_TRUE(m.twoStep()->showTwoStepCaptcha());
    answerTwoStepCaptcha(ticket());
    EXPECT_EQ(m.twoStep()->twoStepCountdown(), 60);
    m.twoStep()->requestTwoStepCode();
    EXPECT_FALSE(m.twoStep()->showTwoStepCaptcha()) << "ignored while the countdown runs";
    advance(1);
    EXPECT_EQ(m.twoStep()->twoStepCountdown(), 59);

    // Too short a code is held back without a request. The next one has the full length but is
    // wrong, so that one reaches the service and is refused there.
    m.twoStep()->setTwoStepCode(QStringLiteral("123"));
    run(m.twoStep()->submitTwoStep());
    EXPECT_TRUE(passportCalls(QStringLiteral("login/vip")).empty()) << "three characters are not sent";
    // Picks a code that is wrong for certain: 000000, or 111111 if the code sent happens to be
    // 000000.
    m.twoStep()->setTwoStepCode(QStringLiteral("000000") == smsCode(QStringLiteral("login_from_two_step")) ? QStringLiteral("111111")
                                                                                                 : QStringLiteral("000000"));
    run(m.twoStep()->submitTwoStep());
    EXPECT_EQ(m.twoStep()->twoStepError(), QStringLiteral("验证码错误"));
    EXPECT_TRUE(m.twoStep()->showTwoStep());

    m.twoStep()->setTwoStepCode(smsCode(QStringLiteral("login_from_two_step")));
    run(m.twoStep()->submitTwoStep());
    EXPECT_FALSE(m.twoStep()->showTwoStep());
    ASSERT_TRUE(env().hasSession());
    EXPECT_EQ(env().session()->userId, kTwoStepUserId);
    const auto sent = passportCalls(QStringLiteral("login/vip")).back().formItems();
    // The second step identifies the account by its user id, and not by the name that was typed in
    // the first step.
    EXPECT_EQ(sent.value(QStringLiteral("account")), QString::number(kTwoStepUserId));
    EXPECT_EQ(sent.value(QStringLiteral("country")), QStringLiteral("CN"));
    EXPECT_EQ(savedLogin()->userId, kTwoStepUserId) << "a two-step login from the password tab is remembered";
}

TEST_F(PasswordLoginTest, TwoStepWithoutAUserAndAFailedCode)
{
    auto &m = model();
    // A user id of 0 means that there is no account to verify. The request then closes the sheet,
    // and its text goes to the general message instead of the sheet's own.
    m.twoStep()->enterTwoStep(0, std::nullopt, false, true);
    m.twoStep()->requestTwoStepCode();
    EXPECT_FALSE(m.twoStep()->showTwoStep());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("无法获取验证账号，请重新登录"));

    m.twoStep()->enterTwoStep(kTwoStepUserId, std::nullopt, false, true);
    // With the sheet open, a refused code request is reported in it. The countdown does not start,
    // so the user can ask again at once.
    scriptPassport(QStringLiteral("code/sms/login"), R"({"state":false,"code":40101099,"message":"发送太频繁"})");
    answerTwoStepCaptcha(ticket());
    EXPECT_EQ(m.twoStep()->twoStepError(), QStringLiteral("发送太频繁"));
    EXPECT_EQ(m.twoStep()->twoStepCountdown(), 0);
    EXPECT_FALSE(m.isBusy());
}

// ---- SMS

TEST_F(LoginViewModelTest, SMSNumberRules)
{
    auto &m = agreedModel();
    czk::Country us{QStringLiteral("美国"), 1, QStringLiteral("US"), QStringLiteral("United States"), QStringLiteral("M")};
    // For China the number must have eleven characters as the user sees them: "1380 138000" is ten
    // digits and a blank, and the emoji counts once despite its two code points. Ten and twelve
    // are refused. For the other country tried here, four characters are too few and five are
    // enough.
    const std::tuple<bool, QString, bool> cases[] = {
        {true, QStringLiteral("1380013800"), false},   {true, QStringLiteral("138001380001"), false},
        {true, QStringLiteral("13800138000"), true},   {true, QStringLiteral("1380 138000"), true},
        {false, QStringLiteral("1234"), false},        {false, QStringLiteral("12345"), true},
        {true, QStringLiteral("1380013800👍🏽"), true},
    };
    for (const auto &[china, number, valid] : cases) {
        m.countries()->setSmsCountry(china ? czk::Country::defaultCountry() : us);
        m.sms()->setSmsMobile(number);
        // Each round starts without a message and ends with the captcha closed, so a result cannot
        // come from the case before.
        m.clearErrorMessage();
        run(m.sms()->requestSMSCode());
        EXPECT_EQ(m.sms()->isSMSMobileValid(), valid) << qPrintable(number);
        EXPECT_EQ(m.showCaptcha(), valid) << qPrintable(number) << ": every code request shows the captcha first";
        EXPECT_EQ(m.errorMessage().value_or(QString()), valid ? QString() : QStringLiteral("请输入正确的手机号"));
        m.cancelCaptcha();
    }
    EXPECT_TRUE(passportCalls(QStringLiteral("code/sms/mobile")).empty()) << "a closed captcha sends nothing";
}

TEST_F(LoginViewModelTest, SMSCodeAndLogin)
{
    auto &m = agreedModel();
    m.sms()->setSmsMobile(kDemoMobile);
    run(m.sms()->smsLogin());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("请输入手机号和验证码"));

    run(m.sms()->requestSMSCode());
    ASSERT_TRUE(m.showCaptcha());
    // The request already carries a ticket, so another demand for a captcha ends in the retry
    // text, and no countdown starts.
    scriptPassport(QStringLiteral("code/sms/mobile"), R"({"state":false,"code":20026,"message":"需要验证"})");
    m.finishCaptcha(ticket());
    waitIdle();
    EXPECT_EQ(m.errorMessage(), kCaptchaRetry);
    EXPECT_EQ(m.sms()->smsCountdown(), 0);
    m.clearErrorMessage();

    run(m.sms()->requestSMSCode());
    m.finishCaptcha(ticket());
    // The countdown starts when the service has accepted the request. Waiting for it also makes
    // sure that the code is in the outbox before smsCode() looks there.
    wait([&] { return m.sms()->smsCountdown() == 60; }, "code sent");
    EXPECT_FALSE(m.isBusy());
    EXPECT_EQ(passportCalls(QStringLiteral("code/sms/mobile")).back().formItems().value(QStringLiteral("country")),
              QStringLiteral("CN"));

    m.sms()->setSmsCode(smsCode(QStringLiteral("login_from_sms"), kDemoMobile));
    // Here the login went out without a ticket, so the same kind of refusal opens the captcha
    // instead of showing a text. Solving it repeats the login with the code already entered.
    scriptPassport(QStringLiteral("login/sms"), R"({"state":false,"code":40103000,"message":"需要验证"})");
    run(m.sms()->smsLogin());
    EXPECT_TRUE(m.showCaptcha()) << "a login without a ticket asks for the captcha";
    EXPECT_FALSE(m.errorMessage());
    m.finishCaptcha(ticket());
    wait([&] { return env().hasSession(); }, "signed in");
    EXPECT_EQ(env().session()->userId, kDemoUserId);
    EXPECT_TRUE(loginLog().contains(QStringLiteral("smsLogin start, captcha=true")));
}

// ---- registration

TEST_F(LoginViewModelTest, RegistrationChecksInOrder)
{
    auto &m = model();
    m.registration()->openRegister();
    EXPECT_TRUE(m.registration()->showRegister());
    // Each row passes one check more than the row before: number, then code, then password. The
    // blank in the second row brings its ten digits to eleven characters, so the number passes and
    // the code of three is named, although the password is too short as well.
    const std::tuple<QString, QString, QString, QString> cases[] = {
        {QStringLiteral("1390013900"), QStringLiteral("1234"), QStringLiteral("secret1"), QStringLiteral("请输入正确的手机号")},
        {QStringLiteral(" 1390013900"), QStringLiteral("123"), QStringLiteral("12345"), QStringLiteral("请输入短信验证码")},
        {QStringLiteral("13900139001"), QStringLiteral("1234"), QStringLiteral("12345"), QStringLiteral("请设置至少 6 位密码")},
    };
    for (const auto &[mobile, code, password, message] : cases) {
        m.registration()->setRegMobile(mobile);
        m.registration()->setRegCode(code);
        m.registration()->setRegPassword(password);
        run(m.registration()->registerAccount());
        EXPECT_EQ(m.errorMessage(), message) << qPrintable(mobile);
    }
    EXPECT_TRUE(passportCalls(QStringLiteral("register/index")).empty());
}

TEST_F(LoginViewModelTest, RegistrationSendsTheCodeBehindACaptchaAndSignsIn)
{
    auto &m = model();
    const QString mobile = QStringLiteral("13900139001");
    m.registration()->openRegister();
    m.registration()->setRegMobile(mobile);
    // Two gates lie before the request, the consent and then the captcha. Accepting the agreement
    // goes straight on to the second.
    run(m.registration()->sendRegisterCode());
    EXPECT_TRUE(m.consent()->showAgreementPrompt());
    m.consent()->acceptAgreement();
    ASSERT_TRUE(m.showCaptcha()) << "accepting reruns the request";
    m.cancelCaptcha();
    settle();
    EXPECT_FALSE(m.isBusy());
    EXPECT_FALSE(m.errorMessage());

    run(m.registration()->sendRegisterCode());
    m.finishCaptcha(ticket());
    wait([&] { return m.registration()->regCountdown() == 60; }, "code sent");
    m.registration()->setRegCode(smsCode(QStringLiteral("register_mobile"), mobile));
    m.registration()->setRegPassword(QStringLiteral("new-password"));
    scriptPassport(QStringLiteral("register/index"), R"({"state":false,"code":20026,"message":"请完成验证"})");
    run(m.registration()->registerAccount());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("请完成验证")) << "no captcha test on the registration itself";
    run(m.registration()->registerAccount());
    EXPECT_FALSE(m.registration()->showRegister());
    ASSERT_TRUE(env().hasSession());
    EXPECT_TRUE(loginLog().contains(QStringLiteral("register success, userId=%1").arg(env().session()->userId)));
}

// ---- mobile binding

TEST_F(LoginViewModelTest, AccountModeBinding)
{
    auto &m = agreedModel();
    m.password()->setAccount(QStringLiteral("nomobile"));
    m.password()->setPassword(QStringLiteral("bind-password"));
    run(m.password()->passwordLogin());
    // The password was right, but the account lacks a mobile number, so the login ends in the
    // binding sheet.
    ASSERT_TRUE(m.binding()->showBindMobile());
    EXPECT_EQ(m.binding()->bindMode(), LoginViewModel::BindMode::account);
    EXPECT_TRUE(loginLog().contains(QStringLiteral("passwordLogin needsBindMobile")));

    // The ideographic space is trimmed like an ordinary blank. That leaves five digits, one fewer
    // than the six accepted in the test after this one.
    m.binding()->setBindMobileNumber(QStringLiteral(" 12345\u3000"));
    run(m.binding()->sendBindCode());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("请输入正确的手机号")) << "five digits after trimming";
    m.clearErrorMessage();

    m.binding()->setBindMobileNumber(kDemoMobile);
    // In account mode the number is looked up before the captcha. This one already belongs to an
    // account, so the flow stops there with a mark at the field.
    run(m.binding()->sendBindCode());
    EXPECT_TRUE(m.binding()->bindRegisteredError());
    EXPECT_FALSE(m.showCaptcha());
    m.binding()->setBindMobileNumber(kDemoMobile);
    EXPECT_TRUE(m.binding()->bindRegisteredError()) << "the same text changes nothing";
    const QString number = QStringLiteral("13600136000");
    // The mark belongs to the refused number and is cleared by a real change of the text.
    m.binding()->setBindMobileNumber(number);
    EXPECT_FALSE(m.binding()->bindRegisteredError());

    service().script(ScriptedAnswer{"POST", kPrefix + QStringLiteral("check/account"), kPassport, 200, {}, {}, {}, {},
                                    true, {}, 2});
    run(m.binding()->sendBindCode());
    EXPECT_TRUE(m.showCaptcha()) << "a failed check still leads to the captcha";
    EXPECT_FALSE(m.errorMessage());
    m.finishCaptcha(ticket());
    wait([&] { return m.binding()->bindCountdown() == 60; }, "code sent");

    // Submitting without a code is refused locally. The sheet stays open, so the code from the
    // outbox can still be entered.
    m.binding()->setBindCode(QString());
    run(m.binding()->submitBindMobile());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("请输入手机号和验证码"));
    m.binding()->setBindCode(smsCode(QStringLiteral("bind_mobile"), number));
    run(m.binding()->submitBindMobile());
    // Binding does not sign in. The sheet closes, the user is asked to log in again, and the QR
    // login starts over. The request carried the token that the refused login had left behind.
    EXPECT_FALSE(m.binding()->showBindMobile());
    EXPECT_EQ(m.errorMessage(), QStringLiteral("手机绑定成功，请重新登录"));
    EXPECT_FALSE(env().hasSession());
    EXPECT_TRUE(m.qr()->hasPollTask()) << "a fresh QR code";
    EXPECT_FALSE(passportCalls(QStringLiteral("user/bind_mobile")).back().formItems().value(QStringLiteral("token")).isEmpty());

    m.clearErrorMessage();
    // Just the account is entered again, while the password is still in its field from before.
    m.password()->setAccount(QStringLiteral("nomobile"));
    run(m.password()->passwordLogin());
    EXPECT_TRUE(env().hasSession()) << "the account now has its number";
}

TEST_F(LoginViewModelTest, SixDigitsInBlanksAreSentAsTyped)
{
    auto &m = model();
    m.binding()->beginBindMobile(std::nullopt);
    // Trimming serves the length check alone: six digits remain, which is enough, and the request
    // takes the text with its blanks.
    const QString typed = QStringLiteral(" 123456 ");
    m.binding()->setBindMobileNumber(typed);
    run(m.binding()->sendBindCode());
    ASSERT_TRUE(m.showCaptcha());
    EXPECT_EQ(passportCalls(QStringLiteral("check/account")).back().formItems().value(QStringLiteral("account")), typed);
}

// ---- provider sign-in

class ThirdPartyTest : public LoginViewModelTest {
protected:
    // Decides whom the provider's page will report at the next authorisation, so it has to be
    // called before authorise().
    void nextIdentity(const QString &identity)
    {
        service().testControl("POST", kPassport, QStringLiteral("/__test/thirdparty/next"),
                              QByteArray::fromStdString(nlohmann::json{{"identity", identity.toStdString()}}.dump()));
    }
    // Ties a provider's identity to an existing user. An identity that was not bound this way
    // leads to the binding sheet instead of a session.
    void bindIdentity(const QString &provider, const QString &identity, qint64 userId)
    {
        service().testControl("POST", kPassport, QStringLiteral("/__test/thirdparty/bind"),
                              QByteArray::fromStdString(nlohmann::json{{"provider", provider.toStdString()},
                                                                       {"identity", identity.toStdString()},
                                                                       {"user_id", userId}}
                                                            .dump()));
    }
    // Opens the provider's page as the authorisation sheet would and hands its callback to the
    // view model, as the sheet does.
    void authorise(czk::ThirdPartyProvider provider)
    {
        model().thirdParty()->startThirdParty(provider);
        ASSERT_TRUE(model().thirdParty()->showThirdPartyAuth());
        // A plain request without the sheet's browser. The redirect must come back as the answer
        // itself and not be followed, because the result is in its Location header.
        auto network = platform::makeNetworkAccessManager();
        platform::HttpRequest request;
        request.url = *model().thirdParty()->thirdPartyURL();
        const auto response = platform::runSync(platform::exchange(*network, request), std::chrono::seconds(10));
        ASSERT_EQ(response.status, 302);
        const QUrl callback(QString::fromUtf8(response.header("location")));
        // The address is parsed for the provider that was started, and the result takes the same
        // way into the view model as one from the sheet.
        model().thirdParty()->handleThirdPartyResult(czk::ThirdPartyOAuth::parseCallback(callback, provider));
    }
};

TEST_F(ThirdPartyTest, MissingTokenTextNamesTheProvider)
{
    auto &m = agreedModel();
    // Each credential lacks a part that its provider's login needs. The attempt then closes the
    // sheet and keeps nothing pending, so that a later login has no half credential to send.
    const std::tuple<czk::ThirdPartyProvider, czk::ThirdPartyCredential, QString> cases[] = {
        {czk::ThirdPartyProvider::alipay, {QStringLiteral("c"), std::nullopt}, QStringLiteral("未获取到支付宝授权令牌，请重试")},
        {czk::ThirdPartyProvider::wechat, {QString(), QStringLiteral("a")}, QStringLiteral("未获取到微信授权令牌，请重试")},
        {czk::ThirdPartyProvider::qq, {std::nullopt, std::nullopt}, QStringLiteral("未获取到QQ授权令牌，请重试")},
    };
    for (const auto &[provider, credential, text] : cases) {
        m.thirdParty()->startThirdParty(provider);
        m.thirdParty()->handleThirdPartyResult(credential);
        EXPECT_FALSE(m.thirdParty()->showThirdPartyAuth());
        EXPECT_EQ(m.errorMessage(), text);
        EXPECT_FALSE(m.thirdParty()->pendingCredential());
    }
    m.clearErrorMessage();
    m.thirdParty()->startThirdParty(czk::ThirdPartyProvider::wechat);
    // No credential at all means that the user closed the sheet, which is told apart from an
    // incomplete one.
    m.thirdParty()->handleThirdPartyResult(std::nullopt);
    EXPECT_FALSE(m.errorMessage()) << "a closed sheet reports nothing";
    EXPECT_FALSE(m.isBusy());

    // The whole text has to be a number: a sign is accepted, but "42a" gives 0 and not 42. The
    // last one has twenty digits, more than a 64-bit integer can hold, and gives 0 too.
    const std::pair<QString, qint64> ids[] = {{"+42", 42}, {"-7", -7}, {"42a", 0}, {"", 0}, {"99999999999999999999", 0}};
    for (const auto &[text, id] : ids)
        EXPECT_EQ(LoginThirdParty::userIdFromAccountText(text), id) << qPrintable(text);
}

TEST_F(ThirdPartyTest, TheAgreementGateRestartsWithTheSameProvider)
{
    auto &m = model();
    m.thirdParty()->startThirdParty(czk::ThirdPartyProvider::qq);
    EXPECT_FALSE(m.thirdParty()->showThirdPartyAuth());
    // The parked action remembers its provider, so accepting goes on to the page for QQ without
    // another choice.
    m.consent()->acceptAgreement();
    EXPECT_TRUE(m.thirdParty()->showThirdPartyAuth());
    EXPECT_EQ(m.thirdParty()->thirdPartyProvider(), czk::ThirdPartyProvider::qq);
    EXPECT_EQ(*m.thirdParty()->thirdPartyURL(), QUrl(QStringLiteral("https://passportapi.zarn.example/third_party_login/qq?service=desktop")));
}

TEST_F(ThirdPartyTest, SignsInOrTakesTheTwoStepDetour)
{
    auto &m = agreedModel();
    // The identity is announced and bound before the page is opened, since the provider's callback
    // refers to it and the login looks up its user.
    nextIdentity(QStringLiteral("wechat-demo"));
    bindIdentity(QStringLiteral("wechat"), QStringLiteral("wechat-demo"), kDemoUserId);
    authorise(czk::ThirdPartyProvider::wechat);
    wait([&] { return env().hasSession(); }, "signed in");
    EXPECT_EQ(env().session()->userId, kDemoUserId);
    EXPECT_FALSE(m.thirdParty()->pendingCredential());
    // The credential was used up by the successful login. Calling again must not send it a second
    // time, so the request count stays at one.
    run(m.thirdParty()->thirdPartyLogin());
    EXPECT_EQ(passportCalls(QStringLiteral("login/authWechat")).size(), 1u) << "nothing pending any more";

    env().logout();
    settle();
    nextIdentity(QStringLiteral("qq-two-step"));
    bindIdentity(QStringLiteral("qq"), QStringLiteral("qq-two-step"), kTwoStepUserId);
    authorise(czk::ThirdPartyProvider::qq);
    wait([&] { return m.twoStep()->showTwoStep(); }, "two-step");
    // The sheet appears before the call behind it has ended, so the test also waits for that
    // before it starts the next operation.
    waitIdle();
    EXPECT_EQ(m.twoStep()->twoStepUserId(), kTwoStepUserId);
    EXPECT_TRUE(m.twoStep()->twoStepIsOLogin());
    EXPECT_FALSE(m.twoStep()->twoStepFromPassword());
    answerTwoStepCaptcha(ticket());
    m.twoStep()->setTwoStepCode(smsCode(QStringLiteral("login_from_two_step")));
    run(m.twoStep()->submitTwoStep());
    ASSERT_TRUE(env().hasSession());
    EXPECT_EQ(env().session()->userId, kTwoStepUserId);
    // The two-step request marks a login that began at a provider. The same origin keeps it out of
    // the saved login, as there is no password to remember.
    EXPECT_EQ(passportCalls(QStringLiteral("login/vip")).back().formItems().value(QStringLiteral("is_ologin")),
              QStringLiteral("1"));
    EXPECT_FALSE(savedLogin()) << "a provider's two-step login is not remembered";
}

TEST_F(ThirdPartyTest, BindingAMobileThenRebindOrNot)
{
    auto &m = agreedModel();
    // This identity is bound to no user, so the authorisation succeeds but a mobile number is
    // needed before there is an account to sign in to.
    nextIdentity(QStringLiteral("alipay-new"));
    authorise(czk::ThirdPartyProvider::alipay);
    wait([&] { return m.binding()->showBindMobile(); }, "binding sheet");
    waitIdle();
    EXPECT_EQ(m.binding()->bindMode(), LoginViewModel::BindMode::thirdParty);
    EXPECT_TRUE(loginLog().contains(QStringLiteral("thirdParty needs bind mobile")));

    const QString number = QStringLiteral("13500135000");
    m.binding()->setBindMobileNumber(number);
    run(m.binding()->sendBindCode());
    EXPECT_TRUE(passportCalls(QStringLiteral("check/account")).empty()) << "no registration check for a provider";
    m.finishCaptcha(ticket());
    wait([&] { return m.binding()->bindCountdown() == 60; }, "code sent");
    // The SMS template depends on the provider, and the code has to be looked up in the outbox
    // under the same name.
    EXPECT_EQ(passportCalls(QStringLiteral("code/sms/mobile")).back().formItems().value(QStringLiteral("tpl")),
              QStringLiteral("bind_alipay"));

    // Again a code that cannot be the right one. The credential has to survive the refusal,
    // otherwise the user would have to authorise again for a mistyped digit.
    m.binding()->setBindCode(QStringLiteral("000000") == smsCode(QStringLiteral("bind_alipay")) ? QStringLiteral("111111")
                                                                                    : QStringLiteral("000000"));
    run(m.binding()->submitBindMobile());
    EXPECT_FALSE(m.binding()->showBindMobile()) << "closed before the result";
    EXPECT_EQ(m.errorMessage(), QStringLiteral("验证码错误"));
    EXPECT_TRUE(m.thirdParty()->pendingCredential()) << "kept for another attempt";
    EXPECT_TRUE(loginLog().contains(QStringLiteral("thirdParty(alipay) login start, binding=true")));

    // With a ticket handed in, the code is sent directly and the captcha is not opened.
    run(m.binding()->sendBindCode(ticket()));
    m.binding()->setBindCode(smsCode(QStringLiteral("bind_alipay"), number));
    run(m.binding()->submitBindMobile());
    ASSERT_TRUE(env().hasSession());
    // The account that came from binding the new number. Both rounds below have to end in this
    // same account.
    const qint64 created = env().session()->userId;

    // The number's account is bound to another Alipay account: rebind "1" moves the binding,
    // "0" signs in without moving it.
    for (const bool rebind : {false, true}) {
        env().logout();
        settle();
        // Gives "alipay-other-0" and "alipay-other-1". Each round needs an identity of its own, as
        // one that is already bound would sign in without asking.
        nextIdentity(QStringLiteral("alipay-other-%1").arg(rebind));
        authorise(czk::ThirdPartyProvider::alipay);
        wait([&] { return m.binding()->showBindMobile(); }, "binding sheet");
        waitIdle();
        m.binding()->setBindMobileNumber(number);
        run(m.binding()->sendBindCode(ticket()));
        m.binding()->setBindCode(smsCode(QStringLiteral("bind_alipay"), number));
        run(m.binding()->submitBindMobile());
        // The right code is not enough here: since the number's account has another Alipay
        // binding, the flow stops for the user's decision and opens no session before it.
        ASSERT_TRUE(m.thirdParty()->showRebindConfirm());
        EXPECT_FALSE(env().hasSession());
        // Both answers end in a session and use up the pending credential. They differ in the
        // value sent, which decides whether the binding moves.
        run(m.thirdParty()->resolveRebind(rebind));
        EXPECT_EQ(passportCalls(QStringLiteral("open/rebind")).back().formItems().value(QStringLiteral("rebind")),
                  rebind ? QStringLiteral("1") : QStringLiteral("0"));
        ASSERT_TRUE(env().hasSession());
        EXPECT_EQ(env().session()->userId, created);
        EXPECT_FALSE(m.thirdParty()->pendingCredential());
    }
    // A refused rebind shows the service's own text and must leave the view model idle again.
    scriptPassport(QStringLiteral("open/rebind"), R"({"state":false,"code":40101062,"message":"没有需要换绑的账号"})");
    run(m.thirdParty()->resolveRebind(true));
    EXPECT_EQ(m.errorMessage(), QStringLiteral("没有需要换绑的账号"));
    EXPECT_FALSE(m.isBusy());
}

} // namespace
} // namespace quorvel::test
