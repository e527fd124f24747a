#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvel {

// Lets a reader thread of the engine wait for a new stream address that a task fetches on the
// owner's thread. The wait ends with the address, or without one when the fetch fails or the
// broker is closed (the player stops or loads another stream): so the owner may close the
// engine, which waits for its reader, without ever waiting on a blocked reader.
class FreshURLBroker : public std::enable_shared_from_this<FreshURLBroker> {
public:
    using Fetch = std::function<QCoro::Task<std::optional<QString>>()>;

    // `context` is the owner's object: the fetch runs on its thread.
    FreshURLBroker(QObject *context, Fetch fetch);

    // Any thread but the owner's (there it answers none at once, as it would wait on itself):
    // blocks until the fetch answers or the broker closes.
    std::optional<QString> request();
    // Ends every wait without an address and answers none to new requests until open().
    void close();
    void open();

private:
    struct Wait {
        bool done = false;
        std::optional<QString> result;
    };
    void finish(const std::shared_ptr<Wait> &wait, std::optional<QString> result);
    static QCoro::Task<void> serve(std::shared_ptr<FreshURLBroker> self, std::shared_ptr<Wait> wait);

    const QPointer<QObject> m_context;
    const Fetch m_fetch;
    std::mutex m_lock;
    std::condition_variable m_answered;
    bool m_closed = false;
    std::vector<std::shared_ptr<Wait>> m_waits;
};

} // namespace quorvel
