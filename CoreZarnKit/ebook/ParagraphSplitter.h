#pragma once

#include "CoreZarnKit/ebook/TextRange.h"

#include <QList>
#include <QString>

#include <optional>

namespace czk {

// The paragraph ranges of a text (line breaks end paragraphs; blanks at both ends trimmed).
class ParagraphSplitter {
public:
    ParagraphSplitter() = delete;
    // Within `range` when given (cut to the text); ranges are in the text's own units.
    static QList<TextRange> paragraphRanges(const QString &text, std::optional<TextRange> range = std::nullopt);
};

} // namespace czk
