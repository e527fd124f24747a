/*
 * Keeps the locked flag, which begins unlocked, and signals only real changes of it; an enabled
 * switch without a stored password hash leaves it unlocked, and unlocking also renews the activity
 * time.
 */
#include "Quorvel/security/AppLockManager.h"

#include "platform/defaults/UserDefaults.h"

namespace quorvel {

AppLockManager::AppLockManager(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
}

void AppLockManager::start()
{
    if (m_defaults.boolValue(kEnabledKey) && m_defaults.contains(hashKey))
        setLocked(true);
}

void AppLockManager::unlock()
{
    setLocked(false);
    m_lastActivity = QDateTime::currentDateTimeUtc();
}

void AppLockManager::setLocked(bool locked)
{
    if (m_isLocked == locked)
        return;
    m_isLocked = locked;
    emit isLockedChanged();
}

} // namespace quorvel
