#pragma once

// The desktop's file chooser portal for tests, on a private session bus of its own (a
// dbus-daemon this object starts and stops): it records each OpenFile and SaveFile call and
// answers it when the test says, as xdg-desktop-portal does, with the Response signal of the
// request's object.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace quorvel::test {

class FakeFileChooserPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)
public:
    struct Call {
        QString method;
        QString parentWindow;
        QString title;
        QVariantMap options;
        QString handle;
    };

    // The bus runs once `isRunning()`; the portal answers on it once `serve()` was called.
    FakeFileChooserPortal();
    ~FakeFileChooserPortal() override;

    bool isRunning() const { return m_client.isConnected(); }
    // The connection the program's chooser asks on.
    QDBusConnection client() const { return m_client; }
    static QString service() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
    // Takes the portal's name with the chooser of this version; a refusing portal answers every
    // call with an error.
    bool serve(uint version = 4, bool refusing = false);

    uint version() const { return m_version; }
    const std::vector<Call> &calls() const { return m_calls; }
    // The user's answer to the last call: 0 chosen (with the URIs), 1 cancelled.
    void respond(uint response, const QStringList &uris = {});

public slots:
    QDBusObjectPath OpenFile(const QString &parentWindow, const QString &title, const QVariantMap &options);
    QDBusObjectPath SaveFile(const QString &parentWindow, const QString &title, const QVariantMap &options);

private:
    QDBusObjectPath record(const QString &method, const QString &parentWindow, const QString &title,
                           const QVariantMap &options);

    QProcess m_daemon;
    QDBusConnection m_client{QString()};
    QDBusConnection m_server{QString()};
    uint m_version = 4;
    bool m_refusing = false;
    std::vector<Call> m_calls;
};

} // namespace quorvel::test
