#include "Quorvel/features/login/LoginViewModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/SavedLoginStore.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/login/CountryPickerSheetModel.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

LoginViewModel::LoginViewModel(LoginServices services, std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_log(AppLog::login()), m_services(std::move(services)), m_clock(std::move(clock))
{
    LoginFlowHost &host = *this;
    m_consent = std::make_unique<LoginConsent>(m_services.screen.hosts, m_services.screen.defaults);
    m_countries = std::make_unique<LoginCountries>(host);
    m_qr = std::make_unique<LoginQR>(host);
    m_password = std::make_unique<LoginPassword>(host);
    m_twoStep = std::make_unique<LoginTwoStep>(host);
    m_sms = std::make_unique<LoginSMS>(host);
    m_registration = std::make_unique<LoginRegistration>(host);
    m_binding = std::make_unique<LoginBinding>(host);
    m_thirdParty = std::make_unique<LoginThirdParty>(host);
}

LoginViewModel::~LoginViewModel()
{
    // Every task holds its part weakly; cancelling them ends their waits and calls now.
    m_lifetime.cancel();
}

void LoginViewModel::setBusy(bool busy)
{
    if (setIfChanged(m_isBusy, busy))
        emit isBusyChanged();
}

void LoginViewModel::setErrorMessage(std::optional<QString> text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = std::move(text);
    emit errorMessageChanged();
}

QUrl LoginViewModel::captchaURL() const
{
    const czk::APIClient &client = m_services.screen.api;
    return QUrl(QStringLiteral("https://") + client.hosts().captcha + QStringLiteral("/?ac=ali_captcha&client=")
                + client.clientInfo().clientType);
}

QString LoginViewModel::accountSecurityURL() const
{
    return QStringLiteral("https://") + kAccountSecurityHostPrefix + m_services.screen.api.hosts().serviceDomain
           + QLatin1Char('/');
}

void LoginViewModel::askCaptcha(std::function<void(std::optional<QString>)> completion)
{
    m_captchaCompletion = std::move(completion);
    if (!m_showCaptcha) {
        m_showCaptcha = true;
        emit showCaptchaChanged();
    }
}

void LoginViewModel::finishCaptcha(std::optional<QString> result)
{
    if (m_showCaptcha) {
        m_showCaptcha = false;
        emit showCaptchaChanged();
    }
    auto completion = std::exchange(m_captchaCompletion, nullptr);
    if (completion)
        completion(std::move(result));
}

// ---- what the parts ask of the view model

bool LoginViewModel::ensureAgreed(std::function<void()> then) { return m_consent->ensureAgreed(std::move(then)); }

const czk::Country &LoginViewModel::country() const { return m_countries->smsCountry(); }

bool LoginViewModel::isMobileValid(const QString &mobile) const { return m_countries->isMobileValid(mobile); }

void LoginViewModel::completeLogin(const std::map<QString, QString> &cookies, qint64 userId)
{
    m_services.completeLogin(cookies, userId);
}

void LoginViewModel::beginBindMobile(std::optional<QString> token) { m_binding->beginBindMobile(std::move(token)); }

void LoginViewModel::beginThirdPartyBind() { m_binding->beginThirdPartyBind(); }

void LoginViewModel::enterTwoStep(qint64 userId, std::optional<QString> mobile, bool isOLogin, bool fromPassword)
{
    m_twoStep->enterTwoStep(userId, std::move(mobile), isOLogin, fromPassword);
}

void LoginViewModel::persistSavedLogin(qint64 userId) { m_password->persistSavedLogin(userId); }

void LoginViewModel::startQRLogin() { m_qr->startQRLogin(); }

czk::ThirdPartyProvider LoginViewModel::thirdPartyProvider() const { return m_thirdParty->thirdPartyProvider(); }

QCoro::Task<void> LoginViewModel::thirdPartyLogin(std::optional<QString> mobile, std::optional<QString> smsCode)
{
    return m_thirdParty->thirdPartyLogin(std::move(mobile), std::move(smsCode));
}

} // namespace quorvel
