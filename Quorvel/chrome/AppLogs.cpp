/*
 * Works out where the diagnostic logs live and moves older logs there. The overloads without
 * arguments fill in the user's real folders and pass them to those with arguments, so both kinds
 * share the same path rules.
 */
#include "Quorvel/chrome/AppLogs.h"

#include "CoreZarnKit/log/RollingTextLogger.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel {

namespace {
const QString kApplicationFolder = QStringLiteral("Quorvel");
} // namespace

QString applicationSupportDirectory()
{
    // The generic location carries no application name, so the "Quorvel" folder is added in
    // appLogsDirectory: "/home/u/.local/share" gives "/home/u/.local/share/Quorvel/Logs".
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
    // The file is renamed on the way.
    czk::RollingTextLogger::migrateFile(QDir(temporaryDirectory).filePath(QStringLiteral("audio_debug.log")),
                                        QDir(logs).filePath(QStringLiteral("audio.log")));
}

} // namespace quorvel
