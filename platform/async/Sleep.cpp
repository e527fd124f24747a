#include "platform/async/Sleep.h"

#include "platform/async/ThreadContext.h"

#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <limits>
#include <memory>

namespace platform {

namespace {

// One timer round: resumes after `ms` or, on cancellation, at the next turn of the loop.
class TimerAwaiter {
public:
    TimerAwaiter(std::chrono::milliseconds ms, CancelToken token) : m_ms(ms), m_token(std::move(token)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> handle)
    {
        auto state = m_state;
        state->handle = handle;
        auto *context = currentThreadContext();
        state->timer = new QTimer(context);
        state->timer->setSingleShot(true);
        state->timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(state->timer, &QTimer::timeout, context, [state] { finish(state, false); });
        state->timer->start(m_ms);
        std::weak_ptr<State> weak = state;
        QPointer<QObject> guard(context);
        state->registration = m_token.onCancel([weak, guard] {
            resumeOn(guard.data(), [weak] {
                if (auto s = weak.lock())
                    finish(s, true);
            });
        });
        // A timer that the loop no longer runs never fires: the thread's end ends the round.
        state->atThreadEnd = ThreadEndWait([weak] {
            if (auto s = weak.lock())
                finish(s, true);
        });
    }

    void await_resume()
    {
        if (m_state->cancelled)
            throw CancellationError();
    }

private:
    struct State {
        std::coroutine_handle<> handle;
        QTimer *timer = nullptr;
        CancelToken::Registration registration;
        ThreadEndWait atThreadEnd;
        bool finished = false;
        bool cancelled = false;
    };

    static void finish(const std::shared_ptr<State> &state, bool cancelled)
    {
        if (state->finished)
            return;
        state->finished = true;
        state->cancelled = cancelled;
        state->timer->stop();
        state->timer->deleteLater();
        state->timer = nullptr;
        state->registration.reset();
        state->atThreadEnd.reset();
        state->handle.resume();
    }

    std::chrono::milliseconds m_ms;
    CancelToken m_token;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

constexpr auto kLongestTimerRound = std::chrono::milliseconds(std::numeric_limits<int>::max());

} // namespace

QCoro::Task<void> sleepFor(std::chrono::nanoseconds duration, CancelToken token)
{
    token.throwIfCancelled();
    using namespace std::chrono;
    // Round up so that a sleep never ends before its time.
    duration = std::max(duration, nanoseconds::zero());
    auto remaining = duration_cast<milliseconds>(duration);
    if (remaining < duration)
        remaining += milliseconds(1);
    do {
        auto round = std::min(remaining, kLongestTimerRound);
        // A named awaiter: GCC 12 may destroy temporaries of a co_await expression twice.
        TimerAwaiter awaiter(round, token);
        co_await awaiter;
        remaining -= round;
    } while (remaining > milliseconds::zero());
}

} // namespace platform
