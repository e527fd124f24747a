#pragma once

#include "platform/async/ThreadContext.h"

#include <QPointer>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace czk {

// Runs CPU work (decoding a large answer) on the global thread pool, or on the pool given,
// and resumes the awaiting coroutine on its own thread with the result or the exception. The
// work must not touch objects of the calling thread.
template<typename F>
QCoro::Task<std::invoke_result_t<F>> runOnThreadPool(F work, QThreadPool *pool = nullptr)
{
    using R = std::invoke_result_t<F>;
    struct State {
        std::function<R()> work;
        QThreadPool *pool = nullptr;
        std::coroutine_handle<> handle;
        QPointer<QObject> context;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    };
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            state->handle = handle;
            state->context = platform::currentThreadContext();
            auto s = state;
            (s->pool ? s->pool : QThreadPool::globalInstance())->start([s] {
                try {
                    if constexpr (std::is_void_v<R>)
                        s->work();
                    else
                        s->result.emplace(s->work());
                } catch (...) {
                    s->error = std::current_exception();
                }
                platform::resumeOn(s->context.data(), [s] { s->handle.resume(); });
            });
        }
        R await_resume()
        {
            if (state->error)
                std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<R>)
                return std::move(*state->result);
        }
    };
    auto state = std::make_shared<State>();
    state->work = std::function<R()>(std::move(work));
    state->pool = pool;
    Awaiter awaiter{state};
    co_return co_await awaiter;
}

} // namespace czk
