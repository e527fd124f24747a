/*
 * Lays out a single line of text, elides it to the item's width and paints it through the nearest
 * RowCanvas above. Changes of text or font run relayout, which sets the natural width and implicit
 * size before ensureLine builds the cached line; colour and alignment only ask the canvas for a
 * new picture. The canvas is looked up on completion and again when this item or one between the
 * two changes parent, and it calls draw from its own paint. Text and canvas refer to each other,
 * so each tells the other when it goes.
 */
#include "Quorvel/components/RowText.h"

#include "Quorvel/components/RowCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtMath>


namespace quorvel {

RowText::RowText(QQuickItem *parent) : QQuickItem(parent)
{
    // The canvas skips hidden texts, so showing or hiding this one needs a fresh picture.
    connect(this, &QQuickItem::visibleChanged, this, &RowText::repaint);
}

RowText::~RowText()
{
    if (m_canvas)
        m_canvas->removeText(this);
}

void RowText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    relayout();
    emit textChanged();
}

void RowText::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    repaint();
    emit colorChanged();
}

void RowText::setFont(const QFont &font)
{
    // QFont's equality leaves out the resolve mask, which records the attributes set explicitly,
    // so a font that differs just there still has to be stored.
    if (m_font == font && m_font.resolveMask() == font.resolveMask())
        return;
    m_font = font;
    // Drawn at Text's resolution of half a point.
    m_drawnFont = font;
    // 13.3 points doubles to 26.6, rounds to 27 and is drawn at 13.5. A font sized in pixels
    // reports -1 here and keeps its size.
    if (font.pointSizeF() > 0)
        m_drawnFont.setPointSizeF(qRound(font.pointSizeF() * 2.0) / 2.0);
    relayout();
    emit fontChanged();
}

void RowText::setElide(int elide)
{
    if (m_elide == elide)
        return;
    m_elide = elide;
    // Eliding doesn't touch the natural width or the implicit size, so rebuilding the cut line is
    // enough.
    m_line.reset();
    ensureLine();
    repaint();
    emit elideChanged();
}

