#pragma once

#include <QString>

namespace quorvel {

// The playback core reports a failure as its own diagnostic, in English and for the log: a
// step and FFmpeg's text with its code ("avformat_open_input: Input/output error (-5)"), or one
// of its few plain lines ("no audio/video stream"). The players show the program's text in the
// interface language in its place.
bool isPlaybackCoreDiagnostic(const QString &message);

// Whether a core diagnostic says the media itself is unreadable (as opposed to the network or
// the service failing): the open steps that fail only on the file's content.
bool isUnreadableMediaDiagnostic(const QString &message);

// What a player shows for an engine failure's message: for a core diagnostic the program's own
// text (the unreadable file's, the service's refusal with its HTTP status, or "播放失败");
// any other message, already the user's, as it is.
QString engineFailureText(const QString &message);

} // namespace quorvel
