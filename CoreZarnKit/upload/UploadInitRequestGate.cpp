/*
 * Queues coroutines for a single slot: await_ready() takes it when free, otherwise await_suspend()
 * records the caller with its thread context for release() to resume there.
 */
#include "CoreZarnKit/upload/UploadInitRequestGate.h"

#include "platform/async/ThreadContext.h"

namespace czk {

bool UploadInitRequestGate::Acquire::await_ready()
{
    if (m_gate.m_occupied)
        return false;
    m_gate.m_occupied = true;
    return true;
}

void UploadInitRequestGate::Acquire::await_suspend(std::coroutine_handle<> handle)
{
    m_gate.m_waiters.push_back(Waiter{handle, platform::currentThreadContext()});
}

void UploadInitRequestGate::release()
{
    if (m_waiterHead < m_waiters.size()) {
        const Waiter next = m_waiters[m_waiterHead++];
        if (m_waiterHead == m_waiters.size()) {
            m_waiters.clear();
            m_waiterHead = 0;
        }
        // m_occupied stays true across the handover, so a newcomer's await_ready() still has to
        // queue.
        platform::resumeOn(next.context.data(), [handle = next.handle] { handle.resume(); });
        return;
    }
    m_waiters.clear();
    m_waiterHead = 0;
    m_occupied = false;
}

} // namespace czk
