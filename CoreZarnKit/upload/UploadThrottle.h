#pragma once

#include "CoreZarnKit/transfer/TransferRateBucket.h"
#include "CoreZarnKit/upload/UploadThrottleTask.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace czk {

// Holds the combined sending rate of the transfers of one object-storage uploader under a
// limit. Every piece of a body asks it before the HTTP client gets the piece (admit): while the
// bytes let go so far are ahead of the limit the piece is refused, and its transfer is
// suspended until the debt has been paid off, when every transfer so held is resumed to ask
// again. So the bytes sent never run ahead of the limit by more than the last piece let go,
// from the first piece on, across a change of the limit (whose debt is paid off at the new
// rate) and for transfers that start while others wait.
//
// Every member may be called from any thread: a lock guards the tables and the bucket. A
// resumption is scheduled on the clock on the thread that made the throttle (which needs an
// event loop: the main thread); it holds the throttle weakly and runs only while no later hold
// or change of limit has replaced it.
class UploadThrottle : public std::enable_shared_from_this<UploadThrottle> {
public:
    static std::shared_ptr<UploadThrottle> make(std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared());

    // Bytes per second; 0 or less is no limit. The new limit counts for the bytes to come
    // (TransferRateBucket::setLimit); the suspended transfers go on when the debt is paid at the
    // new rate, at once when there is none or without a limit.
    void setLimit(qint64 bytesPerSecond);
    // `bytes` of the transfer are about to be sent (the sending thread): true when they may go
    // now (they are charged); otherwise the transfer has been suspended until it may ask again.
    bool admit(qint64 bytes, const std::shared_ptr<UploadThrottleTask> &task);
    // The scheduled resumption: resumes every suspended transfer unless the schedule changed.
    void resumeIfCurrent(quint64 generation);

    struct Snapshot {
        TransferRateBucket bucket;
        std::size_t suspended = 0;
        std::optional<TransferRateBucket::Instant> resumeDeadline;
        quint64 generation = 0;
        // Bytes let go so far while a limit was set.
        qint64 admitted = 0;
    };
    Snapshot snapshot() const;

private:
    explicit UploadThrottle(std::shared_ptr<platform::Clock> clock);
    using TaskMap = std::map<const UploadThrottleTask *, std::shared_ptr<UploadThrottleTask>>;
    // With the lock held: the resumption at `deadline` (now when none), replacing any other.
    void scheduleLocked(std::optional<TransferRateBucket::Instant> deadline);
    // Takes the suspended transfers out; with the lock held.
    std::vector<std::shared_ptr<UploadThrottleTask>> releaseLocked();

    std::shared_ptr<platform::Clock> m_clock;
    QPointer<QObject> m_context;
    mutable std::mutex m_lock;
    TransferRateBucket m_bucket;
    TaskMap m_suspended;
    std::optional<TransferRateBucket::Instant> m_resumeDeadline;
    quint64 m_generation = 0;
    qint64 m_admitted = 0;
};

} // namespace czk
