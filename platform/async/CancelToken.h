#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace platform {

// Thrown by every awaitable of ours that is woken by cancellation.
class CancellationError : public std::runtime_error {
public:
    CancellationError();
};

// True when the exception (or the current exception) is a cancellation. Code that treats
// cancellation silently asks this, so that later kinds of cancellation need one change here.
bool isCancellation(const std::exception_ptr &error);
bool isCancellation(const std::exception &error);
// Lets a subsystem register its own cancellation form (for example the API client's
// "cancelled" error), so that isCancellation recognises it too.
void registerCancellationPredicate(std::function<bool(const std::exception &)> predicate);

// A cheap shared handle through which the owner of an operation cancels it.
// Copies share one state. Callbacks registered with onCancel run once, on the thread that
// calls cancel(), or at once when the token is already cancelled; they must be short and
// must not resume coroutines directly (post to the coroutine's thread instead).
class CancelToken {
public:
    struct State;

    // A token that has not been cancelled.
    CancelToken();

    void cancel() const;
    bool isCancelled() const noexcept;
    // Throws CancellationError when cancelled.
    void throwIfCancelled() const;

    // A token cancelled together with this one (but cancellable on its own too).
    CancelToken child() const;

    class Registration {
    public:
        Registration() = default;
        Registration(Registration &&other) noexcept;
        Registration &operator=(Registration &&other) noexcept;
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;
        ~Registration();
        // Removes the callback; when it is running on another thread, waits for it to finish.
        void reset();

    private:
        friend class CancelToken;
        Registration(std::shared_ptr<CancelToken::State> state, unsigned long long id);
        std::shared_ptr<CancelToken::State> m_state;
        unsigned long long m_id = 0;
    };

    // Calls callback once when the token is cancelled (at once when it already is).
    // The callback is removed when the returned registration is destroyed.
    [[nodiscard]] Registration onCancel(std::function<void()> callback) const;

    bool operator==(const CancelToken &other) const noexcept { return m_state == other.m_state; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform
