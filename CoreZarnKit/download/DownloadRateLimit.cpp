#include "CoreZarnKit/download/DownloadRateLimit.h"

namespace czk {

DownloadRateLimit::DownloadRateLimit(Host &host, const DownloadPartContext &context,
                                     const DownloadEngineDefaults &defaults)
    : m_host(host), m_context(context), m_limitBytesPerSec(defaults.speedLimitBytesPerSec),
      m_bucket(TransferRateBucket::make(context.now()))
{
}

void DownloadRateLimit::setLimitBytesPerSec(qint64 limit)
{
    m_limitBytesPerSec = limit;
    apply();
}

void DownloadRateLimit::apply()
{
    m_bucket = TransferRateBucket::make(m_context.now());
    m_bucket.limitBytesPerSec = m_limitBytesPerSec;
    m_host.setPromptData(m_limitBytesPerSec > 0);
    ++m_generation;
    resumeSuspended(std::nullopt);
}

void DownloadRateLimit::resumeSuspended(std::optional<quint64> generation)
{
    if (generation && *generation != m_generation)
        return;
    const auto suspended = std::exchange(m_suspended, {});
    if (!suspended.isEmpty())
        m_lastHeldAt = m_context.now();
    m_resumeDeadline.reset();
    for (const auto &request : suspended)
        request->resume();
    m_host.drainPendingSegmentStarts();
}

bool DownloadRateLimit::heldBackSince(const QDateTime &since) const
{
    return isHoldingBack() || (m_lastHeldAt && *m_lastHeldAt >= since);
}

void DownloadRateLimit::forget(const QString &key)
{
    if (m_suspended.remove(key) > 0 && m_suspended.isEmpty())
        m_lastHeldAt = m_context.now();
}

void DownloadRateLimit::throttle(qint64 bytes)
{
    const QDateTime current = m_context.now();
    const auto wake = m_bucket.consume(bytes, current);
    if (!wake)
        return;
    const auto &requests = m_host.requests();
    for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
        if (m_suspended.contains(it.key()))
            continue;
        m_suspended.insert(it.key(), it.value());
        it.value()->suspend();
    }
    TransferRateBucket::Instant deadline = m_resumeDeadline.value_or(*wake);
    if (deadline < *wake)
        deadline = *wake;
    m_resumeDeadline = deadline;
    const quint64 generation = ++m_generation;
    resumeLater(m_context.guard(), this, generation,
                std::max(0.0, TransferRateBucket::secondsBetween(current, deadline)), m_context.clock,
                m_context.lifetime);
}

QCoro::Task<void> DownloadRateLimit::resumeLater(QPointer<QObject> owner, DownloadRateLimit *self, quint64 generation,
                                                 double seconds, std::shared_ptr<platform::Clock> clock,
                                                 platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(seconds, lifetime);
    } catch (const platform::CancellationError &) {
    }
    if (owner)
        self->resumeSuspended(generation);
}

} // namespace czk
