#include "CoreZarnKit/api/SessionStorage.h"

namespace czk {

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

KeychainSessionStorage::KeychainSessionStorage(std::shared_ptr<platform::Keychain> keychain, QString service,
                                               QString account)
    : m_keychain(std::move(keychain)), m_service(std::move(service)), m_account(std::move(account))
{
}

std::optional<QByteArray> KeychainSessionStorage::load()
{
    return m_keychain->read(m_service, m_account);
}

void KeychainSessionStorage::save(const QByteArray &bytes)
{
    m_keychain->write(m_service, m_account, bytes);
}

void KeychainSessionStorage::clear()
{
    m_keychain->remove(m_service, m_account);
}

} // namespace czk
