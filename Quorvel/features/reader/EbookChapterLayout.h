#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "CoreZarnKit/ebook/SourceOffsetMap.h"
#include "Quorvel/features/reader/EbookTypesetter.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <variant>

class QFont;
class QPainter;
class QRegion;
class QTextDocument;
class QThread;

namespace quorvel {

// A stretch of a chapter's laid-out text in UTF-16 units, the title line counted.
struct EbookTextRange {
    qint64 location = 0;
    qint64 length = 0;
    qint64 end() const { return location + length; }
    bool operator==(const EbookTextRange &) const = default;
};

// A mark drawn over a chapter's text: a highlight in one of its styles, or a note.
struct EbookTextDecoration {
    struct Highlight {
        czk::HighlightStyle style = czk::HighlightStyle::background;
        bool operator==(const Highlight &) const = default;
    };
    struct Note {
        bool operator==(const Note &) const = default;
    };
    using Kind = std::variant<Highlight, Note>;

    EbookTextRange range;
    Kind kind = Highlight{};
    QColor color;
    bool operator==(const EbookTextDecoration &) const = default;
};

// A stretch painted behind the text of a page at draw time (a selection, the paragraph read
// aloud); the text itself is never changed for it.
struct EbookPaintSelection {
    EbookTextRange range;
    QColor color;
    bool operator==(const EbookPaintSelection &) const = default;
};

// One typeset chapter cut into pages of one size by Qt's own page breaking: a page holds the
// lines laid out on it; at most kMaxPages pages, the text after them shown nowhere. Built whole
// and never re-paginated; another page size or other settings need a new layout. Main thread.
class EbookChapterLayout {
public:
    static constexpr qint64 kMaxPages = 5001;

    // One line's part of a mark: x and width from the line, top and height from the glyph box
    // (as high as the glyphs whatever the line height), in the page's coordinates.
    struct MarkPiece {
        QRectF box;
        double baseline = 0;
        // The piece reaches the end of the mark's part on the page (a note's dot follows it).
        bool endsMark = false;
    };
    // A half wave of a wavy mark: a quadratic curve.
    struct Curve {
        QPointF from;
        QPointF control;
        QPointF to;
        bool operator==(const Curve &) const = default;
    };

    EbookChapterLayout(QSizeF pageSize, EbookTypesetter::Rendered rendered);
    ~EbookChapterLayout();
    // The first pages of a chapter laid out from the start of its text (`rendered` typesets only
    // that part): the last page laid out is left off, as the text after the part may still go
    // on it, so the pages kept are the whole layout's first pages exactly. Not complete.
    static std::unique_ptr<EbookChapterLayout> firstPages(QSizeF pageSize, EbookTypesetter::Rendered rendered);
    EbookChapterLayout(const EbookChapterLayout &) = delete;
    EbookChapterLayout &operator=(const EbookChapterLayout &) = delete;

    QSizeF pageSize() const { return m_pageSize; }
    // False for the first pages of a chapter whose whole layout is still being made.
    bool isComplete() const { return m_complete; }
    // Where the text shown ends (the characters after it lie on no page of a layout that is not
    // complete).
    qint64 shownEnd() const { return m_pageRanges.isEmpty() ? 0 : m_pageRanges.last().end(); }
    // Hands the layout's document to another thread (a layout made off the main thread is handed
    // to it before it is used there). Call on the thread that holds it.
    void moveToThread(QThread *thread);
    const QTextDocument &document() const { return *m_document; }
    // The typeset text (title line, line feeds, U+FFFC), indexed like the pages.
    const QString &text() const { return m_text; }
    const czk::SourceOffsetMap &sourceMap() const { return m_sourceMap; }
    qint64 titlePrefixLength() const { return m_titlePrefixLength; }

