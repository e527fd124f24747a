#pragma once

#include "platform/keychain/Keychain.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace czk {

// A place that keeps one session (or another small record) as bytes between launches.
class SessionStorage {
public:
    virtual ~SessionStorage() = default;
    virtual std::optional<QByteArray> load() = 0;
    virtual void save(const QByteArray &bytes) = 0;
    virtual void clear() = 0;
};

// Keeps the bytes in memory only (tests, and a process that must not persist).
class InMemorySessionStorage final : public SessionStorage {
public:
    std::optional<QByteArray> load() override;
    void save(const QByteArray &bytes) override;
    void clear() override;

private:
    std::mutex m_lock;
    std::optional<QByteArray> m_bytes;
};

// One generic-password item of the keychain, named by service and account. Failures are
// silent: a failed read gives nothing, a failed write leaves the item as it was.
class KeychainSessionStorage final : public SessionStorage {
public:
    KeychainSessionStorage(std::shared_ptr<platform::Keychain> keychain, QString service, QString account);
    std::optional<QByteArray> load() override;
    void save(const QByteArray &bytes) override;
    void clear() override;

    const QString &service() const { return m_service; }
    const QString &account() const { return m_account; }

private:
    std::shared_ptr<platform::Keychain> m_keychain;
    QString m_service;
    QString m_account;
};

} // namespace czk
