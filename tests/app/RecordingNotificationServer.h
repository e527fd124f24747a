#pragma once

// A notification server for tests: takes the well-known name of the desktop's notification
// service on the session bus (on a connection of its own) and records the calls this process's
// own session-bus connection makes; calls of other programs on the same bus (other test runs
// beside this one) are answered but not recorded.
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace quorvel::test {

class RecordingNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString applicationName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QVariantMap hints;
    };

    RecordingNotificationServer();
    ~RecordingNotificationServer() override;

    // Whether the server holds the name (false without a session bus).
    bool isRegistered() const { return m_registered; }
    const std::vector<Notice> &notices() const { return m_notices; }
    int capabilityRequests() const { return m_capabilityRequests; }
    void clear();

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    void CloseNotification(uint id);

private:
    bool fromThisProcess() const;

    QDBusConnection m_bus;
    bool m_registered = false;
    std::vector<Notice> m_notices;
    int m_capabilityRequests = 0;
    uint m_nextId = 1;
};

} // namespace quorvel::test
