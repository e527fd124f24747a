#include "Quorvel/login/LoginViewModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/SavedLoginStore.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/login/CountryPickerSheetModel.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/UiLanguage.h"

namespace quorvel {

namespace {

const QString kLogSubsystem = QStringLiteral("com.zarn.quorvel.mac");
const QString kLogCategory = QStringLiteral("login");

} // namespace

const QList<qint64> &LoginViewModel::captchaRequiredCodes()
{
    static const QList<qint64> codes{20026, 40103000, 40101064};
    return codes;
}

LoginViewModel::LoginViewModel(AppEnvironment &env, std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_log(kLogSubsystem, kLogCategory), m_env(env), m_clock(std::move(clock))
{
    m_autoLogin = m_env.autoLoginEnabled();
    m_env.setAutoLoginEnabled(m_autoLogin);
    // The country field and a failed QR code's message are read again in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &LoginViewModel::smsCountryChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &LoginViewModel::smsCodeButtonTitleChanged);
    connect(this, &LoginViewModel::smsCountdownChanged, this, &LoginViewModel::smsCodeButtonTitleChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (m_qrPhase.kind == QRPhase::Kind::failed)
            emit qrPhaseChanged();
    });
    fillSavedLogin(this);
}

QCoro::Task<void> LoginViewModel::fillSavedLogin(QPointer<LoginViewModel> self)
{
    const auto saved = co_await self->m_env.savedLoginStore().loadAsync();
    if (!self)
        co_return;
    if (saved && self->m_account.isEmpty() && self->m_password.isEmpty()) {
        self->setAccount(saved->account);
        self->setPassword(saved->password);
    }
    self->m_savedLoginLoaded = true;
    emit self->savedLoginLoaded();
}

LoginViewModel::~LoginViewModel()
{
    // Every task holds the view model weakly; cancelling them ends their waits and calls now.
    m_lifetime.cancel();
}

// ---- published state

void LoginViewModel::setQrImage(std::optional<QImage> image)
{
    const bool same = (!image && !m_qrImage) || (image && m_qrImage && *image == *m_qrImage);
    m_qrImage = std::move(image);
    if (!same)
        emit qrImageChanged();
}

void LoginViewModel::setAccount(const QString &value) { assign(m_account, value, &LoginViewModel::accountChanged); }
void LoginViewModel::setPassword(const QString &value) { assign(m_password, value, &LoginViewModel::passwordChanged); }
void LoginViewModel::setRememberPassword(bool value)
{
    assign(m_rememberPassword, value, &LoginViewModel::rememberPasswordChanged);
}

void LoginViewModel::setAutoLogin(bool value)
{
    assign(m_autoLogin, value, &LoginViewModel::autoLoginChanged);
    m_env.setAutoLoginEnabled(m_autoLogin);
}

void LoginViewModel::setShowTwoStep(bool value) { assign(m_showTwoStep, value, &LoginViewModel::showTwoStepChanged); }
void LoginViewModel::setTwoStepCode(const QString &value)
{
    assign(m_twoStepCode, value, &LoginViewModel::twoStepCodeChanged);
}
void LoginViewModel::setShowTwoStepCaptcha(bool value)
{
    assign(m_showTwoStepCaptcha, value, &LoginViewModel::showTwoStepCaptchaChanged);
}
void LoginViewModel::setTwoStepError(std::optional<QString> text)
{
    assign(m_twoStepError, std::move(text), &LoginViewModel::twoStepErrorChanged);
}
void LoginViewModel::setShowThirdPartyAuth(bool value)
{
    assign(m_showThirdPartyAuth, value, &LoginViewModel::showThirdPartyAuthChanged);
}
void LoginViewModel::setShowRebindConfirm(bool value)
{
    assign(m_showRebindConfirm, value, &LoginViewModel::showRebindConfirmChanged);
}
void LoginViewModel::setShowBindMobile(bool value)
{
    assign(m_showBindMobile, value, &LoginViewModel::showBindMobileChanged);
}

void LoginViewModel::setBindMobileNumber(const QString &value)
{
    if (m_bindMobileNumber == value)
        return;
    m_bindMobileNumber = value;
    emit bindMobileNumberChanged();
    if (m_bindRegisteredError)
        setBindRegisteredError(false);
}

void LoginViewModel::setBindCode(const QString &value) { assign(m_bindCode, value, &LoginViewModel::bindCodeChanged); }
void LoginViewModel::setBindRegisteredError(bool value)
{
    assign(m_bindRegisteredError, value, &LoginViewModel::bindRegisteredErrorChanged);
}
void LoginViewModel::setSmsMobile(const QString &value) { assign(m_smsMobile, value, &LoginViewModel::smsMobileChanged); }
void LoginViewModel::setSmsCode(const QString &value) { assign(m_smsCode, value, &LoginViewModel::smsCodeChanged); }
void LoginViewModel::setShowRegister(bool value) { assign(m_showRegister, value, &LoginViewModel::showRegisterChanged); }
void LoginViewModel::setRegMobile(const QString &value) { assign(m_regMobile, value, &LoginViewModel::regMobileChanged); }
void LoginViewModel::setRegCode(const QString &value) { assign(m_regCode, value, &LoginViewModel::regCodeChanged); }
void LoginViewModel::setRegPassword(const QString &value)
{
    assign(m_regPassword, value, &LoginViewModel::regPasswordChanged);
}
void LoginViewModel::setSmsCountry(const czk::Country &country)
{
    assign(m_smsCountry, country, &LoginViewModel::smsCountryChanged);
}
QString LoginViewModel::smsCountryText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@ +%lld"),
                                                   CountryPickerSheetModel::displayName(m_smsCountry), m_smsCountry.code);
}

