#include "CoreZarnKit/auth/SavedLoginStore.h"

namespace czk {

SavedLoginStore::SavedLoginStore(std::unique_ptr<SessionStorage> storage) : m_storage(std::move(storage)) {}

std::unique_ptr<SavedLoginStore> SavedLoginStore::inKeychain(std::shared_ptr<platform::KeychainQueue> keychain)
{
    return std::make_unique<SavedLoginStore>(
        std::make_unique<KeychainSessionStorage>(std::move(keychain), kKeychainService, kKeychainAccount));
}

std::optional<SavedLoginCredential> SavedLoginStore::load()
{
    std::lock_guard lock(m_lock);
    const auto bytes = m_storage->load();
    if (!bytes)
        return std::nullopt;
    return SavedLoginCredential::fromJson(*bytes);
}

void SavedLoginStore::save(const SavedLoginCredential &credential)
{
    std::lock_guard lock(m_lock);
    QByteArray bytes;
    try {
        bytes = credential.toJson();
    } catch (const std::exception &) {
        return; // an unencodable credential leaves the stored one as it was
    }
    m_storage->save(bytes);
}

void SavedLoginStore::clear()
{
    std::lock_guard lock(m_lock);
    m_storage->clear();
}

QCoro::Task<std::optional<SavedLoginCredential>> SavedLoginStore::loadAsync()
{
    // Not under the lock: the storage keeps its calls in order, and a lock held across a wait
    // would block another thread's call for as long as the keyring asks the user.
    const auto bytes = co_await m_storage->loadAsync();
    if (!bytes)
        co_return std::nullopt;
    co_return SavedLoginCredential::fromJson(*bytes);
}

QCoro::Task<bool> SavedLoginStore::clearAsync()
{
    co_return co_await m_storage->clearAsync();
}

} // namespace czk
