/*
 * Checks the one-time move of an old sandbox container's folders and preferences into the home
 * directory, and the default values that go with it. The tests build a home and a container under
 * a temporary directory, run the migration against a defaults store in a JSON file, then compare
 * files, stored keys and log lines. With std::nullopt the container is looked up under the home;
 * otherwise the given path is used. The flag sandboxContainerMigrated ends the work for good, even
 * after failed moves. The upload ball's old switch is converted separately, before the defaults
 * are registered.
 */
#include "Quorvel/shell/app/StartupMigrations.h"
#include "Quorvel/features/transfers/FloatingUploadBallController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Logger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds three system keys that must be skipped and eight of the application's own, which together
// cover string, boolean, integer, real, data, date, array and dictionary values. The data value is
// broken over two lines, so its reader has to ignore the white space.
const char *kPreferences = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>NSWindow Frame main</key><string>0 0 1280 720</string>
  <key>AppleLanguages</key><array><string>en</string></array>
  <key>com.apple.something</key><true/>
  <key>appLanguage</key><string>zh-Hant</string>
  <key>notifySound</key><true/>
  <key>maxConcurrentDownloads</key><integer>5</integer>
  <key>speedRatio</key><real>1.5</real>
  <key>downloadDirBookmark</key><data>L2hvbWUv
  ZG93bg==</data>
  <key>lastCheck</key><date>2001-01-02T00:00:00Z</date>
  <key>recent</key><array><string>a</string><integer>2</integer></array>
  <key>window</key><dict><key>x</key><integer>3</integer></dict>
</dict>
</plist>
)";

class StartupMigrationsTest : public ::testing::Test {
protected:
    QString home() const { return m_folder.filePath(QStringLiteral("home")); }
    // Lies inside home(), which is how a migration given std::nullopt still finds what the tests
    // put here.
    QString container() const { return QDir(home()).filePath(quorvel::kSandboxContainerDataPath); }

    // Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, not the
    // test that called it.
    void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The single default byte will do wherever a test looks only at whether the file exists.
    void writeInContainer(const QString &relative, const QByteArray &bytes = "x")
    {
        write(QDir(container()).filePath(relative), bytes);
    }

    QTemporaryDir m_folder;
    // The store's file lies in m_folder, and members are initialized in order of declaration, so
    // m_folder must stay above it.
    platform::UserDefaults m_defaults{m_folder.filePath(QStringLiteral("defaults.json"))};
    platform::LogCapture m_log;
};

TEST_F(StartupMigrationsTest, WithoutAContainerOnlyTheFlagIsSet)
{
    EXPECT_EQ(quorvel::migrateSandboxContainer(std::nullopt, home(), m_defaults), 0);
    EXPECT_TRUE(m_defaults.boolValue(QStringLiteral("sandboxContainerMigrated")));
    // Comparing the full key list shows that nothing but the flag was written.
    EXPECT_EQ(m_defaults.storedKeys(), QStringList{QStringLiteral("sandboxContainerMigrated")});
    EXPECT_TRUE(m_log.messages(QStringLiteral("migration")).isEmpty());
}

