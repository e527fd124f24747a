// The settings' desktop layers on real files and buses: the XDG autostart entry in a temporary
// config folder, and the notification settings over a recording notification service on the
// session bus with GNOME's keys in GSettings' memory backend over Debian's schema.
#include "tests/app/RecordingNotificationServer.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/foundation/ui/DesktopEntry.h"
#include "Quorvel/features/settings/LoginItem.h"
#include "Quorvel/features/settings/NotificationPermission.h"

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeAll(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

TEST(XdgAutostartEntry, OnIsOurEntryAndOffRemovesOnlyOurs)
{
    QTemporaryDir config;
    const QString program = QStringLiteral("/opt/Quorvel Apps/quorvel");
    XdgAutostartEntry entry(config.path(), program);
    EXPECT_EQ(entry.path(), config.filePath(QStringLiteral("autostart/quorvel.desktop")));
    EXPECT_FALSE(entry.isEnabled());

    ASSERT_TRUE(entry.setEnabled(true));
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_TRUE(readAll(entry.path()).contains(QStringLiteral("Exec=") + DesktopEntry::quotedExecArgument(program) + "\n"));
    ASSERT_TRUE(entry.setEnabled(false));
    EXPECT_FALSE(QFile::exists(entry.path()));

    // Hidden by the user's desktop: off; turning on writes ours again.
    writeAll(entry.path(), entry.contents() + QStringLiteral("Hidden=true\n"));
    EXPECT_FALSE(entry.isEnabled());
    ASSERT_TRUE(entry.setEnabled(true));
    EXPECT_TRUE(entry.isEnabled());

    // An entry of that name that runs something else is not ours: off, and it stays.
    const QString foreign = QStringLiteral("[Desktop Entry]\nType=Application\nExec=/usr/bin/other --x\n");
    writeAll(entry.path(), foreign);
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_TRUE(entry.setEnabled(false));
    EXPECT_EQ(readAll(entry.path()), foreign);
}

TEST(XdgAutostartEntry, AFolderThatCannotBeWrittenLeavesItOff)
{
    // The autostart folder is taken by a file: nothing can be written there, even as root.
    QTemporaryDir config;
    writeAll(config.filePath(QStringLiteral("autostart")), QStringLiteral("not a folder"));
    XdgAutostartEntry entry(config.path(), QStringLiteral("/usr/bin/quorvel"));
    EXPECT_FALSE(entry.setEnabled(true));
    EXPECT_FALSE(entry.isEnabled());
}

class DesktopNotificationSettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("GSETTINGS_BACKEND", "memory"); }

    NotificationSettings read(bool gnome)
    {
        DesktopNotificationSettings source(QDBusConnection::sessionBus(), gnome);
        std::optional<NotificationSettings> answer;
        source.read([&](NotificationSettings settings) { answer = settings; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(NotificationSettings{});
    }
    // The program's keys of GNOME's notification settings (GSettings' memory backend).
    static void setApplicationKey(const char *key, bool value)
    {
        GSettingsSchemaSource *source = g_settings_schema_source_get_default();
        GSettingsSchema *schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.notifications.application", TRUE);
        ASSERT_NE(schema, nullptr) << "gsettings-desktop-schemas";
        GSettings *settings = g_settings_new_full(schema, nullptr, "/org/gnome/desktop/notifications/application/quorvel/");
        g_settings_set_boolean(settings, key, value);
        g_object_unref(settings);
        g_settings_schema_unref(schema);
    }
};

TEST_F(DesktopNotificationSettingsTest, NoServiceIsDeniedAndGnomesKeysApply)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    EXPECT_EQ(read(false).authorization, NotificationSettings::Authorization::denied) << "nobody owns the name";

    RecordingNotificationServer server;
    ASSERT_TRUE(server.isRegistered());
    EXPECT_EQ(read(false), NotificationSettings{}) << "a service with sound: everything allowed";
    EXPECT_EQ(read(true), NotificationSettings{}) << "GNOME's defaults";

    setApplicationKey("enable-sound-alerts", false);
    EXPECT_EQ(read(true), (NotificationSettings{.soundEnabled = false}));
    EXPECT_EQ(read(false), NotificationSettings{}) << "GNOME's keys only on GNOME";
    setApplicationKey("show-banners", false);
    EXPECT_EQ(notificationGuide(read(true), true), NotificationGuide::banner);
    setApplicationKey("enable", false);
    EXPECT_EQ(read(true).authorization, NotificationSettings::Authorization::denied);
    for (const char *key : {"enable", "show-banners", "enable-sound-alerts"})
        setApplicationKey(key, true);
}

} // namespace
} // namespace quorvel::test
