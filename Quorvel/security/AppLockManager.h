#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The application lock: whether the lock screen must cover the application. Here the lock at
// start and the unlock; the password sheets and the idle monitor come with the lock's own
// screens. Main thread.
class AppLockManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
public:
    static inline const QString kEnabledKey = QStringLiteral("appLock");
    static inline const QString hashKey = QStringLiteral("appLockPasswordHash");
    static inline const QString saltKey = QStringLiteral("appLockPasswordSalt");

    explicit AppLockManager(platform::UserDefaults &defaults, QObject *parent = nullptr);

    bool isLocked() const { return m_isLocked; }
    QDateTime lastActivity() const { return m_lastActivity; }

    // Locks when the lock is on and a password is stored.
    Q_INVOKABLE void start();
    Q_INVOKABLE void unlock();

signals:
    void isLockedChanged();

private:
    void setLocked(bool locked);

    platform::UserDefaults &m_defaults;
    bool m_isLocked = false;
    QDateTime m_lastActivity = QDateTime::currentDateTimeUtc();
};

} // namespace quorvel
