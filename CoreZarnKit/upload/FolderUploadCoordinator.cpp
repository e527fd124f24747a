#include "CoreZarnKit/upload/FolderUploadCoordinator.h"

#include "platform/async/ThreadContext.h"

namespace czk {

struct FolderUploadCoordinator::WaitForSlot {
    FolderUploadCoordinator *coordinator;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { coordinator->m_waiters.push_back(handle); }
    void await_resume() const noexcept {}
};

QCoro::Task<void> FolderUploadCoordinator::acquire()
{
    if (!m_occupied) {
        m_occupied = true;
        co_return;
    }
    // Resumed by release() with the slot still marked occupied: it is ours now.
    co_await WaitForSlot{this};
}

void FolderUploadCoordinator::release()
{
    if (m_waiterHead < qsizetype(m_waiters.size())) {
        const std::coroutine_handle<> next = m_waiters[size_t(m_waiterHead)];
        ++m_waiterHead;
        if (m_waiterHead == qsizetype(m_waiters.size())) {
            m_waiters.clear();
            m_waiterHead = 0;
        }
        // Resumed from the event loop rather than from inside this call, so a chain of bodies
        // that finish without suspending does not nest one stack frame per waiter.
        platform::postTo(platform::currentThreadContext(), [next] { next.resume(); });
        return;
    }
    m_waiters.clear();
    m_waiterHead = 0;
    m_occupied = false;
}

} // namespace czk
