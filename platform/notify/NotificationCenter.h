#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform {

struct Notification {
    QString name;
    // The sender, compared by address only; never dereferenced by the centre.
    const void *object = nullptr;
    QVariantMap userInfo;
    bool operator==(const Notification &) const = default;
};

// Named notifications within the program.
//
// Handlers always run on the main thread (the QCoreApplication's): a post made there is
// delivered before post() returns, to the matching observers in the order they were added; a
// post from any other thread is delivered later on the main thread, in the order posted. An
// observer with an object filter hears only posts with that sender; a null filter hears all.
//
// Every member may be called from any thread. An observer removed before or during a delivery
// (by another handler, say) is not called from then on; a handler may post and add or remove
// observers. Removal from another thread cannot stop a call already running on the main thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    // Keeps an observer registered while it lives. Move-only.
    class Observation {
    public:
        Observation() = default;
        ~Observation() { reset(); }
        Observation(Observation &&other) noexcept;
        Observation &operator=(Observation &&other) noexcept;
        Observation(const Observation &) = delete;
        Observation &operator=(const Observation &) = delete;

        // Removes the observer now.
        void reset();
        bool isActive() const { return m_id != 0; }

    private:
        friend class NotificationCenter;
        struct State;
        Observation(std::weak_ptr<State> state, quint64 id) : m_state(std::move(state)), m_id(id) {}
        std::weak_ptr<State> m_state;
        quint64 m_id = 0;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    void post(const QString &name, QVariantMap userInfo = {}, const void *object = nullptr);

    [[nodiscard]] Observation addObserver(const QString &name, Handler handler, const void *object = nullptr);
    // An observer that lives until receiver is destroyed.
    void observe(const QString &name, QObject *receiver, Handler handler, const void *object = nullptr);

private:
    quint64 add(const QString &name, Handler handler, const void *object, QObject *receiver);

    std::shared_ptr<Observation::State> m_state;
};

} // namespace platform
