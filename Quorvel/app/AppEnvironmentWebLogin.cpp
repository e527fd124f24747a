// Web-login authorisation: the loopback bridge's status, authorise and cancel handlers, the
// listener that follows the session, and the one pending request the confirmation sheet shows.
#include "Quorvel/app/AppEnvironment.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/auth/WebAuthService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppDelegate.h"
#include "Quorvel/app/ApplicationActivation.h"
#include "Quorvel/webbridge/WebLoginAuthBridge.h"

namespace quorvel {

namespace {

// The service's code for a web login whose account state changed meanwhile.
constexpr qint64 kLoginStateChangedCode = 40105000;

// Turns an exception into log text. The pointer must not be null, since it is rethrown; APIError
// is tried first so that its own description is used.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Starts a call whose failure is only logged (or ignored, with no text to log).
void sendDetached(QCoro::Task<void> call, std::function<void(const QString &)> onFailure)
{
    // The lambda captures nothing and takes everything as parameters, because parameters live in
    // the coroutine's frame while captures would die with the temporary lambda. The returned task
    // is dropped; a QCoro coroutine runs on without it.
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

void AppEnvironment::installWebLoginHandlers()
{
    // 12 to 15: the bridge's handlers hold the environment weakly.
    QPointer<AppEnvironment> self = this;
    m_webLoginBridge->statusProvider = [self]() -> std::optional<czk::WebLoginBridge::StatusPayload> {
        return self ? self->webLoginBridgeStatus() : std::nullopt;
    };
    m_webLoginBridge->onAuthorize = [self](const QString &uid, qint64 time, const QString &sign,
                                           const std::optional<QString> &origin) {
        // With the environment gone the bridge gets the same answer as with no session: busy.
        return self ? self->handleWebLoginAuthorize(uid, time, sign, origin)
                    : WebLoginAuthBridge::AuthorizeOutcome::busy;
    };
    m_webLoginBridge->onCancel = [self](const QString &uid) {
        if (self)
            self->handleWebLoginCancel(uid);
    };
    // The listener follows whether a session exists, from its current state on.
    const auto deliver = [self] {
        if (!self)
            return;
        // Only a change of presence reaches the listener, so a sessionChanged that replaces one
        // session by another leaves it running.
        const bool present = self->hasSession();
        if (self->m_webLoginSessionPresent == present)
            return;
        self->m_webLoginSessionPresent = present;
        self->updateWebLoginListener(present);
    };
    // The signal reports later changes only, hence the direct call after connecting, which handles
    // a session that already exists.
    m_webLoginBridgeCancellable = connect(this, &AppEnvironment::sessionChanged, this, deliver);
    deliver();
}

WebLoginAuthBridge &AppEnvironment::webLoginBridge() const
{
    return *m_webLoginBridge;
}

void AppEnvironment::updateWebLoginListener(bool sessionPresent)
{
    if (sessionPresent) {
        if (!m_webLoginBridge->hasListener())
            m_webLoginBridge->startListener(0);
    } else {
        m_webLoginBridge->cancelListener();
    }
}

std::optional<czk::WebLoginBridge::StatusPayload> AppEnvironment::webLoginBridgeStatus() const
{
    if (!m_account->session())
        return std::nullopt;
    czk::WebLoginBridge::StatusPayload::User user;
    user.userId = m_account->session()->userId;
    // Until the profile is known the user id stands in for the name: id 42 gives "42". The avatar
    // is then left unset.
    user.nickname = userInfo() ? userInfo()->name : QString::number(session()->userId);
    if (m_account->userInfo() && m_account->userInfo()->avatarURL)
        user.avatar = m_account->userInfo()->avatarURL->toString();
    return czk::WebLoginBridge::StatusPayload(m_apiClient->clientInfo().clientVersion, user);
}

void AppEnvironment::setWebLoginAuthRequest(std::optional<WebLoginAuthRequest> request)
{
    // An equal request is not announced again, so the signal always means a real change.
    if (m_webLoginAuthRequest == request)
        return;
    m_webLoginAuthRequest = std::move(request);
    emit webLoginAuthRequestChanged();
}

// Keeps at most one request pending. A newcomer is answered busy while the pending one is young,
// and otherwise takes its place; accepted means only that the request is now pending, not that the
// user agreed.
WebLoginAuthBridge::AuthorizeOutcome AppEnvironment::handleWebLoginAuthorize(const QString &uid, qint64 time,
                                                                             const QString &sign,
                                                                             const std::optional<QString> &origin)
{
    if (!m_account->session())
        return WebLoginAuthBridge::AuthorizeOutcome::busy;
    const QDateTime now = m_clock->now();
    if (m_webLoginAuthRequest) {
        // The age is given in seconds. A request exactly that old is already replaceable, as only
        // a smaller age answers busy.
        if (m_webLoginAuthRequest->receivedAt.msecsTo(now) < qint64(kWebLoginReplacementAge * 1000))
            return WebLoginAuthBridge::AuthorizeOutcome::busy;
        // The uid is copied out first, because clearing the request destroys it and the service
        // still has to be told which login was cancelled.
        const QString replaced = m_webLoginAuthRequest->uid;
        setWebLoginAuthRequest(std::nullopt);
        sendDetached(m_webAuthService->cancel(replaced, m_lifetime), nullptr);
    }
    // The new UUID tells this request from an earlier one even when both carry the same uid;
    // confirmWebLoginAuthRequest relies on that.
    setWebLoginAuthRequest(WebLoginAuthRequest{uid, time, sign, origin, now, QUuid::createUuid()});
    // The logger is copied into the callback, which may run after the environment is gone.
    const platform::Logger log = m_webLoginLog;
    // The prompt is not awaited: the request stays pending and is accepted even if this call fails
    // later.
    sendDetached(m_webAuthService->prompt(uid, m_lifetime), [log](const QString &description) {
        log.error(QStringLiteral("scan 失败（不重试）：%{public}s"), description);
    });
    AppDelegate::activateApplication();
    ApplicationActivation::deminiaturizeAll();
    return WebLoginAuthBridge::AuthorizeOutcome::accepted;
}

// A late cancel for a request already replaced has another uid and leaves the current one alone.
// Unlike dismissWebLoginAuthRequest, this sends the service nothing.
void AppEnvironment::handleWebLoginCancel(const QString &uid)
{
    if (m_webLoginAuthRequest && m_webLoginAuthRequest->uid == uid)
        setWebLoginAuthRequest(std::nullopt);
}

// Yields no text on success or when nothing is pending, else the message to show. After a failure
// the request is not cleared, so it can be confirmed again.
QCoro::Task<std::optional<QString>> AppEnvironment::confirmWebLoginAuthRequest()
{
    if (!m_webLoginAuthRequest)
        co_return std::nullopt;
    // A copy, since the member can be cleared or replaced while the call is awaited.
    const WebLoginAuthRequest confirmed = *m_webLoginAuthRequest;
    QPointer<AppEnvironment> self = this;
    std::exception_ptr failure;
    try {
        co_await m_webAuthService->slogin(confirmed.uid, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // A request that replaced the confirmed one meanwhile stays.
        if (self && self->m_webLoginAuthRequest && self->m_webLoginAuthRequest->id == confirmed.id)
            self->setWebLoginAuthRequest(std::nullopt);
        co_return std::nullopt;
    }
    bool stateChanged = false;
    try {
        std::rethrow_exception(failure);
    } catch (const czk::APIError &error) {
        // An expired login, or a server error with code 40105000, gives the state-changed text;
        // other failures, including those that are no APIError, give the text asking to try again.
        stateChanged = error.isLoginExpired()
                       || (error.kind() == czk::APIError::Case::server && error.serverCode() == kLoginStateChangedCode);
    } catch (...) {
    }
    co_return czk::AppLanguageBundle::localized(stateChanged ? QStringLiteral("授权失败，账号登录状态已变更")
                                                             : QStringLiteral("授权失败，请重试"));
}

void AppEnvironment::dismissWebLoginAuthRequest(const QString &reason)
{
    if (!m_webLoginAuthRequest)
        return;
    // The uid is saved before the request is cleared. Clearing comes before the service call, so a
    // second dismissal finds nothing pending and sends no second cancel.
    const QString uid = m_webLoginAuthRequest->uid;
    setWebLoginAuthRequest(std::nullopt);
    m_webLoginLog.info(QStringLiteral("授权结束：%{public}s"), reason);
    sendDetached(m_webAuthService->cancel(uid, m_lifetime), nullptr);
}

} // namespace quorvel
