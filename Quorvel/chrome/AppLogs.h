#pragma once

#include <QString>

namespace quorvel {

// The user's application data folder ($XDG_DATA_HOME, the Application Support of this desktop).
QString applicationSupportDirectory();

// The diagnostic logs folder: "Quorvel/Logs" in the application data folder (not created here).
QString appLogsDirectory();
QString appLogsDirectory(const QString &applicationSupport);

// Moves old diagnostic logs into the logs folder: the items of "Quorvel/TransferLogs" whose
// names the logs folder does not hold yet (the old folder goes once empty), and the temporary
// folder's "audio_debug.log" as "audio.log" unless that exists. File errors are ignored.
void migrateLegacyLogFiles();
void migrateLegacyLogFiles(const QString &applicationSupport, const QString &temporaryDirectory);

} // namespace quorvel
