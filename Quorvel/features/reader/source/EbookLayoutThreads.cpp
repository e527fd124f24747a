#include "Quorvel/features/reader/source/EbookLayoutThreads.h"

#include "platform/memory/FreedMemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace quorvel {

namespace {

class LayoutThread final : public QThread {
public:
    explicit LayoutThread(std::function<void()> body) : m_body(std::move(body)) { setObjectName(QStringLiteral("EbookLayout")); }

private:
    void run() override { m_body(); }
    std::function<void()> m_body;
};

} // namespace

EbookLayoutThreads &EbookLayoutThreads::shared()
{
    static QPointer<EbookLayoutThreads> threads;
    if (!threads) {
        threads = new EbookLayoutThreads;
        threads->setParent(QCoreApplication::instance());
    }
    return *threads;
}

EbookLayoutThreads::EbookLayoutThreads() = default;

EbookLayoutThreads::~EbookLayoutThreads()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A task running ends first; those queued are dropped with the program's end.
    for (const std::unique_ptr<QThread> &thread : m_owned)
        thread->wait();
}

void EbookLayoutThreads::bookOpened()
{
    ++m_openBooks;
}

void EbookLayoutThreads::bookClosed()
{
    --m_openBooks;
    // After the event being handled: the closed book's model frees the rest of what it holds
    // after its text source said it closed.
    QMetaObject::invokeMethod(this, &EbookLayoutThreads::endIfIdle, Qt::QueuedConnection);
}

void EbookLayoutThreads::start(std::function<void()> work, int priority)
{
    ++m_unfinished;
    std::vector<int> toMake;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.emplace(std::pair{-priority, m_started++}, std::move(work));
        m_ending = false;
        for (int slot = 0; slot < kThreads; ++slot) {
            if (!m_serving[slot]) {
                m_serving[slot] = true;
                toMake.push_back(slot);
            }
        }
    }
    for (int slot : toMake) {
        auto thread = std::make_unique<LayoutThread>([this, slot] { serve(slot); });
        connect(thread.get(), &QThread::finished, this, &EbookLayoutThreads::threadEnded, Qt::QueuedConnection);
        thread->start();
        m_owned.push_back(std::move(thread));
    }
    m_wake.notify_one();
}

void EbookLayoutThreads::serve(int slot)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_ending || !m_queue.empty(); });
        if (m_stopping)
            return;
        if (m_queue.empty()) {
            // Asked to end: what the thread's heap keeps free at its end goes back first (its
            // fonts and caches go with the thread).
            m_serving[slot] = false;
            m_idle.notify_all();
            lock.unlock();
            platform::returnThreadHeapEnd();
            return;
        }
        std::function<void()> work = std::move(m_queue.begin()->second);
        m_queue.erase(m_queue.begin());
        ++m_running;
        lock.unlock();
        work();
        // What the work holds is freed here, in this thread's heap, before its end is told.
        work = nullptr;
        // Posted after what the work posted to the main thread, so handled after it.
        QMetaObject::invokeMethod(this, &EbookLayoutThreads::taskEnded, Qt::QueuedConnection);
        lock.lock();
        --m_running;
        if (m_queue.empty() && m_running == 0)
            m_idle.notify_all();
    }
}

void EbookLayoutThreads::taskEnded()
{
    --m_unfinished;
    endIfIdle();
}

void EbookLayoutThreads::endIfIdle()
{
    if (m_openBooks > 0 || m_unfinished > 0)
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (!serving())
            return;
        m_ending = true;
    }
    m_wake.notify_all();
}

bool EbookLayoutThreads::serving() const
{
    return std::any_of(m_serving.begin(), m_serving.end(), [](bool serves) { return serves; });
}

int EbookLayoutThreads::threadCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(std::count(m_serving.begin(), m_serving.end(), true));
}

void EbookLayoutThreads::threadEnded()
{
    // Once every thread made has ended (none was made again meanwhile), their heaps and every
    // other keep no free memory.
    if (std::all_of(m_owned.begin(), m_owned.end(), [](const std::unique_ptr<QThread> &thread) { return thread->isFinished(); }))
        finishEnding();
}

void EbookLayoutThreads::finishEnding()
{
    if (m_owned.empty())
        return;
    for (const std::unique_ptr<QThread> &thread : m_owned)
        thread->wait();
    m_owned.clear();
    platform::returnFreedMemory();
    if (m_returnedForTesting)
        m_returnedForTesting();
}

void EbookLayoutThreads::waitForDone()
{
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_queue.empty() && m_running == 0 && !(m_ending && serving()); });
        if (serving())
            return;
    }
    // Every thread made is ending or has ended: they are waited for here.
    finishEnding();
}

} // namespace quorvel
