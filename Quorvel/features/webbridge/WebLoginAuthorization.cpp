#include "Quorvel/features/webbridge/WebLoginAuthorization.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "CoreZarnKit/auth/WebAuthService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

namespace {

// The service's code for a web login whose account state changed meanwhile.
constexpr qint64 kLoginStateChangedCode = 40105000;

QString describe(const std::exception_ptr &error)
{
    return errorDescription(error, QStringLiteral("unknown error"));
}

// Starts a call whose failure is only logged (or ignored, with no text to log).
void sendDetached(QCoro::Task<void> call, std::function<void(const QString &)> onFailure)
{
    [](QCoro::Task<void> call, std::function<void(const QString &)> onFailure) -> QCoro::Task<void> {
        try {
            co_await std::move(call);
        } catch (...) {
            if (onFailure)
                onFailure(describe(std::current_exception()));
        }
    }(std::move(call), std::move(onFailure));
}

} // namespace

WebLoginAuthorization::WebLoginAuthorization(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_log(AppLog::webLogin()),
      m_bridge(std::make_unique<WebLoginAuthBridge>(
          m_deps.ports.empty() ? WebLoginAuthBridge::defaultCandidatePorts() : m_deps.ports, m_deps.clock,
          m_deps.hosts))
{
}

WebLoginAuthorization::~WebLoginAuthorization() = default;

void WebLoginAuthorization::installHandlers()
{
    QPointer<WebLoginAuthorization> self = this;
    m_bridge->statusProvider = [self]() -> std::optional<czk::WebLoginBridge::StatusPayload> {
        return self ? self->bridgeStatus() : std::nullopt;
    };
    m_bridge->onAuthorize = [self](const QString &uid, qint64 time, const QString &sign,
                                   const std::optional<QString> &origin) {
        return self ? self->handleAuthorize(uid, time, sign, origin) : WebLoginAuthBridge::AuthorizeOutcome::busy;
    };
    m_bridge->onCancel = [self](const QString &uid) {
        if (self)
            self->handleCancel(uid);
    };
}

void WebLoginAuthorization::followSession()
{
    const bool present = m_deps.account.hasSession();
    if (setIfChanged(m_sessionPresent, present))
        updateListener(present);
}

void WebLoginAuthorization::updateListener(bool sessionPresent)
{
    if (sessionPresent) {
        if (!m_bridge->hasListener())
            m_bridge->startListener(0);
    } else {
        m_bridge->cancelListener();
    }
}

std::optional<czk::WebLoginBridge::StatusPayload> WebLoginAuthorization::bridgeStatus() const
{
    const auto &session = m_deps.account.session();
    if (!session)
        return std::nullopt;
    const auto &info = m_deps.account.userInfo();
    czk::WebLoginBridge::StatusPayload::User user;
    user.userId = session->userId;
    user.nickname = info ? info->name : QString::number(session->userId);
    if (info && info->avatarURL)
        user.avatar = info->avatarURL->toString();
    return czk::WebLoginBridge::StatusPayload(m_deps.api.clientInfo().clientVersion, user);
}

void WebLoginAuthorization::setRequest(std::optional<WebLoginAuthRequest> request)
{
    if (m_request == request)
        return;
    m_request = std::move(request);
    emit requestChanged();
}

WebLoginAuthBridge::AuthorizeOutcome WebLoginAuthorization::handleAuthorize(const QString &uid, qint64 time,
                                                                           const QString &sign,
                                                                           const std::optional<QString> &origin)
{
    if (!m_deps.account.hasSession())
        return WebLoginAuthBridge::AuthorizeOutcome::busy;
    const QDateTime now = m_deps.clock->now();
    if (m_request) {
        if (m_request->receivedAt.msecsTo(now) < qint64(kReplacementAge * 1000))
            return WebLoginAuthBridge::AuthorizeOutcome::busy;
        const QString replaced = m_request->uid;
        setRequest(std::nullopt);
        sendDetached(m_deps.webAuth.cancel(replaced, m_deps.lifetime), nullptr);
    }
    setRequest(WebLoginAuthRequest{uid, time, sign, origin, now, QUuid::createUuid()});
    const platform::Logger log = m_log;
    sendDetached(m_deps.webAuth.prompt(uid, m_deps.lifetime), [log](const QString &description) {
        log.error(QStringLiteral("scan 失败（不重试）：%{public}s"), description);
    });
    if (m_deps.bringToFront)
        m_deps.bringToFront();
    return WebLoginAuthBridge::AuthorizeOutcome::accepted;
}

void WebLoginAuthorization::handleCancel(const QString &uid)
{
    if (m_request && m_request->uid == uid)
        setRequest(std::nullopt);
}

QCoro::Task<std::optional<QString>> WebLoginAuthorization::confirmRequest()
{
    if (!m_request)
        co_return std::nullopt;
    const WebLoginAuthRequest confirmed = *m_request;
    QPointer<WebLoginAuthorization> self = this;
    std::exception_ptr failure;
    try {
        co_await m_deps.webAuth.slogin(confirmed.uid, m_deps.lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // A request that replaced the confirmed one meanwhile stays.
        if (self && self->m_request && self->m_request->id == confirmed.id)
            self->setRequest(std::nullopt);
        co_return std::nullopt;
    }
    bool stateChanged = false;
    try {
        std::rethrow_exception(failure);
    } catch (const czk::APIError &error) {
        stateChanged = error.isLoginExpired()
                       || (error.kind() == czk::APIError::Case::server && error.serverCode() == kLoginStateChangedCode);
    } catch (...) {
    }
    co_return czk::AppLanguageBundle::localized(stateChanged ? QStringLiteral("授权失败，账号登录状态已变更")
                                                             : QStringLiteral("授权失败，请重试"));
}

void WebLoginAuthorization::dismissRequest(const QString &reason)
{
    if (!m_request)
        return;
    const QString uid = m_request->uid;
    setRequest(std::nullopt);
    m_log.info(QStringLiteral("授权结束：%{public}s"), reason);
    sendDetached(m_deps.webAuth.cancel(uid, m_deps.lifetime), nullptr);
}

} // namespace quorvel
