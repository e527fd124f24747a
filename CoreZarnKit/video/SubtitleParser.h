#pragma once

#include "CoreZarnKit/video/SubtitleCue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace czk {

// Reading subtitle files: bytes to text, text to cues (SRT, WebVTT, ASS/SSA and the three line
// forms of ".sub" files), and the cue showing at a time. Pure functions, safe on any thread.
namespace SubtitleParser {

// What a real subtitle file holds: a file's cues past the first this many are not read, and a
// cue that starts or ends further than this (seconds, 100 hours) from the start of the video is
// skipped. Reading costs a few times the text's own size, whatever the file claims.
inline constexpr qsizetype kMaxCues = 100'000;
inline constexpr double kMaxCueTime = 100.0 * 3600;

// The IANA name of a charset the caller named; none for no name, an empty one, "auto" in any
// case, or a name the converter tables do not know.
std::optional<QString> encoding(const std::optional<QString> &named);

// The named charset when it decodes the whole text, else (after dropping a UTF-8 byte-order
// mark) UTF-8, GB 18030, then ISO Latin-1. Never fails.
QString decodeText(const QByteArray &bytes, const std::optional<QString> &encoding);

// The cues of a subtitle text of the given type ("srt", "vtt", "ass", "sub", ... or anything
// else, read by its content), sorted by start with equal starts in file order. Unreadable
// lines and blocks are skipped, as are cues outside the bounds above; nothing readable gives
// an empty list.
QList<SubtitleCue> parse(const QString &text, const QString &type);

// The cue showing at a time in a list sorted by start: the last one starting at or before it,
// when the time is before its end.
std::optional<SubtitleCue> cue(double at, const QList<SubtitleCue> &cues);

// The plain text of one ASS/SSA event: a whole "Dialogue:" line (the text from its tenth
// field on) or the fields of an embedded event packet (from the ninth field on), without
// override blocks and markup, with \N and \n as line breaks and \h as a space, trimmed. May
// be empty.
QString plainText(const QString &fromASS);

// Removes HTML-like tags, then brace blocks.
QString stripMarkup(const QString &text);

// A time of the subtitle formats: [hours:]minutes:seconds, every piece a finite decimal
// number, "," read as "."; none otherwise.
std::optional<double> timestamp(const QString &text);

} // namespace SubtitleParser

} // namespace czk
