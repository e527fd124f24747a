#pragma once

#include "CoreZarnKit/auth/Country.h"
#include "CoreZarnKit/auth/QRToken.h"
#include "CoreZarnKit/auth/ThirdPartyCredential.h"
#include "CoreZarnKit/auth/ThirdPartyProvider.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class AppEnvironment;

// The state of every sign-in flow of the login screens: QR code, password with the saved login
// and two-step verification, SMS code, registration, mobile binding and provider sign-in, with
// the country list of the phone-number fields, the terms gate and the captcha hand-off. The
// login window presents it and calls its operations; every flow ends in
// AppEnvironment::completeLogin.
//
// Flows run in one order: local validation with a fixed text in `errorMessage`, the terms gate,
// a captcha where the service asks for one, the service call framed by `isBusy`, then the
// success step or the error's user text. Every wait (countdown seconds, the QR pause) goes
// through the clock. Tasks the view model starts hold it weakly; destroying it cancels them
// and every call under way. Main thread only. Log lines go to the category "login" and never
// carry a password, code, ticket or cookie.
class LoginViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the login window's owner")

    Q_PROPERTY(int qrPhase READ qrPhaseKind NOTIFY qrPhaseChanged FINAL)
    Q_PROPERTY(QString qrFailureMessage READ qrFailureMessage NOTIFY qrPhaseChanged FINAL)
    Q_PROPERTY(QImage qrImage READ qrImageValue NOTIFY qrImageChanged FINAL)
    Q_PROPERTY(bool hasQRImage READ hasQRImage NOTIFY qrImageChanged FINAL)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY accountChanged FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged FINAL)
    Q_PROPERTY(bool rememberPassword READ rememberPassword WRITE setRememberPassword NOTIFY rememberPasswordChanged FINAL)
    Q_PROPERTY(bool autoLogin READ autoLogin WRITE setAutoLogin NOTIFY autoLoginChanged FINAL)
    Q_PROPERTY(bool showTwoStep READ showTwoStep WRITE setShowTwoStep NOTIFY showTwoStepChanged FINAL)
    Q_PROPERTY(QString twoStepCode READ twoStepCode WRITE setTwoStepCode NOTIFY twoStepCodeChanged FINAL)
    Q_PROPERTY(QString twoStepMobile READ twoStepMobileText NOTIFY twoStepMobileChanged FINAL)
    Q_PROPERTY(int twoStepCountdown READ twoStepCountdown NOTIFY twoStepCountdownChanged FINAL)
    Q_PROPERTY(bool showTwoStepCaptcha READ showTwoStepCaptcha WRITE setShowTwoStepCaptcha NOTIFY
                   showTwoStepCaptchaChanged FINAL)
    Q_PROPERTY(QString twoStepError READ twoStepErrorText NOTIFY twoStepErrorChanged FINAL)
    Q_PROPERTY(bool showThirdPartyAuth READ showThirdPartyAuth WRITE setShowThirdPartyAuth NOTIFY
                   showThirdPartyAuthChanged FINAL)
    Q_PROPERTY(bool showRebindConfirm READ showRebindConfirm WRITE setShowRebindConfirm NOTIFY
                   showRebindConfirmChanged FINAL)
    Q_PROPERTY(int bindMode READ bindModeValue NOTIFY bindModeChanged FINAL)
    Q_PROPERTY(bool showBindMobile READ showBindMobile WRITE setShowBindMobile NOTIFY showBindMobileChanged FINAL)
    Q_PROPERTY(QString bindMobileNumber READ bindMobileNumber WRITE setBindMobileNumber NOTIFY
                   bindMobileNumberChanged FINAL)
    Q_PROPERTY(QString bindCode READ bindCode WRITE setBindCode NOTIFY bindCodeChanged FINAL)
    Q_PROPERTY(int bindCountdown READ bindCountdown NOTIFY bindCountdownChanged FINAL)
    Q_PROPERTY(bool bindRegisteredError READ bindRegisteredError NOTIFY bindRegisteredErrorChanged FINAL)
    Q_PROPERTY(QString smsMobile READ smsMobile WRITE setSmsMobile NOTIFY smsMobileChanged FINAL)
    Q_PROPERTY(QString smsCode READ smsCode WRITE setSmsCode NOTIFY smsCodeChanged FINAL)
    Q_PROPERTY(int smsCountdown READ smsCountdown NOTIFY smsCountdownChanged FINAL)
    Q_PROPERTY(QString smsCodeButtonTitle READ smsCodeButtonTitle NOTIFY smsCodeButtonTitleChanged FINAL)
    Q_PROPERTY(bool showRegister READ showRegister WRITE setShowRegister NOTIFY showRegisterChanged FINAL)
    Q_PROPERTY(QString regMobile READ regMobile WRITE setRegMobile NOTIFY regMobileChanged FINAL)
    Q_PROPERTY(QString regCode READ regCode WRITE setRegCode NOTIFY regCodeChanged FINAL)
    Q_PROPERTY(QString regPassword READ regPassword WRITE setRegPassword NOTIFY regPasswordChanged FINAL)
    Q_PROPERTY(int regCountdown READ regCountdown NOTIFY regCountdownChanged FINAL)
    // The country of the phone-number fields as they show it: its name, a blank, "+" and the code.
    Q_PROPERTY(QString smsCountryText READ smsCountryText NOTIFY smsCountryChanged FINAL)
    Q_PROPERTY(bool showCountryPicker READ showCountryPicker WRITE setShowCountryPicker NOTIFY
                   showCountryPickerChanged FINAL)
    Q_PROPERTY(bool hasCountryList READ hasCountryList NOTIFY countryListChanged FINAL)
    Q_PROPERTY(bool countryLoadFailed READ countryLoadFailed NOTIFY countryLoadFailedChanged FINAL)
    Q_PROPERTY(bool agreedToTerms READ agreedToTerms WRITE setAgreedToTerms NOTIFY agreedToTermsChanged FINAL)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool showAgreementPrompt READ showAgreementPrompt WRITE setShowAgreementPrompt NOTIFY
                   showAgreementPromptChanged FINAL)
    Q_PROPERTY(bool showCaptcha READ showCaptcha NOTIFY showCaptchaChanged FINAL)
    Q_PROPERTY(QUrl captchaURL READ captchaURL CONSTANT FINAL)
    // For the consent card, the information page and the authorisation sheet.
    Q_PROPERTY(int thirdPartyProvider READ thirdPartyProviderValue NOTIFY thirdPartyChanged FINAL)
    Q_PROPERTY(QString thirdPartyProviderName READ thirdPartyProviderName NOTIFY thirdPartyChanged FINAL)
    Q_PROPERTY(QUrl thirdPartyURL READ thirdPartyURLValue NOTIFY thirdPartyChanged FINAL)
    Q_PROPERTY(bool hasInfoPage READ hasInfoPage NOTIFY infoPageChanged FINAL)
    Q_PROPERTY(QString infoPageTitle READ infoPageTitle NOTIFY infoPageChanged FINAL)
    Q_PROPERTY(QUrl infoPageURL READ infoPageURL NOTIFY infoPageChanged FINAL)
    // The account-security help page of "无法登录": the root of its host over https.
    Q_PROPERTY(QString accountSecurityURL READ accountSecurityURL CONSTANT FINAL)

