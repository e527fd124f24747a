#pragma once

#include <QString>

namespace quorvel {

// The playback engine reports a failure in its own words, for the log: the core's diagnostic
// (a step and FFmpeg's text with its code, "avformat_open_input: Input/output error (-5)", or
// one of its plain lines, "no audio/video stream"), a seek's report, or one of the few texts
// of its own. None of that is shown: the players show the program's text, from the string
// tables in the interface language.

// Whether an engine's failure says the media itself is unreadable (as opposed to the network
// or the service failing): the open steps that fail only on the file's content, data that
// FFmpeg finds invalid wherever it is read, and data that stops short of the file's length.
bool isUnreadableMediaDiagnostic(const QString &message);

// What a player shows for an engine failure's message, in the interface language: the
// unreadable file's text, the service's refusal with its HTTP status, the translation of one
// of the engine's own texts, or "播放失败".
QString engineFailureText(const QString &message);

} // namespace quorvel
