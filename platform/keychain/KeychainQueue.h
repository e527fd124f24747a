#pragma once

#include "platform/async/SerialQueue.h"
#include "platform/keychain/Keychain.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

// The program's way to the keychain: every call runs on a worker thread of its own, one at a
// time in the order asked, and answers on the thread that asked. A keyring that stops to ask
// the user for its password (a locked or a new one) holds only the worker; the main loop and
// the windows go on.
//
// A Task starts at once and keeps running when dropped, so a write nobody waits for is queued
// with `write(...)` and its Task let go; a later read still sees it (the order is kept).
// Members may be called from any thread with an event loop. Destroying the queue lets the
// calls already queued run first.
class KeychainQueue {
public:
    using Item = std::pair<QString, QString>; // service, account

    explicit KeychainQueue(std::shared_ptr<Keychain> keychain);
    ~KeychainQueue();

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account);
    QCoro::Task<bool> write(QString service, QString account, QByteArray secret);
    QCoro::Task<bool> remove(QString service, QString account);

    // Reads the items on the worker and keeps what it finds for one takePrefetched() each:
    // start-up reads what it needs before the first window, without waiting on the main thread.
    QCoro::Task<void> prefetch(QList<Item> items);
    // The prefetched answer of an item (nothing read, or a read that found nothing, inside),
    // given once; nullopt when the item was not prefetched or a write or removal of it was
    // queued since.
    std::optional<std::optional<QByteArray>> takePrefetched(const QString &service, const QString &account);
    // Forgets every prefetched answer not taken.
    void dropPrefetched();

    // Reads and waits for the answer on the calling thread: only for start-up code that must
    // have an item before it goes on and had no chance to prefetch it (a test's environment
    // over the in-memory store). Never from a screen.
    std::optional<QByteArray> readAndWait(const QString &service, const QString &account);

    // Blocks until every call queued so far has run (tests).
    void flush();
    // The same for at most `limit` (the quit): whether every call queued so far has run.
    bool flush(std::chrono::milliseconds limit);
    // Runs on the worker before every call to the keychain (tests hold the worker with it).
    void setBeforeEachCallForTesting(std::function<void()> hook);

private:
    struct Shared {
        std::shared_ptr<Keychain> keychain;
        std::mutex mutex;
        std::function<void()> beforeEachCall;
        void prepareCall();
    };
    void forgetPrefetched(const QString &service, const QString &account);

    std::shared_ptr<Shared> m_shared;
    std::mutex m_prefetchMutex;
    std::map<Item, std::optional<QByteArray>> m_prefetched;
    // Last member: its destructor runs the calls still queued, which hold m_shared.
    SerialQueue m_queue;
};

} // namespace platform
