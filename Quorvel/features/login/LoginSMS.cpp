// SMS-code login: the code request behind a captcha, the resend countdown and the login itself.
#include "Quorvel/features/login/LoginSMS.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/login/LoginFlow.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QPointer>

namespace quorvel {

LoginSMS::LoginSMS(LoginFlowHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    // The button's title is read again in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &LoginSMS::smsCodeButtonTitleChanged);
    // The title depends on the countdown as well as on the language, so each change of the count
    // also announces a new title.
    connect(this, &LoginSMS::smsCountdownChanged, this, &LoginSMS::smsCodeButtonTitleChanged);
}

void LoginSMS::setSmsMobile(const QString &value) { assignField(*this, m_smsMobile, value, &LoginSMS::smsMobileChanged); }
void LoginSMS::setSmsCode(const QString &value) { assignField(*this, m_smsCode, value, &LoginSMS::smsCodeChanged); }

// A count of 0 or less gives the plain request title, and 59 gives "重新获取(59s)" before translation:
// the placeholder is %lld, and the s after it is literal text. The Chinese strings are the keys of
// the lookup.
QString LoginSMS::codeButtonTitle(int countdown)
{
    if (countdown < 1)
        return czk::AppLanguageBundle::localized(QStringLiteral("获取验证码"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("重新获取(%llds)"), countdown);
}

bool LoginSMS::isSMSMobileValid() const { return m_host.isMobileValid(m_smsMobile); }

void LoginSMS::runRequestSMSCode() { detachLoginFlow(requestSMSCode()); }

// Checks the number and consent, then asks for the captcha, without which no code is requested.
// The request itself is sent by sendSMSCode when the ticket arrives.
QCoro::Task<void> LoginSMS::requestSMSCode()
{
    if (!isSMSMobileValid()) {
        m_host.setErrorMessage(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    QPointer<LoginSMS> self = this;
    // A run without consent ends here. The callback starts again from the number check, through a
    // QPointer, since the part may be destroyed before the user answers.
    if (!m_host.ensureAgreed([self] {
            if (self)
                detachLoginFlow(self->requestSMSCode());
        }))
        co_return;
    m_host.askCaptcha(rerunWithTicket(this, [](LoginSMS &part, QString ticket) { return part.sendSMSCode(ticket); }));
}

// Sends the request with a ticket just obtained. Unlike smsLogin it does not ask for another
// captcha when the ticket is refused, but shows an error and leaves the next request to the user.
QCoro::Task<void> LoginSMS::sendSMSCode(QString captchaVerifyParam)
{
    QPointer<LoginSMS> self = this;
    m_host.setBusy(true);
    m_host.log().info(QStringLiteral("sendSMSCode start"));
    std::exception_ptr failure;
    try {
        co_await m_host.services().auth.sendLoginCode(m_smsMobile, m_host.country().ios2, captchaVerifyParam, m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing of the object, the host reference included, may be used after the await until this
    // check has passed.
    if (!self)
        co_return;
    if (!failure) {
        m_host.log().info(QStringLiteral("sendSMSCode ok"));
        // Only a code that was sent starts the wait; after a failure the title stays as it was and
        // the user can ask again at once.
        startSMSCountdown();
    } else {
        m_host.log().error(QStringLiteral("sendSMSCode failed: %{public}s"), describeLoginFailure(failure));
        m_host.setErrorMessage(loginRequiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : loginErrorText(failure));
    }
    m_host.setBusy(false);
}

void LoginSMS::startSMSCountdown()
{
    // The helper gets pointers to the counter and its signal. Each change it announces reaches the
    // button's title through the connection made in the constructor.
    startCountdown(this, &LoginSMS::m_smsCountdown, &LoginSMS::smsCountdownChanged, m_countdownTask, m_host);
}

void LoginSMS::runSMSLogin() { detachLoginFlow(smsLogin()); }

// Signs in with the number and code. It runs without a ticket at first, and a second time with one
// if the service demands a captcha.
QCoro::Task<void> LoginSMS::smsLogin(std::optional<QString> captchaVerifyParam)
{
    // Only emptiness is checked here; the number's format is checked when a code is requested.
    if (m_smsMobile.isEmpty() || m_smsCode.isEmpty()) {
        m_host.setErrorMessage(QStringLiteral("请输入手机号和验证码"));
        co_return;
    }
    QPointer<LoginSMS> self = this;
    // The rerun after consent starts without a ticket. This loses nothing on a first run, which
    // has none yet.
    if (!m_host.ensureAgreed([self] {
            if (self)
                detachLoginFlow(self->smsLogin());
        }))
        co_return;
    m_host.setBusy(true);
    const bool withTicket = captchaVerifyParam.has_value();
    m_host.log().info(QStringLiteral("smsLogin start, captcha=%{bool,public}d"), withTicket);
    std::optional<czk::Session> session;
    std::exception_ptr failure;
    try {
        session = co_await m_host.services().auth.loginWithSMSCode(m_smsMobile, m_smsCode, m_host.country().ios2,
                                                                captchaVerifyParam, m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (session) {
        m_host.log().info(QStringLiteral("smsLogin success, userId=%{public}ld"), session->userId);
        m_host.completeLogin(session->cookies, session->userId);
    } else if (!withTicket && loginRequiresCaptcha(failure)) {
        m_host.log().info(QStringLiteral("smsLogin requires captcha"));
        m_host.askCaptcha(rerunWithTicket(this, [](LoginSMS &part, QString ticket) { return part.smsLogin(ticket); }));
    } else {
        m_host.log().error(QStringLiteral("smsLogin failed: %{public}s"), describeLoginFailure(failure));
        m_host.setErrorMessage(loginRequiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : loginErrorText(failure));
    }
    // Shared by all three branches. After a captcha request the form is released as well, and the
    // rerun raises busy again itself.
    m_host.setBusy(false);
}

} // namespace quorvel