QString LoginViewModel::codeButtonTitle(int countdown)
{
    if (countdown < 1)
        return czk::AppLanguageBundle::localized(QStringLiteral("获取验证码"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("重新获取(%llds)"), countdown);
}

void LoginViewModel::setShowCountryPicker(bool value)
{
    assign(m_showCountryPicker, value, &LoginViewModel::showCountryPickerChanged);
}
void LoginViewModel::setCountryLoadFailed(bool value)
{
    assign(m_countryLoadFailed, value, &LoginViewModel::countryLoadFailedChanged);
}
void LoginViewModel::setAgreedToTerms(bool value)
{
    assign(m_agreedToTerms, value, &LoginViewModel::agreedToTermsChanged);
}
void LoginViewModel::setErrorMessage(std::optional<QString> text)
{
    assign(m_errorMessage, std::move(text), &LoginViewModel::errorMessageChanged);
}
void LoginViewModel::setInfoPage(std::optional<InfoPage> page)
{
    assign(m_infoPage, std::move(page), &LoginViewModel::infoPageChanged);
}
void LoginViewModel::setShowAgreementPrompt(bool value)
{
    assign(m_showAgreementPrompt, value, &LoginViewModel::showAgreementPromptChanged);
}

void LoginViewModel::setCounter(Counter counter, Notifier changed, int value)
{
    if (this->*counter == value)
        return;
    this->*counter = value;
    (this->*changed)();
}

QUrl LoginViewModel::captchaURL() const
{
    const czk::APIClient &client = m_env.apiClient();
    return QUrl(QStringLiteral("https://") + client.hosts().captcha + QStringLiteral("/?ac=ali_captcha&client=")
                + client.clientInfo().clientType);
}

QString LoginViewModel::accountSecurityURL() const
{
    return QStringLiteral("https://") + kAccountSecurityHostPrefix + m_env.apiClient().hosts().serviceDomain
           + QLatin1Char('/');
}

// ---- shared operations

QString LoginViewModel::errorText(const std::exception &error)
{
    return quorvel::errorText(error);
}

QString LoginViewModel::errorText(const std::exception_ptr &error)
{
    return quorvel::errorText(error, QStringLiteral("未知错误"));
}

QString LoginViewModel::describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

bool LoginViewModel::requiresCaptcha(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return e.kind() == czk::APIError::Case::server && captchaRequiredCodes().contains(e.serverCode());
    } catch (...) {
        return false;
    }
}

