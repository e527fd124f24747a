/*
 * Finds out what the desktop lets the program's notices do, turns that into at most one
 * explanation, and opens the desktop's own settings. read() asks the notification service over
 * D-Bus without blocking; on GNOME, applyGnomeKeys() lays the GSettings switches over a good reply
 * before the callback gets the result. notificationGuide() and notificationGuideText() work on
 * such a result as plain functions without state. openNotificationSettings() is independent of
 * them and needs just the desktop's name and a way to start programs.
 */
#include "Quorvel/features/settings/NotificationPermission.h"

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>

namespace quorvel {

namespace {

// Serves as both the bus name and the interface of the GetCapabilities call.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A schema of the system's GSettings; null when it is not installed.
GSettingsSchema *lookupSchema(const QString &id)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    // TRUE searches the parent sources too. A schema found is a reference the caller must release.
    // The lookup comes first because GSettings ends the program when told to open a schema that is
    // not installed.
    return source ? g_settings_schema_source_lookup(source, id.toUtf8().constData(), TRUE) : nullptr;
}

// The schema must contain the key: GSettings ends the program on an unknown one.
bool readBool(GSettings *settings, const char *key)
{
    return g_settings_get_boolean(settings, key) != FALSE;
}

struct DesktopSettingsProgram {
    QString desktop;
    QString program;
    QStringList arguments;
    QString fallback;
};

// Searched from the top, so when a desktop string names several of these, the earlier row wins.
const DesktopSettingsProgram kSettingsPrograms[] = {
    {QStringLiteral("GNOME"), QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")},
     QStringLiteral("gnome-control-center")},
    {QStringLiteral("KDE"), QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")},
     QStringLiteral("systemsettings")},
    {QStringLiteral("XFCE"), QStringLiteral("xfce4-notifyd-config"), {}, QStringLiteral("xfce4-settings-manager")},
};

} // namespace

NotificationGuide notificationGuide(const NotificationSettings &settings, bool soundTest)
{
    switch (settings.authorization) {
    case NotificationSettings::Authorization::denied:
        return NotificationGuide::denied;
    case NotificationSettings::Authorization::refused:
        return NotificationGuide::refused;
    case NotificationSettings::Authorization::authorized:
        break;
    }
    // With banners and sound both off, a sound test still gets the banner guide; the sound guide
    // can show once banners are on.
    if (!settings.bannersEnabled)
        return NotificationGuide::banner;
    if (soundTest && !settings.soundEnabled)
        return NotificationGuide::sound;
    return NotificationGuide::none;
}

QString notificationGuideText(NotificationGuide guide)
{
    switch (guide) {
    case NotificationGuide::none:
        return {};
    case NotificationGuide::sound:
        return QStringLiteral("系统通知声音已关闭。请在系统设置中开启 Quorvel 的通知声音。");
    case NotificationGuide::banner:
        return QStringLiteral("系统通知横幅已关闭。请在系统设置中开启 Quorvel 的通知提醒。");
    case NotificationGuide::denied:
        return QStringLiteral("系统通知权限未开启。请在系统设置中允许 Quorvel 发送通知，传输完成后才能弹出通知和播放提示音。");
    case NotificationGuide::refused:
        return QStringLiteral("需要在系统设置中允许 Quorvel 发送通知，传输完成后才能弹出通知和播放提示音。");
    }
    return {};
}

DesktopNotificationSettings::DesktopNotificationSettings(QDBusConnection bus, bool gnome)
    : m_bus(std::move(bus)), m_gnome(gnome)
{
}

bool DesktopNotificationSettings::isGnome()
{
    // The variable is a colon-separated list: "ubuntu:GNOME" gives two entries and matches on the
    // second. Whole entries are compared, so "GNOME-Flashback" alone does not match.
    const QStringList desktops = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'));
    return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

void DesktopNotificationSettings::read(std::function<void(NotificationSettings)> answered)
{
    if (!m_bus.isConnected()) {
        // Without a bus there is no reply to wait for: the callback runs before read() returns.
        answered({.authorization = NotificationSettings::Authorization::denied});
        return;
    }
    // One call tells both: a name without owner fails as unknown, a service that fails refused.
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
    const bool gnome = m_gnome;
    // The handler holds copies and no pointer to this object, so it can run after the source is
    // gone.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(answered), gnome](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QStringList> reply = *finished;
                         NotificationSettings settings;
                         if (reply.isError()) {
                             const QDBusError error = reply.error();
                             // QDBusError has no type of its own for NameHasNoOwner, so that error
                             // is told by its name. Other errors, such as a timeout, count as
                             // refused.
                             settings.authorization = error.type() == QDBusError::ServiceUnknown ||
                                                              error.name() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")
                                                          ? NotificationSettings::Authorization::denied
                                                          : NotificationSettings::Authorization::refused;
                             answered(settings);
                             return;
                         }
                         settings.soundEnabled = reply.value().contains(QStringLiteral("sound"));
                         if (gnome)
                             applyGnomeKeys(settings);
                         answered(settings);
                     });
}

// Only turns things off: a sound the service cannot play stays off even when "enable-sound-alerts"
// is true, and banners need both the global and the program's switch.
void DesktopNotificationSettings::applyGnomeKeys(NotificationSettings &settings)
{
    if (GSettingsSchema *global = lookupSchema(kGlobalSchema)) {
        GSettings *keys = g_settings_new_full(global, nullptr, nullptr);
        if (!readBool(keys, "show-banners"))
            settings.bannersEnabled = false;
        g_object_unref(keys);
        g_settings_schema_unref(global);
    }
    GSettingsSchema *schema = lookupSchema(kApplicationSchema);
    if (!schema)
        return;
    // The program's schema is relocatable, so it needs a path, with a slash at both ends. The
    // named byte array keeps the characters alive for the call below.
    const QByteArray path = QStringLiteral("/org/gnome/desktop/notifications/application/%1/").arg(kApplicationId).toUtf8();
    GSettings *keys = g_settings_new_full(schema, nullptr, path.constData());
    if (!readBool(keys, "enable"))
        settings.authorization = NotificationSettings::Authorization::denied;
    if (!readBool(keys, "show-banners"))
        settings.bannersEnabled = false;
    if (!readBool(keys, "enable-sound-alerts"))
        settings.soundEnabled = false;
    g_object_unref(keys);
    g_settings_schema_unref(schema);
}

bool openNotificationSettings(const QString &currentDesktop, const ProgramStarter &start)
{
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const DesktopSettingsProgram &entry : kSettingsPrograms) {
        if (!desktops.contains(entry.desktop, Qt::CaseInsensitive))
            continue;
        if (start(entry.program, entry.arguments))
            return true;
        // The first matching desktop decides: if its fallback does not start either, the answer is
        // false and later rows are not tried.
        return start(entry.fallback, {});
    }
    return false;
}

bool startDetachedProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace quorvel
