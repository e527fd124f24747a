#include "Quorvel/foundation/components/RowText.h"

#include "Quorvel/foundation/components/RowCanvas.h"
#include "Quorvel/foundation/components/PaintedText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace quorvel {

RowText::RowText(QQuickItem *parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::visibleChanged, this, &RowText::repaint);
}

RowText::~RowText() = default;

void RowText::setText(const QString &text)
{
    if (!setIfChanged(m_text, text))
        return;
    relayout();
    emit textChanged();
}

void RowText::setColor(const QColor &color)
{
    if (!setIfChanged(m_color, color))
        return;
    repaint();
    emit colorChanged();
}

void RowText::setFont(const QFont &font)
{
    if (m_font == font && m_font.resolveMask() == font.resolveMask())
        return;
    m_font = font;
    m_drawnFont = drawnFont(font);
    relayout();
    emit fontChanged();
}

void RowText::setElide(int elide)
{
    if (!setIfChanged(m_elide, elide))
        return;
    m_line.reset();
    ensureLine();
    repaint();
    emit elideChanged();
}

void RowText::setHorizontalAlignment(int alignment)
{
    if (!setIfChanged(m_alignment, alignment))
        return;
    repaint();
    emit horizontalAlignmentChanged();
}

void RowText::setWrapMode(int mode)
{
    if (!setIfChanged(m_wrap, mode))
        return;
    relayout();
    emit wrapModeChanged();
}

void RowText::setMaximumLineCount(int count)
{
    count = std::max(count, 1);
    if (!setIfChanged(m_maximumLines, count))
        return;
    relayout();
    emit maximumLineCountChanged();
}

// Drawn at Text's resolution of half a point.
QFont RowText::drawnFont(const QFont &font)
{
    QFont drawn = font;
    if (font.pointSizeF() > 0)
        drawn.setPointSizeF(qRound(font.pointSizeF() * 2.0) / 2.0);
    return drawn;
}

// Text's own: one line, advances of the font's design (unhinted), as Text lays out for Qt Quick's
// own text rendering.
QTextOption RowText::lineOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    return option;
}

// The implicit size is Text's: the line's natural width and its height rounded up. Made once
// when the item is complete, not for every property its creation sets. The natural line is kept
// as the drawn one for as long as it needs no cutting, so a text is shaped once.
void RowText::relayout()
{
    if (!isComponentComplete())
        return;
    m_tail.reset();
    m_line.emplace(m_text, m_drawnFont);
    m_naturalWidth = layOutLine(*m_line);
    m_lineIsNatural = true;
    m_lineWidth = -1;
    setImplicitSize(m_naturalWidth, implicitLineHeight(*m_line));
    ensureLine();
    repaint();
}

