#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class LoginFlowHost;

// Two-step verification by SMS after a password or provider sign-in: the card, its code field,
// the code request behind the card's own captcha with its resend countdown, the card's error,
// and the login with the code. Main thread.
class LoginTwoStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    Q_PROPERTY(bool showTwoStep READ showTwoStep WRITE setShowTwoStep NOTIFY showTwoStepChanged FINAL)
    Q_PROPERTY(QString twoStepCode READ twoStepCode WRITE setTwoStepCode NOTIFY twoStepCodeChanged FINAL)
    Q_PROPERTY(QString twoStepMobile READ twoStepMobileText NOTIFY twoStepMobileChanged FINAL)
    Q_PROPERTY(int twoStepCountdown READ twoStepCountdown NOTIFY twoStepCountdownChanged FINAL)
    Q_PROPERTY(bool showTwoStepCaptcha READ showTwoStepCaptcha WRITE setShowTwoStepCaptcha NOTIFY
                   showTwoStepCaptchaChanged FINAL)
    Q_PROPERTY(QString twoStepError READ twoStepErrorText NOTIFY twoStepErrorChanged FINAL)
public:
    explicit LoginTwoStep(LoginFlowHost &host, QObject *parent = nullptr);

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

    void enterTwoStep(qint64 userId, std::optional<QString> mobile, bool isOLogin, bool fromPassword);
    Q_INVOKABLE void requestTwoStepCode();
    QCoro::Task<void> sendTwoStepCode(QString captchaVerifyParam);
    void startTwoStepCountdown();
    QCoro::Task<void> submitTwoStep();
    Q_INVOKABLE void runSubmitTwoStep();
    Q_INVOKABLE void dismissTwoStep();
    // The card's captcha sheet answered: its flag goes down; a ticket sends the code.
    Q_INVOKABLE void finishTwoStepCaptcha(const QString &ticket);
    Q_INVOKABLE void clearTwoStepError() { setTwoStepError(std::nullopt); }

signals:
    void showTwoStepChanged();
    void twoStepCodeChanged();
    void twoStepMobileChanged();
    void twoStepCountdownChanged();
    void showTwoStepCaptchaChanged();
    void twoStepErrorChanged();

private:
    void setTwoStepError(std::optional<QString> text);

    LoginFlowHost &m_host;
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
};

} // namespace quorvel
