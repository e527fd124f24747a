#pragma once

#include "CoreZarnKit/api/SessionStorage.h"
#include "CoreZarnKit/auth/SavedLoginCredential.h"
#include "platform/keychain/KeychainQueue.h"

#include <memory>
#include <mutex>
#include <optional>

namespace czk {

// Keeps the one remembered login in a byte store; in the program that is the keychain item
// ("com.zarn.quorvel.mac", "savedLogin") of the Secret Service, so where no Secret Service runs
// the login is simply not remembered. Keeps no copy in memory; every operation runs under the
// store's lock and reports no failure. Safe from any thread. Over the keychain, save() and
// clear() are queued on its worker and load() is for start-up (see KeychainSessionStorage);
// later reads use loadAsync().
class SavedLoginStore {
public:
    static inline const QString kKeychainService = QStringLiteral("com.zarn.quorvel.mac");
    static inline const QString kKeychainAccount = QStringLiteral("savedLogin");

    explicit SavedLoginStore(std::unique_ptr<SessionStorage> storage);
    // The store on the keychain item of the saved login.
    static std::unique_ptr<SavedLoginStore> inKeychain(std::shared_ptr<platform::KeychainQueue> keychain);

    // The stored credential; nothing when none is stored or the stored bytes are not one (they
    // stay until the next save or clear).
    std::optional<SavedLoginCredential> load();
    void save(const SavedLoginCredential &credential);
    void clear();
    QCoro::Task<std::optional<SavedLoginCredential>> loadAsync();
    // False when the stored credential could not be removed.
    QCoro::Task<bool> clearAsync();

private:
    std::unique_ptr<SessionStorage> m_storage;
    std::mutex m_lock;
};

} // namespace czk
