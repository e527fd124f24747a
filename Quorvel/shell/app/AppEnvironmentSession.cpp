// The signed-in user's life cycle: login completion, the check of a restored session, the
// push events and logout; the session services themselves are SessionServices.
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/shell/app/SessionServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include "CoreZarnKit/account/UserService.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/SessionPersistence.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/auth/SavedLoginStore.h"
#include "CoreZarnKit/push/PushService.h"
#include "Quorvel/foundation/components/CachedAvatarImage.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <QTimer>

namespace quorvel {

void AppEnvironment::completeLogin(std::map<QString, QString> cookies, qint64 userId)
{
    cookies[czk::SessionStore::kLanguageCookieName] = czk::APIClient::toRaw(m_apiClient->languageCookie());
    const czk::Session session{cookies, userId};
    m_sessionStore->setSession(session);
    m_account->setSession(session);
    m_signOutNotice.reset();
    m_sessionServices->switchStores(userId);
    m_sessionServices->resumeTransfers();
    m_sessionServices->start();
    QPointer<AppEnvironment> self = this;
    [](QPointer<AppEnvironment> self) -> QCoro::Task<void> {
        if (self)
            co_await self->m_account->refreshUserInfo();
    }(self);
    flushPendingExternalUploads();
}

QCoro::Task<void> AppEnvironment::validateSessionAtLaunch()
{
    if (!m_account->session())
        co_return;
    QPointer<AppEnvironment> self = this;
    const qint64 userId = m_account->session()->userId;
    const auto sameUser = [self, userId] {
        return self && self->session() && self->session()->userId == userId;
    };
    std::exception_ptr failure;
    try {
        czk::UserService users(*m_apiClient);
        const czk::UserInfo info = co_await users.fetchUserInfo(m_lifetime);
        if (!sameUser())
            co_return;
        self->m_account->setUserInfo(info);
        if (sameUser())
            self->m_sessionServices->resumeTransfers();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sameUser())
        co_return;
    bool expired = false;
    try {
        std::rethrow_exception(failure);
    } catch (const czk::APIError &error) {
        expired = error.isLoginExpired();
    } catch (...) {
    }
    if (expired)
        self->endExpiredSession();
    else
        self->m_sessionServices->resumeTransfers();
}

QCoro::Task<void> AppEnvironment::recheckLogin()
{
    if (!m_account->session() || m_sessionKicked)
        co_return;
    QPointer<AppEnvironment> self = this;
    const qint64 userId = m_account->session()->userId;
    try {
        const czk::LoginStatus status = co_await m_pushService->checkLogin(m_lifetime);
        if (!self || !self->session() || self->session()->userId != userId || status.isOnline)
            co_return;
        self->m_sessionKickedMessage = status.message;
        self->setSessionKicked(true);
    } catch (...) {
        platform::logCaught("AppEnvironment：检查登录状态");
        // The next push event asks again.
    }
}

QCoro::Task<void> AppEnvironment::handleUserProfileChanged()
{
    co_await m_account->refreshUserInfo();
    emit m_events->userProfileChanged();
}

void AppEnvironment::forwardPaymentPush(const QString &event, const QString &orderId)
{
    emit m_events->paymentPushReceived(event, orderId);
}

void AppEnvironment::endExpiredSession()
{
    // A burst of refused calls ends the session once.
    if (!session() || m_signOutNotice)
        return;
    m_signOutNotice = QStringLiteral("登录已过期，请重新登录");
    logout(false);
}

std::optional<QString> AppEnvironment::takeSignOutNotice()
{
    return std::exchange(m_signOutNotice, std::nullopt);
}

void AppEnvironment::logout(bool deleteSavedLogin)
{
    emit m_events->userLoggedOut();
    // The pictures of the account and the people it met go with it.
    CachedAvatarImage::clearCache();
    m_filesState->setClipboard(std::nullopt, {});
    m_sessionServices->stop();
    // The web page of a pending authorisation is not told.
    m_webLogin->dropRequest();
    m_sessionServices->switchStores(std::nullopt);
    // The session goes in the next turns of the main loop, after whatever runs now.
    QPointer<AppEnvironment> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->clearUserState();
    });
    QTimer::singleShot(0, this, [self, deleteSavedLogin] {
        if (self)
            clearCredentialsAfterLogout(self, deleteSavedLogin);
    });
}

void AppEnvironment::clearUserState()
{
    m_account->setSession(std::nullopt);
    m_account->setUserInfo(std::nullopt);
    m_account->setSpaceInfo(std::nullopt);
}

QCoro::Task<void> AppEnvironment::clearCredentialsAfterLogout(QPointer<AppEnvironment> self, bool deleteSavedLogin)
{
    self->m_authService->clearSession();
    if (!deleteSavedLogin)
        co_return;
    // The keychain answers on its worker: the loop goes on while the keyring may ask the user.
    czk::SavedLoginStore *store = self->m_savedLoginStore.get();
    co_await store->clearAsync();
    if (!self)
        co_return;
    const auto remaining = co_await store->loadAsync();
    if (!self)
        co_return;
    if (remaining)
        self->m_authLog.error(QStringLiteral("退出登录：删除本机保存的登录信息失败，凭据仍存在"));
    else
        self->m_authLog.info(QStringLiteral("退出登录：本机保存的登录信息已删除"));
}

void AppEnvironment::setAutoLoginEnabled(bool enabled)
{
    if (!setIfChanged(m_autoLoginEnabled, enabled))
        return;
    m_defaults->set(czk::SessionPersistence::defaultsKey, enabled);
    m_sessionStore->setPersistent(enabled);
    emit autoLoginEnabledChanged();
}

QCoro::Task<bool> AppEnvironment::hasSavedLoginForSession()
{
    if (!m_account->session())
        co_return false;
    QPointer<AppEnvironment> self = this;
    const auto credential = co_await m_savedLoginStore->loadAsync();
    co_return self && self->session() && credential && credential->belongs(self->session()->userId);
}

void AppEnvironment::applyLanguageCookie(const QString &languageCode)
{
    const auto language = languageCodeCookie(languageCode);
    m_apiClient->setLanguageCookie(language);
    auto stored = m_sessionStore->session();
    if (!stored)
        return;
    stored->cookies[czk::SessionStore::kLanguageCookieName] = czk::APIClient::toRaw(language);
    m_sessionStore->setSession(*stored);
    m_account->setSession(*stored);
}

} // namespace quorvel
