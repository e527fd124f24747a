// Mobile binding, after a login that asks for a number or a provider sign-in without one.
#include "Quorvel/features/login/LoginBinding.h"

#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/features/login/LoginFlow.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

static_assert(int(LoginBinding::BindMode::account) == LoginBinding::ModeAccount
                  && int(LoginBinding::BindMode::thirdParty) == LoginBinding::ModeThirdParty,
              "the page compares the bind modes as they are");

namespace {

// The number test of the binding counts this many characters after trimming.
constexpr qsizetype kBindMobileMinimum = 6;

// Without the Unicode space separators and tabs at both ends; line breaks stay.
QString trimmedOfBlanks(const QString &text)
{
    // Not QString::trimmed(), which would take line breaks off as well. For text made only of
    // blanks, start reaches end and the result is empty.
    const auto isBlank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

LoginBinding::LoginBinding(LoginFlowHost &host, QObject *parent) : QObject(parent), m_host(host) {}

void LoginBinding::setShowBindMobile(bool value)
{
    assignField(*this, m_showBindMobile, value, &LoginBinding::showBindMobileChanged);
}

void LoginBinding::setBindMobileNumber(const QString &value)
{
    if (!setIfChanged(m_bindMobileNumber, value))
        return;
    emit bindMobileNumberChanged();
    // The error speaks of the previous number, so it goes as soon as the number differs. Setting
    // the same number again returns above and keeps it.
    if (m_bindRegisteredError)
        setBindRegisteredError(false);
}

void LoginBinding::setBindCode(const QString &value) { assignField(*this, m_bindCode, value, &LoginBinding::bindCodeChanged); }
void LoginBinding::setBindRegisteredError(bool value)
{
    assignField(*this, m_bindRegisteredError, value, &LoginBinding::bindRegisteredErrorChanged);
}
void LoginBinding::setBindMode(BindMode mode) { assignField(*this, m_bindMode, mode, &LoginBinding::bindModeChanged); }

void LoginBinding::beginBindMobile(std::optional<QString> token)
{
    setBindMode(BindMode::account);
    m_bindToken = std::move(token);
    setBindMobileNumber(QString());
    setBindCode(QString());
    setCountdown(*this, &LoginBinding::m_bindCountdown, &LoginBinding::bindCountdownChanged, 0);
    // Needed besides setBindMobileNumber, which clears the error only when the number changes:
    // with the field already empty it would stay.
    setBindRegisteredError(false);
    // Shown last, so that the page opens on the cleared fields.
    setShowBindMobile(true);
}

void LoginBinding::beginThirdPartyBind()
{
    // The token of an account binding is left alone, since submitting in this mode does not pass
    // it on.
    setBindMode(BindMode::thirdParty);
    setBindMobileNumber(QString());
    setBindCode(QString());
    setCountdown(*this, &LoginBinding::m_bindCountdown, &LoginBinding::bindCountdownChanged, 0);
    setShowBindMobile(true);
}

void LoginBinding::runSendBindCode() { detachLoginFlow(sendBindCode()); }

// First of two steps: checks the number and, for an account binding, whether it is taken, then
// asks for the captcha. The overload with the ticket does the sending.
QCoro::Task<void> LoginBinding::sendBindCode()
{
    // Five digits followed by spaces count as five, below the minimum of six, and are refused
    // before any request goes out.
    if (czk::graphemeCount(trimmedOfBlanks(m_bindMobileNumber)) < kBindMobileMinimum) {
        m_host.setErrorMessage(QStringLiteral("请输入正确的手机号"));
        co_return;
    }
    setBindRegisteredError(false);
    QPointer<LoginBinding> self = this;
    if (m_bindMode == BindMode::account) {
        m_host.setBusy(true);
        bool registered = false;
        try {
            registered = co_await m_host.services().auth.accountExists(m_bindMobileNumber, m_host.country().ios2, m_host.lifetime());
        } catch (...) {
            platform::logCaught("LoginBinding：检查账号是否存在");
            // A failed check counts as not registered; the captcha is asked as usual.
        }
        // The object may have been destroyed during the await, so no member, m_host included, may
        // be touched before this test.
        if (!self)
            co_return;
        m_host.setBusy(false);
        // A number that already has an account ends the flow here, without a captcha and without a
        // code being sent.
        if (registered) {
            setBindRegisteredError(true);
            co_return;
        }
    }
    m_host.askCaptcha(rerunWithTicket(this, [](LoginBinding &part, QString ticket) { return part.sendBindCode(ticket); }));
}

QCoro::Task<void> LoginBinding::sendBindCode(QString captchaVerifyParam)
{
    QPointer<LoginBinding> self = this;
    m_host.setBusy(true);
    // The failure is kept and read after the handler, so that success and failure alike pass the
    // self test before any member is used.
    std::exception_ptr failure;
    try {
        if (m_bindMode == BindMode::thirdParty) {
            co_await m_host.services().auth.sendThirdPartyBindSMSCode(m_host.thirdPartyProvider(), m_bindMobileNumber,
                                                                   m_host.country().ios2, captchaVerifyParam, m_host.lifetime());
        } else {
            co_await m_host.services().auth.sendBindMobileCode(m_bindMobileNumber, m_host.country().ios2, captchaVerifyParam,
                                                            m_host.lifetime());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The countdown starts only once the request has succeeded; a failed one leaves it as it was
    // and shows a message, with its own text when the captcha was the cause.
    if (!failure)
        startBindCountdown();
    else
        m_host.setErrorMessage(loginRequiresCaptcha(failure) ? QStringLiteral("人机验证未通过，请重试") : loginErrorText(failure));
    m_host.setBusy(false);
}

void LoginBinding::startBindCountdown()
{
    startCountdown(this, &LoginBinding::m_bindCountdown, &LoginBinding::bindCountdownChanged, m_bindCountdownTask, m_host);
}

void LoginBinding::runSubmitBindMobile() { detachLoginFlow(submitBindMobile()); }

QCoro::Task<void> LoginBinding::submitBindMobile()
{
    if (m_bindMobileNumber.isEmpty() || m_bindCode.isEmpty()) {
        m_host.setErrorMessage(QStringLiteral("请输入手机号和验证码"));
        co_return;
    }
    // Here the number and code go into the provider sign-in itself. The page is closed before the
    // await, and no member is used after it, so this branch needs no self test.
    if (m_bindMode == BindMode::thirdParty) {
        setShowBindMobile(false);
        co_await m_host.thirdPartyLogin(m_bindMobileNumber, m_bindCode);
        co_return;
    }
    QPointer<LoginBinding> self = this;
    m_host.setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_host.services().auth.bindMobile(m_bindMobileNumber, m_host.country().ios2, m_bindCode, m_bindToken,
                                                m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        // Binding does not sign the user in: the page closes, the success text takes the same way
        // as an error text, and the QR login starts again.
        setShowBindMobile(false);
        m_host.setErrorMessage(QStringLiteral("手机绑定成功，请重新登录"));
        m_host.startQRLogin();
    } else {
        // The page stays open with the number and code as typed, so the user can correct them and
        // submit again.
        m_host.setErrorMessage(loginErrorText(failure));
    }
    m_host.setBusy(false);
}

} // namespace quorvel
