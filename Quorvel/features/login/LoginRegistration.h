/*
 * Declares the state and steps behind a registration form for QML. The form writes its fields
 * through the properties and starts work through the invokable run methods, which launch the
 * coroutines. A code is requested first, in two steps with a captcha between them, and then the
 * account is registered with that code. Errors, busy state and the finished login all go through
 * the shared host.
 */
#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// A forward declaration is enough, as only a reference is held here.
class LoginFlowHost;

// Registration by phone number: the page, its number, code and password fields, the code
// request behind a captcha with its resend countdown, and the new account's sign-in. Main
// thread.
class LoginRegistration : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    Q_PROPERTY(bool showRegister READ showRegister WRITE setShowRegister NOTIFY showRegisterChanged FINAL)
    Q_PROPERTY(QString regMobile READ regMobile WRITE setRegMobile NOTIFY regMobileChanged FINAL)
    Q_PROPERTY(QString regCode READ regCode WRITE setRegCode NOTIFY regCodeChanged FINAL)
    Q_PROPERTY(QString regPassword READ regPassword WRITE setRegPassword NOTIFY regPasswordChanged FINAL)
    Q_PROPERTY(int regCountdown READ regCountdown NOTIFY regCountdownChanged FINAL)
public:
    explicit LoginRegistration(LoginFlowHost &host, QObject *parent = nullptr);

    bool showRegister() const { return m_showRegister; }
    void setShowRegister(bool value);
    QString regMobile() const { return m_regMobile; }
    void setRegMobile(const QString &value);
    QString regCode() const { return m_regCode; }
    void setRegCode(const QString &value);
    QString regPassword() const { return m_regPassword; }
    void setRegPassword(const QString &value);
    // Has no public setter: the count moves only through openRegister and startRegisterCountdown.
    int regCountdown() const { return m_regCountdown; }

    Q_INVOKABLE void openRegister();
    // Checks the number and consent, then asks for the captcha; the overload below sends the
    // request with the ticket.
    QCoro::Task<void> sendRegisterCode();
    QCoro::Task<void> sendRegisterCode(QString captchaVerifyParam);
    void startRegisterCountdown();
    QCoro::Task<void> registerAccount();
    Q_INVOKABLE void runSendRegisterCode();
    Q_INVOKABLE void runRegister();

signals:
    void showRegisterChanged();
    void regMobileChanged();
    void regCodeChanged();
    void regPasswordChanged();
    void regCountdownChanged();

private:
    // Not owned; it must outlive this object.
    LoginFlowHost &m_host;
    bool m_showRegister = false;
    QString m_regMobile;
    QString m_regCode;
    QString m_regPassword;
    int m_regCountdown = 0;
    // Empty until a first countdown has been started.
    std::optional<platform::CancelToken> m_regCountdownTask;
};

} // namespace quorvel
