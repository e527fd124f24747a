#pragma once

#include "platform/async/ThreadContext.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace quorvel {

// One answer of the user (a sheet's, a file chooser's) that a coroutine awaits: given once,
// later ones are ignored. The awaiting coroutine resumes on a later turn of the thread's event
// loop, never inside the signal handler that gave the answer. Copies share one answer. One
// thread (the main thread).
template<typename T>
class Answer {
    struct State {
        bool given = false;
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    Answer() : m_state(std::make_shared<State>()) {}

    bool isGiven() const { return m_state->given; }

    // Nothing is "no answer": cancelled, dismissed, the window closed.
    void give(std::optional<T> value) const
    {
        if (m_state->given)
            return;
        m_state->given = true;
        m_state->value = std::move(value);
        auto state = m_state;
        platform::resumeOn(platform::currentThreadContext(), [state] {
            if (auto waiter = std::exchange(state->waiter, {}))
                waiter.resume();
        });
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        bool await_ready() const noexcept { return m_state->given; }
        void await_suspend(std::coroutine_handle<> handle) { m_state->waiter = handle; }
        std::optional<T> await_resume() const { return m_state->value; }

    private:
        std::shared_ptr<State> m_state;
    };
    Awaiter operator co_await() const { return Awaiter(m_state); }

private:
    std::shared_ptr<State> m_state;
};

} // namespace quorvel
