#pragma once

#include "platform/defaults/Preference.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// The application lock as the screens outside it drive it (the settings' Security page): the keys
// of its preferences and its idle monitor. The program's is security/AppLockManager, which the
// lock's password sheets and its forgotten-password model take. An implementation names this base
// qualified (`public quorvel::AppLock`): QML's type registration finds a base by the name written
// there, and only so knows its properties. Main thread.
class AppLock : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    static inline const platform::Preference<bool> kEnabled{QStringLiteral("appLock")};
    // The idle limit in minutes as text, "never" when absent.
    static inline const platform::Preference<QString> kAutoLock{QStringLiteral("autoLock"), QStringLiteral("never")};

    using QObject::QObject;

    // Stops the monitor and starts one when the lock is on, a password exists and the limit
    // is at least a minute.
    virtual void restartIdleMonitor() = 0;
};

} // namespace quorvel
