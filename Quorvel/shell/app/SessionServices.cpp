#include "Quorvel/shell/app/SessionServices.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/auth/AuthService.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/push/PushConnection.h"
#include "CoreZarnKit/push/PushService.h"
#include "CoreZarnKit/transfercontrol/TransferPreferences.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "platform/log/LogCaught.h"

#include <QDir>

namespace quorvel {

SessionServices::SessionServices(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
}

SessionServices::~SessionServices() = default;

void SessionServices::start()
{
    if (!m_deps.account.session())
        return;
    QPointer<SessionServices> self = this;
    [](QPointer<SessionServices> self) -> QCoro::Task<void> {
        if (self)
            co_await self->renew();
    }(self);
    // A repeated start replaces the renewal timer.
    if (m_renewalToken)
        m_renewalToken->cancel();
    m_renewalToken = m_deps.lifetime.child();
    runRenewalLoop(self, m_deps.clock, *m_renewalToken);

    if (m_pushConnection) {
        m_pushConnection->start();
        return;
    }
    m_pushConnection = std::make_unique<czk::PushConnection>(
        m_deps.push, m_deps.api.clientInfo(),
        [self]() -> std::optional<QString> { return self ? self->cookieHeader() : std::nullopt; }, m_deps.clock);
    m_pushConnection->onShouldRecheckLogin = m_deps.recheckLogin;
    m_pushConnection->onUserProfileChanged = m_deps.userProfileChanged;
    m_pushConnection->onPurchaseQRCodeEvent = [paymentPush = m_deps.paymentPush](const czk::PushPurchaseQREvent &event) {
        paymentPush(event.dataType, event.productId);
    };
    m_pushConnection->start();
}

QCoro::Task<void> SessionServices::runRenewalLoop(QPointer<SessionServices> self, std::shared_ptr<platform::Clock> clock,
                                                  platform::CancelToken token)
{
    for (;;) {
        try {
            co_await clock->sleep(kRenewalInterval, token);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        [](QPointer<SessionServices> self) -> QCoro::Task<void> {
            if (self)
                co_await self->renew();
        }(self);
    }
}

QCoro::Task<void> SessionServices::renew()
{
    if (!m_deps.account.session())
        co_return;
    try {
        co_await m_deps.auth.renewSession(m_deps.lifetime);
    } catch (...) {
        platform::logCaught("SessionServices：续期会话");
        // The next tick tries again.
    }
}

std::optional<QString> SessionServices::cookieHeader() const
{
    if (!m_deps.account.session())
        return std::nullopt;
    return czk::SessionStore::cookieHeader(*m_deps.account.session());
}

void SessionServices::stop()
{
    if (m_renewalToken) {
        m_renewalToken->cancel();
        m_renewalToken.reset();
    }
    if (m_pushConnection) {
        m_pushConnection->stop();
        m_pushConnection.reset();
    }
}

void SessionServices::shutdown()
{
    if (m_renewalToken)
        m_renewalToken->cancel();
    if (m_pushConnection)
        m_pushConnection->stop();
}

void SessionServices::switchStores(std::optional<qint64> userId)
{
    m_deps.fileListCache.load(userId);
    const QString directory = storeDirectory(m_deps.stateRoot, userId);
    m_deps.downloadEngine.switchStore(directory);
    m_deps.uploadEngine.switchStore(directory);
}

void SessionServices::resumeTransfers()
{
    m_launchResumer.resumeIfNeeded(m_deps.account.session().has_value(), czk::TransferPreferences::load(m_deps.defaults),
                                   m_deps.downloadEngine, m_deps.uploadEngine);
}

QString SessionServices::storeDirectory(const QString &root, std::optional<qint64> userId)
{
    const QString user = userId && *userId >= 1 ? QString::number(*userId) : QStringLiteral("anonymous");
    return QDir(root).filePath(QStringLiteral("Transfers/") + user);
}

} // namespace quorvel
