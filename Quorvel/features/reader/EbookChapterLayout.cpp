/*
 * Cuts a typeset chapter into pages and answers, for each page, what text it holds, what lies
 * under a point and how it is painted. The constructor has paginate lay the document out and fill
 * two parallel lists, the character range and the document page of every reader page, on which the
 * page lookups rest. Heights come in two kinds, within the whole document and within one page, and
 * documentPageTop converts between them. Drawing sets the clip first, then paints backgrounds and
 * marks, and lets Qt draw the glyphs last so that they stay on top.
 */
#include "Quorvel/features/reader/EbookChapterLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace quorvel {

namespace {

// A line standing exactly on a page's top edge belongs to that page, whatever the rounding.
constexpr double kPageEdgeSlack = 0.01;
// Replaces whatever alpha the mark's own colour has.
constexpr double kBackgroundAlpha = 0.34;
constexpr double kUnderlineWidth = 1.6;
constexpr double kUnderlineDrop = 2.2;
constexpr double kWavyWidth = 1.3;
constexpr double kWavyDrop = 3;
constexpr double kWavyHalfWave = 4.5;
// The offset of the curve's control point, not the height of the wave: a quadratic curve gets half
// way to its control point, so the line swings 1.6 to each side.
constexpr double kWavyAmplitude = 3.2;
constexpr double kNoteWidth = 1.4;
constexpr double kNoteDrop = 2.4;
constexpr double kNoteDash = 2.6;
constexpr double kNoteGap = 2.2;
constexpr double kNoteDotGap = 2.2;
constexpr double kNoteDotDiameter = 3.8;
constexpr double kDefaultMarkFontSize = 14;

} // namespace

EbookChapterLayout::EbookChapterLayout(QSizeF pageSize, EbookTypesetter::Rendered rendered)
    : m_pageSize(pageSize), m_document(std::move(rendered.document)), m_text(std::move(rendered.text)),
      m_sourceMap(std::move(rendered.map)), m_titlePrefixLength(rendered.titlePrefixLength)
{
    // With an empty document in place of a missing one, the other methods can use m_document
    // without a check.
    if (!m_document)
        m_document = EbookTypesetter::newChapterDocument();
    paginate();
}

EbookChapterLayout::~EbookChapterLayout() = default;

std::unique_ptr<EbookChapterLayout> EbookChapterLayout::firstPages(QSizeF pageSize, EbookTypesetter::Rendered rendered)
{
    auto layout = std::make_unique<EbookChapterLayout>(pageSize, std::move(rendered));
    layout->m_complete = false;
    // Both lists lose their last entry together, as they are indexed by the same page number. With
    // pages 0–400, 400–800 and 800–900, the third goes and the text shown ends at 800. A lone page
    // stays, since a layout has at least one.
    if (layout->m_pageRanges.size() > 1) {
        layout->m_pageRanges.removeLast();
        layout->m_documentPages.removeLast();
    }
    return layout;
}

void EbookChapterLayout::moveToThread(QThread *thread)
{
    m_document->moveToThread(thread);
}

