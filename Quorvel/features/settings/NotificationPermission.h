#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorvel {

// What the desktop lets the program's notices do. Desktops ask no permission: the program
// counts as allowed while a notification service is there and answers.
struct NotificationSettings {
    enum class Authorization { authorized, denied, refused };
    Authorization authorization = Authorization::authorized;
    bool bannersEnabled = true;
    bool soundEnabled = true;
    bool operator==(const NotificationSettings &) const = default;
};

// The explanation the settings show when the notices cannot do what the switches ask.
enum class NotificationGuide { none, sound, banner, denied, refused };

// Banners are looked at before the sound, so at most one guide: denied and refused first, then
// banners off, then (only when the sound is asked about) sound off.
NotificationGuide notificationGuide(const NotificationSettings &settings, bool soundTest);
// The guide's text, a key of the string tables; empty for none.
QString notificationGuideText(NotificationGuide guide);

// Reads the desktop's notification settings for the program. Main thread; the answer comes
// later on the main thread.
class NotificationSettingsSource {
public:
    virtual ~NotificationSettingsSource() = default;
    virtual void read(std::function<void(NotificationSettings)> answered) = 0;
};

// The freedesktop notification service on the session bus, and on GNOME the program's keys of
// "org.gnome.desktop.notifications.application" (GSettings): no owner of the service's name is
// denied, a failing GetCapabilities call refused; a service without the "sound" capability plays
// no sound. GNOME adds "enable" false → denied, "show-banners" false (the program's or the
// global one) → no banners, "enable-sound-alerts" false → no sound.
class DesktopNotificationSettings final : public NotificationSettingsSource {
public:
    static inline const QString kApplicationSchema = QStringLiteral("org.gnome.desktop.notifications.application");
    static inline const QString kGlobalSchema = QStringLiteral("org.gnome.desktop.notifications");
    // The program's id in GNOME's notification settings (its desktop entry without ".desktop").
    static inline const QString kApplicationId = QStringLiteral("quorvel");

    // `gnome`: whether the GNOME keys apply (by default when XDG_CURRENT_DESKTOP names GNOME).
    explicit DesktopNotificationSettings(QDBusConnection bus = QDBusConnection::sessionBus(), bool gnome = isGnome());
    static bool isGnome();

    void read(std::function<void(NotificationSettings)> answered) override;

    // The GNOME keys laid over what the service said (none: the schema is not installed).
    static void applyGnomeKeys(NotificationSettings &settings);

private:
    QDBusConnection m_bus;
    bool m_gnome;
};

// The desktop's notification settings, by XDG_CURRENT_DESKTOP ("gnome-control-center
// notifications", "systemsettings kcm_notifications", "xfce4-notifyd-config"); when that cannot
// be started, the desktop's settings program. `start` runs a program detached and answers
// whether it started.
using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
bool openNotificationSettings(const QString &currentDesktop, const ProgramStarter &start);
// QProcess::startDetached.
bool startDetachedProgram(const QString &program, const QStringList &arguments);

} // namespace quorvel
