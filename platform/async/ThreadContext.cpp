#include "platform/async/ThreadContext.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

// What a thread's context still owes: resumptions queued on its loop and not yet run, and the
// waits that the thread's end ends. Shared with the registrations, which may outlive it.
struct ThreadEndWait::Pending {
    std::mutex mutex;
    std::map<unsigned long long, std::function<void()>> resumptions; // by id: the order queued
    std::map<unsigned long long, std::function<void()>> waits;
    unsigned long long nextId = 1;

    std::function<void()> take(std::map<unsigned long long, std::function<void()>> &from, unsigned long long id)
    {
        std::lock_guard lock(mutex);
        auto found = from.find(id);
        if (found == from.end())
            return {};
        auto taken = std::move(found->second);
        from.erase(found);
        return taken;
    }
    std::vector<std::function<void()>> takeAll(std::map<unsigned long long, std::function<void()>> &from)
    {
        std::lock_guard lock(mutex);
        std::vector<std::function<void()>> taken;
        taken.reserve(from.size());
        for (auto &[id, fn] : from)
            taken.push_back(std::move(fn));
        from.clear();
        return taken;
    }
};

namespace {

// Rounds of a serving: a coroutine that waits again each time its wait is ended as cancelled
// would otherwise keep the thread's end from ever finishing.
constexpr int kServingRounds = 1000;

class ThreadContext final : public QObject {
public:
    const std::shared_ptr<ThreadEndWait::Pending> pending = std::make_shared<ThreadEndWait::Pending>();

    void queue(std::function<void()> resume)
    {
        unsigned long long id = 0;
        {
            std::lock_guard lock(pending->mutex);
            id = pending->nextId++;
            pending->resumptions.emplace(id, std::move(resume));
        }
        // The queued call goes with this object, so it never runs after it.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (auto resume = pending->take(pending->resumptions, id))
                    resume();
            },
            Qt::QueuedConnection);
    }

    void serve()
    {
        for (int round = 0; round < kServingRounds; ++round) {
            // The resumptions first, in their order: they end waits of their own.
            if (auto resumptions = pending->takeAll(pending->resumptions); !resumptions.empty()) {
                for (auto &resume : resumptions)
                    resume();
                continue;
            }
            auto waits = pending->takeAll(pending->waits);
            if (waits.empty())
                return;
            for (auto &end : waits)
                end();
        }
    }
};

// The thread's context, served before it goes: the code it resumes may ask for the context again.
struct ContextHolder {
    std::unique_ptr<ThreadContext> context;
    ~ContextHolder()
    {
        if (context)
            context->serve();
    }
};

thread_local ContextHolder t_holder;

// The application's end serves its thread's context, while the application object and its
// event dispatcher still stand (its posted events, these resumptions' first way, are dropped
// after). Armed once for each application object.
std::atomic<bool> g_applicationEndArmed{false};

void serveAtApplicationEnd()
{
    g_applicationEndArmed = false;
    serveThreadWaits();
}

ThreadContext *threadContext()
{
    if (!t_holder.context)
        t_holder.context = std::make_unique<ThreadContext>();
    if (!g_applicationEndArmed.load(std::memory_order_relaxed)) {
        if (auto *app = QCoreApplication::instance();
            app && app->thread() == QThread::currentThread() && !g_applicationEndArmed.exchange(true))
            qAddPostRoutine(serveAtApplicationEnd);
    }
    return t_holder.context.get();
}

} // namespace

QObject *currentThreadContext()
{
    return threadContext();
}

void postTo(QObject *context, std::function<void()> fn)
{
    if (!context)
        return;
    QMetaObject::invokeMethod(context, [fn = std::move(fn)] { fn(); }, Qt::QueuedConnection);
}

void resumeOn(QObject *context, std::function<void()> resume)
{
    if (auto *own = dynamic_cast<ThreadContext *>(context))
        own->queue(std::move(resume));
    else
        postTo(context, std::move(resume));
}

void serveThreadWaits()
{
    if (t_holder.context)
        t_holder.context->serve();
}

ThreadEndWait::ThreadEndWait(std::function<void()> end)
{
    const std::shared_ptr<Pending> pending = threadContext()->pending;
    std::lock_guard lock(pending->mutex);
    m_id = pending->nextId++;
    pending->waits.emplace(m_id, std::move(end));
    m_pending = pending;
}

ThreadEndWait::ThreadEndWait(ThreadEndWait &&other) noexcept : m_pending(std::move(other.m_pending)), m_id(other.m_id)
{
    other.m_id = 0;
}

ThreadEndWait &ThreadEndWait::operator=(ThreadEndWait &&other) noexcept
{
    if (this != &other) {
        reset();
        m_pending = std::move(other.m_pending);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

ThreadEndWait::~ThreadEndWait()
{
    reset();
}

void ThreadEndWait::reset()
{
    if (auto pending = m_pending.lock())
        pending->take(pending->waits, m_id);
    m_pending.reset();
    m_id = 0;
}

} // namespace platform
