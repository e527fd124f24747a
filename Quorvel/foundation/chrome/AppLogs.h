#pragma once

#include <QString>

#include <memory>

namespace czk {
class RollingTextLogger;
}

namespace quorvel {

class Workspace;

// The user's application data folder ($XDG_DATA_HOME, the Application Support of this desktop).
QString applicationSupportDirectory();

// The diagnostic logs folder: "Quorvel/Logs" in the application data folder (not created here).
QString appLogsDirectory();
QString appLogsDirectory(const QString &applicationSupport);

// Moves old diagnostic logs into the logs folder: the items of "Quorvel/TransferLogs" whose
// names the logs folder does not hold yet (the old folder goes once empty), and the temporary
// folder's "audio_debug.log" as "audio.log" unless that exists. The temporary folder is shared
// with every user: the file moves only when it is a regular file (no link) of this user.
// File errors are ignored.
void migrateLegacyLogFiles();
void migrateLegacyLogFiles(const QString &applicationSupport, const QString &temporaryDirectory);

// Shows a log file in the file manager, selected; a log that does not exist yet opens the logs
// folder instead (created when needed). Main thread.
void revealInFileManager(const QString &path, Workspace &workspace);
void revealInFileManager(const QString &path, Workspace &workspace, const QString &applicationSupport);

// A diagnostic log of the players in the logs folder: 2 MiB per file, one rolled file kept,
// each line timestamped.
std::unique_ptr<czk::RollingTextLogger> makeDiagnosticLog(const QString &fileName);
std::unique_ptr<czk::RollingTextLogger> makeDiagnosticLog(const QString &fileName, const QString &applicationSupport);
// The players' shared logs, "video.log" and "audio.log", made on first use (from any thread).
czk::RollingTextLogger &videoDiagnosticLog();
czk::RollingTextLogger &audioDiagnosticLog();

} // namespace quorvel
