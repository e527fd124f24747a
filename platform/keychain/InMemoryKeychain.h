#pragma once

#include "platform/keychain/Keychain.h"

#include <map>
#include <mutex>
#include <utility>

namespace platform {

// A keychain that lives as long as the object, for tests and for runs that must not touch the
// user's keyring.
class InMemoryKeychain : public Keychain {
public:
    std::optional<QByteArray> read(const QString &service, const QString &account) override;
    bool write(const QString &service, const QString &account, const QByteArray &secret) override;
    bool remove(const QString &service, const QString &account) override;

private:
    std::mutex m_mutex;
    std::map<std::pair<QString, QString>, QByteArray> m_items;
};

} // namespace platform