// Walks the lines in text order and opens a reader page whenever a line falls on another document
// page than the one recorded last. The starts found this way then become ranges, each ending where
// the next begins, so the pages leave no gap and never overlap.
void EbookChapterLayout::paginate()
{
    // Setting a page size lays the whole document out again, even the same size.
    if (m_document->pageSize() != m_pageSize)
        m_document->setPageSize(m_pageSize);
    // Lays the whole chapter out, page by page.
    (void)m_document->documentLayout()->documentSize();
    const double pageHeight = m_pageSize.height();
    // The first character and the document page of every page that holds a line. Qt lets a
    // paragraph's spacing run on into the next page, so a line pushed past a page's end can
    // leave that page without lines: such a page is no page of the reader's.
    QList<qint64> starts;
    m_documentPages.clear();
    qint64 shownEnd = m_text.size();
    bool full = false;
    for (QTextBlock block = m_document->begin(); block.isValid() && !full; block = block.next()) {
        const QTextLayout *lines = block.layout();
        const double top = lines->position().y();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qint64 lineStart = block.position() + line.textStart();
            const double y = top + line.y();
            // With a page height of 800, a line at 1650 is on page 2, and one at 799.995 is
            // already on page 1 thanks to the slack. A height of zero or less puts every line on
            // page 0.
            const qint64 page = pageHeight > 0 ? static_cast<qint64>(std::max(0.0, std::floor((y + kPageEdgeSlack) / pageHeight))) : 0;
            if (!m_documentPages.isEmpty() && m_documentPages.last() == page)
                continue;
            // Tested only when a line would open a new page, so the last page allowed keeps all
            // its lines, and the first line after it marks where the text shown ends.
            if (m_documentPages.size() == kMaxPages) {
                shownEnd = lineStart;
                full = true;
                break;
            }
            m_documentPages.append(page);
            starts.append(lineStart);
        }
    }
    // A document without lines still gets one page, which keeps the page count at 1 or more.
    if (starts.isEmpty()) {
        starts.append(0);
        m_documentPages.append(0);
    }
    m_pageRanges.clear();
    m_pageRanges.reserve(starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        // Starts 0, 420 and 900 in 1300 characters give the lengths 420, 480 and 400. The maximum
        // keeps the last length from going negative if its start lies past the end of the text.
        const qint64 end = i + 1 < starts.size() ? starts[i + 1] : std::max(shownEnd, starts[i]);
        m_pageRanges.append({starts[i], end - starts[i]});
    }
}

std::optional<EbookTextRange> EbookChapterLayout::characterRange(qint64 page) const
{
    if (page < 0 || page >= pageCount())
        return std::nullopt;
    return m_pageRanges[page];
}

std::optional<czk::SourceOffsetMap::SourceRange> EbookChapterLayout::sourceRange(qint64 page) const
{
    const std::optional<EbookTextRange> range = characterRange(page);
    if (!range)
        return std::nullopt;
    // A page that begins inside the title line keeps its full length from the body's start.
    const qint64 start = std::max<qint64>(0, range->location - m_titlePrefixLength);
    const qint64 end = start + range->length;
    // The map is asked in offsets of the body, without the title: a page starting at 420 after a
    // prefix of 12 looks up 408.
    const qint64 sourceStart = m_sourceMap.sourceOffset(start);
    const qint64 sourceEnd = m_sourceMap.sourceOffset(end);
    if (sourceStart >= sourceEnd)
        return std::nullopt;
    return czk::SourceOffsetMap::SourceRange{sourceStart, sourceEnd};
}

// A binary search, which relies on the ranges being in order and without gaps. Ends are exclusive:
// with pages 0–420 and 420–900, character 420 is on page 1. The offset just past the last
// character lies on no page and gives the last one.
std::optional<qint64> EbookChapterLayout::pageIndex(qint64 character) const
{
    if (m_pageRanges.isEmpty())
        return std::nullopt;
    qint64 low = 0;
    qint64 high = pageCount() - 1;
    while (low <= high) {
        const qint64 middle = low + (high - low) / 2;
        const EbookTextRange &range = m_pageRanges[middle];
        if (character < range.location)
            high = middle - 1;
        else if (character < range.end())
            return middle;
        else
            low = middle + 1;
    }
    return pageCount() - 1;
}

QList<EbookTextRange> EbookChapterLayout::apply(const QList<EbookTextDecoration> &decorations)
{
    const qint64 length = m_text.size();
    const auto inside = [length](const EbookTextRange &range) {
        return range.location >= 0 && range.length >= 0 && range.end() <= length;
    };
    QList<EbookTextRange> redrawn;
    // The old ranges are gathered before the lists are cleared, so that the places where marks
    // vanish are answered too. A mark that stays is therefore listed twice.
    for (const EbookTextRange &range : m_highlightRanges) {
        if (inside(range))
            redrawn.append(range);
    }
    m_decorations.clear();
    m_highlightRanges.clear();
    for (const EbookTextDecoration &decoration : decorations) {
        if (!inside(decoration.range))
            continue;
        m_decorations.append(decoration);
        m_highlightRanges.append(decoration.range);
        redrawn.append(decoration.range);
    }
    return redrawn;
}

