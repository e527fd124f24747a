/*
 * Meters upload bytes against one shared rate and parks transfers that run ahead of it. A call to
 * admit either charges the bucket or suspends the task, and a single pending wake-up, tied to a
 * generation number, later empties the whole suspended map. Releasing charges nothing, so a
 * resumed transfer has to ask again. One mutex covers bucket, map, deadline and generation, so a
 * refusal and its wake-up are recorded as one step.
 */
#include "CoreZarnKit/upload/UploadThrottle.h"

#include "platform/async/ThreadContext.h"

#include <vector>

namespace czk {

namespace {

// The scheduled resumption: sleeps on the clock until the deadline and resumes when the
// throttle still exists.
QCoro::Task<void> resumeLater(std::weak_ptr<UploadThrottle> weak, std::shared_ptr<platform::Clock> clock,
                              TransferRateBucket::Instant deadline, quint64 generation)
{
    // The deadline may have passed by the time the posted work runs; the clamp turns a negative
    // wait into zero.
    co_await clock->sleep(std::max(0.0, TransferRateBucket::secondsBetween(clock->now(), deadline)));
    if (auto throttle = weak.lock())
        throttle->resumeIfCurrent(generation);
}

} // namespace

std::shared_ptr<UploadThrottle> UploadThrottle::make(std::shared_ptr<platform::Clock> clock)
{
    // The constructor is private, so make_shared can't reach it.
    return std::shared_ptr<UploadThrottle>(new UploadThrottle(std::move(clock)));
}

UploadThrottle::UploadThrottle(std::shared_ptr<platform::Clock> clock)
    : m_clock(std::move(clock)), m_context(platform::currentThreadContext()),
      m_bucket(TransferRateBucket::make(m_clock->now()))
{
}

std::vector<std::shared_ptr<UploadThrottleTask>> UploadThrottle::releaseLocked()
{
    std::vector<std::shared_ptr<UploadThrottleTask>> released;
    for (auto &[identity, task] : m_suspended)
        released.push_back(std::move(task));
    m_suspended.clear();
    // With no deadline recorded, the next refused admit schedules a fresh wake-up.
    m_resumeDeadline.reset();
    return released;
}

void UploadThrottle::scheduleLocked(std::optional<TransferRateBucket::Instant> deadline)
{
    const TransferRateBucket::Instant due = deadline.value_or(TransferRateBucket::instant(m_clock->now()));
    m_resumeDeadline = due;
    // An older wake-up keeps sleeping but is outdated: one carrying 4 finds 6 once setLimit and
    // this line have each added one, and does nothing.
    const quint64 generation = ++m_generation;
    // Detached: the resumption runs on by itself and holds the throttle only weakly.
    platform::postTo(m_context.data(), [weak = weak_from_this(), clock = m_clock, due, generation] {
        auto scheduled = resumeLater(weak, clock, due, generation);
    });
}

void UploadThrottle::setLimit(qint64 bytesPerSecond)
{
    std::vector<std::shared_ptr<UploadThrottleTask>> toResume;
    {
        std::lock_guard lock(m_lock);
        m_bucket.setLimit(bytesPerSecond, m_clock->now());
        ++m_generation;
        m_resumeDeadline.reset();
        const auto held = m_bucket.heldUntil(m_clock->now());
        if (held && !m_suspended.empty())
            scheduleLocked(held);
        else
            toResume = releaseLocked();
    }
    // Outside the lock, since m_lock is not recursive and a resumed task may call admit straight
    // away.
    for (const auto &task : toResume)
        task->resume();
}

bool UploadThrottle::admit(qint64 bytes, const std::shared_ptr<UploadThrottleTask> &task)
{
    std::lock_guard lock(m_lock);
    if (m_bucket.limitBytesPerSec <= 0)
        return true;
    const QDateTime now = m_clock->now();
    if (m_bucket.admit(bytes, now)) {
        m_admitted += bytes;
        return true;
    }
    // Suspended under the lock: a resumption that runs meanwhile finds it among the suspended.
    if (m_suspended.emplace(task.get(), task).second)
        task->suspend();
    // Later refusals join the wake-up already pending, which releases every waiter at once.
    if (!m_resumeDeadline)
        scheduleLocked(m_bucket.heldUntil(now));
    return false;
}

void UploadThrottle::resumeIfCurrent(quint64 generation)
{
    std::vector<std::shared_ptr<UploadThrottleTask>> toResume;
    {
        std::lock_guard lock(m_lock);
        if (generation != m_generation)
            return;
        toResume = releaseLocked();
    }
    for (const auto &task : toResume)
        task->resume();
}

UploadThrottle::Snapshot UploadThrottle::snapshot() const
{
    std::lock_guard lock(m_lock);
    return Snapshot{m_bucket, m_suspended.size(), m_resumeDeadline, m_generation, m_admitted};
}

} // namespace czk
