#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace platform {

// A QObject that lives on the calling thread for as long as the thread runs. Awaitables use
// it to resume a coroutine on the thread it suspended on (the thread needs an event loop).
QObject *currentThreadContext();

// Queues fn to run on context's thread; dropped when context is gone by then.
void postTo(QObject *context, std::function<void()> fn);

// Queues the resumption of a coroutine suspended on the thread of `context` (that thread's
// currentThreadContext()) for the loop's next turn; callable from any thread. A resumption the
// loop never runs, because it was queued after the loop's last turn or the loop ends first, runs
// as the thread's application goes (the main thread) or as the thread ends: no coroutine is left
// suspended to the end of the process with what its frame holds. Dropped when the context is
// gone by then; for any other object, as postTo.
void resumeOn(QObject *context, std::function<void()> resume);

// A wait of the calling thread that only time or an event ends (a timer round): when the thread's
// application goes (the main thread) or the thread ends while the registration lives, `end` is
// called on the thread and ends the wait as cancelled, resuming its coroutine. Move-only; the
// wait's end by any other way resets it (from the same thread).
class ThreadEndWait {
public:
    ThreadEndWait() = default;
    explicit ThreadEndWait(std::function<void()> end);
    ThreadEndWait(ThreadEndWait &&other) noexcept;
    ThreadEndWait &operator=(ThreadEndWait &&other) noexcept;
    ThreadEndWait(const ThreadEndWait &) = delete;
    ThreadEndWait &operator=(const ThreadEndWait &) = delete;
    ~ThreadEndWait();
    void reset();

    struct Pending;

private:
    std::weak_ptr<Pending> m_pending;
    unsigned long long m_id = 0;
};

// Serves, on the calling thread, every resumption queued on its context and not yet run, then
// ends every ThreadEndWait of the thread, until none is left. What the application's end and the
// thread's end do; tests call it to see a teardown served.
void serveThreadWaits();

} // namespace platform
