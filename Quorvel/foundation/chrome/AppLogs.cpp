/*
 * Decides where the application's log files live, moves older logs there and opens that folder for
 * the user. Most functions come in pairs: the short form fills in the standard folders and calls
 * the one that takes them as arguments, so the logic runs on any folder. Both diagnostic logs are
 * reached through accessors that return a shared logger.
 */
#include "Quorvel/foundation/chrome/AppLogs.h"

#include "CoreZarnKit/log/RollingTextLogger.h"
#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "Quorvel/foundation/ui/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {
const QString kApplicationFolder = QStringLiteral("Quorvel");
constexpr qint64 kDiagnosticLogMaxBytes = 2 * 1024 * 1024;
constexpr qint64 kDiagnosticLogRolledFiles = 1;

// A regular file (not a link, not a device) that the user of this process owns.
bool isOwnRegularFile(const QString &path)
{
    struct stat status {};
    // lstat looks at the link itself, where stat would follow it and report the target. A failed
    // call, as for a missing file, counts as no.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode) && status.st_uid == ::getuid();
}
} // namespace

QString applicationSupportDirectory()
{
    // This location carries no application name, so appLogsDirectory adds the folder; by default
    // on Linux the result is ~/.local/share/Quorvel/Logs.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString appLogsDirectory()
{
    return appLogsDirectory(applicationSupportDirectory());
}

QString appLogsDirectory(const QString &applicationSupport)
{
    return QDir(applicationSupport).filePath(kApplicationFolder + QStringLiteral("/Logs"));
}

void migrateLegacyLogFiles()
{
    migrateLegacyLogFiles(applicationSupportDirectory(), QDir::tempPath());
}

void migrateLegacyLogFiles(const QString &applicationSupport, const QString &temporaryDirectory)
{
    const QString logs = appLogsDirectory(applicationSupport);
    czk::RollingTextLogger::migrateDirectory(QDir(applicationSupport).filePath(kApplicationFolder + QStringLiteral("/TransferLogs")),
                                             logs);
    const QString audioLog = QDir(temporaryDirectory).filePath(QStringLiteral("audio_debug.log"));
    // A temporary folder can be shared between users, so a file of this name may belong to someone
    // else; only the user's own regular file is taken over as audio.log.
    if (isOwnRegularFile(audioLog))
        czk::RollingTextLogger::migrateFile(audioLog, QDir(logs).filePath(QStringLiteral("audio.log")));
}

void revealInFileManager(const QString &path, Workspace &workspace)
{
    revealInFileManager(path, workspace, applicationSupportDirectory());
}

void revealInFileManager(const QString &path, Workspace &workspace, const QString &applicationSupport)
{
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        workspace.reveal(path);
        return;
    }
    const QString logs = appLogsDirectory(applicationSupport);
    // An empty or vanished path falls back to the log folder, which may not exist before the first
    // log is written, so it is made before opening.
    QDir().mkpath(logs);
    workspace.open(logs);
}

std::unique_ptr<czk::RollingTextLogger> makeDiagnosticLog(const QString &fileName)
{
    return makeDiagnosticLog(fileName, applicationSupportDirectory());
}

std::unique_ptr<czk::RollingTextLogger> makeDiagnosticLog(const QString &fileName, const QString &applicationSupport)
{
    return std::make_unique<czk::RollingTextLogger>(appLogsDirectory(applicationSupport), fileName,
                                                    kDiagnosticLogMaxBytes, kDiagnosticLogRolledFiles, true);
}

czk::RollingTextLogger &videoDiagnosticLog()
{
    // The players' own: one logger for the file in the whole process.
    return czk::videoDiagnosticLog();
}

czk::RollingTextLogger &audioDiagnosticLog()
{
    // Made on first call and then shared, so the process has one logger from here for audio.log;
    // calling makeDiagnosticLog directly would make a second one on the same file.
    static const std::unique_ptr<czk::RollingTextLogger> log = makeDiagnosticLog(QStringLiteral("audio.log"));
    return *log;
}

} // namespace quorvel
