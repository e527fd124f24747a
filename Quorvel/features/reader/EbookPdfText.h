#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"

#include <QColor>
#include <QList>
#include <QRectF>

#include <QString>

#include <functional>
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

// One line of a highlight or note drawn on a PDF page (in memory only, never into the file): a
// filled highlight, or an underline, dashed for the wavy style.
struct EbookPdfMark {
    qint64 page = 0;
    // In the page's points.
    QRectF rect;
    QColor color;
    bool underline = false;
    bool dashed = false;
    bool operator==(const EbookPdfMark &) const = default;
};

// The colour of a mark: the annotation's, else yellow for a note and red for a highlight.
QColor pdfMarkColor(const czk::BookAnnotation &annotation);
// What annotations are redrawn by: their ids, styles and colours, in order.
QString pdfMarkSignature(const QList<czk::BookAnnotation> &annotations);
// The marks of the annotations on a document's pages: range locators of a page inside the
// document whose start lies below their end; others draw nothing. `pageText` gives a page's
// text, `lineRects` the rectangles (points) of a UTF-16 range of a page, line by line.
QList<EbookPdfMark> pdfMarks(const QList<czk::BookAnnotation> &annotations, qint64 pageCount,
                             const std::function<QString(qint64)> &pageText,
                             const std::function<QList<QRectF>(qint64, EbookTextRange)> &lineRects);

} // namespace quorvel
