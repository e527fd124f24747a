#pragma once

#include "platform/async/ThreadContext.h"
#include "platform/log/LogCaught.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvel {

// Lets a worker thread (the engine's reader, the seek thumbnails' queue) wait for an answer that
// a task fetches on the owner's thread. The wait ends with the answer, or without one when the
// fetch fails or the broker is closed (the player stops or loads another stream): so the owner
// may close what waits for the worker without ever waiting on a blocked worker.
template <typename T>
class BlockingFetchBroker : public std::enable_shared_from_this<BlockingFetchBroker<T>> {
public:
    using Fetch = std::function<QCoro::Task<std::optional<T>>()>;

    // `context` is the owner's object: the fetch runs on its thread.
    BlockingFetchBroker(QObject *context, Fetch fetch) : m_context(context), m_fetch(std::move(fetch)) {}

    // Any thread but the owner's (there it answers none at once, as it would wait on itself):
    // blocks until the fetch answers or the broker closes. `fetch` replaces the broker's own
    // fetch for this request.
    std::optional<T> request(Fetch fetch = {})
    {
        QObject *context = m_context;
        if (!context || QThread::currentThread() == context->thread())
            return std::nullopt;
        auto wait = std::make_shared<Wait>();
        wait->fetch = fetch ? std::move(fetch) : m_fetch;
        {
            std::lock_guard lock(m_lock);
            if (m_closed)
                return std::nullopt;
            m_waits.push_back(wait);
        }
        platform::postTo(context, [self = this->shared_from_this(), wait] { serve(self, wait); });
        std::unique_lock lock(m_lock);
        m_answered.wait(lock, [&] { return wait->done; });
        return wait->result;
    }
    // Ends every wait without an answer and answers none to new requests until open().
    void close()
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
    void open()
    {
        std::lock_guard lock(m_lock);
        m_closed = false;
    }

private:
    struct Wait {
        Fetch fetch;
        bool done = false;
        std::optional<T> result;
    };

    void finish(const std::shared_ptr<Wait> &wait, std::optional<T> result)
    {
        {
            std::lock_guard lock(m_lock);
            if (wait->done)
                return;
            wait->done = true;
            wait->result = std::move(result);
            std::erase(m_waits, wait);
        }
        m_answered.notify_all();
    }
    static QCoro::Task<void> serve(std::shared_ptr<BlockingFetchBroker> self, std::shared_ptr<Wait> wait)
    {
        {
            std::lock_guard lock(self->m_lock);
            if (wait->done)
                co_return;
        }
        std::optional<T> result;
        try {
            result = co_await wait->fetch();
        } catch (...) {
            platform::logCaught("FreshURLBroker：获取新地址");
        }
        self->finish(wait, std::move(result));
    }

    const QPointer<QObject> m_context;
    const Fetch m_fetch;
    std::mutex m_lock;
    std::condition_variable m_answered;
    bool m_closed = false;
    std::vector<std::shared_ptr<Wait>> m_waits;
};

// The engine's reader waiting for a new stream address.
using FreshURLBroker = BlockingFetchBroker<QString>;

} // namespace quorvel
