/*
 * Puts a mutex around one rate bucket for several threads and counts the bytes let through.
 * Without a limit, admit reads the atomic copy of the limit and skips the mutex.
 */
#include "CoreZarnKit/transfer/TransferRateGate.h"

namespace czk {

TransferRateGate::TransferRateGate(std::shared_ptr<platform::Clock> clock)
    : m_clock(std::move(clock)), m_bucket(TransferRateBucket::make(m_clock->now()))
{
}

void TransferRateGate::setLimit(qint64 bytesPerSecond)
{
    std::lock_guard lock(m_lock);
    m_bucket.setLimit(bytesPerSecond, m_clock->now());
    // Stored after the bucket has switched, so a thread that sees the new limit finds the bucket
    // already using it.
    m_limit.store(bytesPerSecond);
}

bool TransferRateGate::admit(qint64 bytes)
{
    if (m_limit.load() < 1) {
        m_admitted.fetch_add(bytes);
        return true;
    }
    std::lock_guard lock(m_lock);
    if (!m_bucket.admit(bytes, m_clock->now()))
        return false;
    m_admitted.fetch_add(bytes);
    return true;
}

std::optional<TransferRateBucket::Instant> TransferRateGate::heldUntil()
{
    std::lock_guard lock(m_lock);
    return m_bucket.heldUntil(m_clock->now());
}

TransferRateBucket TransferRateGate::bucket() const
{
    std::lock_guard lock(m_lock);
    return m_bucket;
}

} // namespace czk
