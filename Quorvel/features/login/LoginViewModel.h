#pragma once

#include "Quorvel/features/login/LoginBinding.h"
#include "Quorvel/features/login/LoginConsent.h"
#include "Quorvel/features/login/LoginCountries.h"
#include "Quorvel/features/login/LoginFlow.h"
#include "Quorvel/features/login/LoginPassword.h"
#include "Quorvel/features/login/LoginQR.h"
#include "Quorvel/features/login/LoginRegistration.h"
#include "Quorvel/features/login/LoginSMS.h"
#include "Quorvel/features/login/LoginThirdParty.h"
#include "Quorvel/features/login/LoginTwoStep.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The state of every sign-in flow of the login screens, in parts that own their state, one
// flow each: QR code, password with the saved login, two-step verification, SMS code,
// registration, mobile binding and provider sign-in, with the country of the phone-number
// fields and the terms gate with the information pages. The view model keeps what the flows
// share: the busy flag, the error alert and the captcha hand-off; the parts reach it and one
// another through LoginFlowHost. The login window presents it and calls its parts' operations;
// every flow ends in the services' completeLogin.
//
// Flows run in one order: local validation with a fixed text in `errorMessage`, the terms gate,
// a captcha where the service asks for one, the service call framed by `isBusy`, then the
// success step or the error's user text. Every wait (countdown seconds, the QR pause) goes
// through the clock. Tasks the parts start hold them weakly; destroying the view model cancels
// them and every call under way. Main thread only. Log lines go to the category "login" and
// never carry a password, code, ticket or cookie.
class LoginViewModel : public QObject, private LoginFlowHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the login window's owner")
    Q_PROPERTY(quorvel::LoginQR *qr READ qr CONSTANT FINAL)
    Q_PROPERTY(quorvel::LoginPassword *password READ password CONSTANT FINAL)
    Q_PROPERTY(quorvel::LoginTwoStep *twoStep READ twoStep CONSTANT FINAL)
    Q_PROPERTY(quorvel::LoginSMS *sms READ sms CONSTANT FINAL)
    Q_PROPERTY(quorvel::LoginRegistration *registration READ registration CONSTANT FINAL)
    Q_PROPERTY(quorvel::LoginBinding *binding READ binding CONSTANT FINAL)
    Q_PROPERTY(quorvel::LoginThirdParty *thirdParty READ thirdParty CONSTANT FINAL)
    Q_PROPERTY(quorvel::LoginCountries *countries READ countries CONSTANT FINAL)
    Q_PROPERTY(quorvel::LoginConsent *consent READ consent CONSTANT FINAL)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool showCaptcha READ showCaptcha NOTIFY showCaptchaChanged FINAL)
    Q_PROPERTY(QUrl captchaURL READ captchaURL CONSTANT FINAL)
    // The account-security help page of "无法登录": the root of its host over https.
    Q_PROPERTY(QString accountSecurityURL READ accountSecurityURL CONSTANT FINAL)

