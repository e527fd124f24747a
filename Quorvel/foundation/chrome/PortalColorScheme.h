#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

namespace quorvel {

// The desktop's light or dark preference: the settings portal's "color-scheme" of
// "org.freedesktop.appearance" (1 prefers dark; 0, no preference, and 2 are light), read once
// without waiting and then followed through the portal's SettingChanged signal. Without a
// portal it stays light. Main thread.
class PortalColorScheme : public QObject {
    Q_OBJECT
public:
    // The program's one source, over the session bus, made on first use.
    static PortalColorScheme &shared();

    explicit PortalColorScheme(QDBusConnection bus, QObject *parent = nullptr);

    bool isDark() const { return m_dark; }
    // Whether the portal has answered the first read (or failed to).
    bool hasAnswered() const { return m_answered; }
    // The portal's value as dark or not.
    static bool isDarkValue(const QVariant &value);
    // Takes a value the desktop reported; announces it when it differs.
    void report(bool dark);

signals:
    // The preference changed (the new value is in isDark()).
    void changed();

private slots:
    void settingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    QDBusConnection m_bus;
    bool m_dark = false;
    bool m_answered = false;
};

} // namespace quorvel
