#include "platform/async/SerialQueue.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <set>

namespace platform {

namespace {

// The queues of stores' writes alive now.
std::mutex g_storesQueuesMutex;
std::set<SerialQueue *> &storesQueues()
{
    // Never destroyed: a queue of a static store may go after every other static.
    static auto *queues = new std::set<SerialQueue *>;
    return *queues;
}

} // namespace

SerialQueue::SerialQueue(QString label, Holds holds) : m_shared(std::make_shared<Shared>()), m_holds(holds)
{
    m_shared->label = std::move(label);
    m_thread = std::thread([shared = m_shared] { loop(shared); });
    if (m_holds == Holds::storesWrites) {
        std::lock_guard lock(g_storesQueuesMutex);
        storesQueues().insert(this);
    }
}

SerialQueue::~SerialQueue()
{
    // First: a flush of the stores' writes under way finishes before this queue goes.
    if (m_holds == Holds::storesWrites) {
        std::lock_guard lock(g_storesQueuesMutex);
        storesQueues().erase(this);
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    if (std::this_thread::get_id() == m_thread.get_id()) {
        // Destroyed by its own work: the worker drains what is left and ends by itself.
        m_thread.detach();
        return;
    }
    m_thread.join();
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::async(std::function<void()> work)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->work.push_back(std::move(work));
    }
    m_shared->wake.notify_one();
}

namespace {

// Min-heap order of delayed work: earliest due first, then queueing order.
constexpr auto runsLater = [](const auto &a, const auto &b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
};

std::chrono::steady_clock::duration delayOf(double seconds)
{
    if (!(seconds > 0)) // negative and NaN
        return {};
    constexpr double kMaxSeconds = 1.0e9; // about 31 years: "never" for a queue
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::min(seconds, kMaxSeconds)));
}

} // namespace

void SerialQueue::asyncAfter(double seconds, std::function<void()> work)
{
    enqueueAt(m_shared, std::chrono::steady_clock::now() + delayOf(seconds), std::move(work));
}

void SerialQueue::enqueueAt(const std::shared_ptr<Shared> &shared, TimePoint due, std::function<void()> work)
{
    {
        std::lock_guard lock(shared->mutex);
        if (shared->ended)
            return;
        shared->delayed.push_back(Delayed{due, shared->delayedOrder++, std::move(work)});
        std::push_heap(shared->delayed.begin(), shared->delayed.end(), runsLater);
    }
    shared->wake.notify_one();
}

struct SerialQueue::Timer::State {
    std::shared_ptr<Shared> shared;
    std::function<void()> handler;
    std::chrono::steady_clock::duration interval;
    TimePoint next;
    std::mutex lock;
    bool cancelled = false;
};

SerialQueue::Timer::~Timer()
{
    cancel();
}

void SerialQueue::Timer::cancel()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_state->lock);
        m_state->cancelled = true;
        // Whatever the handler holds goes now, not when the pending firing comes due.
        handler = std::move(m_state->handler);
        m_state->handler = nullptr;
    }
}

std::unique_ptr<SerialQueue::Timer> SerialQueue::startTimer(double firstDelay, double interval,
                                                             std::function<void()> handler)
{
    auto state = std::make_shared<Timer::State>();
    state->shared = m_shared;
    state->handler = std::move(handler);
    // A zero interval would spin the queue; a millisecond is the finest a timer here needs.
    state->interval = std::max(delayOf(interval), std::chrono::steady_clock::duration(std::chrono::milliseconds(1)));
    state->next = std::chrono::steady_clock::now() + delayOf(firstDelay);
    scheduleTimer(state);
    return std::unique_ptr<Timer>(new Timer(state));
}

void SerialQueue::scheduleTimer(const std::shared_ptr<Timer::State> &state)
{
    enqueueAt(state->shared, state->next, [state] {
        std::function<void()> handler;
        {
            std::lock_guard lock(state->lock);
            if (state->cancelled)
                return;
            handler = state->handler;
        }
        handler();
        {
            std::lock_guard lock(state->lock);
            if (state->cancelled)
                return;
            state->next += state->interval;
            const TimePoint now = std::chrono::steady_clock::now();
            if (state->next < now)
                state->next = now;
        }
        scheduleTimer(state);
    });
}

void SerialQueue::flush()
{
    if (isCurrent())
        return;
    sync([] {});
}

bool SerialQueue::flush(std::chrono::milliseconds limit)
{
    if (isCurrent())
        return true;
    // Shared with the marker, which may run after the wait has given up.
    struct Marker {
        std::mutex mutex;
        std::condition_variable done;
        bool ran = false;
    };
    auto marker = std::make_shared<Marker>();
    async([marker] {
        std::lock_guard lock(marker->mutex);
        marker->ran = true;
        marker->done.notify_all();
    });
    std::unique_lock lock(marker->mutex);
    return marker->done.wait_for(lock, limit, [&] { return marker->ran; });
}

bool SerialQueue::finishStoresWrites(std::chrono::milliseconds limit)
{
    std::lock_guard lock(g_storesQueuesMutex);
    bool all = true;
    for (SerialQueue *queue : storesQueues())
        all = queue->flush(limit) && all;
    return all;
}

void SerialQueue::loop(std::shared_ptr<Shared> shared)
{
    std::unique_lock lock(shared->mutex);
    for (;;) {
        // Delayed work that has come due joins the end of the queue.
        const TimePoint now = std::chrono::steady_clock::now();
        while (!shared->delayed.empty() && shared->delayed.front().due <= now) {
            std::pop_heap(shared->delayed.begin(), shared->delayed.end(), runsLater);
            shared->work.push_back(std::move(shared->delayed.back().work));
            shared->delayed.pop_back();
        }
        if (shared->work.empty()) {
            if (shared->stopping) {
                // Everything queued has run; delayed work not yet due is dropped (outside the
                // lock: what it holds may queue more, which now goes nowhere).
                shared->ended = true;
                std::vector<Delayed> dropped;
                dropped.swap(shared->delayed);
                lock.unlock();
                return;
            }
            if (shared->delayed.empty())
                shared->wake.wait(lock);
            else {
                // A copy: the wait reads the time again once it wakes, and work queued meanwhile
                // may have moved the heap's storage.
                const TimePoint due = shared->delayed.front().due;
                shared->wake.wait_until(lock, due);
            }
            continue;
        }
        auto work = std::move(shared->work.front());
        shared->work.pop_front();
        lock.unlock();
        try {
            work();
        } catch (const std::exception &e) {
            qWarning().noquote() << "SerialQueue" << shared->label << "work failed:" << e.what();
        } catch (...) {
            qWarning().noquote() << "SerialQueue" << shared->label << "work failed";
        }
        work = nullptr;
        lock.lock();
    }
}

} // namespace platform
