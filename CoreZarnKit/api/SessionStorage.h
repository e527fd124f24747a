#pragma once

#include "platform/keychain/KeychainQueue.h"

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
    // The same, answered when the storage has answered: a store that may wait on a system
    // service (the keychain) does not hold the caller's thread meanwhile.
    virtual QCoro::Task<std::optional<QByteArray>> loadAsync();
    // False when the bytes could not be removed.
    virtual QCoro::Task<bool> clearAsync();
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
//
// Writes and removals are queued on the keychain's worker and return at once. load() answers
// what start-up prefetched when there is such an answer, else it waits for a read on the worker
// (start-up only); code that runs once the windows are up reads with loadAsync().
class KeychainSessionStorage final : public SessionStorage {
public:
    KeychainSessionStorage(std::shared_ptr<platform::KeychainQueue> keychain, QString service, QString account);
    std::optional<QByteArray> load() override;
    void save(const QByteArray &bytes) override;
    void clear() override;

    QCoro::Task<std::optional<QByteArray>> loadAsync() override;
    QCoro::Task<bool> clearAsync() override;

    const QString &service() const { return m_service; }
    const QString &account() const { return m_account; }

private:
    std::shared_ptr<platform::KeychainQueue> m_keychain;
    QString m_service;
    QString m_account;
};

} // namespace czk
