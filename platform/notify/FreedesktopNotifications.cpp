/*
 * Turns each notice into one D-Bus method call and queues it on the connection taken at
 * construction, keeping nothing between calls.
 */
#include "platform/notify/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {
// The server decides how long a notice stays.
constexpr qint32 kServerDefaultTimeout = -1;
} // namespace

FreedesktopNotifications::FreedesktopNotifications(QString applicationName, QDBusConnection bus)
    : m_applicationName(std::move(applicationName)), m_bus(std::move(bus))
{
}

void FreedesktopNotifications::requestAuthorization()
{
    m_bus.send(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")));
}

void FreedesktopNotifications::post(const DesktopNotice &notice)
{
    QVariantMap hints;
    if (notice.withSound)
        hints.insert(QStringLiteral("sound-name"), kDefaultSound);
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Notify reads its arguments by position and D-Bus type, which Qt derives from the C++ types,
    // so both the order and the 32-bit integers must stay. The empty string is the icon, the empty
    // list the actions.
    message << m_applicationName << quint32(0) << QString() << notice.title << notice.body << QStringList() << hints
            << kServerDefaultTimeout;
    m_bus.send(message);
}

} // namespace platform