public:
    struct QRPhase {
        enum class Kind { failed, loading, ready, scanned, expired };
        Kind kind = Kind::loading;
        // The failure's text (failed only), as it read when the flow failed; the failure itself
        // tells it again in another language.
        QString message;
        std::exception_ptr failure;
        bool operator==(const QRPhase &) const = default;
        static QRPhase failed(std::exception_ptr failure) { return {Kind::failed, errorText(failure), failure}; }
    };
    enum class BindMode { account, thirdParty };
    Q_ENUM(BindMode)
    struct InfoPage {
        QUuid id;
        QString title;
        QUrl url;
        bool operator==(const InfoPage &) const = default;
    };

    // The service codes by which a call asks for a captcha.
    static const QList<qint64> &captchaRequiredCodes();
    static constexpr int kCountdownSeconds = 60;
    // The account-security help pages are on this host of the service's domain.
    static inline const QString kAccountSecurityHostPrefix = QStringLiteral("safe.");
    // The side of the QR code picture (logical pixels).
    static constexpr double kQRCodeSide = 316;
    // The pause after a transient failure of the QR status or login call.
    static constexpr double kQRRetryPause = 2;
    static constexpr int kQRMaxConsecutiveFailures = 3;

    explicit LoginViewModel(AppEnvironment &env, std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(),
                            QObject *parent = nullptr);
    ~LoginViewModel() override;

    // ---- published state
    const QRPhase &qrPhase() const { return m_qrPhase; }
    int qrPhaseKind() const { return int(m_qrPhase.kind); }
    QString qrFailureMessage() const { return m_qrPhase.failure ? errorText(m_qrPhase.failure) : m_qrPhase.message; }
    const std::optional<QImage> &qrImage() const { return m_qrImage; }
    QImage qrImageValue() const { return m_qrImage.value_or(QImage()); }
    bool hasQRImage() const { return m_qrImage.has_value(); }
    QString account() const { return m_account; }
    void setAccount(const QString &value);
    QString password() const { return m_password; }
    void setPassword(const QString &value);
    bool rememberPassword() const { return m_rememberPassword; }
    void setRememberPassword(bool value);
    bool autoLogin() const { return m_autoLogin; }
    // Mirrored into AppEnvironment::autoLoginEnabled after every change.
    void setAutoLogin(bool value);
    bool showTwoStep() const { return m_showTwoStep; }
    void setShowTwoStep(bool value);
    QString twoStepCode() const { return m_twoStepCode; }
    void setTwoStepCode(const QString &value);
    const std::optional<QString> &twoStepMobile() const { return m_twoStepMobile; }
    QString twoStepMobileText() const { return m_twoStepMobile.value_or(QString()); }
    int twoStepCountdown() const { return m_twoStepCountdown; }
    bool showTwoStepCaptcha() const { return m_showTwoStepCaptcha; }
    void setShowTwoStepCaptcha(bool value);
    const std::optional<QString> &twoStepError() const { return m_twoStepError; }
    QString twoStepErrorText() const { return m_twoStepError.value_or(QString()); }
    qint64 twoStepUserId() const { return m_twoStepUserId; }
    bool twoStepIsOLogin() const { return m_twoStepIsOLogin; }
    bool twoStepFromPassword() const { return m_twoStepFromPassword; }
    bool showThirdPartyAuth() const { return m_showThirdPartyAuth; }
    void setShowThirdPartyAuth(bool value);
    bool showRebindConfirm() const { return m_showRebindConfirm; }
    void setShowRebindConfirm(bool value);
    const std::optional<QUrl> &thirdPartyURL() const { return m_thirdPartyURL; }
    czk::ThirdPartyProvider thirdPartyProvider() const { return m_thirdPartyProvider; }
    const std::optional<czk::ThirdPartyCredential> &pendingCredential() const { return m_pendingCredential; }
    BindMode bindMode() const { return m_bindMode; }
    int bindModeValue() const { return int(m_bindMode); }
    bool showBindMobile() const { return m_showBindMobile; }
    void setShowBindMobile(bool value);
    QString bindMobileNumber() const { return m_bindMobileNumber; }
    // A different text clears `bindRegisteredError`.
    void setBindMobileNumber(const QString &value);
    QString bindCode() const { return m_bindCode; }
    void setBindCode(const QString &value);
    int bindCountdown() const { return m_bindCountdown; }
    bool bindRegisteredError() const { return m_bindRegisteredError; }
    const std::optional<QString> &bindToken() const { return m_bindToken; }
    QString smsMobile() const { return m_smsMobile; }
    void setSmsMobile(const QString &value);
    QString smsCode() const { return m_smsCode; }
    void setSmsCode(const QString &value);
    int smsCountdown() const { return m_smsCountdown; }
    bool showRegister() const { return m_showRegister; }
    void setShowRegister(bool value);
    QString regMobile() const { return m_regMobile; }
    void setRegMobile(const QString &value);
    QString regCode() const { return m_regCode; }
    void setRegCode(const QString &value);
    QString regPassword() const { return m_regPassword; }
    void setRegPassword(const QString &value);
    int regCountdown() const { return m_regCountdown; }
    const czk::Country &smsCountry() const { return m_smsCountry; }
    void setSmsCountry(const czk::Country &country);
    QString smsCountryText() const;
    // The title of a send-code button: "获取验证码", or "重新获取(59s)" while counting down.
    static QString codeButtonTitle(int countdown);
    // The SMS tab's, in the language in use.
    QString smsCodeButtonTitle() const { return codeButtonTitle(m_smsCountdown); }
    bool showCountryPicker() const { return m_showCountryPicker; }
    void setShowCountryPicker(bool value);
    const std::optional<czk::CountryList> &countryList() const { return m_countryList; }
    bool hasCountryList() const { return m_countryList.has_value(); }
    bool countryLoadFailed() const { return m_countryLoadFailed; }
    bool agreedToTerms() const { return m_agreedToTerms; }
    void setAgreedToTerms(bool value);
    bool isBusy() const { return m_isBusy; }
    // Whether the keychain has answered for the saved login (savedLoginLoaded() says when).
    bool hasLoadedSavedLogin() const { return m_savedLoginLoaded; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    // The window's alert closed.
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(std::nullopt); }
    const std::optional<InfoPage> &infoPage() const { return m_infoPage; }
    Q_INVOKABLE void closeInfoPage() { setInfoPage(std::nullopt); }
    bool showAgreementPrompt() const { return m_showAgreementPrompt; }
    void setShowAgreementPrompt(bool value);
    bool showCaptcha() const { return m_showCaptcha; }
    // "https://" + the captcha host + "/?ac=ali_captcha&client=" + the client type.
    QUrl captchaURL() const;
    QString accountSecurityURL() const;

    // ---- shared operations
    // The user text of a failed call: APIError's own, else the error's description.
    static QString errorText(const std::exception_ptr &error);
    static QString errorText(const std::exception &error);
    // True only for a server error whose code is one of captchaRequiredCodes().
    static bool requiresCaptcha(const std::exception_ptr &error);
    // A developer's description of a failure, for log lines.
    static QString describe(const std::exception_ptr &error);
    // The terms gate: true when the flow may go on; otherwise the action is parked (replacing
    // an earlier one) and the prompt shown.
    bool ensureAgreed(std::function<void()> then);
    Q_INVOKABLE void acceptAgreement();
    // The consent card was declined: it closes and the parked action is dropped unrun.
    Q_INVOKABLE void declineAgreement();
    // The captcha sheet's answer: the ticket, or none when it was closed.
    void finishCaptcha(std::optional<QString> result);
    Q_INVOKABLE void finishCaptcha(const QString &ticket) { finishCaptcha(std::optional<QString>(ticket)); }
    Q_INVOKABLE void cancelCaptcha() { finishCaptcha(std::nullopt); }
    void beginBindMobile(std::optional<QString> token);
    Q_INVOKABLE void openInfoPage(const QString &title, const QString &urlString);
    Q_INVOKABLE void openCountryPicker();
    QCoro::Task<void> loadCountries();

    // ---- QR code
    Q_INVOKABLE void startQRLogin();
    // Stops the QR flow (the window left the QR tab).
    Q_INVOKABLE void cancelPollTask();
    bool hasPollTask() const { return m_pollTask.has_value(); }

    // ---- password, saved login and two-step
    QCoro::Task<void> passwordLogin(std::optional<QString> captchaVerifyParam = std::nullopt);
    void persistSavedLogin(qint64 userId);
    void enterTwoStep(qint64 userId, std::optional<QString> mobile, bool isOLogin, bool fromPassword);
    Q_INVOKABLE void requestTwoStepCode();
    QCoro::Task<void> sendTwoStepCode(QString captchaVerifyParam);
    void startTwoStepCountdown();
    QCoro::Task<void> submitTwoStep();
    Q_INVOKABLE void dismissTwoStep();

    // ---- SMS code
    bool isSMSMobileValid() const;
    QCoro::Task<void> requestSMSCode();
    QCoro::Task<void> sendSMSCode(QString captchaVerifyParam);
    void startSMSCountdown();
    QCoro::Task<void> smsLogin(std::optional<QString> captchaVerifyParam = std::nullopt);

    // ---- registration
    Q_INVOKABLE void openRegister();
    bool isMobileValid(const QString &mobile) const;
    QCoro::Task<void> sendRegisterCode();
    QCoro::Task<void> sendRegisterCode(QString captchaVerifyParam);
    void startRegisterCountdown();
    QCoro::Task<void> registerAccount();

    // ---- mobile binding
    void beginThirdPartyBind();
    QCoro::Task<void> sendBindCode();
    QCoro::Task<void> sendBindCode(QString captchaVerifyParam);
    void startBindCountdown();
    QCoro::Task<void> submitBindMobile();

    // ---- provider sign-in
    void startThirdParty(czk::ThirdPartyProvider provider);
    // The authorisation sheet's result: a credential, or none when it was closed or failed.
    void handleThirdPartyResult(std::optional<czk::ThirdPartyCredential> credential);
    QCoro::Task<void> thirdPartyLogin(std::optional<QString> mobile = std::nullopt,
                                      std::optional<QString> smsCode = std::nullopt);
    QCoro::Task<void> resolveRebind(bool rebind);
    // The decimal user id of a two-step answer: an optional sign and digits only; anything
    // else, an empty text or an overflow gives 0.
    static qint64 userIdFromAccountText(const QString &text);

    // ---- consent card, information page, authorisation sheet and two-step card
    int thirdPartyProviderValue() const { return int(m_thirdPartyProvider); }
    QString thirdPartyProviderName() const;
    QUrl thirdPartyURLValue() const { return m_thirdPartyURL.value_or(QUrl()); }
    bool hasInfoPage() const { return m_infoPage.has_value(); }
    QString infoPageTitle() const { return m_infoPage ? m_infoPage->title : QString(); }
    QUrl infoPageURL() const { return m_infoPage ? m_infoPage->url : QUrl(); }
    // A link of the consent card's text: the information page titled "隐私政策" when the
    // address contains "privacy", else "用户服务协议". Never the browser.
    Q_INVOKABLE void openAgreementLink(const QUrl &url);
    // The authorisation sheet's result: {"code", "authCode"} (either may be missing), or
    // undefined when no credential was obtained.
    Q_INVOKABLE void finishThirdPartyAuth(const QVariant &credential);
    // The two-step card's captcha sheet answered: its flag goes down; a ticket sends the code.
    Q_INVOKABLE void finishTwoStepCaptcha(const QString &ticket);
    Q_INVOKABLE void clearTwoStepError() { setTwoStepError(std::nullopt); }

    // ---- the window's buttons: each starts its flow as a task of its own
    Q_INVOKABLE void runPasswordLogin();
    Q_INVOKABLE void runSubmitTwoStep();
    Q_INVOKABLE void runRequestSMSCode();
    Q_INVOKABLE void runSMSLogin();
    Q_INVOKABLE void runSendRegisterCode();
    Q_INVOKABLE void runRegister();
    Q_INVOKABLE void runSendBindCode();
    Q_INVOKABLE void runSubmitBindMobile();
    Q_INVOKABLE void runResolveRebind(bool rebind);
    Q_INVOKABLE void runLoadCountries();
    Q_INVOKABLE void startThirdParty(int provider) { startThirdParty(czk::ThirdPartyProvider(provider)); }

