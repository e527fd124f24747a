#pragma once

#include "CoreZarnKit/auth/ThirdPartyCredential.h"
#include "CoreZarnKit/auth/ThirdPartyProvider.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class LoginFlowHost;

// Provider sign-in through WeChat, QQ and Alipay: the authorisation sheet and its address, the
// credential it yields, the login with it and its detours (two-step, binding a number, the
// rebind question). Main thread.
class LoginThirdParty : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the login view model")
    Q_PROPERTY(bool showThirdPartyAuth READ showThirdPartyAuth WRITE setShowThirdPartyAuth NOTIFY
                   showThirdPartyAuthChanged FINAL)
    Q_PROPERTY(bool showRebindConfirm READ showRebindConfirm WRITE setShowRebindConfirm NOTIFY
                   showRebindConfirmChanged FINAL)
    // For the binding page and the authorisation sheet.
    Q_PROPERTY(int thirdPartyProvider READ thirdPartyProviderValue NOTIFY thirdPartyChanged FINAL)
    Q_PROPERTY(QString thirdPartyProviderName READ thirdPartyProviderName NOTIFY thirdPartyChanged FINAL)
    Q_PROPERTY(QUrl thirdPartyURL READ thirdPartyURLValue NOTIFY thirdPartyChanged FINAL)
public:
    explicit LoginThirdParty(LoginFlowHost &host, QObject *parent = nullptr);

    bool showThirdPartyAuth() const { return m_showThirdPartyAuth; }
    void setShowThirdPartyAuth(bool value);
    bool showRebindConfirm() const { return m_showRebindConfirm; }
    void setShowRebindConfirm(bool value);
    const std::optional<QUrl> &thirdPartyURL() const { return m_thirdPartyURL; }
    QUrl thirdPartyURLValue() const { return m_thirdPartyURL.value_or(QUrl()); }
    czk::ThirdPartyProvider thirdPartyProvider() const { return m_thirdPartyProvider; }
    int thirdPartyProviderValue() const { return int(m_thirdPartyProvider); }
    QString thirdPartyProviderName() const;
    const std::optional<czk::ThirdPartyCredential> &pendingCredential() const { return m_pendingCredential; }

    void startThirdParty(czk::ThirdPartyProvider provider);
    Q_INVOKABLE void startThirdParty(int provider) { startThirdParty(czk::ThirdPartyProvider(provider)); }
    // The authorisation sheet's result: a credential, or none when it was closed or failed.
    void handleThirdPartyResult(std::optional<czk::ThirdPartyCredential> credential);
    // The same as {"code", "authCode"} (either may be missing), or undefined when no credential
    // was obtained.
    Q_INVOKABLE void finishThirdPartyAuth(const QVariant &credential);
    QCoro::Task<void> thirdPartyLogin(std::optional<QString> mobile = std::nullopt,
                                      std::optional<QString> smsCode = std::nullopt);
    QCoro::Task<void> resolveRebind(bool rebind);
    Q_INVOKABLE void runResolveRebind(bool rebind);
    // The decimal user id of a two-step answer: an optional sign and digits only; anything
    // else, an empty text or an overflow gives 0.
    static qint64 userIdFromAccountText(const QString &text);

signals:
    void showThirdPartyAuthChanged();
    void showRebindConfirmChanged();
    void thirdPartyChanged();

private:
    LoginFlowHost &m_host;
    bool m_showThirdPartyAuth = false;
    bool m_showRebindConfirm = false;
    std::optional<QUrl> m_thirdPartyURL;
    czk::ThirdPartyProvider m_thirdPartyProvider = czk::ThirdPartyProvider::wechat;
    std::optional<czk::ThirdPartyCredential> m_pendingCredential;
};

} // namespace quorvel
