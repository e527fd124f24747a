#include "platform/async/CancelToken.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

CancellationError::CancellationError() : std::runtime_error("cancelled") {}

namespace {
std::mutex g_predicateMutex;
std::vector<std::function<bool(const std::exception &)>> &predicates()
{
    static std::vector<std::function<bool(const std::exception &)>> list;
    return list;
}
} // namespace

void registerCancellationPredicate(std::function<bool(const std::exception &)> predicate)
{
    std::lock_guard lock(g_predicateMutex);
    predicates().push_back(std::move(predicate));
}

bool isCancellation(const std::exception &error)
{
    if (dynamic_cast<const CancellationError *>(&error))
        return true;
    std::lock_guard lock(g_predicateMutex);
    for (const auto &predicate : predicates()) {
        if (predicate(error))
            return true;
    }
    return false;
}

bool isCancellation(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return isCancellation(e);
    } catch (...) {
        return false;
    }
}

struct CancelToken::State {
    std::mutex mutex;
    std::condition_variable callbackDone;
    std::atomic<bool> cancelled{false};
    std::map<unsigned long long, std::function<void()>> callbacks;
    unsigned long long nextId = 1;
    // The callback being run by cancel(), so that a concurrent reset() can wait for it.
    unsigned long long runningId = 0;
    std::thread::id runningThread;
};

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

void CancelToken::cancel() const
{
    std::unique_lock lock(m_state->mutex);
    if (m_state->cancelled.exchange(true))
        return;
    // Run callbacks one by one, dropping the lock around each so that a callback may
    // register or remove others without deadlocking.
    while (!m_state->callbacks.empty()) {
        auto it = m_state->callbacks.begin();
        auto id = it->first;
        auto callback = std::move(it->second);
        m_state->callbacks.erase(it);
        m_state->runningId = id;
        m_state->runningThread = std::this_thread::get_id();
        lock.unlock();
        callback();
        // What the callback holds goes before the lock is taken again: a child token's callback
        // holds its registration with the parent, whose removal waits for the parent's callback
        // running on another thread, and that callback may be waiting for this lock.
        callback = nullptr;
        lock.lock();
        m_state->runningId = 0;
        m_state->callbackDone.notify_all();
    }
}

bool CancelToken::isCancelled() const noexcept
{
    return m_state->cancelled.load(std::memory_order_acquire);
}

void CancelToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancellationError();
}

CancelToken CancelToken::child() const
{
    CancelToken child;
    // The registration lives as long as the child's state: cancelling the parent cancels the
    // child; the child holds the parent's state only weakly through the callback.
    auto childState = std::weak_ptr<State>(child.m_state);
    auto registration = std::make_shared<Registration>(onCancel([childState] {
        if (auto state = childState.lock()) {
            CancelToken token;
            token.m_state = state;
            token.cancel();
        }
    }));
    // Keep the registration alive with the child by parking it as a never-run callback.
    std::lock_guard lock(child.m_state->mutex);
    child.m_state->callbacks.emplace(child.m_state->nextId++, [registration] {});
    return child;
}

CancelToken::Registration CancelToken::onCancel(std::function<void()> callback) const
{
    std::unique_lock lock(m_state->mutex);
    if (m_state->cancelled.load()) {
        lock.unlock();
        callback();
        return Registration();
    }
    auto id = m_state->nextId++;
    m_state->callbacks.emplace(id, std::move(callback));
    return Registration(m_state, id);
}

CancelToken::Registration::Registration(std::shared_ptr<CancelToken::State> state, unsigned long long id)
    : m_state(std::move(state)), m_id(id)
{
}

CancelToken::Registration::Registration(Registration &&other) noexcept
    : m_state(std::move(other.m_state)), m_id(other.m_id)
{
    other.m_id = 0;
}

CancelToken::Registration &CancelToken::Registration::operator=(Registration &&other) noexcept
{
    if (this != &other) {
        reset();
        m_state = std::move(other.m_state);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

CancelToken::Registration::~Registration()
{
    reset();
}

void CancelToken::Registration::reset()
{
    if (!m_state)
        return;
    auto state = std::move(m_state);
    std::unique_lock lock(state->mutex);
    state->callbacks.erase(m_id);
    // A callback running right now on another thread may still touch what the owner is
    // about to destroy: wait until it has returned. On the same thread it is our caller.
    while (state->runningId == m_id && state->runningThread != std::this_thread::get_id())
        state->callbackDone.wait(lock);
    m_id = 0;
}

} // namespace platform