signals:
    void savedLoginLoaded();
    void qrPhaseChanged();
    void qrImageChanged();
    void accountChanged();
    void passwordChanged();
    void rememberPasswordChanged();
    void autoLoginChanged();
    void showTwoStepChanged();
    void twoStepCodeChanged();
    void twoStepMobileChanged();
    void twoStepCountdownChanged();
    void showTwoStepCaptchaChanged();
    void twoStepErrorChanged();
    void showThirdPartyAuthChanged();
    void showRebindConfirmChanged();
    void thirdPartyChanged();
    void bindModeChanged();
    void showBindMobileChanged();
    void bindMobileNumberChanged();
    void bindCodeChanged();
    void bindCountdownChanged();
    void bindRegisteredErrorChanged();
    void smsMobileChanged();
    void smsCodeChanged();
    void smsCountdownChanged();
    void smsCodeButtonTitleChanged();
    void showRegisterChanged();
    void regMobileChanged();
    void regCodeChanged();
    void regPasswordChanged();
    void regCountdownChanged();
    void smsCountryChanged();
    void showCountryPickerChanged();
    void countryListChanged();
    void countryLoadFailedChanged();
    void agreedToTermsChanged();
    void isBusyChanged();
    void errorMessageChanged();
    void infoPageChanged();
    void showAgreementPromptChanged();
    void showCaptchaChanged();

