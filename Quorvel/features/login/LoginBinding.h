#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class LoginFlowHost;

// Mobile binding, after a login that asks for a number (account mode, with the login's token)
// or a provider sign-in without one (provider mode): the page, its number and code fields, the
// check that the number is not registered yet, the code request behind a captcha with its
// resend countdown, and the binding itself. Main thread.
class LoginBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    // A PageMode.
    Q_PROPERTY(int bindMode READ bindModeValue NOTIFY bindModeChanged FINAL)
    Q_PROPERTY(bool showBindMobile READ showBindMobile WRITE setShowBindMobile NOTIFY showBindMobileChanged FINAL)
    Q_PROPERTY(QString bindMobileNumber READ bindMobileNumber WRITE setBindMobileNumber NOTIFY
                   bindMobileNumberChanged FINAL)
    Q_PROPERTY(QString bindCode READ bindCode WRITE setBindCode NOTIFY bindCodeChanged FINAL)
    Q_PROPERTY(int bindCountdown READ bindCountdown NOTIFY bindCountdownChanged FINAL)
    Q_PROPERTY(bool bindRegisteredError READ bindRegisteredError NOTIFY bindRegisteredErrorChanged FINAL)
public:
    enum class BindMode { account, thirdParty };
    Q_ENUM(BindMode)
    // The bind mode as the page compares it.
    enum PageMode { ModeAccount, ModeThirdParty };
    Q_ENUM(PageMode)

    explicit LoginBinding(LoginFlowHost &host, QObject *parent = nullptr);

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

    void beginBindMobile(std::optional<QString> token);
    void beginThirdPartyBind();
    QCoro::Task<void> sendBindCode();
    QCoro::Task<void> sendBindCode(QString captchaVerifyParam);
    void startBindCountdown();
    QCoro::Task<void> submitBindMobile();
    Q_INVOKABLE void runSendBindCode();
    Q_INVOKABLE void runSubmitBindMobile();

signals:
    void bindModeChanged();
    void showBindMobileChanged();
    void bindMobileNumberChanged();
    void bindCodeChanged();
    void bindCountdownChanged();
    void bindRegisteredErrorChanged();

private:
    void setBindRegisteredError(bool value);
    void setBindMode(BindMode mode);

    LoginFlowHost &m_host;
    BindMode m_bindMode = BindMode::account;
    bool m_showBindMobile = false;
    QString m_bindMobileNumber;
    QString m_bindCode;
    int m_bindCountdown = 0;
    bool m_bindRegisteredError = false;
    std::optional<QString> m_bindToken;
    std::optional<platform::CancelToken> m_bindCountdownTask;
};

} // namespace quorvel
