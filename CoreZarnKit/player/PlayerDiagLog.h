#pragma once

#include <QString>

namespace czk {

class RollingTextLogger;

// The user-defaults switch of the player diagnostic log.
inline const QString kPlayerDiagLogEnabledKey = QStringLiteral("playerDiagLogEnabled");

// Writes one diagnostic line of the players and the playback engine, only while the
// "playerDiagLogEnabled" preference is on (read at every call): "[player-diag HH:mm:ss.SSS]
// message" on standard error, and the message to the video log. Any thread; never fails.
void playerDiagLog(const QString &message);

// The shared video log: "video.log" in Quorvel/Logs under the data folder, 2 MiB per file,
// one rolled file, time-stamped lines; made on first use.
RollingTextLogger &videoDiagnosticLog();

} // namespace czk
