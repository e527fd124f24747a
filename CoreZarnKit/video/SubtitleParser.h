#pragma once

#include <QString>

namespace czk {

// Reading subtitle texts. So far only what the playback engine needs of it.
namespace SubtitleParser {

// The plain text of one ASS/SSA event: a whole "Dialogue:" line (the text from its tenth
// field on) or the fields of an embedded event packet (from the ninth field on), without
// override blocks and markup, with \N and \n as line breaks and \h as a space, trimmed. May
// be empty.
QString plainText(const QString &fromASS);

// Removes HTML-like tags, then brace blocks.
QString stripMarkup(const QString &text);

} // namespace SubtitleParser

} // namespace czk
