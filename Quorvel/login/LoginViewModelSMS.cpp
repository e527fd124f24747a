// SMS-code login and registration: the number rules, the code requests behind a captcha, the
// resend countdowns and the logins themselves.
#include "Quorvel/login/LoginViewModel.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/app/AppEnvironment.h"

namespace quorvel {

namespace {

const QString kChina = QStringLiteral("CN");
// Numbers of China have exactly this many characters.
constexpr qsizetype kChinaMobileLength = 11;
// Numbers of other countries have at least this many characters.
constexpr qsizetype kOtherMobileMinimum = 5;

} // namespace

bool LoginViewModel::isSMSMobileValid() const { return isMobileValid(m_smsMobile); }

// Only the length counts, measured in visible characters. With CN, 11 characters pass while 10 or
// 12 fail; with any other country 5 are enough. The registration number is judged by the same
// m_smsCountry, so changing the country affects both forms.
bool LoginViewModel::isMobileValid(const QString &mobile) const
{
    const qsizetype length = czk::graphemeCount(mobile);
    if (m_smsCountry.ios2 == kChina)
        return length == kChinaMobileLength;
    return length >= kOtherMobileMinimum;
}

void LoginViewModel::runRequestSMSCode() { detach(requestSMSCode()); }

// Sends nothing itself: number check, agreement and captcha come in this order, so no captcha
// opens for a number that fails the check. The ticket then goes to sendSMSCode.
QCoro::Task<void> LoginViewModel::requestSMSCode()
{
    if (!isSMSMobileValid()) {
        setErrorMessage(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    QPointer<LoginViewModel> self = this;
    // The callback repeats the whole request, including the number check, since the field may have
    // changed in the meantime.
    if (!ensureAgreed([self] {
            if (self)
                detach(self->requestSMSCode());
        }))
        co_return;
    askCaptcha(rerunWithTicket([](LoginViewModel &model, QString ticket) { return model.sendSMSCode(ticket); }));
}

// Does the sending once a ticket exists. The number is read from the member now, not when the
// captcha was opened.
QCoro::Task<void> LoginViewModel::sendSMSCode(QString captchaVerifyParam)
{
    QPointer<LoginViewModel> self = this;
    setIsBusy(true);
    m_log.info(QStringLiteral("sendSMSCode start"));
    std::exception_ptr failure;
    try {
        co_await m_env.authService().sendLoginCode(m_smsMobile, m_smsCountry.ios2, captchaVerifyParam, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        m_log.info(QStringLiteral("sendSMSCode ok"));
        // Started on success only, so a failed send does not begin a waiting time.
        startSMSCountdown();
    } else {
        m_log.error(QStringLiteral("sendSMSCode failed: %{public}s"), describe(failure));
        setErrorMessage(requiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : errorText(failure));
    }
    setIsBusy(false);
}

void LoginViewModel::startSMSCountdown()
{
    startCountdown(&LoginViewModel::m_smsCountdown, &LoginViewModel::smsCountdownChanged, m_countdownTask);
}

void LoginViewModel::runSMSLogin() { detach(smsLogin()); }

// Tries the login without a ticket first. The number is only tested for being empty here; the
// length rule applies when a code is requested.
QCoro::Task<void> LoginViewModel::smsLogin(std::optional<QString> captchaVerifyParam)
{
    if (m_smsMobile.isEmpty() || m_smsCode.isEmpty()) {
        setErrorMessage(QStringLiteral("请输入手机号和验证码"));
        co_return;
    }
    QPointer<LoginViewModel> self = this;
    if (!ensureAgreed([self] {
            if (self)
                detach(self->smsLogin());
        }))
        co_return;
    setIsBusy(true);
    // Remembered because the same captcha demand is handled in two ways: it opens the captcha on
    // the first run and becomes an error message on the second.
    const bool withTicket = captchaVerifyParam.has_value();
    m_log.info(QStringLiteral("smsLogin start, captcha=%{bool,public}d"), withTicket);
    std::optional<czk::Session> session;
    std::exception_ptr failure;
    try {
        session = co_await m_env.authService().loginWithSMSCode(m_smsMobile, m_smsCode, m_smsCountry.ios2,
                                                                captchaVerifyParam, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    // The model can be destroyed while the request is pending, so this comes before the first use
    // of a member, logging included.
    if (!self)
        co_return;
    if (session) {
        m_log.info(QStringLiteral("smsLogin success, userId=%{public}ld"), session->userId);
        completeLogin(session->cookies, session->userId);
    } else if (!withTicket && requiresCaptcha(failure)) {
        m_log.info(QStringLiteral("smsLogin requires captcha"));
        askCaptcha(rerunWithTicket([](LoginViewModel &model, QString ticket) { return model.smsLogin(ticket); }));
    } else {
        m_log.error(QStringLiteral("smsLogin failed: %{public}s"), describe(failure));
        setErrorMessage(requiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : errorText(failure));
    }
    setIsBusy(false);
}

// ---- registration

void LoginViewModel::openRegister()
{
    // Each opening starts with empty fields, so nothing typed in an earlier attempt shows up. The
    // sheet is shown last, after the reset.
    setRegMobile(QString());
    setRegCode(QString());
    setRegPassword(QString());
    setCounter(&LoginViewModel::m_regCountdown, &LoginViewModel::regCountdownChanged, 0);
    setShowRegister(true);
}

void LoginViewModel::runSendRegisterCode() { detach(sendRegisterCode()); }

// Overload without a ticket: it checks the number and the agreement, then asks for the captcha.
// The lambda below passes a QString and so picks the sending overload, not this one again.
QCoro::Task<void> LoginViewModel::sendRegisterCode()
{
    if (!isMobileValid(m_regMobile)) {
        setErrorMessage(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    QPointer<LoginViewModel> self = this;
    if (!ensureAgreed([self] {
            if (self)
                detach(self->sendRegisterCode());
        }))
        co_return;
    askCaptcha(rerunWithTicket([](LoginViewModel &model, QString ticket) { return model.sendRegisterCode(ticket); }));
}

// Counterpart of sendSMSCode for a new account, with its own number, service call and countdown.
QCoro::Task<void> LoginViewModel::sendRegisterCode(QString captchaVerifyParam)
{
    QPointer<LoginViewModel> self = this;
    setIsBusy(true);
    m_log.info(QStringLiteral("sendRegisterCode start"));
    std::exception_ptr failure;
    try {
        co_await m_env.authService().sendRegisterCode(m_regMobile, m_smsCountry.ios2, captchaVerifyParam, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        m_log.info(QStringLiteral("sendRegisterCode ok"));
        startRegisterCountdown();
    } else {
        m_log.error(QStringLiteral("sendRegisterCode failed: %{public}s"), describe(failure));
        setErrorMessage(requiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : errorText(failure));
    }
    setIsBusy(false);
}

void LoginViewModel::startRegisterCountdown()
{
    // Registration has a counter and task of its own, so its resend wait runs apart from the one
    // for SMS login.
    startCountdown(&LoginViewModel::m_regCountdown, &LoginViewModel::regCountdownChanged, m_regCountdownTask);
}

void LoginViewModel::runRegister() { detach(registerAccount()); }

// Checks number, code and password in that order and reports just the first problem. A valid
// number with a three-character code, for example, gives the message about the code even if the
// password is too short as well.
QCoro::Task<void> LoginViewModel::registerAccount()
{
    if (!isMobileValid(m_regMobile)) {
        setErrorMessage(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    if (czk::graphemeCount(m_regCode) < 4) {
        setErrorMessage(QStringLiteral("请输入短信验证码"));
        co_return;
    }
    // Counts visible characters: "abc12" has 5 and is refused, "abc123" has 6 and passes.
    if (czk::graphemeCount(m_regPassword) < 6) {
        setErrorMessage(QStringLiteral("请设置至少 6 位密码"));
        co_return;
    }
    QPointer<LoginViewModel> self = this;
    // The callback runs the method from the top, so all three fields are checked again before
    // anything is sent.
    if (!ensureAgreed([self] {
            if (self)
                detach(self->registerAccount());
        }))
        co_return;
    setIsBusy(true);
    m_log.info(QStringLiteral("register start"));
    std::optional<czk::Session> session;
    std::exception_ptr failure;
    try {
        // Takes no captcha ticket, so there is no second run as in smsLogin; a failure goes
        // straight to the message.
        session = co_await m_env.authService().registerAccount(m_regMobile, m_regCode, m_regPassword,
                                                               m_smsCountry.ios2, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (session) {
        m_log.info(QStringLiteral("register success, userId=%{public}ld"), session->userId);
        // The service returns a session for the new account, so the user is signed in at once
        // without a separate login. On failure the sheet stays open with its fields, ready for
        // another try.
        setShowRegister(false);
        completeLogin(session->cookies, session->userId);
    } else {
        m_log.error(QStringLiteral("register failed: %{public}s"), describe(failure));
        setErrorMessage(errorText(failure));
    }
    setIsBusy(false);
}

} // namespace quorvel