bool LoginViewModel::ensureAgreed(std::function<void()> then)
{
    if (m_agreedToTerms)
        return true;
    m_pendingAfterAgree = std::move(then);
    setShowAgreementPrompt(true);
    return false;
}

void LoginViewModel::acceptAgreement()
{
    setAgreedToTerms(true);
    setShowAgreementPrompt(false);
    std::function<void()> parked = std::exchange(m_pendingAfterAgree, nullptr);
    if (parked)
        parked();
}

void LoginViewModel::declineAgreement()
{
    setShowAgreementPrompt(false);
    m_pendingAfterAgree = nullptr;
}

void LoginViewModel::askCaptcha(std::function<void(std::optional<QString>)> completion)
{
    m_captchaCompletion = std::move(completion);
    setShowCaptcha(true);
}

void LoginViewModel::finishCaptcha(std::optional<QString> result)
{
    setShowCaptcha(false);
    auto completion = std::exchange(m_captchaCompletion, nullptr);
    if (completion)
        completion(std::move(result));
}

std::function<void(std::optional<QString>)> LoginViewModel::rerunWithTicket(
    std::function<QCoro::Task<void>(LoginViewModel &, QString)> flow)
{
    QPointer<LoginViewModel> self = this;
    return [self, flow = std::move(flow)](std::optional<QString> ticket) {
        if (!self || !ticket)
            return;
        detach(flow(*self, *ticket));
    };
}

void LoginViewModel::detach(QCoro::Task<void> task)
{
    // A task runs on when its handle goes; the flows catch their own failures.
    [](QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (...) {
        }
    }(std::move(task));
}

void LoginViewModel::completeLogin(const std::map<QString, QString> &cookies, qint64 userId)
{
    m_env.completeLogin(cookies, userId);
}

void LoginViewModel::startCountdown(Counter counter, Notifier changed, std::optional<platform::CancelToken> &task)
{
    setCounter(counter, changed, kCountdownSeconds);
    if (task)
        task->cancel();
    platform::CancelToken token = m_lifetime.child();
    task = token;
    detach(runCountdown(this, counter, changed, token, m_clock));
}

QCoro::Task<void> LoginViewModel::runCountdown(QPointer<LoginViewModel> self, Counter counter, Notifier changed,
                                               platform::CancelToken token, std::shared_ptr<platform::Clock> clock)
{
    while (self && !token.isCancelled() && (*self).*counter >= 1) {
        try {
            co_await clock->sleep(1, token);
        } catch (...) {
            // An interrupted second is no error; the checks below decide.
        }
        if (token.isCancelled() || !self)
            co_return;
        self->setCounter(counter, changed, (*self).*counter - 1);
    }
}

void LoginViewModel::openInfoPage(const QString &title, const QString &urlString)
{
    const QUrl url(urlString, QUrl::StrictMode);
    if (!url.isValid() || urlString.isEmpty())
        return;
    setInfoPage(InfoPage{QUuid::createUuid(), title, url});
}

void LoginViewModel::openCountryPicker()
{
    setShowCountryPicker(true);
    if (!m_countryList)
        detach(loadCountries());
}

void LoginViewModel::runLoadCountries() { detach(loadCountries()); }

QCoro::Task<void> LoginViewModel::loadCountries()
{
    QPointer<LoginViewModel> self = this;
    setCountryLoadFailed(false);
    std::optional<czk::CountryList> list;
    std::exception_ptr failure;
    try {
        list = co_await m_env.authService().fetchCountries(QStringLiteral("cn"), m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (list) {
        m_countryList = std::move(list);
        emit countryListChanged();
        co_return;
    }
    m_log.error(QStringLiteral("loadCountries failed: %{public}s"), describe(failure));
    setCountryLoadFailed(true);
}

void LoginViewModel::beginBindMobile(std::optional<QString> token)
{
    setBindMode(BindMode::account);
    m_bindToken = std::move(token);
    setBindMobileNumber(QString());
    setBindCode(QString());
    setCounter(&LoginViewModel::m_bindCountdown, &LoginViewModel::bindCountdownChanged, 0);
    setBindRegisteredError(false);
    setShowBindMobile(true);
}

} // namespace quorvel
