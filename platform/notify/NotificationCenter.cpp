#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Entry {
    NotificationCenter::Handler handler;
    const void *object = nullptr;
    // Set for observers tied to a QObject: once it is gone they hear nothing, even before
    // its destroyed() signal has removed them.
    bool hasReceiver = false;
    QPointer<QObject> receiver;
    std::atomic<bool> removed{false};
};

} // namespace

// Shared with queued deliveries and with observations, so that either may outlive the centre.
struct NotificationCenter::Observation::State {
    std::mutex mutex;
    quint64 nextId = 1;
    // Per name, the observers in the order added (ids only grow).
    QHash<QString, std::map<quint64, std::shared_ptr<Entry>>> byName;
    QHash<quint64, QString> nameOf;

    void remove(quint64 id)
    {
        std::lock_guard lock(mutex);
        auto name = nameOf.find(id);
        if (name == nameOf.end())
            return;
        auto observers = byName.find(*name);
        if (observers != byName.end()) {
            auto entry = observers->find(id);
            if (entry != observers->end()) {
                entry->second->removed = true;
                observers->erase(entry);
            }
            if (observers->empty())
                byName.erase(observers);
        }
        nameOf.erase(name);
    }

    // On the main thread. Handlers run without the lock held, on a snapshot of the observers.
    void deliver(const Notification &notification)
    {
        std::vector<std::shared_ptr<Entry>> targets;
        {
            std::lock_guard lock(mutex);
            auto observers = byName.constFind(notification.name);
            if (observers == byName.cend())
                return;
            for (const auto &[id, entry] : *observers) {
                if (!entry->object || entry->object == notification.object)
                    targets.push_back(entry);
            }
        }
        for (const auto &entry : targets) {
            if (entry->removed)
                continue;
            if (entry->hasReceiver && entry->receiver.isNull())
                continue;
            entry->handler(notification);
        }
    }
};

NotificationCenter::Observation::Observation(Observation &&other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0))
{
}

NotificationCenter::Observation &NotificationCenter::Observation::operator=(Observation &&other) noexcept
{
    if (this != &other) {
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void NotificationCenter::Observation::reset()
{
    if (m_id == 0)
        return;
    if (auto state = m_state.lock())
        state->remove(m_id);
    m_state.reset();
    m_id = 0;
}

NotificationCenter::NotificationCenter() : m_state(std::make_shared<Observation::State>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString &name, QVariantMap userInfo, const void *object)
{
    Notification notification{name, object, std::move(userInfo)};
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application there is no main thread to hand over to; deliver where posted.
    if (!app || QThread::currentThread() == app->thread()) {
        auto state = m_state;
        state->deliver(notification);
        return;
    }
    std::weak_ptr<Observation::State> weak = m_state;
    QMetaObject::invokeMethod(
        app,
        [weak, notification = std::move(notification)] {
            if (auto state = weak.lock())
                state->deliver(notification);
        },
        Qt::QueuedConnection);
}

NotificationCenter::Observation NotificationCenter::addObserver(const QString &name, Handler handler, const void *object)
{
    const quint64 id = add(name, std::move(handler), object, nullptr);
    return Observation(m_state, id);
}

void NotificationCenter::observe(const QString &name, QObject *receiver, Handler handler, const void *object)
{
    Q_ASSERT(receiver);
    if (!receiver)
        return;
    const quint64 id = add(name, std::move(handler), object, receiver);
    std::weak_ptr<Observation::State> weak = m_state;
    // No context object: the receiver is the one being destroyed, and removal is thread-safe.
    QObject::connect(receiver, &QObject::destroyed, [weak, id] {
        if (auto state = weak.lock())
            state->remove(id);
    });
}

quint64 NotificationCenter::add(const QString &name, Handler handler, const void *object, QObject *receiver)
{
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    entry->object = object;
    entry->hasReceiver = receiver != nullptr;
    entry->receiver = receiver;
    std::lock_guard lock(m_state->mutex);
    const quint64 id = m_state->nextId++;
    m_state->byName[name].emplace(id, std::move(entry));
    m_state->nameOf.insert(id, name);
    return id;
}

} // namespace platform
