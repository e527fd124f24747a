// Two-step verification by SMS: the code request behind the card's captcha, its countdown and
// the login with the code.
#include "Quorvel/features/login/LoginTwoStep.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/features/login/LoginFlow.h"

#include <QPointer>

namespace quorvel {

LoginTwoStep::LoginTwoStep(LoginFlowHost &host, QObject *parent) : QObject(parent), m_host(host) {}

void LoginTwoStep::setShowTwoStep(bool value) { assignField(*this, m_showTwoStep, value, &LoginTwoStep::showTwoStepChanged); }
void LoginTwoStep::setTwoStepCode(const QString &value)
{
    assignField(*this, m_twoStepCode, value, &LoginTwoStep::twoStepCodeChanged);
}
void LoginTwoStep::setShowTwoStepCaptcha(bool value)
{
    assignField(*this, m_showTwoStepCaptcha, value, &LoginTwoStep::showTwoStepCaptchaChanged);
}
void LoginTwoStep::setTwoStepError(std::optional<QString> text)
{
    assignField(*this, m_twoStepError, std::move(text), &LoginTwoStep::twoStepErrorChanged);
}

void LoginTwoStep::finishTwoStepCaptcha(const QString &ticket)
{
    setShowTwoStepCaptcha(false);
    if (ticket.isEmpty())
        return;
    detachLoginFlow(sendTwoStepCode(ticket));
}

void LoginTwoStep::enterTwoStep(qint64 userId, std::optional<QString> mobile, bool isOLogin, bool fromPassword)
{
    if (m_twoStepCountdownTask)
        m_twoStepCountdownTask->cancel();
    m_twoStepCountdownTask.reset();
    m_twoStepUserId = userId;
    assignField(*this, m_twoStepMobile, std::move(mobile), &LoginTwoStep::twoStepMobileChanged);
    m_twoStepIsOLogin = isOLogin;
    m_twoStepFromPassword = fromPassword;
    setTwoStepCode(QString());
    setCountdown(*this, &LoginTwoStep::m_twoStepCountdown, &LoginTwoStep::twoStepCountdownChanged, 0);
    setShowTwoStepCaptcha(false);
    setShowTwoStep(true);
}

void LoginTwoStep::requestTwoStepCode()
{
    if (m_twoStepUserId < 1) {
        dismissTwoStep();
        m_host.setErrorMessage(QStringLiteral("无法获取验证账号，请重新登录"));
        return;
    }
    if (m_twoStepCountdown != 0 || m_host.isBusy() || m_showTwoStepCaptcha)
        return;
    setShowTwoStepCaptcha(true);
}

QCoro::Task<void> LoginTwoStep::sendTwoStepCode(QString captchaVerifyParam)
{
    if (m_twoStepUserId <= 0 || m_twoStepCountdown != 0 || m_host.isBusy())
        co_return;
    QPointer<LoginTwoStep> self = this;
    m_host.setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_host.services().auth.sendTwoStepCode(m_twoStepUserId, captchaVerifyParam, m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        startTwoStepCountdown();
    } else {
        m_host.log().error(QStringLiteral("sendTwoStepCode failed: %{public}s"), describeLoginFailure(failure));
        setTwoStepError(loginErrorText(failure));
    }
    m_host.setBusy(false);
}

void LoginTwoStep::startTwoStepCountdown()
{
    startCountdown(this, &LoginTwoStep::m_twoStepCountdown, &LoginTwoStep::twoStepCountdownChanged,
                   m_twoStepCountdownTask, m_host);
}

void LoginTwoStep::runSubmitTwoStep() { detachLoginFlow(submitTwoStep()); }

QCoro::Task<void> LoginTwoStep::submitTwoStep()
{
    if (czk::graphemeCount(m_twoStepCode) < 4)
        co_return;
    QPointer<LoginTwoStep> self = this;
    m_host.setBusy(true);
    std::optional<czk::Session> session;
    std::exception_ptr failure;
    try {
        session = co_await m_host.services().auth.loginWithTwoStepCode(QString::number(m_twoStepUserId), m_twoStepCode,
                                                                    QStringLiteral("CN"), m_twoStepIsOLogin, m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (session) {
        setShowTwoStep(false);
        m_host.log().info(QStringLiteral("twoStep success, userId=%{public}ld"), session->userId);
        if (m_twoStepFromPassword)
            m_host.persistSavedLogin(session->userId);
        m_host.completeLogin(session->cookies, session->userId);
    } else {
        m_host.log().error(QStringLiteral("twoStep failed: %{public}s"), describeLoginFailure(failure));
        setTwoStepError(loginErrorText(failure));
    }
    m_host.setBusy(false);
}

void LoginTwoStep::dismissTwoStep()
{
    if (m_twoStepCountdownTask)
        m_twoStepCountdownTask->cancel();
    m_twoStepCountdownTask.reset();
    setCountdown(*this, &LoginTwoStep::m_twoStepCountdown, &LoginTwoStep::twoStepCountdownChanged, 0);
    setTwoStepCode(QString());
    setShowTwoStepCaptcha(false);
    setShowTwoStep(false);
    setTwoStepError(std::nullopt);
}

} // namespace quorvel
