/*
 * Supplies real time from the system clocks and virtual time that moves only on request. A virtual
 * sleep records its deadline, suspends its coroutine and joins a mutex-guarded list of sleepers.
 * It leaves that list when time reaches the deadline, its token is cancelled or the clock is
 * destroyed. Whichever comes first marks it woken under the mutex, then has the coroutine resumed
 * through its stored thread context.
 */
#include "platform/async/Clock.h"

#include "platform/async/Sleep.h"
#include "platform/async/ThreadContext.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <coroutine>

namespace platform {

namespace {

// Seconds as nanoseconds; negative and NaN count as 0, values past ~292 years are clamped.
std::chrono::nanoseconds toNanos(double seconds)
{
    if (!(seconds > 0))
        return std::chrono::nanoseconds::zero();
    constexpr double kMaxSeconds = 9.2e9;
    // The clamp keeps the cast in range: 9.2e9 s becomes 9.2e18 ns, just under the signed 64-bit
    // limit of about 9.22e18.
    return std::chrono::nanoseconds(static_cast<long long>(std::min(seconds, kMaxSeconds) * 1e9));
}

} // namespace

std::shared_ptr<Clock> SystemClock::shared()
{
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::chrono::nanoseconds SystemClock::monotonic() const
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

QCoro::Task<void> SystemClock::sleep(double seconds, CancelToken token)
{
    return sleepFor(toNanos(seconds), std::move(token));
}

struct ManualClock::Sleeper {
    std::chrono::nanoseconds deadline;
    std::coroutine_handle<> handle;
    // Becomes null by itself if the context object is destroyed during the sleep.
    QPointer<QObject> context;
    CancelToken::Registration registration;
    // Set once, under the clock's mutex, by whoever claims the wake-up; resuming the same
    // suspension twice would be undefined behaviour.
    bool woken = false;
    bool cancelled = false;
};

namespace {

class ManualSleepAwaiter {
public:
    ManualSleepAwaiter(std::shared_ptr<ManualClock::Sleeper> sleeper, std::function<void()> onSuspend)
        : m_sleeper(std::move(sleeper)), m_onSuspend(std::move(onSuspend))
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Handle and context must be stored before the hook runs, since the hook itself may
        // already wake this sleeper.
        m_sleeper->handle = handle;
        m_sleeper->context = currentThreadContext();
        m_onSuspend();
    }
    void await_resume()
    {
        if (m_sleeper->cancelled)
            throw CancellationError();
    }

private:
    std::shared_ptr<ManualClock::Sleeper> m_sleeper;
    std::function<void()> m_onSuspend;
};

} // namespace

ManualClock::ManualClock(QDateTime start) : m_start(std::move(start)) {}

ManualClock::~ManualClock()
{
    // A sleep that outlives its clock would never be woken, and its coroutine (with everything
    // its frame holds) would stay suspended to the end of the process: each is woken as
    // cancelled at its context's next turn. Their cancellation callbacks, which reach this
    // clock, go first.
    std::vector<std::shared_ptr<Sleeper>> pending;
    {
        std::lock_guard lock(m_mutex);
        pending.swap(m_sleepers);
        for (const auto &s : pending) {
            s->woken = true;
            s->cancelled = true;
        }
    }
    for (const auto &s : pending) {
        s->registration.reset();
        resumeOn(s->context.data(), [s] { s->handle.resume(); });
    }
}

QDateTime ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    // Fractions of a millisecond are cut off: after advance(0.0015), monotonic() has moved 1.5 ms
    // but this only 1 ms.
    return m_start.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(m_elapsed).count());
}

std::chrono::nanoseconds ManualClock::monotonic() const
{
    std::lock_guard lock(m_mutex);
    return m_elapsed;
}

QCoro::Task<void> ManualClock::sleep(double seconds, CancelToken token)
{
    token.throwIfCancelled();
    auto sleeper = std::make_shared<Sleeper>();
    {
        std::lock_guard lock(m_mutex);
        // Logged as requested, before clamping: sleep(-1) records -1 although its deadline is the
        // current time. A token cancelled beforehand has already thrown, so that call leaves no
        // entry.
        m_log.push_back(seconds);
        sleeper->deadline = m_elapsed + toNanos(seconds);
    }
    // A named awaiter: GCC 12 may destroy temporaries of a co_await expression twice.
    ManualSleepAwaiter awaiter(sleeper, [this, sleeper, token] {
        std::unique_lock lock(m_mutex);
        m_sleepers.push_back(sleeper);
        if (m_autoAdvance)
            m_elapsed = std::max(m_elapsed, sleeper->deadline);
        // A strong capture would make a cycle: sleeper, registration, token state, callback,
        // sleeper.
        std::weak_ptr<Sleeper> weak = sleeper;
        // onCancel runs the callback at once on a cancelled token, and the callback locks this
        // non-recursive mutex.
        lock.unlock();
        auto registration = token.onCancel([this, weak] {
            auto s = weak.lock();
            if (!s)
                return;
            std::lock_guard guard(m_mutex);
            if (s->woken)
                return;
            s->woken = true;
            s->cancelled = true;
            m_sleepers.erase(std::remove(m_sleepers.begin(), m_sleepers.end(), s), m_sleepers.end());
            resumeOn(s->context.data(), [s] { s->handle.resume(); });
        });
        lock.lock();
        sleeper->registration = std::move(registration);
        // Sleeps already due wake here without advance(), such as sleep(0) or any sleep in
        // auto-advance mode.
        wakeDue(lock);
    });
    co_await awaiter;
}

void ManualClock::advance(double seconds)
{
    std::unique_lock lock(m_mutex);
    m_elapsed += toNanos(seconds);
    wakeDue(lock);
}

void ManualClock::setAutoAdvance(bool on)
{
    std::unique_lock lock(m_mutex);
    m_autoAdvance = on;
    // Sleepers already waiting are released too: with deadlines at 6 s and 8 s, time jumps to 8 s
    // and both wake.
    if (on) {
        for (const auto &s : m_sleepers)
            m_elapsed = std::max(m_elapsed, s->deadline);
    }
    wakeDue(lock);
}

// Expects the lock held and returns with it held, but drops it in between, so callers can't rely
// on state read earlier.
void ManualClock::wakeDue(std::unique_lock<std::mutex> &lock)
{
    std::vector<std::shared_ptr<Sleeper>> due;
    for (const auto &s : m_sleepers) {
        if (s->deadline <= m_elapsed && !s->woken) {
            s->woken = true;
            due.push_back(s);
        }
    }
    m_sleepers.erase(std::remove_if(m_sleepers.begin(), m_sleepers.end(), [](const auto &s) { return s->woken; }),
                     m_sleepers.end());
    // Wakes go by deadline, ties in list order: deadlines 2, 1, 2 wake the second, first, then
    // third sleeper.
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a->deadline < b->deadline; });
    // Clearing a registration waits for a cancellation callback running on another thread, which
    // may itself be waiting for this mutex; holding it here would deadlock.
    lock.unlock();
    for (const auto &s : due) {
        s->registration = {};
        resumeOn(s->context.data(), [s] { s->handle.resume(); });
    }
    lock.lock();
}

int ManualClock::pendingSleepers() const
{
    std::lock_guard lock(m_mutex);
    // Counts unclaimed wake-ups, so a coroutine queued to resume but not yet running is no longer
    // included.
    return static_cast<int>(m_sleepers.size());
}

std::vector<double> ManualClock::sleepLog() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

void ManualClock::clearSleepLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

} // namespace platform
