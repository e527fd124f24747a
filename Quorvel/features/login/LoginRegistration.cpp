// Registration by phone number: the code request behind a captcha, its resend countdown and
// the new account's sign-in.
#include "Quorvel/features/login/LoginRegistration.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/features/login/LoginFlow.h"

#include <QPointer>

namespace quorvel {

LoginRegistration::LoginRegistration(LoginFlowHost &host, QObject *parent) : QObject(parent), m_host(host) {}

void LoginRegistration::setShowRegister(bool value)
{
    assignField(*this, m_showRegister, value, &LoginRegistration::showRegisterChanged);
}
void LoginRegistration::setRegMobile(const QString &value)
{
    assignField(*this, m_regMobile, value, &LoginRegistration::regMobileChanged);
}
void LoginRegistration::setRegCode(const QString &value)
{
    assignField(*this, m_regCode, value, &LoginRegistration::regCodeChanged);
}
void LoginRegistration::setRegPassword(const QString &value)
{
    assignField(*this, m_regPassword, value, &LoginRegistration::regPasswordChanged);
}

// Everything left from an earlier visit, the password included, is emptied before the page is
// shown, so the form opens blank and without a running resend count.
void LoginRegistration::openRegister()
{
    setRegMobile(QString());
    setRegCode(QString());
    setRegPassword(QString());
    setCountdown(*this, &LoginRegistration::m_regCountdown, &LoginRegistration::regCountdownChanged, 0);
    setShowRegister(true);
}

void LoginRegistration::runSendRegisterCode() { detachLoginFlow(sendRegisterCode()); }

// The first half of a code request: number, consent, captcha. It sends nothing itself; the
// overload taking a ticket does, once the captcha yields one. Busy is not raised here.
QCoro::Task<void> LoginRegistration::sendRegisterCode()
{
    if (!m_host.isMobileValid(m_regMobile)) {
        m_host.setErrorMessage(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    QPointer<LoginRegistration> self = this;
    // The callback repeats the whole step after consent, number check included, and does nothing
    // if the page's object is gone.
    if (!m_host.ensureAgreed([self] {
            if (self)
                detachLoginFlow(self->sendRegisterCode());
        }))
        co_return;
    // The captcha is asked for every time, not only after a refusal as in the password login.
    // Passing the ticket is what selects the sending overload.
    m_host.askCaptcha(rerunWithTicket(this, [](LoginRegistration &part, QString ticket) { return part.sendRegisterCode(ticket); }));
}

// The second half, run with the captcha's ticket, which is taken by value to stay valid across the
// await. A refused ticket only sets the error text; the user has to request the code again to get
// a new captcha.
QCoro::Task<void> LoginRegistration::sendRegisterCode(QString captchaVerifyParam)
{
    QPointer<LoginRegistration> self = this;
    m_host.setBusy(true);
    m_host.log().info(QStringLiteral("sendRegisterCode start"));
    std::exception_ptr failure;
    try {
        co_await m_host.services().auth.sendRegisterCode(m_regMobile, m_host.country().ios2, captchaVerifyParam, m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    // The object may have gone during the request, and m_host is reached through it, so this check
    // comes first.
    if (!self)
        co_return;
    if (!failure) {
        m_host.log().info(QStringLiteral("sendRegisterCode ok"));
        // The countdown starts only after a successful request, so a failed one can be repeated
        // without waiting.
        startRegisterCountdown();
    } else {
        m_host.log().error(QStringLiteral("sendRegisterCode failed: %{public}s"), describeLoginFailure(failure));
        m_host.setErrorMessage(loginRequiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : loginErrorText(failure));
    }
    m_host.setBusy(false);
}

// Hands the shared countdown helper this part's counter, its signal and its token slot; LoginSMS
// uses the same helper with its own.
void LoginRegistration::startRegisterCountdown()
{
    startCountdown(this, &LoginRegistration::m_regCountdown, &LoginRegistration::regCountdownChanged, m_regCountdownTask,
                   m_host);
}

void LoginRegistration::runRegister() { detachLoginFlow(registerAccount()); }

// Checks the input in the order of the form and reports only the first problem. Consent is asked
// for last, so that the dialog does not appear for a form that would be turned down anyway.
QCoro::Task<void> LoginRegistration::registerAccount()
{
    if (!m_host.isMobileValid(m_regMobile)) {
        m_host.setErrorMessage(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    // Counts characters as the user sees them, not UTF-16 units: "123" is refused and "1234"
    // passes. In the password below, an emoji made of two units counts once.
    if (czk::graphemeCount(m_regCode) < 4) {
        m_host.setErrorMessage(QStringLiteral("请输入短信验证码"));
        co_return;
    }
    if (czk::graphemeCount(m_regPassword) < 6) {
        m_host.setErrorMessage(QStringLiteral("请设置至少 6 位密码"));
        co_return;
    }
    QPointer<LoginRegistration> self = this;
    if (!m_host.ensureAgreed([self] {
            if (self)
                detachLoginFlow(self->registerAccount());
        }))
        co_return;
    m_host.setBusy(true);
    m_host.log().info(QStringLiteral("register start"));
    std::optional<czk::Session> session;
    std::exception_ptr failure;
    try {
        session = co_await m_host.services().auth.registerAccount(m_regMobile, m_regCode, m_regPassword,
                                                               m_host.country().ios2, m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Without a session the call has thrown, so the other branch has a failure to describe.
    if (session) {
        m_host.log().info(QStringLiteral("register success, userId=%{public}ld"), session->userId);
        // The page closes before the new session is handed over. After a failure it stays open
        // with its fields intact, ready for another try.
        setShowRegister(false);
        m_host.completeLogin(session->cookies, session->userId);
    } else {
        m_host.log().error(QStringLiteral("register failed: %{public}s"), describeLoginFailure(failure));
        m_host.setErrorMessage(loginErrorText(failure));
    }
    m_host.setBusy(false);
}

} // namespace quorvel