// Reader pages and document pages can drift apart: if document page 3 holds no line, reader page 3
// shows document page 4 and begins at four page heights. A page out of range gives 0.
double EbookChapterLayout::documentPageTop(qint64 page) const
{
    return static_cast<double>(m_documentPages.value(page)) * m_pageSize.height();
}

// Finds the run of text holding the character and takes its font. A position in no run, as in an
// empty paragraph, gets the default font at the fallback size.
QFont EbookChapterLayout::fontAt(qint64 position) const
{
    const QTextBlock block = m_document->findBlock(static_cast<int>(position));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(static_cast<int>(position)))
            return fragment.charFormat().font();
    }
    QFont fallback;
    fallback.setPointSizeF(kDefaultMarkFontSize);
    return fallback;
}

std::optional<qint64> EbookChapterLayout::characterAt(QPointF point, qint64 page) const
{
    const std::optional<EbookTextRange> range = characterRange(page);
    if (!range)
        return std::nullopt;
    // Qt tests against the whole document, so the point is moved down by the page's top first. The
    // upper bound used below is the range's end, one past the last character, so a drag can take
    // in the page's last character.
    const int hit = m_document->documentLayout()->hitTest(point + QPointF(0, documentPageTop(page)), Qt::FuzzyHit);
    // A point above or below the page's lines lands on the page's first or last character.
    return std::clamp<qint64>(hit < 0 ? range->location : hit, range->location, range->end());
}

std::optional<QString> EbookChapterLayout::linkAt(QPointF point, qint64 page) const
{
    if (!characterRange(page))
        return std::nullopt;
    const QString href = m_document->documentLayout()->anchorAt(point + QPointF(0, documentPageTop(page)));
    if (href.isEmpty())
        return std::nullopt;
    return href;
}

// Cuts the range down to the page, then walks the lines from the block holding its first character
// and makes a piece for each line it touches. No overlap with the page gives an empty list.
QList<EbookChapterLayout::MarkPiece> EbookChapterLayout::markPieces(EbookTextRange range, qint64 page) const
{
    QList<MarkPiece> pieces;
    const std::optional<EbookTextRange> pageRange = characterRange(page);
    if (!pageRange)
        return pieces;
    const qint64 lower = std::max(range.location, pageRange->location);
    const qint64 upper = std::min(range.end(), pageRange->end());
    if (upper <= lower)
        return pieces;
    const double pageTop = documentPageTop(page);
    for (QTextBlock block = m_document->findBlock(static_cast<int>(lower)); block.isValid() && block.position() < upper;
         block = block.next()) {
        const QTextLayout *lines = block.layout();
        const QPointF origin = lines->position();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qint64 lineStart = block.position() + line.textStart();
            // A mark over 100–180 on lines starting at 90, 130 and 170 gives the pieces 100–130,
            // 130–170 and 170–180.
            const qint64 from = std::max(lower, lineStart);
            const qint64 to = std::min(upper, lineStart + line.textLength());
            if (to <= from)
                continue;
            // The font of the piece's first character sets the height of the whole piece, even
            // where sizes are mixed.
            const QFontMetricsF metrics(fontAt(from), EbookTypesetter::pointDevice());
            // cursorToX counts from the start of the block, hence the subtraction. In
            // right-to-left text the end can lie left of the start, which the minimum and the
            // absolute width below allow for.
            const double left = origin.x() + line.cursorToX(static_cast<int>(from - block.position()));
            const double right = origin.x() + line.cursorToX(static_cast<int>(to - block.position()));
            MarkPiece piece;
            piece.baseline = origin.y() + line.y() + line.ascent() - pageTop;
            piece.box = QRectF(std::min(left, right), piece.baseline - metrics.ascent(), std::abs(right - left),
                               metrics.ascent() + metrics.descent());
            pieces.append(piece);
        }
    }
    // Only the last piece on this page is flagged, so a note running over two pages gets a dot on
    // each.
    if (!pieces.isEmpty())
        pieces.last().endsMark = true;
    return pieces;
}

