/*
 * Converts between UTF-8 byte offsets and UTF-16 ranges in a PDF page's text, and turns
 * annotations into coloured rectangles to draw. pdfMarks joins the two: it checks an annotation's
 * locator, converts its byte offsets with pdfPageCharacterRange, then asks the caller's lineRects
 * where that range lies. Page text and geometry come in through callbacks, so nothing here touches
 * the document itself.
 */
#include "Quorvel/features/reader/EbookPdfText.h"

#include "Quorvel/features/reader/EbookHighlightColors.h"

#include <QTextBoundaryFinder>

namespace quorvel {

std::optional<std::pair<qint64, qint64>> pdfPageUtf8Offsets(const QString &text, EbookTextRange range)
{
    if (text.isEmpty() || range.length <= 0 || range.location < 0 || range.end() > text.size())
        return std::nullopt;
    // In "aéb", the range at 2 of length 1 has "aé" before it, which is 3 bytes, so the result is
    // 3 to 4.
    const qint64 start = text.left(range.location).toUtf8().size();
    return std::pair{start, start + text.mid(range.location, range.length).toUtf8().size()};
}

std::optional<EbookTextRange> pdfPageCharacterRange(const QString &text, qint64 utf8Start, qint64 utf8End)
{
    if (text.isEmpty() || utf8Start == utf8End)
        return std::nullopt;
    std::optional<qint64> location;
    std::optional<qint64> end;
    qint64 utf8 = 0;
    // Walks by grapheme, so a range never splits a surrogate pair or a letter from its combining
    // marks.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 characterStart = 0;
    while (characterStart < text.size()) {
        // An offset inside a character moves on to the next one. In "aéb", bytes 1 to 3 give the
        // range at 1 of length 1, while 2 to 4 skip "é" and give only "b".
        if (!location && utf8 >= utf8Start)
            location = characterStart;
        if (!end && utf8 >= utf8End) {
            end = characterStart;
            break;
        }
        finder.setPosition(int(characterStart));
        const qint64 next = finder.toNextBoundary();
        const qint64 characterEnd = next < 0 ? text.size() : next;
        utf8 += text.mid(characterStart, characterEnd - characterStart).toUtf8().size();
        characterStart = characterEnd;
    }
    if (!location)
        return std::nullopt;
    const qint64 last = std::min<qint64>(end.value_or(text.size()), text.size());
    // Catches reversed offsets and those falling within one character: bytes 2 to 3 of "aéb" both
    // land on "b", leaving nothing.
    if (last <= *location)
        return std::nullopt;
    return EbookTextRange{*location, last - *location};
}

QColor pdfMarkColor(const czk::BookAnnotation &annotation)
{
    if (!annotation.color)
        return highlightColor(annotation.type == czk::AnnotationType::note ? czk::HighlightColor::yellow : czk::HighlightColor::red);
    return highlightColor(*annotation.color);
}

QString pdfMarkSignature(const QList<czk::BookAnnotation> &annotations)
{
    QStringList parts;
    // Missing values stay as empty fields, so an annotation "n1" without style or colour gives
    // "n1--". Order counts too: the same annotations rearranged give another signature.
    for (const czk::BookAnnotation &annotation : annotations)
        parts.append(annotation.id + QLatin1Char('-') + (annotation.style ? czk::wireValue(*annotation.style) : QString()) +
                     QLatin1Char('-') + (annotation.color ? czk::wireValue(*annotation.color) : QString()));
    return parts.join(QLatin1Char(','));
}

QList<EbookPdfMark> pdfMarks(const QList<czk::BookAnnotation> &annotations, qint64 pageCount,
                             const std::function<QString(qint64)> &pageText,
                             const std::function<QList<QRectF>(qint64, EbookTextRange)> &lineRects)
{
    QList<EbookPdfMark> marks;
    for (const czk::BookAnnotation &annotation : annotations) {
        const czk::BookLocator &locator = annotation.locator;
        const auto *page = locator.scope.as<czk::LocatorScope::Page>();
        // The cheap checks come first, so pageText is asked only for pages inside the document.
        if (locator.kind != czk::LocatorKind::range || !page || !locator.start || !locator.end || *locator.start >= *locator.end ||
            page->index < 0 || page->index >= pageCount)
            continue;
        const std::optional<EbookTextRange> range = pdfPageCharacterRange(pageText(page->index), *locator.start, *locator.end);
        if (!range)
            continue;
        // An annotation without a style is drawn filled; any style other than background is an
        // underline.
        const bool underline = annotation.style && *annotation.style != czk::HighlightStyle::background;
        // A range running over three lines yields three marks, alike in colour and style.
        for (const QRectF &rect : lineRects(page->index, *range)) {
            if (rect.isEmpty())
                continue;
            marks.append({page->index, rect, pdfMarkColor(annotation), underline,
                          annotation.style && *annotation.style == czk::HighlightStyle::wavy});
        }
    }
    return marks;
}

} // namespace quorvel
