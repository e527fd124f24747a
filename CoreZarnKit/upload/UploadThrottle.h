#pragma once

#include "CoreZarnKit/transfer/TransferRateBucket.h"
#include "CoreZarnKit/upload/UploadThrottleTask.h"
#include "platform/async/Clock.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace czk {

// Holds the combined sending rate of the transfers of one object-storage uploader under a
// limit. It does not delay single writes: it charges the bytes each transfer reports to a
// token bucket, and when they are ahead of their budget it suspends every transfer it knows
// and resumes them together when the budget has been paid back.
//
// Every member may be called from any thread: a lock guards the tables and is never held
// while a transfer is suspended or resumed. A resumption is scheduled on the clock from the
// thread that charged (which needs an event loop: the transfers' thread); it holds the
// throttle weakly and runs only while no later charge or change of limit has replaced it.
class UploadThrottle : public std::enable_shared_from_this<UploadThrottle> {
public:
    // Past this many known transfers, finished ones are dropped at every charge.
    static constexpr std::size_t kPruneThreshold = 8;

    static std::shared_ptr<UploadThrottle> make(std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared());

    // Bytes per second; 0 or less is no limit. Resets the budget to empty and lets every
    // suspended transfer go at once.
    void setLimit(qint64 bytesPerSecond);
    // `bytes` sent by the transfer since its previous report.
    void charge(qint64 bytes, const std::shared_ptr<UploadThrottleTask> &task);
    // The scheduled resumption: resumes every suspended transfer unless the schedule changed.
    void resumeIfCurrent(quint64 generation);

    struct Snapshot {
        TransferRateBucket bucket;
        std::size_t active = 0;
        std::size_t suspended = 0;
        std::optional<TransferRateBucket::Instant> resumeDeadline;
        quint64 generation = 0;
    };
    Snapshot snapshot() const;

private:
    explicit UploadThrottle(std::shared_ptr<platform::Clock> clock);
    using TaskMap = std::map<const UploadThrottleTask *, std::shared_ptr<UploadThrottleTask>>;
    static void pruneFinished(TaskMap &tasks);

    std::shared_ptr<platform::Clock> m_clock;
    mutable std::mutex m_lock;
    TransferRateBucket m_bucket;
    TaskMap m_active;
    TaskMap m_suspended;
    std::optional<TransferRateBucket::Instant> m_resumeDeadline;
    quint64 m_generation = 0;
};

} // namespace czk
