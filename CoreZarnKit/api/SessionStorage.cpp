/*
 * Keeps one record of bytes behind a common interface, in memory or in the keychain. The base
 * class answers the asynchronous calls by running the synchronous ones on the caller's thread,
 * which suits storage that does not wait. The keychain version overrides both to await its queue
 * instead.
 */
#include "CoreZarnKit/api/SessionStorage.h"

namespace czk {

QCoro::Task<std::optional<QByteArray>> SessionStorage::loadAsync()
{
    co_return load();
}

QCoro::Task<bool> SessionStorage::clearAsync()
{
    clear();
    // clear() reports no result, so a storage that can fail must override this to answer false.
    co_return true;
}

std::optional<QByteArray> InMemorySessionStorage::load()
{
    std::lock_guard lock(m_lock);
    return m_bytes;
}

void InMemorySessionStorage::save(const QByteArray &bytes)
{
    std::lock_guard lock(m_lock);
    m_bytes = bytes;
}

void InMemorySessionStorage::clear()
{
    std::lock_guard lock(m_lock);
    m_bytes.reset();
}

KeychainSessionStorage::KeychainSessionStorage(std::shared_ptr<platform::KeychainQueue> keychain, QString service,
                                               QString account)
    : m_keychain(std::move(keychain)), m_service(std::move(service)), m_account(std::move(account))
{
}

std::optional<QByteArray> KeychainSessionStorage::load()
{
    // A prefetched answer is used first and spares the wait on the worker; loadAsync() always goes
    // to the queue.
    if (auto prefetched = m_keychain->takePrefetched(m_service, m_account))
        return *prefetched;
    return m_keychain->readAndWait(m_service, m_account);
}

void KeychainSessionStorage::save(const QByteArray &bytes)
{
    // Queued; the keychain logs a failure.
    m_keychain->write(m_service, m_account, bytes);
}

void KeychainSessionStorage::clear()
{
    m_keychain->remove(m_service, m_account);
}

QCoro::Task<std::optional<QByteArray>> KeychainSessionStorage::loadAsync()
{
    co_return co_await m_keychain->read(m_service, m_account);
}

QCoro::Task<bool> KeychainSessionStorage::clearAsync()
{
    co_return co_await m_keychain->remove(m_service, m_account);
}

} // namespace czk
