#pragma once

#include "platform/notify/DesktopNotifications.h"

#include <QDBusConnection>
#include <QString>

namespace platform {

// The notification service of freedesktop desktops (org.freedesktop.Notifications on the session
// bus): a fresh Notify per notice (replaces_id 0), with the "sound-name" hint when a sound is
// asked for; the authorisation request is one GetCapabilities call. Calls are sent without
// waiting for their answers.
class FreedesktopNotifications final : public DesktopNotifications {
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
    // The sound of the freedesktop sound naming that stands for a new message.
    static inline const QString kDefaultSound = QStringLiteral("message-new-instant");

    explicit FreedesktopNotifications(QString applicationName, QDBusConnection bus = QDBusConnection::sessionBus());

    void requestAuthorization() override;
    void post(const DesktopNotice &notice) override;

private:
    QString m_applicationName;
    QDBusConnection m_bus;
};

} // namespace platform
