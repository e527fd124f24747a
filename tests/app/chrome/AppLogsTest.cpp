// The diagnostic log folder on real folders: the move of old logs (the shared temporary
// folder's audio log only when it is the user's own regular file), revealing a log in the
// file manager (a stand-in FileManager1 on the tests' private session bus) and the players' logs.
#include "CoreZarnKit/log/RollingTextLogger.h"
#include "Quorvel/foundation/chrome/AppLogs.h"
#include "Quorvel/foundation/ui/Workspace.h"
#include "tests/app/chrome/FakeDesktopServices.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quorvel;

namespace {

// Builds the parent folders as needed, so tests can write straight into paths that do not exist
// yet. An existing file is replaced, and if the path is a link, the write goes to its target.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file and an empty one both give an empty array, so the tests check absence separately
// with an exists call.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records the requests instead of starting a program. Opening a folder and selecting a file are
// kept in separate lists, so a test can tell which of the two was chosen.
class RecordingWorkspace final : public Workspace {
public:
    void open(const QString &path) override { opened.append(path); }
    void reveal(const QString &path) override { revealed.append(path); }
    QStringList opened;
    QStringList revealed;
};

class AppLogsTest : public ::testing::Test {
protected:
    // Declared first because the paths below are built from it, and logs in turn from support.
    // These are only names: no folder is created until a test or the tested code does so.
    QTemporaryDir folder;
    const QString support = folder.filePath(QStringLiteral("data"));
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    const QString logs = support + QStringLiteral("/Quorvel/Logs");
};

} // namespace

TEST_F(AppLogsTest, ASecondStartFindsNothingToMoveAndAnExistingAudioLogIsKept)
{
    writeFile(temporary + QStringLiteral("/audio_debug.log"), "old audio");
    migrateLegacyLogFiles(support, temporary);
    EXPECT_EQ(readFile(logs + QStringLiteral("/audio.log")), "old audio");
    EXPECT_FALSE(QFile::exists(support + QStringLiteral("/Quorvel/TransferLogs")));
    // The source is gone after the first move, so a repeat has nothing to do and must leave
    // audio.log as the only file.
    migrateLegacyLogFiles(support, temporary);
    EXPECT_EQ(QDir(logs).entryList(QDir::Files), QStringList{QStringLiteral("audio.log")});

    writeFile(temporary + QStringLiteral("/audio_debug.log"), "newer temporary log");
    migrateLegacyLogFiles(support, temporary);
    // An existing audio.log is not overwritten, and the newer temporary file is left in place
    // instead of being deleted.
    EXPECT_EQ(readFile(logs + QStringLiteral("/audio.log")), "old audio");
    EXPECT_TRUE(QFile::exists(temporary + QStringLiteral("/audio_debug.log")));
}

TEST_F(AppLogsTest, TheTemporaryAudioLogMovesOnlyAsTheUsersOwnRegularFile)
{
    // A link planted in the shared folder stays, and what it points at is not touched.
    const QString target = folder.filePath(QStringLiteral("secret.txt"));
    writeFile(target, "not a log");
    // The link is made directly, without writeFile, so its folder must be created first.
    QDir().mkpath(temporary);
    ASSERT_TRUE(QFile::link(target, temporary + QStringLiteral("/audio_debug.log")));
    migrateLegacyLogFiles(support, temporary);
    EXPECT_FALSE(QFileInfo::exists(logs + QStringLiteral("/audio.log")));
    // Asks about the link itself; an exists call would follow it to the target.
    EXPECT_TRUE(QFileInfo(temporary + QStringLiteral("/audio_debug.log")).isSymLink());
    EXPECT_EQ(readFile(target), "not a log");
    // Has to come before the next write, which would otherwise go through the link and change the
    // target file.
    QFile::remove(temporary + QStringLiteral("/audio_debug.log"));

    // Another user's file stays (only root can make one here).
    writeFile(temporary + QStringLiteral("/audio_debug.log"), "theirs");
    // The short circuit means chown is tried only as root. If either condition fails, the block is
    // passed over and this part checks nothing. encodeName gives the path as the bytes the system
    // call expects.
    if (::getuid() == 0 && ::chown(QFile::encodeName(temporary + QStringLiteral("/audio_debug.log")).constData(), 65534, 65534) == 0) {
        migrateLegacyLogFiles(support, temporary);
        EXPECT_FALSE(QFileInfo::exists(logs + QStringLiteral("/audio.log")));
    }
}

TEST_F(AppLogsTest, RevealingALogSelectsItAndAMissingOneOpensTheNewLogsFolder)
{
    RecordingWorkspace workspace;
    // The log does not exist yet, and neither does its folder: the call creates the folder and
    // opens it, since there is no file to select.
    revealInFileManager(logs + QStringLiteral("/video.log"), workspace, support);
    EXPECT_TRUE(workspace.revealed.isEmpty());
    EXPECT_EQ(workspace.opened, QStringList{logs});
    EXPECT_TRUE(QFileInfo(logs).isDir());

    writeFile(logs + QStringLiteral("/video.log"), "x");
    revealInFileManager(logs + QStringLiteral("/video.log"), workspace, support);
    EXPECT_EQ(workspace.revealed, QStringList{logs + QStringLiteral("/video.log")});
}

TEST_F(AppLogsTest, TheDesktopFileManagerShowsTheLogSelected)
{
    // Must be registered before the reveal, which sends its request over the bus.
    test::FakeFileManager fileManager;
    if (!fileManager.isRegistered())
        GTEST_SKIP() << "no session bus to register a file manager on";
    writeFile(logs + QStringLiteral("/failures.log"), "x");
    DesktopWorkspace workspace;
    revealInFileManager(logs + QStringLiteral("/failures.log"), workspace, support);
    // The request arrives through the bus, so it is waited for. ASSERT also protects the front()
    // call below from an empty list.
    ASSERT_TRUE(test::waitUntil([&] { return !fileManager.shownItems().isEmpty(); }));
    // The file manager is given a file URL, not a plain path.
    EXPECT_EQ(fileManager.shownItems().front(),
              QStringList{QUrl::fromLocalFile(logs + QStringLiteral("/failures.log")).toString()});
}

TEST_F(AppLogsTest, APlayerLogRollsAtTwoMebibytesKeepingOneFile)
{
    auto log = makeDiagnosticLog(QStringLiteral("video.log"), support);
    EXPECT_EQ(log->filePath(), logs + QStringLiteral("/video.log"));
    // The limits, 2,097,152 bytes and one rolled file, are read from the logger; the test does not
    // write enough to cause a roll.
    EXPECT_EQ(log->maxBytes(), 2 * 1024 * 1024);
    EXPECT_EQ(log->maxRolled(), 1);
    log->write(QStringLiteral("打开 https://cdn.example/v.m3u8"));
    // Without the flush the line might not be on disk when the file is read back.
    log->flush();
    const QByteArray line = readFile(logs + QStringLiteral("/video.log"));
    EXPECT_TRUE(line.startsWith('[')) << "timestamped";
    // The time itself varies, so only the opening bracket and the end of the line are compared, as
    // bytes that include the final newline.
    EXPECT_TRUE(line.endsWith("打开 https://cdn.example/v.m3u8\n"));
}