    // At least 1.
    qint64 pageCount() const { return m_pageRanges.size(); }
    // One per page, in order; together they tile the text that is shown.
    const QList<EbookTextRange> &pageRanges() const { return m_pageRanges; }
    std::optional<EbookTextRange> characterRange(qint64 page) const;
    // The page's text as source offsets, the title line taken off; none past the last page or
    // when the page holds no source.
    std::optional<czk::SourceOffsetMap::SourceRange> sourceRange(qint64 page) const;
    // The page holding a character; the last page for a character on none.
    std::optional<qint64> pageIndex(qint64 character) const;

    // Keeps the decorations that lie inside the text (others are dropped whole), in drawing
    // order; answers the ranges whose drawing changed (the previous marks, then the new).
    QList<EbookTextRange> apply(const QList<EbookTextDecoration> &decorations);
    const QList<EbookTextDecoration> &decorations() const { return m_decorations; }
    const QList<EbookTextRange> &highlightRanges() const { return m_highlightRanges; }

    // The paragraph that automatic reading or read-aloud marks, painted behind the text.
    const std::optional<EbookPaintSelection> &paragraphHighlight() const { return m_paragraphHighlight; }
    void setParagraphHighlight(std::optional<EbookPaintSelection> highlight) { m_paragraphHighlight = std::move(highlight); }

    bool readerOverlayPresented() const { return m_readerOverlayPresented; }
    void setReaderOverlayPresented(bool presented) { m_readerOverlayPresented = presented; }

    // The character nearest a point of a page (its coordinates); none past the last page.
    std::optional<qint64> characterAt(QPointF point, qint64 page) const;

    // The href of the book's link under a point of a page (its coordinates), if any.
    std::optional<QString> linkAt(QPointF point, qint64 page) const;

    // The pieces of a range on a page, line by line.
    QList<MarkPiece> markPieces(EbookTextRange range, qint64 page) const;
    // The half waves of a wavy line from x to right at height y0, first bulging up.
    static QList<Curve> wavyCurves(double x, double right, double y0);

    // Draws a page at the painter's origin: the paragraph highlight and the selections behind
    // the glyphs (by the glyph box, a point over it above and below), the marks, then the text.
    // `coveredFrom`: the x (page coordinates) from which a panel lies over the page; a line that
    // runs under it is drawn only up to its last word that ends before it, so the panel never
    // shows a word cut in two.
    void drawPage(QPainter &painter, qint64 page, const QList<EbookPaintSelection> &selections = {},
                  double coveredFrom = kUncovered) const;

    static constexpr double kUncovered = 1e9;
    // A panel's edge as the views keep it: in whole pixels (it slides in at fractions of one,
    // which change nothing drawn), kUncovered for none or for one past it.
    static double coveredPixel(double x);
    // What of `area` (document coordinates) may be drawn when a panel covers the document from
    // `coveredFrom` on: all that lies left of it, less, on each line that runs under it, the part
    // after its last whole word left of it (words as lines break between them: every character
    // of Chinese text is one). The whole area when nothing covers it.
    static QRegion shownBeside(const QTextDocument &document, const QRectF &area, double coveredFrom);

private:
    void paginate();
    QFont fontAt(qint64 position) const;
    // Where a page of the reader begins in the laid-out document.
    double documentPageTop(qint64 page) const;
    void drawMark(QPainter &painter, const EbookTextDecoration &decoration, qint64 page) const;

    QSizeF m_pageSize;
    std::unique_ptr<QTextDocument> m_document;
    QString m_text;
    czk::SourceOffsetMap m_sourceMap;
    qint64 m_titlePrefixLength = 0;
    QList<EbookTextRange> m_pageRanges;
    // The document page each page of the reader shows.
    QList<qint64> m_documentPages;
    QList<EbookTextDecoration> m_decorations;
    QList<EbookTextRange> m_highlightRanges;
    std::optional<EbookPaintSelection> m_paragraphHighlight;
    bool m_readerOverlayPresented = false;
    bool m_complete = true;
};

} // namespace quorvel
