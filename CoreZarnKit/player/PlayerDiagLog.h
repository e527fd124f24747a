#pragma once

#include "platform/defaults/Preference.h"

#include <QString>

namespace czk {

class RollingTextLogger;

// The user-defaults switches of the players' diagnostic logs (the settings' hidden section):
// this one's, and the audio player's own lines.
inline const platform::Preference<bool> kPlayerDiagLogEnabled{QStringLiteral("playerDiagLogEnabled")};
inline const platform::Preference<bool> kAudioDebugLogEnabled{QStringLiteral("audioDebugLogEnabled")};

// Writes one diagnostic line of the players and the playback engine, only while the
// "playerDiagLogEnabled" preference is on (read at every call): "[player-diag HH:mm:ss.SSS]
// message" on standard error, and the message to the video log. Any thread; never fails.
void playerDiagLog(const QString &message);

// The shared video log: "video.log" in Quorvel/Logs under the data folder, 2 MiB per file,
// one rolled file, time-stamped lines; made on first use.
RollingTextLogger &videoDiagnosticLog();

} // namespace czk
