/*
 * Holds secrets in a map keyed by the (service, account) pair, with each call taking the mutex for
 * its whole length.
 */
#include "platform/keychain/InMemoryKeychain.h"

namespace platform {

std::optional<QByteArray> InMemoryKeychain::read(const QString &service, const QString &account)
{
    std::lock_guard lock(m_mutex);
    auto it = m_items.find({service, account});
    if (it == m_items.end())
        return std::nullopt;
    // Copied out while the lock is held, so a later write cannot affect it.
    return it->second;
}

bool InMemoryKeychain::write(const QString &service, const QString &account, const QByteArray &secret)
{
    std::lock_guard lock(m_mutex);
    m_items[{service, account}] = secret;
    return true;
}

bool InMemoryKeychain::remove(const QString &service, const QString &account)
{
    std::lock_guard lock(m_mutex);
    m_items.erase({service, account});
    return true;
}

} // namespace platform
