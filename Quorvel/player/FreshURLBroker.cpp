/*
 * Lets a worker thread block until an asynchronous fetch on the context's thread has produced a
 * URL. request queues a Wait and sleeps, serve runs the fetch, and finish or close marks the Wait
 * done and wakes it. m_lock guards the closed flag, the list and the Waits' fields.
 */
#include "Quorvel/player/FreshURLBroker.h"

#include "platform/async/ThreadContext.h"

#include <QThread>

#include <algorithm>

namespace quorvel {

FreshURLBroker::FreshURLBroker(QObject *context, Fetch fetch) : m_context(context), m_fetch(std::move(fetch)) {}

std::optional<QString> FreshURLBroker::request()
{
    QObject *context = m_context;
    // Waiting on the context's own thread would block the very thread that has to run serve.
    if (!context || QThread::currentThread() == context->thread())
        return std::nullopt;
    auto wait = std::make_shared<Wait>();
    {
        std::lock_guard lock(m_lock);
        if (m_closed)
            return std::nullopt;
        m_waits.push_back(wait);
    }
    platform::postTo(context, [self = shared_from_this(), wait] { serve(self, wait); });
    std::unique_lock lock(m_lock);
    // All callers share one condition variable, so each checks its own Wait after a wake-up.
    m_answered.wait(lock, [&] { return wait->done; });
    return wait->result;
}

QCoro::Task<void> FreshURLBroker::serve(std::shared_ptr<FreshURLBroker> self, std::shared_ptr<Wait> wait)
{
    {
        std::lock_guard lock(self->m_lock);
        if (wait->done)
            co_return;
    }
    std::optional<QString> result;
    // An exception becomes an empty result; finish must still run, or the caller would stay
    // blocked.
    try {
        result = co_await self->m_fetch();
    } catch (...) {
    }
    self->finish(wait, std::move(result));
}

void FreshURLBroker::finish(const std::shared_ptr<Wait> &wait, std::optional<QString> result)
{
    {
        std::lock_guard lock(m_lock);
        // close may have answered during the fetch; the late result is dropped.
        if (wait->done)
            return;
        wait->done = true;
        wait->result = std::move(result);
        std::erase(m_waits, wait);
    }
    m_answered.notify_all();
}

void FreshURLBroker::close()
{
    {
        std::lock_guard lock(m_lock);
        m_closed = true;
        for (const std::shared_ptr<Wait> &wait : m_waits)
            wait->done = true;
        m_waits.clear();
    }
    m_answered.notify_all();
}

void FreshURLBroker::open()
{
    std::lock_guard lock(m_lock);
    m_closed = false;
}

} // namespace quorvel
