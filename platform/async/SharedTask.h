#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/ThreadContext.h"

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {

// One run of an asynchronous operation whose outcome several callers await: every awaiter
// gets a copy of the result, or the same exception rethrown. The operation starts when the
// SharedTask is made and runs to its end even when every awaiter has gone. Awaiters resume in
// the order they arrived. An awaiter that gives a token stops waiting when it is cancelled
// (the operation goes on for the others). Use it from one thread (the one that made it).
template<typename T>
class SharedTask {
    // One suspended awaiter; resumed once, by the operation's end or by its token.
    struct Waiter {
        std::coroutine_handle<> handle;
        bool resumed = false;
        bool cancelled = false;
        CancelToken::Registration registration;
    };
    struct State {
        bool done = false;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        std::vector<std::shared_ptr<Waiter>> waiters;
    };

public:
    SharedTask() = default;
    explicit SharedTask(QCoro::Task<T> task) : m_state(std::make_shared<State>())
    {
        drive(std::move(task), m_state);
    }

    bool isValid() const { return m_state != nullptr; }
    bool isFinished() const { return m_state && m_state->done; }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state, std::optional<CancelToken> token = std::nullopt)
            : m_state(std::move(state)), m_token(std::move(token))
        {
        }
        bool await_ready() const noexcept { return m_state->done || (m_token && m_token->isCancelled()); }
        void await_suspend(std::coroutine_handle<> handle)
        {
            m_waiter = std::make_shared<Waiter>();
            m_waiter->handle = handle;
            m_state->waiters.push_back(m_waiter);
            if (!m_token)
                return;
            std::weak_ptr<Waiter> weak = m_waiter;
            QPointer<QObject> context(currentThreadContext());
            m_waiter->registration = m_token->onCancel([weak, context] {
                resumeOn(context.data(), [weak] {
                    if (auto waiter = weak.lock(); waiter && !waiter->resumed) {
                        waiter->resumed = true;
                        waiter->cancelled = true;
                        waiter->handle.resume();
                    }
                });
            });
        }
        T await_resume() const
        {
            if ((m_waiter && m_waiter->cancelled) || (!m_waiter && !m_state->done))
                throw CancellationError();
            if (m_state->error)
                std::rethrow_exception(m_state->error);
            if constexpr (!std::is_void_v<T>)
                return *m_state->value;
        }

    private:
        std::shared_ptr<State> m_state;
        std::optional<CancelToken> m_token;
        std::shared_ptr<Waiter> m_waiter;
    };

    // co_await shared.result(): the operation's result, or its exception.
    Awaiter result() const { return Awaiter(m_state); }
    Awaiter operator co_await() const { return Awaiter(m_state); }
    // The same, or CancellationError as soon as the token is cancelled (at once when it is).
    Awaiter result(CancelToken token) const { return Awaiter(m_state, std::move(token)); }

private:
    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
            } else {
                state->value.emplace(co_await task);
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (const auto &waiter : waiters) {
            if (waiter->resumed)
                continue;
            waiter->resumed = true;
            waiter->registration.reset();
            waiter->handle.resume();
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace platform
