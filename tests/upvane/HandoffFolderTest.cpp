#include "Upvane/HandoffFolder.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(HandoffFolder, IsAHiddenFolderInDownloads)
{
    QTemporaryDir home;
    qputenv("XDG_DOWNLOAD_DIR", home.filePath(QStringLiteral("Downloads")).toUtf8());
    const auto root = upvane::HandoffFolder::root();
    ASSERT_TRUE(root.has_value());
    EXPECT_TRUE(root->endsWith(QStringLiteral("/.quorvel-quickupload")));
    EXPECT_TRUE(root->startsWith(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
}
