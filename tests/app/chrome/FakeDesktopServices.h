#pragma once

// Small stand-ins of the desktop's D-Bus services for the chrome's tests. Each takes its
// well-known name on the session bus (the private one the tests run in) on a connection of its
// own, records the calls it gets and, where the desktop does, emits signals.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace quorvel::test {

// org.freedesktop.ScreenSaver: Inhibit answers cookies counted over the whole test binary, so a
// release sent late by an earlier test's blocker never names a cookie of this one; with
// holdAnswers() the answers wait until answerHeld().
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    struct Call {
        QString method; // "Inhibit" or "UnInhibit"
        QString application;
        QString reason;
        uint cookie = 0;
    };

    FakeScreenSaver();
    ~FakeScreenSaver() override;
    bool isRegistered() const { return m_registered; }

    const std::vector<Call> &calls() const { return m_calls; }
    // The cookies inhibited and not yet taken back.
    QList<uint> activeCookies() const;
    void holdAnswers(bool hold) { m_hold = hold; }
    // Sends the held answers, in order.
    void answerHeld();

public slots:
    uint Inhibit(const QString &application, const QString &reason);
    void UnInhibit(uint cookie);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    bool m_hold = false;
    std::vector<Call> m_calls;
    QList<uint> m_active;
    std::vector<QDBusMessage> m_held;
};

// org.freedesktop.portal.Desktop's Settings interface with one value, the appearance's
// "color-scheme" (0 no preference, 1 dark, 2 light); changes are announced by SettingChanged.
class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakeSettingsPortal(uint colorScheme = 0);
    ~FakeSettingsPortal() override;
    bool isRegistered() const { return m_registered; }
    void setColorScheme(uint value);
    int reads() const { return m_reads; }

public slots:
    QDBusVariant Read(const QString &ns, const QString &key);
    QDBusVariant ReadOne(const QString &ns, const QString &key);

signals:
    void SettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    uint m_colorScheme = 0;
    int m_reads = 0;
};

// org.freedesktop.FileManager1: records ShowItems and ShowFolders.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    FakeFileManager();
    ~FakeFileManager() override;
    bool isRegistered() const { return m_registered; }
    const QList<QStringList> &shownItems() const { return m_items; }
    const QList<QStringList> &shownFolders() const { return m_folders; }

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId);
    void ShowFolders(const QStringList &uris, const QString &startupId);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    QList<QStringList> m_items;
    QList<QStringList> m_folders;
};

} // namespace quorvel::test
