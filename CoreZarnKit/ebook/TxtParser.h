#pragma once

#include "CoreZarnKit/ebook/EbookParsing.h"

#include <QByteArray>
#include <QString>

namespace czk {

// Plain-text books: decoded by a fixed order of encodings, cut into chapters at Chinese
// chapter-heading lines, else into parts of about 3,000 characters.
class TxtParser : public EbookParsing {
public:
    EbookDocument parse(const QString &path, const QString &fileName) const override;

    // Strict UTF-8 (a leading byte-order mark dropped), else GB 18030, else UTF-16 (by its
    // byte-order mark, big-endian without one), else UTF-8 with U+FFFD for invalid bytes.
    static QString decodeText(const QByteArray &bytes);
    // Chapters at heading lines (none when the text has no heading).
    static QList<EbookChapter> splitByHeadings(const QString &text, const QString &bookTitle);
    // Parts of at most 3,000 characters, cut after a line feed in a part's second half.
    static QList<EbookChapter> splitBySize(const QString &text);
};

} // namespace czk