TEST_F(StartupMigrationsTest, MovesEachItemOnceAndNeverOverwrites)
{
    writeInContainer(QStringLiteral("Library/Application Support/Quorvel/FileListCache/fileListCache_1.json"));
    writeInContainer(QStringLiteral("Library/Application Support/PlayerZarn/history.db"));
    writeInContainer(QStringLiteral("Library/Caches/VideoStreamCache/block"));
    // Puts a different file at one target, so that an overwrite would show in its content.
    write(QDir(home()).filePath(QStringLiteral("Library/Application Support/PlayerZarn/history.db")), "mine");

    // Three folders are offered and one target exists already, so the count is 2. Whole folders
    // are the unit: the first log line names Quorvel, not the cache file inside it.
    EXPECT_EQ(quorvel::migrateSandboxContainer(std::nullopt, home(), m_defaults), 2);
    EXPECT_TRUE(QFile::exists(
        QDir(home()).filePath(QStringLiteral("Library/Application Support/Quorvel/FileListCache/fileListCache_1.json"))));
    EXPECT_TRUE(QFile::exists(QDir(home()).filePath(QStringLiteral("Library/Caches/VideoStreamCache/block"))));
    QFile kept(QDir(home()).filePath(QStringLiteral("Library/Application Support/PlayerZarn/history.db")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "mine");
    // The skipped item also stays in the container, so neither copy is lost.
    EXPECT_TRUE(QFile::exists(QDir(container()).filePath(QStringLiteral("Library/Application Support/PlayerZarn/history.db"))));
    // The exact list fixes the order as well: one line for each item found, then the total.
    EXPECT_EQ(m_log.messages(QStringLiteral("migration")),
              (QStringList{} << "已搬迁：Library/Application Support/Quorvel"
               << "跳过（目标已存在）：Library/Application Support/PlayerZarn"
               << "已搬迁：Library/Caches/VideoStreamCache" << "沙盒容器搬迁完成，共 2 项"));

    // A second start returns 0 without looking at the folders.
    writeInContainer(QStringLiteral("Library/Caches/preview-assets/a"));
    // The flag from the first run is already stored, so the folder added since then stays where it
    // is.
    EXPECT_EQ(quorvel::migrateSandboxContainer(std::nullopt, home(), m_defaults), 0);
    EXPECT_FALSE(QFile::exists(QDir(home()).filePath(QStringLiteral("Library/Caches/preview-assets/a"))));
}

TEST_F(StartupMigrationsTest, AFailedMoveIsLoggedAndTheFlagStillSet)
{
    writeInContainer(QStringLiteral("Library/Caches/preview-assets/a"));
    writeInContainer(QStringLiteral("Library/Caches/com.zarn.quorvel.mac/b"));
    // The target's parent is a file: its folder cannot be made.
    write(QDir(home()).filePath(QStringLiteral("Library/Caches")), "not a folder");
    // The container is passed explicitly here. Neither folder can be moved, so the count is 0.
    EXPECT_EQ(quorvel::migrateSandboxContainer(container(), home(), m_defaults), 0);
    // The flag is set despite both failures, so a later start does not try these moves again.
    EXPECT_TRUE(m_defaults.boolValue(QStringLiteral("sandboxContainerMigrated")));
    const QStringList lines = m_log.messages(QStringLiteral("migration"));
    // Must be an ASSERT, since the checks below index the first three lines.
    ASSERT_EQ(lines.size(), 3);
    // Only the start is compared; the text after the colon is not fixed by this test.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("搬迁失败 Library/Caches/preview-assets："))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("搬迁失败 Library/Caches/com.zarn.quorvel.mac：")));
    EXPECT_EQ(lines[2], QStringLiteral("沙盒容器搬迁完成，共 0 项"));
    EXPECT_EQ(m_log.records()[0].level, platform::LogLevel::error);
}

TEST_F(StartupMigrationsTest, OldPreferencesAreTakenOverWithoutSystemKeysOrCurrentValues)
{
    writeInContainer(QStringLiteral("Library/Preferences/com.zarn.quorvel.mac.plist"), kPreferences);
    // Stored before the migration and opposite to the true in the old preferences, so an overwrite
    // would be visible.
    m_defaults.set(QStringLiteral("notifySound"), false);
    quorvel::migrateSandboxContainer(std::nullopt, home(), m_defaults);

    EXPECT_EQ(m_defaults.string(QStringLiteral("appLanguage")), QStringLiteral("zh-Hant"));
    EXPECT_FALSE(m_defaults.boolValue(QStringLiteral("notifySound"))) << "the current value stays";
    // Integers come back as qint64 and reals as double, also inside the array and dictionary
    // checked below.
    EXPECT_EQ(m_defaults.object(QStringLiteral("maxConcurrentDownloads")), QVariant(qint64(5)));
    EXPECT_EQ(m_defaults.object(QStringLiteral("speedRatio")), QVariant(1.5));
    EXPECT_EQ(m_defaults.data(QStringLiteral("downloadDirBookmark")), QByteArray("/home/down"));
    // Dates become seconds since the start of 2001 in UTC, the reference date of Apple's property
    // lists. The second of January at midnight is one day later: 86400.
    EXPECT_EQ(m_defaults.object(QStringLiteral("lastCheck")), QVariant(86400.0));
    EXPECT_EQ(m_defaults.array(QStringLiteral("recent")), (QVariantList{QStringLiteral("a"), qint64(2)}));
    EXPECT_EQ(m_defaults.dictionary(QStringLiteral("window")), (QVariantMap{{QStringLiteral("x"), qint64(3)}}));
    for (const char *key : {"NSWindow Frame main", "AppleLanguages", "com.apple.something"})
        EXPECT_FALSE(m_defaults.contains(QString::fromUtf8(key))) << key;
    // Of the eight application keys, notifySound keeps its current value and is not counted, which
    // leaves 7.
    EXPECT_TRUE(m_log.contains(QStringLiteral("偏好设置已恢复 7 项")));
}

TEST_F(StartupMigrationsTest, ABinaryOrBrokenPreferenceListRestoresNothing)
{
    // The first input has the header of a binary property list, the second is XML that breaks off
    // after a key. Neither may leave a partial result.
    for (const QByteArray &bytes : {QByteArray("bplist00\xd1\x01\x02"), QByteArray("<plist><dict><key>a</key>")}) {
        // Each input gets its own folder and store, so a key left by one cannot be mistaken for
        // the other's.
        QTemporaryDir folder;
        platform::UserDefaults defaults(folder.filePath(QStringLiteral("d.json")));
        write(QDir(folder.path()).filePath(QStringLiteral("Library/Preferences/com.zarn.quorvel.mac.plist")), bytes);
        // Called directly, with the temporary folder as the container. The migration flag is
        // therefore not written, and an empty key list is the right outcome.
        quorvel::restoreSandboxPreferences(folder.path(), defaults, platform::Logger(QStringLiteral("s"), QStringLiteral("c")));
        EXPECT_TRUE(defaults.storedKeys().isEmpty());
    }
}

TEST_F(StartupMigrationsTest, TheOldBallSwitchIsConvertedBeforeTheDefaultsAreRegistered)
{
    m_defaults.set(QStringLiteral("floatingUploadBallEnabled"), false);
    // Runs before registerDefaults, which supplies drag for the same mode key. The old false
    // becomes off, and that stored value must win over the registered one.
    quorvel::FloatingUploadBallController::migrateLegacyPreference(m_defaults);
    m_defaults.registerDefaults(quorvel::applicationDefaults());
    EXPECT_EQ(m_defaults.string(QStringLiteral("floatingUploadBallMode")), QStringLiteral("off"));
    // The old key is read but not removed by the conversion.
    EXPECT_TRUE(m_defaults.hasStoredValue(QStringLiteral("floatingUploadBallEnabled")));

    QTemporaryDir folder;
    // A separate store is needed because the first one already has a mode, and an existing mode is
    // not replaced.
    platform::UserDefaults fresh(folder.filePath(QStringLiteral("d.json")));
    fresh.set(QStringLiteral("floatingUploadBallEnabled"), true);
    quorvel::FloatingUploadBallController::migrateLegacyPreference(fresh);
    EXPECT_EQ(fresh.string(QStringLiteral("floatingUploadBallMode")), QStringLiteral("always"));
    // Changing the old switch after the conversion has no effect: always stays, where a fresh
    // conversion of false would give off.
    fresh.set(QStringLiteral("floatingUploadBallEnabled"), false);
    quorvel::FloatingUploadBallController::migrateLegacyPreference(fresh);
    EXPECT_EQ(fresh.string(QStringLiteral("floatingUploadBallMode")), QStringLiteral("always")) << "a mode stays";
}

TEST(ApplicationDefaults, TheSevenRegisteredValues)
{
    // Compares the whole map, so a default that is added, dropped or changed has to be updated
    // here too. The value drag applies when neither a mode nor the old switch was stored.
    EXPECT_EQ(quorvel::applicationDefaults(),
              (QVariantMap{{QStringLiteral("NSInitialToolTipDelay"), qint64(400)},
                           {QStringLiteral("closeAction"), QStringLiteral("tray")},
                           {QStringLiteral("floatingUploadBallMode"), QStringLiteral("drag")},
                           {QStringLiteral("associateDownloadLinks"), true},
                           {QStringLiteral("folderNameClickAction"), QStringLiteral("open")},
                           {QStringLiteral("shutdownAfterTransferOnce"), false},
                           {QStringLiteral("shutdownAfterTransferAlways"), false}}));
}

} // namespace
