#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class LoginFlowHost;

// Password sign-in: the account and password fields, filled from the saved login once the
// keychain answers; the remember and automatic sign-in switches; the login call with its
// captcha hand-off, and the saved login kept or cleared after a success. A login that asks for
// a two-step code or a number hands over to those flows. Main thread.
class LoginPassword : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY accountChanged FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged FINAL)
    Q_PROPERTY(bool rememberPassword READ rememberPassword WRITE setRememberPassword NOTIFY rememberPasswordChanged FINAL)
    Q_PROPERTY(bool autoLogin READ autoLogin WRITE setAutoLogin NOTIFY autoLoginChanged FINAL)
public:
    explicit LoginPassword(LoginFlowHost &host, QObject *parent = nullptr);

    QString account() const { return m_account; }
    void setAccount(const QString &value);
    QString password() const { return m_password; }
    void setPassword(const QString &value);
    bool rememberPassword() const { return m_rememberPassword; }
    void setRememberPassword(bool value);
    bool autoLogin() const { return m_autoLogin; }
    // Mirrored into the program's automatic sign-in switch after every change.
    void setAutoLogin(bool value);
    // Whether the keychain has answered for the saved login (savedLoginLoaded() says when).
    bool hasLoadedSavedLogin() const { return m_savedLoginLoaded; }

    QCoro::Task<void> passwordLogin(std::optional<QString> captchaVerifyParam = std::nullopt);
    Q_INVOKABLE void runPasswordLogin();
    void persistSavedLogin(qint64 userId);

signals:
    void savedLoginLoaded();
    void accountChanged();
    void passwordChanged();
    void rememberPasswordChanged();
    void autoLoginChanged();
    // A sign-in with these fields failed and said why in the error text: the form selects the
    // password, so that what is typed next replaces it.
    void refused();

private:
    // Fills the account and password from the saved login once the keychain answers, unless the
    // user has typed in either field by then.
    static QCoro::Task<void> fillSavedLogin(QPointer<LoginPassword> self);

    LoginFlowHost &m_host;
    bool m_savedLoginLoaded = false;
    QString m_account;
    QString m_password;
    bool m_rememberPassword = true;
    bool m_autoLogin = true;
};

} // namespace quorvel
