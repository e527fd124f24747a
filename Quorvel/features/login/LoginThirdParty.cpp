// Provider sign-in through WeChat, QQ and Alipay with its two-step, binding and rebind detours.
#include "Quorvel/features/login/LoginThirdParty.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/ThirdPartyOAuth.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/login/LoginFlow.h"

#include <QPointer>
#include <QRegularExpression>
#include <QVariantMap>

namespace quorvel {

LoginThirdParty::LoginThirdParty(LoginFlowHost &host, QObject *parent) : QObject(parent), m_host(host) {}

void LoginThirdParty::setShowThirdPartyAuth(bool value)
{
    assignField(*this, m_showThirdPartyAuth, value, &LoginThirdParty::showThirdPartyAuthChanged);
}

void LoginThirdParty::setShowRebindConfirm(bool value)
{
    assignField(*this, m_showRebindConfirm, value, &LoginThirdParty::showRebindConfirmChanged);
}

QString LoginThirdParty::thirdPartyProviderName() const
{
    return czk::displayName(m_thirdPartyProvider);
}

void LoginThirdParty::finishThirdPartyAuth(const QVariant &credential)
{
    if (!credential.isValid() || credential.isNull() || credential.typeId() != QMetaType::QVariantMap) {
        handleThirdPartyResult(std::nullopt);
        return;
    }
    const QVariantMap map = credential.toMap();
    auto text = [&](const char *name) -> std::optional<QString> {
        const QVariant value = map.value(QString::fromLatin1(name));
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        return value.toString();
    };
    handleThirdPartyResult(czk::ThirdPartyCredential{text("code"), text("authCode")});
}

void LoginThirdParty::startThirdParty(czk::ThirdPartyProvider provider)
{
    QPointer<LoginThirdParty> self = this;
    if (!m_host.ensureAgreed([self, provider] {
            if (self)
                self->startThirdParty(provider);
        }))
        return;
    m_thirdPartyProvider = provider;
    m_thirdPartyURL = czk::ThirdPartyOAuth::authorizeURL(provider, m_host.services().screen.api.hosts());
    emit thirdPartyChanged();
    setShowThirdPartyAuth(true);
}

void LoginThirdParty::handleThirdPartyResult(std::optional<czk::ThirdPartyCredential> credential)
{
    setShowThirdPartyAuth(false);
    if (!credential)
        return;
    if (credential->isUsable(m_thirdPartyProvider)) {
        m_pendingCredential = std::move(credential);
        detachLoginFlow(thirdPartyLogin());
        return;
    }
    m_host.setErrorMessage(czk::AppLanguageBundle::localizedFormat(QStringLiteral("未获取到%@授权令牌，请重试"),
                                                            czk::displayName(m_thirdPartyProvider)));
}

qint64 LoginThirdParty::userIdFromAccountText(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QCoro::Task<void> LoginThirdParty::thirdPartyLogin(std::optional<QString> mobile, std::optional<QString> smsCode)
{
    if (!m_pendingCredential)
        co_return;
    QPointer<LoginThirdParty> self = this;
    m_host.setBusy(true);
    m_host.log().info(QStringLiteral("thirdParty(%{public}s) login start, binding=%{bool,public}d"),
               czk::toRaw(m_thirdPartyProvider), mobile.has_value());
    std::optional<czk::ThirdPartyOutcome> outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await m_host.services().auth.thirdPartyLogin(m_thirdPartyProvider, m_pendingCredential->code,
                                                               m_pendingCredential->authCode, mobile, smsCode,
                                                               m_host.country().ios2, m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!outcome) {
        m_host.log().error(QStringLiteral("thirdParty login failed: %{public}s"), describeLoginFailure(failure));
        m_host.setErrorMessage(loginErrorText(failure));
        m_host.setBusy(false);
        co_return;
    }
    if (const auto *success = outcome->as<czk::ThirdPartyOutcome::Success>()) {
        m_pendingCredential.reset();
        m_host.log().info(QStringLiteral("thirdParty login success, userId=%{public}ld"), success->session.userId);
        m_host.completeLogin(success->session.cookies, success->session.userId);
    } else if (const auto *twoStep = outcome->as<czk::ThirdPartyOutcome::NeedsTwoStep>()) {
        m_host.enterTwoStep(userIdFromAccountText(twoStep->account), twoStep->mobile, true, false);
    } else if (outcome->as<czk::ThirdPartyOutcome::NeedsBind>()) {
        m_host.log().info(QStringLiteral("thirdParty needs bind mobile"));
        m_host.beginThirdPartyBind();
    } else {
        m_host.log().info(QStringLiteral("thirdParty already bound, ask rebind"));
        setShowRebindConfirm(true);
    }
    m_host.setBusy(false);
}

void LoginThirdParty::runResolveRebind(bool rebind) { detachLoginFlow(resolveRebind(rebind)); }

QCoro::Task<void> LoginThirdParty::resolveRebind(bool rebind)
{
    QPointer<LoginThirdParty> self = this;
    m_host.setBusy(true);
    std::optional<czk::Session> session;
    std::exception_ptr failure;
    try {
        session = co_await m_host.services().auth.rebindThirdParty(rebind, m_host.lifetime());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (session) {
        m_pendingCredential.reset();
        m_host.completeLogin(session->cookies, session->userId);
    } else {
        m_host.setErrorMessage(loginErrorText(failure));
    }
    m_host.setBusy(false);
}

} // namespace quorvel
