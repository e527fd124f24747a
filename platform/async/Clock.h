#pragma once

#include "platform/async/CancelToken.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The time source of code whose waits must be testable: a wall clock, a monotonic clock and
// a cancellable sleep. Production code takes a std::shared_ptr<Clock> (SystemClock::shared()
// by default); tests pass a ManualClock and move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // The current date and time, in UTC.
    virtual QDateTime now() const = 0;
    // A clock that never goes back, counted from an arbitrary origin.
    virtual std::chrono::nanoseconds monotonic() const = 0;
    // Suspends for the given seconds (a negative value counts as 0); throws CancellationError
    // when the token is or becomes cancelled. Resumes on the calling thread's event loop.
    virtual QCoro::Task<void> sleep(double seconds, CancelToken token = {}) = 0;
};

class SystemClock final : public Clock {
public:
    static std::shared_ptr<Clock> shared();
    QDateTime now() const override;
    std::chrono::nanoseconds monotonic() const override;
    QCoro::Task<void> sleep(double seconds, CancelToken token = {}) override;
};

// Virtual time for tests. Sleepers wake when advance() moves time past their deadline (or at
// once, with time moved to their deadline, in auto-advance mode); their coroutines resume at
// the next turn of their thread's event loop. Every requested sleep is recorded.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    ~ManualClock() override;

    QDateTime now() const override;
    std::chrono::nanoseconds monotonic() const override;
    QCoro::Task<void> sleep(double seconds, CancelToken token = {}) override;

    // Moves time forward and wakes every sleeper whose deadline has been reached.
    void advance(double seconds);
    // When on, a sleep moves time to its own deadline at once and wakes at the next loop turn.
    void setAutoAdvance(bool on);
    // Sleeps not yet woken.
    int pendingSleepers() const;
    // The durations (seconds) of every sleep requested so far, in order.
    std::vector<double> sleepLog() const;
    void clearSleepLog();

    struct Sleeper;

private:
    void wakeDue(std::unique_lock<std::mutex> &lock);

    mutable std::mutex m_mutex;
    QDateTime m_start;
    std::chrono::nanoseconds m_elapsed{0};
    bool m_autoAdvance = false;
    std::vector<std::shared_ptr<Sleeper>> m_sleepers;
    std::vector<double> m_log;
};

} // namespace platform
