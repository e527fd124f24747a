#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>

namespace quorvel::test {

// A stand-in for logind's Manager: records PowerOff and refuses it on demand.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    QString canAnswer = QStringLiteral("challenge");
    bool refuse = false;
    QList<bool> powerOffs;
public slots:
    QString CanPowerOff() { return canAnswer; }
    void PowerOff(bool interactive)
    {
        powerOffs << interactive;
        if (refuse)
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("not allowed"));
    }
};

} // namespace quorvel::test
