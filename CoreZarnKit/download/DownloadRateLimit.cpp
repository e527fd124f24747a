/*
 * Holds running requests back while the shared gate owes time for bytes already let through. A
 * hold suspends the host's requests and starts one timed wait; when it ends, the suspended
 * requests resume and the host starts its pending segments. Each new wait or limit raises the
 * generation, so an outdated wait wakes without effect.
 */
#include "CoreZarnKit/download/DownloadRateLimit.h"

namespace czk {

DownloadRateLimit::DownloadRateLimit(Host &host, const DownloadPartContext &context,
                                     const DownloadEngineDefaults &defaults)
    : m_host(host), m_context(context), m_limitBytesPerSec(defaults.speedLimitBytesPerSec),
      m_gate(std::make_shared<TransferRateGate>(context.clock))
{
    m_gate->setLimit(m_limitBytesPerSec);
}

void DownloadRateLimit::setLimitBytesPerSec(qint64 limit)
{
    m_limitBytesPerSec = limit;
    m_gate->setLimit(limit);
    m_host.setPromptData(limit > 0);
    // The wait of the old limit is over; a debt still owed sets the new one.
    ++m_generation;
    // Left in place, the old deadline could make holdUntil return without a new wait, while the
    // old wait no longer matches the generation: nothing would resume the requests.
    m_resumeDeadline.reset();
    if (const auto until = m_gate->heldUntil())
        holdUntil(*until);
    else
        resumeSuspended(std::nullopt);
}

void DownloadRateLimit::resumeSuspended(std::optional<quint64> generation)
{
    if (generation && *generation != m_generation)
        return;
    // Emptied before the first resume, so a request suspended again during the loop is kept for
    // the next wait.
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
    // A hold that ended at 12:00:05 counts for a `since` of 12:00:03, not for 12:00:10.
    return isHoldingBack() || (m_lastHeldAt && *m_lastHeldAt >= since);
}

void DownloadRateLimit::forget(const QString &key)
{
    // The last suspended request leaving ends the hold as a resume would, so the time is noted
    // here too.
    if (m_suspended.remove(key) > 0 && m_suspended.isEmpty())
        m_lastHeldAt = m_context.now();
}

void DownloadRateLimit::throttle(qint64)
{
    if (const auto until = m_gate->heldUntil())
        holdUntil(*until);
}

void DownloadRateLimit::noteHeld(const QString &key)
{
    // Refused before the limit was switched off: only that request waits.
    if (m_gate->limit() < 1) {
        if (const auto request = m_host.requests().value(key); request && !m_suspended.contains(key))
            request->resume();
        return;
    }
    // The debt may have been paid off since the gate refused: the requests go on at once.
    holdUntil(m_gate->heldUntil().value_or(TransferRateBucket::instant(m_context.now())));
}

void DownloadRateLimit::holdUntil(TransferRateBucket::Instant wake)
{
    const QDateTime current = m_context.now();
    const auto &requests = m_host.requests();
    for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
        if (m_suspended.contains(it.key()))
            continue;
        m_suspended.insert(it.key(), it.value());
        it.value()->suspend();
    }
    // The wait already under way lets them go late enough.
    if (m_resumeDeadline && *m_resumeDeadline >= wake)
        return;
    const TransferRateBucket::Instant deadline = wake;
    m_resumeDeadline = deadline;
    // If generation 4 waits until 10:00:05 and a longer debt starts 5 until 10:00:08, the first
    // wake finds 4 outdated and returns.
    const quint64 generation = ++m_generation;
    resumeLater(m_context.guard(), this, generation,
                std::max(0.0, TransferRateBucket::secondsBetween(current, deadline)), m_context.clock,
                m_context.lifetime);
}

// `self` is a bare pointer, used only after the wait and only if `owner` still lives; the clock
// and token are held by value for the suspended coroutine.
QCoro::Task<void> DownloadRateLimit::resumeLater(QPointer<QObject> owner, DownloadRateLimit *self, quint64 generation,
                                                 double seconds, std::shared_ptr<platform::Clock> clock,
                                                 platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(seconds, lifetime);
    } catch (const platform::CancellationError &) {
    }
    // A cancelled sleep gets here as well, so requests are not left suspended while the owner
    // lives.
    if (owner)
        self->resumeSuspended(generation);
}

} // namespace czk
