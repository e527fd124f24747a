/*
 * Checks that the hand-off root has a value only once Downloads exists, with HOME and the
 * configuration folder moved into a temporary folder.
 */
#include "Upvane/HandoffFolder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(HandoffFolder, IsAHiddenFolderInAnExistingDownloadsFolder)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    // Qt reads user-dirs.dirs from here, so the user's own file can't name another Downloads
    // folder.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    EXPECT_FALSE(upvane::HandoffFolder::root()) << "no Downloads folder yet";
    QDir().mkpath(home.filePath(QStringLiteral("Downloads")));
    const auto root = upvane::HandoffFolder::root();
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(*root, home.filePath(QStringLiteral("Downloads/.quorvel-quickupload")));
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
