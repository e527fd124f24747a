/*
 * Exports the slots on a named bus connection and answers calls there; each recording slot first
 * checks the sender through fromThisProcess().
 */
#include "tests/app/RecordingNotificationServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace quorvel::test {

namespace {
const QString kConnectionName = QStringLiteral("quorvel-test-notification-server");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

RecordingNotificationServer::RecordingNotificationServer()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName))
{
    if (!m_bus.isConnected())
        return;
    // The object is exported before the name is claimed, so a client that sees the name finds the
    // slots; a failed export leaves the name unclaimed.
    m_registered = m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
                   && m_bus.registerService(kService);
}

RecordingNotificationServer::~RecordingNotificationServer()
{
    if (m_bus.isConnected()) {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
    }
    // Drops the name's reference; the connection closes once m_bus, destroyed after this body,
    // lets go too.
    QDBusConnection::disconnectFromBus(kConnectionName);
}

void RecordingNotificationServer::clear()
{
    // m_nextId is kept, so ids do not restart after a clear.
    m_notices.clear();
    m_capabilityRequests = 0;
}

bool RecordingNotificationServer::fromThisProcess() const
{
    // A direct C++ call carries no message, so that test must come first.
    return !calledFromDBus() || message().service() == QDBusConnection::sessionBus().baseService();
}

QStringList RecordingNotificationServer::GetCapabilities()
{
    if (fromThisProcess())
        ++m_capabilityRequests;
    return {QStringLiteral("body"), QStringLiteral("sound")};
}

uint RecordingNotificationServer::Notify(const QString &appName, uint replacesId, const QString &, const QString &summary,
                                         const QString &body, const QStringList &, const QVariantMap &hints, int)
{
    if (fromThisProcess())
        m_notices.push_back(Notice{appName, replacesId, summary, body, hints});
    // Unrecorded calls use up ids too: another program's first call gets 1, ours then 2.
    return m_nextId++;
}

void RecordingNotificationServer::CloseNotification(uint) {}

} // namespace quorvel::test