public:
    using QRPhase = LoginQRPhase;
    using BindMode = LoginBinding::BindMode;
    using InfoPage = LoginConsent::InfoPage;

    static constexpr int kCountdownSeconds = kCodeCountdownSeconds;
    // The account-security help pages are on this host of the service's domain.
    static inline const QString kAccountSecurityHostPrefix = QStringLiteral("safe.");

    explicit LoginViewModel(LoginServices services,
                            std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(), QObject *parent = nullptr);
    ~LoginViewModel() override;

    // ---- the parts
    LoginQR *qr() const { return m_qr.get(); }
    LoginPassword *password() const { return m_password.get(); }
    LoginTwoStep *twoStep() const { return m_twoStep.get(); }
    LoginSMS *sms() const { return m_sms.get(); }
    LoginRegistration *registration() const { return m_registration.get(); }
    LoginBinding *binding() const { return m_binding.get(); }
    LoginThirdParty *thirdParty() const { return m_thirdParty.get(); }
    LoginCountries *countries() const { return m_countries.get(); }
    LoginConsent *consent() const { return m_consent.get(); }

    // ---- what the flows share
    bool isBusy() const override { return m_isBusy; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    // The window's alert closed.
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(std::nullopt); }
    // The window's alert shows the text (a key of the string tables).
    void showErrorMessage(const QString &text) { setErrorMessage(text); }
    bool showCaptcha() const { return m_showCaptcha; }
    // "https://" + the captcha host + "/?ac=ali_captcha&client=" + the client type.
    QUrl captchaURL() const;
    QString accountSecurityURL() const;
    // The captcha sheet's answer: the ticket, or none when it was closed.
    void finishCaptcha(std::optional<QString> result);
    Q_INVOKABLE void finishCaptcha(const QString &ticket) { finishCaptcha(std::optional<QString>(ticket)); }
    Q_INVOKABLE void cancelCaptcha() { finishCaptcha(std::nullopt); }

    // The user text of a failed call: APIError's own, else the error's description.
    static QString errorText(const std::exception_ptr &error) { return loginErrorText(error); }
    static QString errorText(const std::exception &error) { return loginErrorText(error); }
    // True only for a server error whose code is one of captchaRequiredCodes().
    static bool requiresCaptcha(const std::exception_ptr &error) { return loginRequiresCaptcha(error); }
    // A developer's description of a failure, for log lines.
    static QString describe(const std::exception_ptr &error) { return describeLoginFailure(error); }

signals:
    void isBusyChanged();
    void errorMessageChanged();
    void showCaptchaChanged();

private:
    // ---- what the parts ask of the view model
    const LoginServices &services() const override { return m_services; }
    const platform::Logger &log() const override { return m_log; }
    const std::shared_ptr<platform::Clock> &clock() const override { return m_clock; }
    const platform::CancelToken &lifetime() const override { return m_lifetime; }
    void setBusy(bool busy) override;
    void setErrorMessage(std::optional<QString> text) override;
    bool ensureAgreed(std::function<void()> then) override;
    void askCaptcha(std::function<void(std::optional<QString>)> completion) override;
    const czk::Country &country() const override;
    bool isMobileValid(const QString &mobile) const override;
    void completeLogin(const std::map<QString, QString> &cookies, qint64 userId) override;
    void beginBindMobile(std::optional<QString> token) override;
    void beginThirdPartyBind() override;
    void enterTwoStep(qint64 userId, std::optional<QString> mobile, bool isOLogin, bool fromPassword) override;
    void persistSavedLogin(qint64 userId) override;
    void startQRLogin() override;
    czk::ThirdPartyProvider thirdPartyProvider() const override;
    QCoro::Task<void> thirdPartyLogin(std::optional<QString> mobile, std::optional<QString> smsCode) override;

    platform::Logger m_log;
    LoginServices m_services;
    std::shared_ptr<platform::Clock> m_clock;
    // Cancelled by the destructor: every call and wait under way ends.
    platform::CancelToken m_lifetime;
    bool m_isBusy = false;
    std::optional<QString> m_errorMessage;
    bool m_showCaptcha = false;
    std::function<void(std::optional<QString>)> m_captchaCompletion;

    // Made after the state above and gone before it.
    std::unique_ptr<LoginConsent> m_consent;
    std::unique_ptr<LoginCountries> m_countries;
    std::unique_ptr<LoginQR> m_qr;
    std::unique_ptr<LoginPassword> m_password;
    std::unique_ptr<LoginTwoStep> m_twoStep;
    std::unique_ptr<LoginSMS> m_sms;
    std::unique_ptr<LoginRegistration> m_registration;
    std::unique_ptr<LoginBinding> m_binding;
    std::unique_ptr<LoginThirdParty> m_thirdParty;
};

} // namespace quorvel