// From 0 to 10 the half waves are 0–4.5, 4.5–9 and 9–10, bulging up, down and up. The last is cut
// short at the right edge but keeps its full bulge. Without any width there are no curves.
QList<EbookChapterLayout::Curve> EbookChapterLayout::wavyCurves(double x, double right, double y0)
{
    QList<Curve> curves;
    bool up = true;
    while (x < right) {
        const double next = std::min(right, x + kWavyHalfWave);
        const double bulge = up ? y0 - kWavyAmplitude : y0 + kWavyAmplitude;
        curves.append({QPointF(x, y0), QPointF((x + next) / 2, bulge), QPointF(next, y0)});
        x = next;
        up = !up;
    }
    return curves;
}

void EbookChapterLayout::drawMark(QPainter &painter, const EbookTextDecoration &decoration, qint64 page) const
{
    const QList<MarkPiece> pieces = markPieces(decoration.range, page);
    for (const MarkPiece &piece : pieces) {
        const QRectF &box = piece.box;
        if (box.width() <= 0)
            continue;
        // The pointer is null for a note, which then skips this branch and is drawn as the dashed
        // line further down.
        if (const auto *highlight = std::get_if<EbookTextDecoration::Highlight>(&decoration.kind)) {
            switch (highlight->style) {
            case czk::HighlightStyle::background: {
                QColor fill = decoration.color;
                fill.setAlphaF(kBackgroundAlpha);
                painter.fillRect(QRectF(box.x(), box.top() - 0.5, box.width(), box.height() + 1), fill);
                break;
            }
            case czk::HighlightStyle::underline: {
                QPen pen(decoration.color, kUnderlineWidth, Qt::SolidLine, Qt::FlatCap);
                painter.setPen(pen);
                const double y = piece.baseline + kUnderlineDrop;
                painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
                break;
            }
            case czk::HighlightStyle::wavy: {
                QPen pen(decoration.color, kWavyWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
                painter.setPen(pen);
                const double y0 = piece.baseline + kWavyDrop;
                QPainterPath path(QPointF(box.left(), y0));
                for (const Curve &curve : wavyCurves(box.left(), box.right(), y0))
                    path.quadTo(curve.control, curve.to);
                // A brush left on the painter would fill the wave's path.
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(path);
                break;
            }
            }
            continue;
        }
        QPen pen(decoration.color, kNoteWidth, Qt::CustomDashLine, Qt::FlatCap);
        // Qt measures dashes in pen widths.
        pen.setDashPattern({kNoteDash / kNoteWidth, kNoteGap / kNoteWidth});
        painter.setPen(pen);
        const double y = piece.baseline + kNoteDrop;
        painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        if (piece.endsMark) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(decoration.color);
            painter.drawEllipse(QRectF(box.right() + kNoteDotGap, y - kNoteDotDiameter / 2, kNoteDotDiameter, kNoteDotDiameter));
            painter.setBrush(Qt::NoBrush);
        }
    }
}

double EbookChapterLayout::coveredPixel(double x)
{
    // 320.7 becomes 320, while an infinite or undefined x counts as no cover at all.
    return std::isfinite(x) ? std::floor(std::min(x, kUncovered)) : kUncovered;
}

