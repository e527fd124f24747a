#include "CoreZarnKit/upload/UploadThrottle.h"

#include <vector>

namespace czk {

namespace {

// The scheduled resumption: sleeps on the clock and resumes when the throttle still exists.
QCoro::Task<void> resumeLater(std::weak_ptr<UploadThrottle> weak, std::shared_ptr<platform::Clock> clock,
                              double seconds, quint64 generation)
{
    co_await clock->sleep(seconds);
    if (auto throttle = weak.lock())
        throttle->resumeIfCurrent(generation);
}

} // namespace

std::shared_ptr<UploadThrottle> UploadThrottle::make(std::shared_ptr<platform::Clock> clock)
{
    return std::shared_ptr<UploadThrottle>(new UploadThrottle(std::move(clock)));
}

UploadThrottle::UploadThrottle(std::shared_ptr<platform::Clock> clock)
    : m_clock(std::move(clock)), m_bucket(TransferRateBucket::make(m_clock->now()))
{
}

void UploadThrottle::pruneFinished(TaskMap &tasks)
{
    std::erase_if(tasks, [](const auto &entry) { return entry.second->isFinished(); });
}

void UploadThrottle::setLimit(qint64 bytesPerSecond)
{
    std::vector<std::shared_ptr<UploadThrottleTask>> toResume;
    {
        std::lock_guard lock(m_lock);
        m_bucket = TransferRateBucket::make(m_clock->now());
        m_bucket.limitBytesPerSec = bytesPerSecond;
        if (bytesPerSecond <= 0)
            m_active.clear();
        for (auto &[identity, task] : m_suspended)
            toResume.push_back(std::move(task));
        m_suspended.clear();
        m_resumeDeadline.reset();
        ++m_generation;
    }
    for (const auto &task : toResume)
        task->resume();
}

void UploadThrottle::charge(qint64 bytes, const std::shared_ptr<UploadThrottleTask> &task)
{
    std::vector<std::shared_ptr<UploadThrottleTask>> toSuspend;
    QDateTime now;
    TransferRateBucket::Instant deadline;
    quint64 generation = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_bucket.limitBytesPerSec <= 0)
            return;
        m_active[task.get()] = task;
        if (m_active.size() > kPruneThreshold)
            pruneFinished(m_active);
        now = m_clock->now();
        const auto until = m_bucket.consume(bytes, now);
        if (!until)
            return;
        pruneFinished(m_active);
        for (const auto &[identity, active] : m_active) {
            if (m_suspended.emplace(identity, active).second)
                toSuspend.push_back(active);
        }
        deadline = m_resumeDeadline ? std::max(*m_resumeDeadline, *until) : *until;
        m_resumeDeadline = deadline;
        generation = ++m_generation;
    }
    for (const auto &suspended : toSuspend)
        suspended->suspend();
    const double delay = std::max(0.0, TransferRateBucket::secondsBetween(now, deadline));
    // Detached: the resumption runs on by itself and holds the throttle only weakly.
    auto scheduled = resumeLater(weak_from_this(), m_clock, delay, generation);
}

void UploadThrottle::resumeIfCurrent(quint64 generation)
{
    std::vector<std::shared_ptr<UploadThrottleTask>> toResume;
    {
        std::lock_guard lock(m_lock);
        if (generation != m_generation)
            return;
        for (auto &[identity, task] : m_suspended)
            toResume.push_back(std::move(task));
        m_suspended.clear();
        m_resumeDeadline.reset();
    }
    for (const auto &task : toResume)
        task->resume();
}

UploadThrottle::Snapshot UploadThrottle::snapshot() const
{
    std::lock_guard lock(m_lock);
    return Snapshot{m_bucket, m_active.size(), m_suspended.size(), m_resumeDeadline, m_generation};
}

} // namespace czk
