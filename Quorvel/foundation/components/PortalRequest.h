#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace quorvel {

// One request of the desktop's portal (org.freedesktop.portal.Request): hears its Response
// signal on the bus, at the request's object path, and hands it on once. Unsubscribes as it goes.
// Main thread.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    using Answered = std::function<void(uint response, const QVariantMap &results)>;

    PortalRequest(QDBusConnection bus, QString service, Answered answered, QObject *parent = nullptr);
    ~PortalRequest() override;

    // Listens at `path` (the handle the portal named), no longer at the path before.
    bool listen(const QString &path);
    const QString &path() const { return m_path; }
    // Asks the portal to end the request (the user's answer no longer matters).
    void close();

public slots:
    void respond(uint response, const QVariantMap &results);

private:
    void stopListening();

    QDBusConnection m_bus;
    QString m_service;
    Answered m_answered;
    QString m_path;
};

} // namespace quorvel
