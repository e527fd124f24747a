#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/ThreadContext.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace platform {

// Work run one item at a time, in the order it was queued, on one worker thread of its own.
// Destroying the queue runs the work already queued and then stops the thread, so an owner
// that holds the queue as its last member may be destroyed with work still queued.
// Every member may be called from any thread.
class SerialQueue {
public:
    // What the queue runs: any work, or a store's writes (its files), which are finished before
    // a process that is ended at once ends (finishStoresWrites).
    enum class Holds { work, storesWrites };

    explicit SerialQueue(QString label, Holds holds = Holds::work);
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const QString &label() const { return m_shared->label; }
    // True on the queue's worker thread.
    bool isCurrent() const;

    // Queues work. An exception escaping it is logged and dropped.
    void async(std::function<void()> work);

    // Queues work to run once `seconds` from now (a negative or NaN delay counts as 0), after
    // the work queued before it becomes due. Delayed work that is not yet due when the queue is
    // destroyed never runs.
    void asyncAfter(double seconds, std::function<void()> work);

    // A repeating timer on a queue: its handler runs on the queue first `firstDelay` seconds
    // after the start and then every `interval` seconds. A firing that comes due while the
    // queue is busy runs once as soon as it can (missed firings do not pile up). Destroying or
    // cancelling the timer stops it: once cancel() has returned no firing starts (one already
    // running, on the queue, finishes). May be cancelled and destroyed from any thread, its
    // own handler included, and may outlive its queue.
    class Timer {
    public:
        ~Timer();
        Timer(const Timer &) = delete;
        Timer &operator=(const Timer &) = delete;
        void cancel();

    private:
        friend class SerialQueue;
        struct State;
        explicit Timer(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };
    [[nodiscard]] std::unique_ptr<Timer> startTimer(double firstDelay, double interval, std::function<void()> handler);

    // Blocks until every item queued before the call has run. On the worker thread itself it
    // returns at once (the caller is the item being run).
    void flush();
    // The same for at most `limit`: whether every item queued before the call has run.
    bool flush(std::chrono::milliseconds limit);

    // Flushes every queue of a store's writes alive now, each for at most `limit`: what the
    // stores have taken is on disk when a process that cannot unwind (its display gone) is ended
    // right after. Whether every one was flushed.
    static bool finishStoresWrites(std::chrono::milliseconds limit);

    // Runs work on the queue and blocks until it has run; returns its result or rethrows.
    template<typename F>
    auto sync(F &&work) -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        if (isCurrent())
            return work();
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
        async([&] {
            try {
                if constexpr (std::is_void_v<R>)
                    work();
                else
                    result.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(mutex);
            finished = true;
            done.notify_all();
        });
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
        if (error)
            std::rethrow_exception(error);
        if constexpr (!std::is_void_v<R>)
            return std::move(*result);
    }

    // Runs work on the queue and resumes the awaiting coroutine on its own thread with the
    // result (or the exception). Cancelling the token before the work has started skips it;
    // cancelling at any time before the result is delivered resumes with CancellationError.
    template<typename F>
    QCoro::Task<std::invoke_result_t<F>> run(F work, CancelToken token = {})
    {
        using R = std::invoke_result_t<F>;
        token.throwIfCancelled();
        // A named awaiter: GCC 12 may destroy temporaries of a co_await expression twice.
        RunAwaiter<R> awaiter(this, std::function<R()>(std::move(work)), std::move(token));
        co_return co_await awaiter;
    }

private:
    template<typename R>
    class RunAwaiter {
        struct State {
            std::function<R()> work;
            std::coroutine_handle<> handle;
            QPointer<QObject> context;
            // 0 queued, 1 started by the worker, 2 skipped by cancellation
            std::atomic<int> phase{0};
            bool resumed = false;
            bool cancelled = false;
            std::exception_ptr error;
            std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
            CancelToken::Registration registration;
        };

    public:
        RunAwaiter(SerialQueue *queue, std::function<R()> work, CancelToken token)
            : m_queue(queue), m_token(std::move(token)), m_state(std::make_shared<State>())
        {
            m_state->work = std::move(work);
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            auto state = m_state;
            state->handle = handle;
            state->context = currentThreadContext();
            m_queue->async([state] {
                int expected = 0;
                if (!state->phase.compare_exchange_strong(expected, 1))
                    return;
                try {
                    if constexpr (std::is_void_v<R>)
                        state->work();
                    else
                        state->result.emplace(state->work());
                } catch (...) {
                    state->error = std::current_exception();
                }
                resumeOn(state->context.data(), [state] { resumeOnce(state, false); });
            });
            std::weak_ptr<State> weak = state;
            state->registration = m_token.onCancel([weak] {
                auto s = weak.lock();
                if (!s)
                    return;
                int expected = 0;
                s->phase.compare_exchange_strong(expected, 2);
                resumeOn(s->context.data(), [s] { resumeOnce(s, true); });
            });
        }
        R await_resume()
        {
            if (m_state->cancelled)
                throw CancellationError();
            if (m_state->error)
                std::rethrow_exception(m_state->error);
            if constexpr (!std::is_void_v<R>)
                return std::move(*m_state->result);
        }

    private:
        static void resumeOnce(const std::shared_ptr<State> &state, bool cancelled)
        {
            if (state->resumed)
                return;
            state->resumed = true;
            state->cancelled = cancelled;
            state->registration.reset();
            state->handle.resume();
        }

        SerialQueue *m_queue;
        CancelToken m_token;
        std::shared_ptr<State> m_state;
    };

    using TimePoint = std::chrono::steady_clock::time_point;
    struct Delayed {
        TimePoint due;
        quint64 order; // ties run in the order they were queued
        std::function<void()> work;
    };
    // Held by the worker too, so that a queue destroyed by its own work stays sound.
    struct Shared {
        QString label;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> work;
        std::vector<Delayed> delayed; // a min-heap by (due, order)
        quint64 delayedOrder = 0;
        bool stopping = false;
        bool ended = false; // the worker has finished; delayed work is no longer kept
    };
    static void loop(std::shared_ptr<Shared> shared);
    static void enqueueAt(const std::shared_ptr<Shared> &shared, TimePoint due, std::function<void()> work);
    static void scheduleTimer(const std::shared_ptr<Timer::State> &state);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    Holds m_holds = Holds::work;
};

} // namespace platform
