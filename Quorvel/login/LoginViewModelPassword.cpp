// Password login with the saved login, the captcha hand-off and two-step verification by SMS.
#include "Quorvel/login/LoginViewModel.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/SavedLoginCredential.h"
#include "CoreZarnKit/auth/SavedLoginStore.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/app/AppEnvironment.h"

namespace quorvel {

void LoginViewModel::runPasswordLogin() { detach(passwordLogin()); }

// Runs first without a ticket and, if the service demands a captcha, a second time with one.
// Account and password are read from the members on each run, so the repeat uses what the fields
// hold at that moment.
QCoro::Task<void> LoginViewModel::passwordLogin(std::optional<QString> captchaVerifyParam)
{
    QPointer<LoginViewModel> self = this;
    if (m_account.isEmpty() || m_password.isEmpty()) {
        setErrorMessage(QStringLiteral("请输入账号和密码"));
        co_return;
    }
    // On a false result nothing is sent. The callback begins a fresh login without a ticket, so
    // the empty-field check runs again too.
    if (!ensureAgreed([self] {
            if (self)
                detach(self->passwordLogin());
        }))
        co_return;
    setIsBusy(true);
    const bool withTicket = captchaVerifyParam.has_value();
    m_log.info(QStringLiteral("passwordLogin start, captcha=%{bool,public}d"), withTicket);
    std::optional<czk::LoginOutcome> outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await m_env.authService().loginWithPassword(m_account, m_password, captchaVerifyParam, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (outcome) {
        if (const auto *success = outcome->as<czk::LoginOutcome::Success>()) {
            m_log.info(QStringLiteral("passwordLogin success, userId=%{public}ld"), success->session.userId);
            // The login is saved only once the service has accepted it. On the two-step path that
            // is not yet the case, so submitTwoStep does the saving there.
            persistSavedLogin(success->session.userId);
            completeLogin(success->session.cookies, success->session.userId);
            m_log.info(QStringLiteral("didLogin done, isLoggedIn=%{bool,public}d"), m_env.hasSession());
        } else if (const auto *twoStep = outcome->as<czk::LoginOutcome::NeedsTwoStep>()) {
            m_log.info(QStringLiteral("passwordLogin needsTwoStep, userId=%{public}ld"), twoStep->userId);
            enterTwoStep(twoStep->userId, twoStep->mobile, false, true);
        } else if (const auto *bind = outcome->as<czk::LoginOutcome::NeedsBindMobile>()) {
            m_log.info(QStringLiteral("passwordLogin needsBindMobile"));
            beginBindMobile(bind->token);
        }
        setIsBusy(false);
        co_return;
    }
    // Only a run without a ticket may open the captcha. If the run with a ticket is refused for
    // the same reason, it falls through to the message, which keeps the two from looping.
    if (!withTicket && requiresCaptcha(failure)) {
        m_log.info(QStringLiteral("passwordLogin requires captcha"));
        askCaptcha(rerunWithTicket([](LoginViewModel &model, QString ticket) { return model.passwordLogin(ticket); }));
        setIsBusy(false);
        co_return;
    }
    m_log.error(QStringLiteral("passwordLogin failed: %{public}s"), describe(failure));
    setErrorMessage(requiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : errorText(failure));
    setIsBusy(false);
}

// Without the remember option an earlier saved login is removed, not merely left unchanged.
void LoginViewModel::persistSavedLogin(qint64 userId)
{
    if (m_rememberPassword)
        m_env.savedLoginStore().save(czk::SavedLoginCredential{m_account, m_password, m_autoLogin, userId});
    else
        m_env.savedLoginStore().clear();
}

// Prepares a new verification for a password login (false, true) or a provider login (true,
// false). The old countdown task is cancelled before the counter goes to 0, so it cannot go on
// counting into the new round.
void LoginViewModel::enterTwoStep(qint64 userId, std::optional<QString> mobile, bool isOLogin, bool fromPassword)
{
    if (m_twoStepCountdownTask)
        m_twoStepCountdownTask->cancel();
    m_twoStepCountdownTask.reset();
    m_twoStepUserId = userId;
    assign(m_twoStepMobile, std::move(mobile), &LoginViewModel::twoStepMobileChanged);
    m_twoStepIsOLogin = isOLogin;
    m_twoStepFromPassword = fromPassword;
    setTwoStepCode(QString());
    setCounter(&LoginViewModel::m_twoStepCountdown, &LoginViewModel::twoStepCountdownChanged, 0);
    setShowTwoStepCaptcha(false);
    setShowTwoStep(true);
}

void LoginViewModel::requestTwoStepCode()
{
    // Catches the 0 that userIdFromAccountText returns for unreadable text. No code can be sent
    // without an id, so the step closes and the user must log in again.
    if (m_twoStepUserId < 1) {
        dismissTwoStep();
        setErrorMessage(QStringLiteral("无法获取验证账号，请重新登录"));
        return;
    }
    // Ignores the request while a resend countdown runs, another call is busy or the captcha is
    // already open.
    if (m_twoStepCountdown != 0 || m_isBusy || m_showTwoStepCaptcha)
        return;
    setShowTwoStepCaptcha(true);
}

// Called by finishTwoStepCaptcha with a non-empty ticket. The conditions are tested again because
// time passes between opening the captcha and getting its ticket.
QCoro::Task<void> LoginViewModel::sendTwoStepCode(QString captchaVerifyParam)
{
    if (m_twoStepUserId <= 0 || m_twoStepCountdown != 0 || m_isBusy)
        co_return;
    QPointer<LoginViewModel> self = this;
    setIsBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_env.authService().sendTwoStepCode(m_twoStepUserId, captchaVerifyParam, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        startTwoStepCountdown();
    } else {
        m_log.error(QStringLiteral("sendTwoStepCode failed: %{public}s"), describe(failure));
        // Failures of this step go to the two-step error, which dismissTwoStep clears, and not to
        // the general message.
        setTwoStepError(errorText(failure));
    }
    setIsBusy(false);
}

void LoginViewModel::startTwoStepCountdown()
{
    startCountdown(&LoginViewModel::m_twoStepCountdown, &LoginViewModel::twoStepCountdownChanged,
                   m_twoStepCountdownTask);
}

void LoginViewModel::runSubmitTwoStep() { detach(submitTwoStep()); }

QCoro::Task<void> LoginViewModel::submitTwoStep()
{
    // A code of three characters or fewer is ignored without any message.
    if (czk::graphemeCount(m_twoStepCode) < 4)
        co_return;
    QPointer<LoginViewModel> self = this;
    setIsBusy(true);
    std::optional<czk::Session> session;
    std::exception_ptr failure;
    try {
        // The id is sent as decimal text, and the region is fixed to "CN" whatever country is
        // selected for SMS login.
        session = co_await m_env.authService().loginWithTwoStepCode(QString::number(m_twoStepUserId), m_twoStepCode,
                                                                    QStringLiteral("CN"), m_twoStepIsOLogin, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (session) {
        setShowTwoStep(false);
        m_log.info(QStringLiteral("twoStep success, userId=%{public}ld"), session->userId);
        // Account and password belong to this login only if it began with a password; after a
        // provider login the saved one is left as it is.
        if (m_twoStepFromPassword)
            persistSavedLogin(session->userId);
        completeLogin(session->cookies, session->userId);
    } else {
        m_log.error(QStringLiteral("twoStep failed: %{public}s"), describe(failure));
        setTwoStepError(errorText(failure));
    }
    setIsBusy(false);
}

// Ends the step and clears its code, captcha, countdown and error. The user id and the two flags
// remain until enterTwoStep overwrites them.
void LoginViewModel::dismissTwoStep()
{
    if (m_twoStepCountdownTask)
        m_twoStepCountdownTask->cancel();
    m_twoStepCountdownTask.reset();
    setCounter(&LoginViewModel::m_twoStepCountdown, &LoginViewModel::twoStepCountdownChanged, 0);
    setTwoStepCode(QString());
    setShowTwoStepCaptcha(false);
    setShowTwoStep(false);
    setTwoStepError(std::nullopt);
}

} // namespace quorvel
