// Mobile binding (after a login that asks for a number, or a provider sign-in without one) and
// provider sign-in through WeChat, QQ and Alipay with its two-step, binding and rebind detours.
#include "Quorvel/login/LoginViewModel.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/ThirdPartyOAuth.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/app/AppEnvironment.h"

#include <QRegularExpression>

namespace quorvel {

namespace {

// The number test of the binding counts this many characters after trimming.
constexpr qsizetype kBindMobileMinimum = 6;

// Without the Unicode space separators and tabs at both ends; line breaks stay.
QString trimmedOfBlanks(const QString &text)
{
    // Covers the Separator_Space category, such as the ideographic space U+3000, plus the tab,
    // which Unicode files under control characters and the category test alone would miss.
    const auto isBlank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    // For a space, a tab, "138" and a space, start stops at 2 and end at 5, so mid(2, 3) gives
    // "138". Text made only of blanks moves start up to end, the second loop does not run, and the
    // result is empty.
    return text.mid(start, end - start);
}

} // namespace

// Reached from thirdPartyLogin when the provider account still needs a number. The mode set here
// decides which service calls sendBindCode and submitBindMobile use, so it is in place before the
// sheet shows.
void LoginViewModel::beginThirdPartyBind()
{
    setBindMode(BindMode::thirdParty);
    setBindMobileNumber(QString());
    setBindCode(QString());
    setCounter(&LoginViewModel::m_bindCountdown, &LoginViewModel::bindCountdownChanged, 0);
    setShowBindMobile(true);
}

void LoginViewModel::runSendBindCode() { detach(sendBindCode()); }

// First half of the code request: it checks the number and opens the captcha. The overload that
// takes a ticket does the sending.
QCoro::Task<void> LoginViewModel::sendBindCode()
{
    if (czk::graphemeCount(trimmedOfBlanks(m_bindMobileNumber)) < kBindMobileMinimum) {
        setErrorMessage(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    setBindRegisteredError(false);
    QPointer<LoginViewModel> self = this;
    // Only the account mode asks beforehand whether the number already has an account. A hit sets
    // the registered flag and ends the request before any captcha is shown; the thirdParty mode
    // goes straight to the captcha.
    if (m_bindMode == BindMode::account) {
        setIsBusy(true);
        bool registered = false;
        try {
            registered = co_await m_env.authService().accountExists(m_bindMobileNumber, m_smsCountry.ios2, m_lifetime);
        } catch (...) {
            // A failed check counts as not registered; the captcha is asked as usual.
        }
        if (!self)
            co_return;
        // Busy is dropped before the captcha opens; the sending overload raises it again once a
        // ticket arrives.
        setIsBusy(false);
        if (registered) {
            setBindRegisteredError(true);
            co_return;
        }
    }
    askCaptcha(rerunWithTicket([](LoginViewModel &model, QString ticket) { return model.sendBindCode(ticket); }));
}

// Second half of the request, run with the captcha ticket. The mode picks the endpoint, and only
// the thirdParty call also names the provider.
QCoro::Task<void> LoginViewModel::sendBindCode(QString captchaVerifyParam)
{
    QPointer<LoginViewModel> self = this;
    setIsBusy(true);
    std::exception_ptr failure;
    try {
        if (m_bindMode == BindMode::thirdParty) {
            co_await m_env.authService().sendThirdPartyBindSMSCode(m_thirdPartyProvider, m_bindMobileNumber,
                                                                   m_smsCountry.ios2, captchaVerifyParam, m_lifetime);
        } else {
            co_await m_env.authService().sendBindMobileCode(m_bindMobileNumber, m_smsCountry.ios2, captchaVerifyParam,
                                                            m_lifetime);
        }
    } catch (...) {
        // The handler only stores the exception. The model may be gone by now, so no member is
        // touched until the self check below has passed.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The countdown starts only after a successful send, so a failed one leaves it alone. A
    // captcha demand at this point means the ticket just sent was not accepted; it ends in a
    // message and does not open another captcha by itself.
    if (!failure)
        startBindCountdown();
    else
        setErrorMessage(requiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : errorText(failure));
    setIsBusy(false);
}

void LoginViewModel::startBindCountdown()
{
    startCountdown(&LoginViewModel::m_bindCountdown, &LoginViewModel::bindCountdownChanged, m_bindCountdownTask);
}

void LoginViewModel::runSubmitBindMobile() { detach(submitBindMobile()); }

// Finishes the binding in one of two ways: thirdParty repeats the provider login with number and
// code added, while account binds the number with the token in m_bindToken.
QCoro::Task<void> LoginViewModel::submitBindMobile()
{
    if (m_bindMobileNumber.isEmpty() || m_bindCode.isEmpty()) {
        setErrorMessage(QStringLiteral("请输入手机号和验证码"));
        co_return;
    }
    if (m_bindMode == BindMode::thirdParty) {
        // The sheet closes before the login runs, because a new NeedsBind answer opens it again
        // through beginThirdPartyBind. Number and code travel as copies in by-value parameters, so
        // clearing the fields there does not change the running call.
        setShowBindMobile(false);
        co_await thirdPartyLogin(m_bindMobileNumber, m_bindCode);
        co_return;
    }
    QPointer<LoginViewModel> self = this;
    setIsBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_env.authService().bindMobile(m_bindMobileNumber, m_smsCountry.ios2, m_bindCode, m_bindToken,
                                                m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // bindMobile hands back no session here, so success does not complete a login: the user
    // returns to the QR login and has to sign in again. The success notice also goes through
    // setErrorMessage.
    if (!failure) {
        setShowBindMobile(false);
        setErrorMessage(QStringLiteral("手机绑定成功，请重新登录"));
        startQRLogin();
    } else {
        setErrorMessage(errorText(failure));
    }
    setIsBusy(false);
}

// ---- provider sign-in

void LoginViewModel::startThirdParty(czk::ThirdPartyProvider provider)
{
    QPointer<LoginViewModel> self = this;
    // A false result stops the sign-in here. The callback starts it over with the same provider,
    // and its QPointer turns it into a no-op if the model has been destroyed by then.
    if (!ensureAgreed([self, provider] {
            if (self)
                self->startThirdParty(provider);
        }))
        return;
    // The provider is stored first because handleThirdPartyResult and thirdPartyLogin read it
    // later, when the sheet reports back without naming one.
    m_thirdPartyProvider = provider;
    m_thirdPartyURL = czk::ThirdPartyOAuth::authorizeURL(provider, m_env.apiClient().hosts());
    emit thirdPartyChanged();
    setShowThirdPartyAuth(true);
}

void LoginViewModel::handleThirdPartyResult(std::optional<czk::ThirdPartyCredential> credential)
{
    setShowThirdPartyAuth(false);
    // No credential closes the sheet silently. One that is present but not usable for this
    // provider gets the message at the end.
    if (!credential)
        return;
    if (credential->isUsable(m_thirdPartyProvider)) {
        // Kept as a member and not passed along, since the same credential is needed again if the
        // login has to be repeated with a mobile number.
        m_pendingCredential = std::move(credential);
        detach(thirdPartyLogin());
        return;
    }
    setErrorMessage(czk::AppLanguageBundle::localizedFormat(QStringLiteral("未获取到%@授权令牌，请重试"),
                                                            czk::displayName(m_thirdPartyProvider)));
}

// Reads the whole text as a signed decimal number, or gives 0. "+42" becomes 42, "42a" fails the
// pattern, and "9223372036854775808" passes it but overflows qint64, so both of these give 0.
// requestTwoStepCode treats an id below 1 as missing.
qint64 LoginViewModel::userIdFromAccountText(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// Runs once without arguments after the provider's answer and, if a binding is needed, again from
// submitBindMobile with number and code. Without a pending credential it does nothing.
QCoro::Task<void> LoginViewModel::thirdPartyLogin(std::optional<QString> mobile, std::optional<QString> smsCode)
{
    if (!m_pendingCredential)
        co_return;
    QPointer<LoginViewModel> self = this;
    setIsBusy(true);
    m_log.info(QStringLiteral("thirdParty(%{public}s) login start, binding=%{bool,public}d"),
               czk::toRaw(m_thirdPartyProvider), mobile.has_value());
    std::optional<czk::ThirdPartyOutcome> outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await m_env.authService().thirdPartyLogin(m_thirdPartyProvider, m_pendingCredential->code,
                                                               m_pendingCredential->authCode, mobile, smsCode,
                                                               m_smsCountry.ios2, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The call either fills outcome or throws, so an empty outcome means that failure is set. The
    // pending credential stays in place on this path.
    if (!outcome) {
        m_log.error(QStringLiteral("thirdParty login failed: %{public}s"), describe(failure));
        setErrorMessage(errorText(failure));
        setIsBusy(false);
        co_return;
    }
    // Only a finished login drops the credential. NeedsBind must keep it, because the second call
    // sends it again.
    if (const auto *success = outcome->as<czk::ThirdPartyOutcome::Success>()) {
        m_pendingCredential.reset();
        m_log.info(QStringLiteral("thirdParty login success, userId=%{public}ld"), success->session.userId);
        completeLogin(success->session.cookies, success->session.userId);
    } else if (const auto *twoStep = outcome->as<czk::ThirdPartyOutcome::NeedsTwoStep>()) {
        // The flags mark a provider login: submitTwoStep passes the first one to the service, and
        // the second keeps it from saving an account and password.
        enterTwoStep(userIdFromAccountText(twoStep->account), twoStep->mobile, true, false);
    } else if (outcome->as<czk::ThirdPartyOutcome::NeedsBind>()) {
        m_log.info(QStringLiteral("thirdParty needs bind mobile"));
        beginThirdPartyBind();
    } else {
        m_log.info(QStringLiteral("thirdParty already bound, ask rebind"));
        setShowRebindConfirm(true);
    }
    setIsBusy(false);
}

void LoginViewModel::runResolveRebind(bool rebind) { detach(resolveRebind(rebind)); }

// Both answers go to the service, so false is a choice as well and not a cancel. Whichever was
// given, a returned session completes the login; on failure the pending credential is kept.
QCoro::Task<void> LoginViewModel::resolveRebind(bool rebind)
{
    QPointer<LoginViewModel> self = this;
    setIsBusy(true);
    std::optional<czk::Session> session;
    std::exception_ptr failure;
    try {
        session = co_await m_env.authService().rebindThirdParty(rebind, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (session) {
        m_pendingCredential.reset();
        completeLogin(session->cookies, session->userId);
    } else {
        setErrorMessage(errorText(failure));
    }
    setIsBusy(false);
}

} // namespace quorvel