void RowText::setHorizontalAlignment(int alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    repaint();
    emit horizontalAlignmentChanged();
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

// The implicit size is Text's: the line's natural width and its height rounded up.
void RowText::relayout()
{
    QTextLayout layout(m_text, m_drawnFont);
    layout.setTextOption(lineOption());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Stands in when no valid line comes back, so that the implicit height doesn't collapse to
    // zero.
    qreal height = QFontMetricsF(m_drawnFont).height();
    if (line.isValid()) {
        line.setLineWidth(qreal(INT_MAX / 256));
        m_naturalWidth = line.naturalTextWidth();
        height = line.height();
    } else {
        m_naturalWidth = 0;
    }
    layout.endLayout();
    // The old line has to go before setImplicitSize, which can resize the item at once:
    // geometryChange then runs ensureLine, which would keep a stale line if the width matched. The
    // ensureLine after it covers an item whose width stays the same.
    m_line.reset();
    setImplicitSize(m_naturalWidth, qCeil(height));
    ensureLine();
    repaint();
}

// The text cut to `available` with an ellipsis at the end, the start or the middle, whole
// characters (grapheme clusters) at a time, measured as drawn.
QString RowText::elided(qreal available) const
{
    const QString ellipsis(QChar(0x2026));
    QTextLayout full(m_text, m_drawnFont);
    full.setTextOption(lineOption());
    full.beginLayout();
    QTextLine line = full.createLine();
    line.setLineWidth(qreal(INT_MAX / 256));
    full.endLayout();
    QTextLayout mark(ellipsis, m_drawnFont);
    mark.setTextOption(lineOption());
    mark.beginLayout();
    QTextLine markLine = mark.createLine();
    markLine.setLineWidth(qreal(INT_MAX / 256));
    mark.endLayout();
    const qreal room = available - markLine.naturalTextWidth();
    const qreal total = line.naturalTextWidth();
    // Cluster boundaries in rising order, from 0 to the text's length; cutting only at these keeps
    // surrogate pairs and combined characters whole.
    QList<int> breaks{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
    while (finder.toNextBoundary() > 0)
        breaks << finder.position();
    const auto widthTo = [&](int position) { return line.cursorToX(position); };
    // With no space beside the ellipsis it stands alone, even where it is wider than the item.
    if (room <= 0)
        return ellipsis;
    if (m_elide == Qt::ElideRight) {
        int keep = 0;
        for (int position : std::as_const(breaks)) {
            if (widthTo(position) > room)
                break;
            keep = position;
        }
        return m_text.left(keep) + ellipsis;
    }
    if (m_elide == Qt::ElideLeft) {
        int from = int(m_text.size());
        // Walks back from the end; the tail from a boundary is as wide as the total less the width
        // up to it.
        for (qsizetype i = breaks.size() - 1; i >= 0; --i) {
            if (total - widthTo(breaks[i]) > room)
                break;
            from = breaks[i];
        }
        return ellipsis + m_text.mid(from);
    }
    // The middle: a character from each end in turn while both fit.
    qsizetype left = 0, right = breaks.size() - 1;
    int keepLeft = 0, keepRight = int(m_text.size());
    // With "abcdef" at 10 units a character and a room of 40, the pairs 1 and 5, then 2 and 4 fit;
    // 3 and 3 would need 60, so the result is "ab…ef".
    while (left < right) {
        const int nextLeft = breaks[left + 1], nextRight = breaks[right - 1];
        if (nextLeft > nextRight || widthTo(nextLeft) + (total - widthTo(nextRight)) > room)
            break;
        keepLeft = nextLeft;
        keepRight = nextRight;
        ++left;
        --right;
    }
    return m_text.left(keepLeft) + ellipsis + m_text.mid(keepRight);
}

// The line as drawn, cut to the item's width; `contentWidth` follows it, as Text's does.
void RowText::ensureLine()
{
    const qreal available = width();
    // The width is the sole key of this cache, so whoever changes the text, font or elide mode
    // must reset m_line first.
    if (m_line && m_lineWidth == available)
        return;
    // Cut to the width the way Text cuts a single line: the ellipsis where `elide` says.
    const bool cut = m_elide != Qt::ElideNone && m_naturalWidth > available && available > 0;
    m_line.emplace(cut ? elided(available) : m_text, m_drawnFont);
    m_line->setTextOption(lineOption());
    m_line->setCacheEnabled(true);
    m_line->beginLayout();
    QTextLine line = m_line->createLine();
    if (line.isValid())
        line.setLineWidth(qreal(INT_MAX / 256));
    m_line->endLayout();
    m_lineWidth = available;
    const qreal content = line.isValid() ? line.naturalTextWidth() : 0;
    if (m_contentWidth != content) {
        m_contentWidth = content;
        emit contentWidthChanged();
    }
}

void RowText::draw(QPainter *painter, RowCanvas *canvas)
{
    ensureLine();
    const qreal available = width();
    if (m_text.isEmpty() || available <= 0)
        return;
    const QTextLine line = m_line->lineAt(0);
    if (!line.isValid())
        return;
    const qreal drawn = line.naturalTextWidth();
    qreal x = 0;
    if (m_alignment & Qt::AlignHCenter)
        x = (available - drawn) / 2;
    else if (m_alignment & Qt::AlignRight)
        x = available - drawn;
    painter->setPen(m_color);
    // The painter works in the canvas's coordinates, so the position is mapped through the items
    // in between.
    m_line->draw(painter, mapToItem(canvas, QPointF(x, 0)));
}

void RowText::leaveCanvas(RowCanvas *canvas)
{
    // The canvas calls this from its destructor. Forgetting it here keeps this text's own
    // destructor and repaint from reaching a canvas that is gone.
    if (m_canvas != canvas)
        return;
    m_canvas = nullptr;
    for (const QMetaObject::Connection &connection : std::as_const(m_ancestorWatch))
        disconnect(connection);
    m_ancestorWatch.clear();
}

void RowText::componentComplete()
{
    QQuickItem::componentComplete();
    findCanvas();
}

void RowText::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Parent changes before completion are left to componentComplete, which does the first lookup.
    if (change == ItemParentHasChanged && isComponentComplete())
        findCanvas();
}

void RowText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        ensureLine();
    repaint();
}

void RowText::findCanvas()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_ancestorWatch))
        disconnect(connection);
    m_ancestorWatch.clear();
    RowCanvas *found = nullptr;
    // When there is no canvas above, the ancestors up to the root stay watched, so a subtree that
    // is put into a canvas later still finds it.
    for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
        found = qobject_cast<RowCanvas *>(item);
        if (found)
            break;
        // A positioner or an anchor moving an item in between moves this text too.
        m_ancestorWatch << connect(item, &QQuickItem::xChanged, this, &RowText::repaint)
                        << connect(item, &QQuickItem::yChanged, this, &RowText::repaint)
                        << connect(item, &QQuickItem::parentChanged, this, &RowText::findCanvas);
    }
    if (found == m_canvas)
        return;
    if (m_canvas)
        m_canvas->removeText(this);
    m_canvas = found;
    if (m_canvas)
        m_canvas->addText(this);
}

void RowText::repaint()
{
    if (m_canvas)
        m_canvas->update();
}

} // namespace quorvel