private:
    using Counter = int LoginViewModel::*;
    using Notifier = void (LoginViewModel::*)();

    template<typename T>
    void assign(T &field, T value, Notifier changed)
    {
        if (field == value)
            return;
        field = std::move(value);
        (this->*changed)();
    }
    void setQrPhase(QRPhase phase) { assign(m_qrPhase, std::move(phase), &LoginViewModel::qrPhaseChanged); }
    void setQrImage(std::optional<QImage> image);
    void setIsBusy(bool value) { assign(m_isBusy, value, &LoginViewModel::isBusyChanged); }
    void setErrorMessage(std::optional<QString> text);
    void setTwoStepError(std::optional<QString> text);
    void setInfoPage(std::optional<InfoPage> page);
    void setShowCaptcha(bool value) { assign(m_showCaptcha, value, &LoginViewModel::showCaptchaChanged); }
    void setCounter(Counter counter, Notifier changed, int value);
    void setBindRegisteredError(bool value);
    void setBindMode(BindMode mode) { assign(m_bindMode, mode, &LoginViewModel::bindModeChanged); }
    void setCountryLoadFailed(bool value);

    // The countdown mechanism: counter := 60, the old task cancelled, a new one that lowers
    // the counter once a second while it is 1 or more.
    void startCountdown(Counter counter, Notifier changed, std::optional<platform::CancelToken> &task);
    static QCoro::Task<void> runCountdown(QPointer<LoginViewModel> self, Counter counter, Notifier changed,
                                          platform::CancelToken token, std::shared_ptr<platform::Clock> clock);
    // Parks a continuation for the captcha sheet and shows it.
    void askCaptcha(std::function<void(std::optional<QString>)> completion);
    // A continuation that, given a ticket, starts `flow` with it; given none it does nothing.
    std::function<void(std::optional<QString>)> rerunWithTicket(
        std::function<QCoro::Task<void>(LoginViewModel &, QString)> flow);
    // Starts a flow as a task of its own; flows catch their own failures.
    static void detach(QCoro::Task<void> task);
    static QCoro::Task<void> runQRLogin(QPointer<LoginViewModel> self, platform::CancelToken token);
    // Fills the account and password from the saved login once the keychain answers, unless the
    // user has typed in either field by then.
    static QCoro::Task<void> fillSavedLogin(QPointer<LoginViewModel> self);
    void completeLogin(const std::map<QString, QString> &cookies, qint64 userId);

    platform::Logger m_log;
    AppEnvironment &m_env;
    std::shared_ptr<platform::Clock> m_clock;
    // Cancelled by the destructor: every call and wait under way ends.
    platform::CancelToken m_lifetime;
    bool m_savedLoginLoaded = false;

    QRPhase m_qrPhase;
    std::optional<QImage> m_qrImage;
    QString m_account;
    QString m_password;
    bool m_rememberPassword = true;
    bool m_autoLogin = true;
    bool m_showTwoStep = false;
    QString m_twoStepCode;
    std::optional<QString> m_twoStepMobile;
    int m_twoStepCountdown = 0;
    bool m_showTwoStepCaptcha = false;
    std::optional<QString> m_twoStepError;
    qint64 m_twoStepUserId = 0;
    std::optional<platform::CancelToken> m_twoStepCountdownTask;
    bool m_twoStepIsOLogin = false;
    bool m_twoStepFromPassword = false;
    bool m_showThirdPartyAuth = false;
    bool m_showRebindConfirm = false;
    std::optional<QUrl> m_thirdPartyURL;
    czk::ThirdPartyProvider m_thirdPartyProvider = czk::ThirdPartyProvider::wechat;
    std::optional<czk::ThirdPartyCredential> m_pendingCredential;
    BindMode m_bindMode = BindMode::account;
    bool m_showBindMobile = false;
    QString m_bindMobileNumber;
    QString m_bindCode;
    int m_bindCountdown = 0;
    bool m_bindRegisteredError = false;
    std::optional<QString> m_bindToken;
    std::optional<platform::CancelToken> m_bindCountdownTask;
    QString m_smsMobile;
    QString m_smsCode;
    int m_smsCountdown = 0;
    bool m_showRegister = false;
    QString m_regMobile;
    QString m_regCode;
    QString m_regPassword;
    int m_regCountdown = 0;
    std::optional<platform::CancelToken> m_regCountdownTask;
    czk::Country m_smsCountry = czk::Country::defaultCountry();
    bool m_showCountryPicker = false;
    std::optional<czk::CountryList> m_countryList;
    bool m_countryLoadFailed = false;
    bool m_agreedToTerms = false;
    bool m_isBusy = false;
    std::optional<QString> m_errorMessage;
    std::optional<InfoPage> m_infoPage;
    bool m_showAgreementPrompt = false;
    std::function<void()> m_pendingAfterAgree;
    bool m_showCaptcha = false;
    std::function<void(std::optional<QString>)> m_captchaCompletion;
    std::optional<platform::CancelToken> m_pollTask;
    std::optional<platform::CancelToken> m_countdownTask;
};

} // namespace quorvel
