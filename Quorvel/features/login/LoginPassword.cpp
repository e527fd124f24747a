// Password login with the saved login and the captcha hand-off.
#include "Quorvel/features/login/LoginPassword.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/SavedLoginCredential.h"
#include "CoreZarnKit/auth/SavedLoginStore.h"
#include "Quorvel/features/login/LoginFlow.h"
#include "Quorvel/foundation/membership/AccountState.h"

namespace quorvel {

// Reads the stored automatic sign-in choice straight into the member, since no receiver can be
// connected to autoLoginChanged yet. The saved login arrives later through fillSavedLogin, whose
// Task is dropped here: a QCoro coroutine starts at the call and runs on without its Task object.
LoginPassword::LoginPassword(LoginFlowHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    m_autoLogin = host.services().autoLoginEnabled();
    host.services().setAutoLoginEnabled(m_autoLogin);
    fillSavedLogin(this);
}

QCoro::Task<void> LoginPassword::fillSavedLogin(QPointer<LoginPassword> self)
{
    const auto saved = co_await self->m_host.services().savedLogins.loadAsync();
    // The object may have been destroyed while the load was pending, so nothing of it is touched
    // before this check.
    if (!self)
        co_return;
    // Both fields must still be empty. If the user has typed only an account by now, filling in
    // the saved password would pair it with the wrong account.
    if (saved && self->m_account.isEmpty() && self->m_password.isEmpty()) {
        self->setAccount(saved->account);
        self->setPassword(saved->password);
    }
    // The flag and the signal follow even when nothing was saved or the fields were left alone.
    // The flag serves callers that connect too late for the signal.
    self->m_savedLoginLoaded = true;
    emit self->savedLoginLoaded();
}

void LoginPassword::setAccount(const QString &value) { assignField(*this, m_account, value, &LoginPassword::accountChanged); }
void LoginPassword::setPassword(const QString &value) { assignField(*this, m_password, value, &LoginPassword::passwordChanged); }
void LoginPassword::setRememberPassword(bool value)
{
    assignField(*this, m_rememberPassword, value, &LoginPassword::rememberPasswordChanged);
}

// The switch is written from the member after the assignment, on every call, so the two agree even
// when the value did not change.
void LoginPassword::setAutoLogin(bool value)
{
    assignField(*this, m_autoLogin, value, &LoginPassword::autoLoginChanged);
    m_host.services().setAutoLoginEnabled(m_autoLogin);
}

void LoginPassword::runPasswordLogin() { detachLoginFlow(passwordLogin()); }

// One attempt at signing in. The first run carries no ticket; a run after the captcha carries one,
// and that difference limits the captcha to a single round. The ticket is taken by value so that
// the coroutine's frame owns it across the await.
QCoro::Task<void> LoginPassword::passwordLogin(std::optional<QString> captchaVerifyParam)
{
    QPointer<LoginPassword> self = this;
    if (m_account.isEmpty() || m_password.isEmpty()) {
        m_host.setErrorMessage(QStringLiteral("请输入账号和密码"));
        co_return;
    }
    // When consent is still missing this run ends here. The callback starts a new one from the
    // top, so the fields are checked again, and it holds a QPointer because the part may be gone
    // by then.
    if (!m_host.ensureAgreed([self] {
            if (self)
                detachLoginFlow(self->passwordLogin());
        }))
        co_return;
    // Busy is raised only after the early returns above, which therefore need not lower it. Every
    // later path on a living object lowers it again.
    m_host.setBusy(true);
    const bool withTicket = captchaVerifyParam.has_value();
    m_host.log().info(QStringLiteral("passwordLogin start, captcha=%{bool,public}d"), withTicket);
    std::optional<czk::LoginOutcome> outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await m_host.services().auth.loginWithPassword(m_account, m_password, captchaVerifyParam,
                                                                         m_host.lifetime());
    } catch (...) {
        // The exception is kept, not handled here, so that the check for a destroyed object comes
        // before any use of the host.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (outcome) {
        if (const auto *success = outcome->as<czk::LoginOutcome::Success>()) {
            m_host.log().info(QStringLiteral("passwordLogin success, userId=%{public}ld"), success->session.userId);
            // The login is saved before completeLogin hands the session over. The two outcomes
            // below are not yet a finished sign-in and leave the saved login as it was.
            persistSavedLogin(success->session.userId);
            m_host.completeLogin(success->session.cookies, success->session.userId);
            m_host.log().info(QStringLiteral("didLogin done, isLoggedIn=%{bool,public}d"), m_host.services().screen.account.hasSession());
        } else if (const auto *twoStep = outcome->as<czk::LoginOutcome::NeedsTwoStep>()) {
            m_host.log().info(QStringLiteral("passwordLogin needsTwoStep, userId=%{public}ld"), twoStep->userId);
            m_host.enterTwoStep(twoStep->userId, twoStep->mobile, false, true);
        } else if (const auto *bind = outcome->as<czk::LoginOutcome::NeedsBindMobile>()) {
            m_host.log().info(QStringLiteral("passwordLogin needsBindMobile"));
            m_host.beginBindMobile(bind->token);
        }
        m_host.setBusy(false);
        co_return;
    }
    // Example: a first attempt refused for want of a captcha has withTicket false and asks for
    // one. If the rerun with its ticket is refused the same way, withTicket is true and the flow
    // falls through to the error text instead of asking again.
    if (!withTicket && loginRequiresCaptcha(failure)) {
        m_host.log().info(QStringLiteral("passwordLogin requires captcha"));
        m_host.askCaptcha(
            rerunWithTicket(this, [](LoginPassword &part, QString ticket) { return part.passwordLogin(ticket); }));
        m_host.setBusy(false);
        co_return;
    }
    m_host.log().error(QStringLiteral("passwordLogin failed: %{public}s"), describeLoginFailure(failure));
    m_host.setErrorMessage(loginRequiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : loginErrorText(failure));
    m_host.setBusy(false);
    // Sent after the error text is set. Empty fields, missing consent and a captcha request return
    // earlier and do not send it.
    emit refused();
}

void LoginPassword::persistSavedLogin(qint64 userId)
{
    if (m_rememberPassword)
        m_host.services().savedLogins.save(czk::SavedLoginCredential{m_account, m_password, m_autoLogin, userId});
    else
        m_host.services().savedLogins.clear();
}

} // namespace quorvel
