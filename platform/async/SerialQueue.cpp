#include "platform/async/SerialQueue.h"

#include <QDebug>

namespace platform {

SerialQueue::SerialQueue(QString label) : m_shared(std::make_shared<Shared>())
{
    m_shared->label = std::move(label);
    m_thread = std::thread([shared = m_shared] { loop(shared); });
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    if (std::this_thread::get_id() == m_thread.get_id()) {
        // Destroyed by its own work: the worker drains what is left and ends by itself.
        m_thread.detach();
        return;
    }
    m_thread.join();
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::async(std::function<void()> work)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->work.push_back(std::move(work));
    }
    m_shared->wake.notify_one();
}

void SerialQueue::flush()
{
    if (isCurrent())
        return;
    sync([] {});
}

void SerialQueue::loop(std::shared_ptr<Shared> shared)
{
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->stopping || !shared->work.empty(); });
        if (shared->work.empty())
            return; // stopping, and everything queued has run
        auto work = std::move(shared->work.front());
        shared->work.pop_front();
        lock.unlock();
        try {
            work();
        } catch (const std::exception &e) {
            qWarning().noquote() << "SerialQueue" << shared->label << "work failed:" << e.what();
        } catch (...) {
            qWarning().noquote() << "SerialQueue" << shared->label << "work failed";
        }
        work = nullptr;
        lock.lock();
    }
}

} // namespace platform
