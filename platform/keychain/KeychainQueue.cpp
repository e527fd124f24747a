/*
 * Runs each keychain call as a job on m_queue, over state that the jobs share through m_shared.
 * Answers read ahead by prefetch wait in m_prefetched, under a mutex of their own, until
 * takePrefetched moves them out. write and remove discard the item's entry before they queue their
 * job.
 */
#include "platform/keychain/KeychainQueue.h"

namespace platform {

void KeychainQueue::Shared::prepareCall()
{
    // The hook is copied under the mutex and run after its release, so a hook that holds the
    // worker does not also block setBeforeEachCallForTesting.
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex);
        hook = beforeEachCall;
    }
    if (hook)
        hook();
}

KeychainQueue::KeychainQueue(std::shared_ptr<Keychain> keychain)
    : m_shared(std::make_shared<Shared>()), m_queue(QStringLiteral("com.zarn.quorvel.mac.keychain"))
{
    m_shared->keychain = std::move(keychain);
}

KeychainQueue::~KeychainQueue() = default;

QCoro::Task<std::optional<QByteArray>> KeychainQueue::read(QString service, QString account)
{
    auto shared = m_shared;
    co_return co_await m_queue.run([shared, service, account] {
        shared->prepareCall();
        return shared->keychain->read(service, account);
    });
}

QCoro::Task<bool> KeychainQueue::write(QString service, QString account, QByteArray secret)
{
    // The entry stays dropped even if the write then fails, so the item has to be read again.
    forgetPrefetched(service, account);
    auto shared = m_shared;
    co_return co_await m_queue.run([shared, service, account, secret] {
        shared->prepareCall();
        return shared->keychain->write(service, account, secret);
    });
}

QCoro::Task<bool> KeychainQueue::remove(QString service, QString account)
{
    forgetPrefetched(service, account);
    auto shared = m_shared;
    co_return co_await m_queue.run([shared, service, account] {
        shared->prepareCall();
        return shared->keychain->remove(service, account);
    });
}

QCoro::Task<void> KeychainQueue::prefetch(QList<Item> items)
{
    auto shared = m_shared;
    auto found = co_await m_queue.run([shared, items] {
        std::map<Item, std::optional<QByteArray>> answers;
        for (const Item &item : items) {
            shared->prepareCall();
            // An item listed twice is read twice and keeps the later answer; a read that found
            // nothing is stored too.
            answers[item] = shared->keychain->read(item.first, item.second);
        }
        return answers;
    });
    // Locked only after the co_await, so takePrefetched never waits for a slow keychain read.
    std::lock_guard lock(m_prefetchMutex);
    for (auto &[item, value] : found)
        m_prefetched[item] = std::move(value);
}

std::optional<std::optional<QByteArray>> KeychainQueue::takePrefetched(const QString &service, const QString &account)
{
    std::lock_guard lock(m_prefetchMutex);
    auto it = m_prefetched.find({service, account});
    if (it == m_prefetched.end())
        return std::nullopt;
    // For an item read but not found this is nullopt, and the return wraps it in an outer optional
    // that has a value; only an item absent from the map gives an empty outer one.
    std::optional<QByteArray> value = std::move(it->second);
    m_prefetched.erase(it);
    return value;
}

void KeychainQueue::dropPrefetched()
{
    std::lock_guard lock(m_prefetchMutex);
    m_prefetched.clear();
}

void KeychainQueue::forgetPrefetched(const QString &service, const QString &account)
{
    std::lock_guard lock(m_prefetchMutex);
    m_prefetched.erase({service, account});
}

std::optional<QByteArray> KeychainQueue::readAndWait(const QString &service, const QString &account)
{
    auto shared = m_shared;
    return m_queue.sync([shared, service, account] {
        shared->prepareCall();
        return shared->keychain->read(service, account);
    });
}

void KeychainQueue::flush()
{
    m_queue.flush();
}

bool KeychainQueue::flush(std::chrono::milliseconds limit)
{
    return m_queue.flush(limit);
}

void KeychainQueue::setBeforeEachCallForTesting(std::function<void()> hook)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->beforeEachCall = std::move(hook);
}

} // namespace platform
