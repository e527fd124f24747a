/*
 * Subscribes to a portal request's Response signal at one object path at a time and passes the
 * first answer to a callback. m_path is empty while nothing is listened to, and both
 * stopListening() and close() go by it, so calling either then does nothing.
 */
#include "Quorvel/foundation/components/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusPendingCall>

namespace quorvel {

namespace {
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
} // namespace

PortalRequest::PortalRequest(QDBusConnection bus, QString service, Answered answered, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_service(std::move(service)), m_answered(std::move(answered))
{
}

PortalRequest::~PortalRequest()
{
    stopListening();
}

bool PortalRequest::listen(const QString &path)
{
    stopListening();
    m_path = path;
    return m_bus.connect(m_service, m_path, kRequestInterface, QStringLiteral("Response"),
                         this, SLOT(respond(uint, QVariantMap)));
}

void PortalRequest::stopListening()
{
    if (!m_path.isEmpty())
        m_bus.disconnect(m_service, m_path, kRequestInterface, QStringLiteral("Response"),
                         this, SLOT(respond(uint, QVariantMap)));
    m_path.clear();
}

void PortalRequest::close()
{
    if (m_path.isEmpty())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(m_service, m_path, kRequestInterface,
                                                   QStringLiteral("Close")));
}

void PortalRequest::respond(uint response, const QVariantMap &results)
{
    if (!m_answered)
        return;
    // The callback is moved out first, so a second response finds none. It runs last, from a
    // local, because it may destroy this object.
    const Answered answered = std::exchange(m_answered, {});
    stopListening();
    answered(response, results);
}

} // namespace quorvel
