#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <vector>

namespace czk {

// Lets one upload initialisation exchange run at a time and admits the waiting ones in the
// order they arrived (the folder uploads' preparation slot is one too). A main-thread object.
// Every acquire() is matched by exactly one release() of the same caller, on every way out of
// the guarded exchange.
class UploadInitRequestGate {
public:
    class Acquire {
    public:
        explicit Acquire(UploadInitRequestGate &gate) : m_gate(gate) {}
        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept {}

    private:
        UploadInitRequestGate &m_gate;
    };

    UploadInitRequestGate() = default;
    UploadInitRequestGate(const UploadInitRequestGate &) = delete;
    UploadInitRequestGate &operator=(const UploadInitRequestGate &) = delete;

    // co_await gate.acquire(): returns holding the gate. Cannot fail and ignores cancellation.
    Acquire acquire() { return Acquire(*this); }
    // Hands the gate straight to the oldest waiter (resumed from the event loop, so no
    // newcomer gets in between), or frees it when nobody waits.
    void release();

    bool isOccupied() const { return m_occupied; }
    int waitingCount() const { return int(m_waiters.size() - m_waiterHead); }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        QPointer<QObject> context;
    };

    bool m_occupied = false;
    // Callers admitted before m_waiterHead; those from it on are waiting, oldest first.
    std::vector<Waiter> m_waiters;
    std::size_t m_waiterHead = 0;
};

} // namespace czk
