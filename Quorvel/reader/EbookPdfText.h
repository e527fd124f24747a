#pragma once

#include "Quorvel/reader/EbookChapterLayout.h"

#include <QString>

#include <optional>
#include <utility>

namespace quorvel {

// Places in the text of a PDF page are kept as UTF-8 byte offsets; Qt PDF counts UTF-16 units.

// The UTF-8 start and end of a UTF-16 range of the page's text; none for an empty text, an empty
// range or one outside the text.
std::optional<std::pair<qint64, qint64>> pdfPageUtf8Offsets(const QString &text, EbookTextRange range);
// The UTF-16 range from the first character starting at or after `utf8Start` to the first one
// starting at or after `utf8End` (the text's end when none); none when empty.
std::optional<EbookTextRange> pdfPageCharacterRange(const QString &text, qint64 utf8Start, qint64 utf8End);

} // namespace quorvel
