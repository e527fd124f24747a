/*
 * Replaces the address of a running download shortly before it runs out. schedule computes the
 * time and starts a cancellable wait per task, refreshAfter sleeps, and refreshNow checks that the
 * task still uses the same address before it stops and restarts it through the host. The map of
 * tokens holds at most one wait per task, so a new schedule cancels the one before.
 */
#include "CoreZarnKit/download/DownloadAddressRefresh.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadTaskBook.h"

#include <cmath>

namespace czk {

namespace {

constexpr double kRefreshLeadFraction = 0.2;
constexpr double kMinRefreshLead = 1.0;

} // namespace

DownloadAddressRefresh::DownloadAddressRefresh(Host &host, const DownloadPartContext &context,
                                               const DownloadEngineDefaults &defaults)
    : m_host(host), m_context(context), m_downloadURLMaxAge(defaults.downloadURLMaxAge),
      m_downloadURLExpirySafetyMargin(defaults.downloadURLExpirySafetyMargin)
{
}

std::optional<QDateTime> DownloadAddressRefresh::addressRefreshTime(const DownloadActiveAddress &active) const
{
    if (active.expiresAt) {
        const double lifetime = std::max(0.0, DownloadCommon::secondsBetween(active.fetchedAt, *active.expiresAt));
        // With a margin of 300 s, a life of 600 s gives a lead of 120 s, 3600 s gives 720 cut to
        // 300, and 2 s gives 0.4 raised to 1. The inner max keeps the upper bound from falling
        // below the lower one, which std::clamp requires.
        const double lead = std::clamp(kRefreshLeadFraction * lifetime, kMinRefreshLead,
                                       std::max(kMinRefreshLead, m_downloadURLExpirySafetyMargin));
        return active.expiresAt->addMSecs(-qint64(std::llround(lead * 1000)));
    }
    // Without an expiry the age limit counts from the fetch: 1800 s less a margin of 300 s renews
    // after 1500 s.
    return active.fetchedAt.addMSecs(
        qint64(std::llround((m_downloadURLMaxAge - m_downloadURLExpirySafetyMargin) * 1000)));
}

void DownloadAddressRefresh::schedule(const QString &taskId, const std::optional<DownloadActiveAddress> &active)
{
    DownloadCommon::cancelEntry(m_proactiveRefreshTasks, taskId);
    if (!active)
        return;
    const auto at = addressRefreshTime(*active);
    const double delay = at ? DownloadCommon::secondsBetween(m_context.now(), *at) : 0;
    // A renewal time that has already come starts no wait.
    if (delay <= 0)
        return;
    const platform::CancelToken token = m_context.lifetime.child();
    m_proactiveRefreshTasks.insert(taskId, token);
    refreshAfter(m_context.guard(), this, taskId, *active, delay, m_context.clock, token);
}

void DownloadAddressRefresh::cancel(const QString &taskId)
{
    DownloadCommon::cancelEntry(m_proactiveRefreshTasks, taskId);
}

void DownloadAddressRefresh::clear()
{
    for (const platform::CancelToken &refresh : std::as_const(m_proactiveRefreshTasks))
        refresh.cancel();
    m_proactiveRefreshTasks.clear();
}

QCoro::Task<void> DownloadAddressRefresh::refreshAfter(QPointer<QObject> owner, DownloadAddressRefresh *self,
                                                       QString taskId, DownloadActiveAddress expected, double delay,
                                                       std::shared_ptr<platform::Clock> clock,
                                                       platform::CancelToken token)
{
    // Cancellation ends the sleep with an exception; it is swallowed here and the token check
    // below ends the coroutine.
    try {
        co_await clock->sleep(delay, token);
    } catch (const platform::CancellationError &) {
    }
    // The owner is checked first, since self may only be used while it lives.
    if (!owner || token.isCancelled())
        co_return;
    self->refreshNow(taskId, expected);
}

void DownloadAddressRefresh::refreshNow(const QString &taskId, const DownloadActiveAddress &expected)
{
    const auto index = m_host.book().indexOfTask(taskId);
    if (!index || m_host.book().tasks()[*index].status != DownloadTaskState::Status::running)
        return;
    const auto active = m_host.activeDownload(taskId);
    // Another URL means the task has moved on to a new address since the wait began, and a pending
    // retry will restart it anyway.
    if (!active || active->url != expected.url || m_host.isRetryPending(taskId))
        return;
    m_proactiveRefreshTasks.remove(taskId);
    m_host.appendRetryTrace(QStringLiteral("url:proactive-refresh"), taskId);
    m_host.noteNeedsRecovery(taskId);
    m_host.forgetCachedAddress(taskId);
    // This mark makes a further renewal return early at the check above.
    m_host.setRetryPending(taskId);
    m_host.stopTransfers(taskId);
    DownloadCommon::engineLog().info(QStringLiteral("直链即将过期，主动换址续传 id=%{private,mask.hash}s"), taskId);
    m_host.restartAfterDelay(taskId, 0.01);
}

} // namespace czk