// Starts with the full rectangle left of the cover and takes away, for each line crossing the
// edge, the strip between its last whole word and the cover.
QRegion EbookChapterLayout::shownBeside(const QTextDocument &document, const QRectF &area, double coveredFrom)
{
    const QRect whole = area.toAlignedRect();
    if (coveredFrom >= area.right())
        return QRegion(whole);
    const int cover = static_cast<int>(std::floor(coveredFrom));
    if (cover <= whole.left())
        return QRegion();
    QRegion shown(QRect(whole.left(), whole.top(), cover - whole.left(), whole.height()));
    // Starting at the block under the area's top spares a walk through the chapter's earlier
    // blocks. A miss gives -1, which is raised to the document's start.
    const int blockAtTop = document.documentLayout()->hitTest(QPointF(0, area.top()), Qt::FuzzyHit);
    for (QTextBlock block = document.findBlock(std::max(0, blockAtTop)); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        const QPointF origin = lines->position();
        if (origin.y() > area.bottom())
            break;
        const QString text = block.text();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const double top = origin.y() + line.y();
            if (top + line.height() < area.top() || top > area.bottom())
                continue;
            // The text of this line ends before the cover, so no word of it can be cut.
            if (origin.x() + line.x() + line.naturalTextWidth() <= coveredFrom)
                continue;
            // The words of the line that end left of the cover are shown; a word from the first
            // one that does not is hidden, with all after it.
            const int from = line.textStart();
            const int to = from + line.textLength();
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
            breaks.setPosition(from);
            double shownRight = origin.x() + line.x();
            qint64 wordStart = from;
            while (wordStart < to) {
                qint64 wordEnd = breaks.toNextBoundary();
                // No further boundary, or one beyond this line, ends the word at the line's end.
                if (wordEnd < 0 || wordEnd > to)
                    wordEnd = to;
                qint64 inked = wordEnd;
                // Trailing spaces are left out of the measure, so a word is still shown when only
                // the space after it runs under the cover.
                while (inked > wordStart && text.at(inked - 1).isSpace())
                    --inked;
                const double left = origin.x() + line.cursorToX(static_cast<int>(wordStart));
                const double right = origin.x() + line.cursorToX(static_cast<int>(inked));
                if (std::max(left, right) > coveredFrom)
                    break;
                shownRight = std::max(shownRight, std::max(left, right));
                wordStart = wordEnd;
            }
            // With the cover at 300 and words ending at 120, 210 and 330, the strip from 210 to
            // 300 is taken away. If not even the first word fits, the strip starts at the line's
            // left edge.
            const int cut = static_cast<int>(std::ceil(shownRight));
            if (cut < cover)
                shown -= QRegion(QRect(cut, static_cast<int>(std::floor(top)), cover - cut, static_cast<int>(std::ceil(line.height())) + 1));
        }
    }
    return shown;
}

void EbookChapterLayout::drawPage(QPainter &painter, qint64 page, const QList<EbookPaintSelection> &selections,
                                  double coveredFrom) const
{
    if (!characterRange(page))
        return;
    // The matching restore gives the caller its clip, translation, pen and brush back, so no
    // return may come between the two.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(QPointF(0, 0), m_pageSize));
    if (coveredFrom < m_pageSize.width()) {
        const double pageTop = documentPageTop(page);
        const QRegion shown = shownBeside(*m_document, QRectF(QPointF(0, pageTop), m_pageSize), coveredFrom);
        // The region is in document coordinates and has to move up by the page's top. Intersecting
        // keeps the clip to the page set above.
        painter.setClipRegion(shown.translated(0, -static_cast<int>(std::round(pageTop))), Qt::IntersectClip);
    }
    QList<EbookPaintSelection> painted = selections;
    // Put first, the paragraph highlight is painted under the selections.
    if (m_paragraphHighlight)
        painted.prepend(*m_paragraphHighlight);
    for (const EbookPaintSelection &selection : painted) {
        for (const MarkPiece &piece : markPieces(selection.range, page)) {
            if (piece.box.width() > 0 && piece.box.height() > 1)
                painter.fillRect(piece.box.adjusted(0, -1, 0, 1), selection.color);
        }
    }
    for (const EbookTextDecoration &decoration : m_decorations)
        drawMark(painter, decoration, page);
    const double pageTop = documentPageTop(page);
    // Ranges and marks above use page coordinates, whereas the document draws itself in its own,
    // so the shift comes only now. The clip given to Qt is therefore in document coordinates too.
    painter.translate(0, -pageTop);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, pageTop), m_pageSize);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace quorvel
