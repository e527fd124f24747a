#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class LoginFlowHost;

// SMS-code sign-in: the number and code fields, the code request behind a captcha with its
// resend countdown and button title, and the login with the code. Main thread.
class LoginSMS : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    Q_PROPERTY(QString smsMobile READ smsMobile WRITE setSmsMobile NOTIFY smsMobileChanged FINAL)
    Q_PROPERTY(QString smsCode READ smsCode WRITE setSmsCode NOTIFY smsCodeChanged FINAL)
    Q_PROPERTY(int smsCountdown READ smsCountdown NOTIFY smsCountdownChanged FINAL)
    Q_PROPERTY(QString smsCodeButtonTitle READ smsCodeButtonTitle NOTIFY smsCodeButtonTitleChanged FINAL)
public:
    explicit LoginSMS(LoginFlowHost &host, QObject *parent = nullptr);

    QString smsMobile() const { return m_smsMobile; }
    void setSmsMobile(const QString &value);
    QString smsCode() const { return m_smsCode; }
    void setSmsCode(const QString &value);
    int smsCountdown() const { return m_smsCountdown; }
    // The title of a send-code button: "获取验证码", or "重新获取(59s)" while counting down.
    static QString codeButtonTitle(int countdown);
    // The SMS tab's, in the language in use.
    QString smsCodeButtonTitle() const { return codeButtonTitle(m_smsCountdown); }

    bool isSMSMobileValid() const;
    QCoro::Task<void> requestSMSCode();
    QCoro::Task<void> sendSMSCode(QString captchaVerifyParam);
    void startSMSCountdown();
    QCoro::Task<void> smsLogin(std::optional<QString> captchaVerifyParam = std::nullopt);
    Q_INVOKABLE void runRequestSMSCode();
    Q_INVOKABLE void runSMSLogin();

signals:
    void smsMobileChanged();
    void smsCodeChanged();
    void smsCountdownChanged();
    void smsCodeButtonTitleChanged();

private:
    LoginFlowHost &m_host;
    QString m_smsMobile;
    QString m_smsCode;
    int m_smsCountdown = 0;
    std::optional<platform::CancelToken> m_countdownTask;
};

} // namespace quorvel
