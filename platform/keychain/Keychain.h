#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Generic passwords: one secret per (service, account). All calls are synchronous and may
// block, for as long as the keyring waits for the user to unlock it; implementations are safe
// to call from any thread. The program calls them only through KeychainQueue, on its worker.
class Keychain {
public:
    virtual ~Keychain() = default;

    // The secret, or nullopt when there is none or it cannot be read.
    virtual std::optional<QByteArray> read(const QString &service, const QString &account) = 0;
    // Stores or replaces the secret; false when it could not be stored.
    virtual bool write(const QString &service, const QString &account, const QByteArray &secret) = 0;
    // Deletes the secret. Deleting one that does not exist succeeds; false only on failure.
    virtual bool remove(const QString &service, const QString &account) = 0;
};

} // namespace platform