// The text cut to `available` with an ellipsis at the end, the start or the middle, whole
// characters (grapheme clusters) at a time, measured as drawn.
QString RowText::elided(const QString &text, const QFont &drawnFont, int elide, qreal available)
{
    const QString ellipsis(QChar(0x2026));
    QTextLayout full(text, drawnFont);
    const qreal total = layOutLine(full);
    const QTextLine line = full.lineAt(0);
    QTextLayout mark(ellipsis, drawnFont);
    const qreal room = available - layOutLine(mark);
    QList<int> breaks{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        breaks << finder.position();
    const auto widthTo = [&](int position) { return line.cursorToX(position); };
    if (room <= 0)
        return ellipsis;
    if (elide == Qt::ElideRight) {
        int keep = 0;
        for (int position : std::as_const(breaks)) {
            if (widthTo(position) > room)
                break;
            keep = position;
        }
        return text.left(keep) + ellipsis;
    }
    if (elide == Qt::ElideLeft) {
        int from = int(text.size());
        for (qsizetype i = breaks.size() - 1; i >= 0; --i) {
            if (total - widthTo(breaks[i]) > room)
                break;
            from = breaks[i];
        }
        return ellipsis + text.mid(from);
    }
    // The middle: a character from each end in turn while both fit.
    qsizetype left = 0, right = breaks.size() - 1;
    int keepLeft = 0, keepRight = int(text.size());
    while (left < right) {
        const int nextLeft = breaks[left + 1], nextRight = breaks[right - 1];
        if (nextLeft > nextRight || widthTo(nextLeft) + (total - widthTo(nextRight)) > room)
            break;
        keepLeft = nextLeft;
        keepRight = nextRight;
        ++left;
        --right;
    }
    return text.left(keepLeft) + ellipsis + text.mid(keepRight);
}

// The line as drawn, cut to the item's width; `contentWidth` follows it, as Text's does.
void RowText::ensureLine()
{
    if (!isComponentComplete())
        return;
    const qreal available = width();
    if (m_line && m_lineWidth == available)
        return;
    m_tail.reset();
    if (m_wrap != QTextOption::NoWrap && available > 0) {
        wrapLines(available);
        return;
    }
    // Cut to the width the way Text cuts a single line: the ellipsis where `elide` says.
    const bool cut = m_elide != Qt::ElideNone && m_naturalWidth > available && available > 0;
    setTruncated(cut);
    if (!cut && m_line && m_lineIsNatural) {
        m_lineWidth = available;
        if (setIfChanged(m_contentWidth, m_naturalWidth))
            emit contentWidthChanged();
        return;
    }
    m_lineIsNatural = !cut;
    m_line.emplace(cut ? elided(m_text, m_drawnFont, m_elide, available) : m_text, m_drawnFont);
    const qreal content = layOutLine(*m_line);
    m_lineWidth = available;
    if (setIfChanged(m_contentWidth, content))
        emit contentWidthChanged();
}

// The text wrapped at `available` into at most the maximum of lines; when some is left over, the
// last line takes all the rest, elided as one line.
void RowText::wrapLines(qreal available)
{
    QTextOption option = lineOption();
    option.setWrapMode(QTextOption::WrapMode(m_wrap));
    m_lineIsNatural = false;
    const auto layOut = [&](int lines) {
        m_line.emplace(m_text, m_drawnFont);
        m_line->setTextOption(option);
        m_line->setCacheEnabled(true);
        return layOutWrapped(*m_line, available, lines);
    };
    const auto [fullHeight, fullEnd] = layOut(m_maximumLines);
    setTruncated(fullEnd < m_text.size());
    qreal height = fullHeight;
    if (fullEnd < m_text.size() && m_elide != Qt::ElideNone) {
        const auto [tailTop, restStart] = layOut(m_maximumLines - 1);
        m_tailTop = tailTop;
        const QString rest = m_text.mid(restStart);
        QTextLayout whole(rest, m_drawnFont);
        m_tail.emplace(layOutLine(whole) > available ? elided(rest, m_drawnFont, m_elide, available) : rest, m_drawnFont);
        layOutLine(*m_tail);
        height = m_tailTop + lineHeight(*m_tail);
    }
    m_lineWidth = available;
    qreal content = 0;
    for (int n = 0; n < m_line->lineCount(); ++n)
        content = std::max(content, m_line->lineAt(n).naturalTextWidth());
    if (m_tail)
        content = std::max(content, naturalWidth(*m_tail));
    if (setIfChanged(m_contentWidth, content))
        emit contentWidthChanged();
    setImplicitHeight(qCeil(height));
}

void RowText::setTruncated(bool truncated)
{
    if (setIfChanged(m_truncated, truncated))
        emit truncatedChanged();
}

void RowText::drawInCanvas(QPainter *painter)
{
    ensureLine();
    const qreal available = width();
    if (m_text.isEmpty() || available <= 0)
        return;
    painter->setPen(m_color);
    if (m_wrap != QTextOption::NoWrap) {
        m_line->draw(painter, QPointF(0, 0));
        if (m_tail)
            m_tail->draw(painter, QPointF(0, m_tailTop));
        return;
    }
    const QTextLine line = m_line->lineAt(0);
    if (!line.isValid())
        return;
    const qreal drawn = line.naturalTextWidth();
    qreal x = 0;
    if (m_alignment & Qt::AlignHCenter)
        x = (available - drawn) / 2;
    else if (m_alignment & Qt::AlignRight)
        x = available - drawn;
    m_line->draw(painter, QPointF(x, 0));
}

void RowText::componentComplete()
{
    QQuickItem::componentComplete();
    relayout();
    findCanvas(this);
}

void RowText::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged && isComponentComplete())
        findCanvas(this);
}

void RowText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        ensureLine();
    repaint();
}

void RowText::repaint()
{
    repaintCanvas();
}

} // namespace quorvel
