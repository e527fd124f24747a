#pragma once

#include "Quorvel/foundation/ui/AppLock.h"
#include "platform/async/CancelToken.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace platform {
class Clock;
class KeychainQueue;
class UserDefaults;
} // namespace platform

namespace quorvel {

// The application lock: whether the lock screen must cover the application, the lock password
// kept on this computer only, and the idle monitor that locks again after the chosen minutes
// without input.
//
// The password is kept as a salted SHA-256 digest in one keyring item (never in the plain
// preferences file, where such a fast digest of a short password gives it away); the item is
// read once, at the first start(). Without a keyring no password can be set, and at start
// there is no lock. "appLock" and "autoLock" stay in the preferences.
//
// Idle time is read on the injected clock's wall time, so a suspended computer's sleep counts;
// logind's "resumed from sleep" checks at once instead of at the next tick. Main thread.
class AppLockManager : public quorvel::AppLock {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the program makes the one lock")
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
public:
    // The keys of "appLock" and "autoLock", kEnabled and kAutoLock, come with AppLock.
    // The keyring item and the keys of its JSON object.
    static inline const QString kKeychainAccount = QStringLiteral("appLockPassword");
    static inline const QString hashKey = QStringLiteral("appLockPasswordHash");
    static inline const QString saltKey = QStringLiteral("appLockPasswordSalt");
    // Seconds between two idle checks.
    static constexpr double kIdleTickSeconds = 20;

    struct Dependencies {
        // The system clock when null.
        std::shared_ptr<platform::Clock> clock;
        // Where the password item lives (outlives the manager); null: no password can be kept.
        platform::KeychainQueue *keychain = nullptr;
        // The bus logind speaks on (the system bus unless told).
        std::optional<QDBusConnection> sleepBus;
    };

    AppLockManager(platform::UserDefaults &defaults, Dependencies dependencies, QObject *parent = nullptr);
    ~AppLockManager() override;

    bool isLocked() const { return m_isLocked; }
    QDateTime lastActivity() const { return m_lastActivity; }
    bool hasPassword() const { return m_stored.has_value(); }
    bool isIdleMonitorRunning() const { return bool(m_idleLoop); }

    // Reads the password item the first time; locks when the lock is on and a password is
    // stored; restarts the idle monitor in every case.
    Q_INVOKABLE void start();
    Q_INVOKABLE void unlock();
    // Stops the monitor and starts one when the lock is on, a password exists and the limit
    // is at least a minute.
    Q_INVOKABLE void restartIdleMonitor() override;
    void stopIdleMonitor();
    // One tick: locks when the idle limit has passed.
    void checkIdle();

    // Whether the password matches the stored one; false when none is stored.
    Q_INVOKABLE bool verify(const QString &password) const;
    // Stores a new salt and digest; false (and the old password kept) when the keyring did
    // not take it. Changes neither "appLock", the lock nor the monitor.
    QCoro::Task<bool> setPassword(QString password);
    // Removes the stored password (the item is deleted in the background).
    void clearPassword();

    // The idle limit in minutes read from "autoLock": an optional sign and decimal digits,
    // nothing else; 0 for anything else ("never", blanks, an overflow).
    static qint64 autoLockMinutes(const platform::UserDefaults &defaults);
    // SHA-256 of the salt followed by the password, as 64 lower-case hex digits.
    static QString passwordHash(const QString &password, const QString &salt);

signals:
    void isLockedChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Stored {
        QString salt;
        QString hash;
    };
    void loadStored();
    void setLocked(bool locked);
    static QCoro::Task<void> runIdleLoop(QPointer<AppLockManager> self, std::shared_ptr<platform::Clock> clock,
                                         platform::CancelToken token);
    Q_SLOT void prepareForSleep(bool sleeping);

    platform::UserDefaults &m_defaults;
    std::shared_ptr<platform::Clock> m_clock;
    platform::KeychainQueue *m_keychain;
    std::optional<QDBusConnection> m_sleepBus;
    bool m_loaded = false;
    std::optional<Stored> m_stored;
    bool m_isLocked = false;
    QDateTime m_lastActivity;
    std::optional<platform::CancelToken> m_idleLoop;
};

} // namespace quorvel
