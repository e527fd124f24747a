/*
 * Paints the cover through the base class and the name from a cached text layout. Changes to text,
 * font or width drop that layout and the next paint rebuilds it; colour and vertical position are
 * applied while drawing, so they only ask for a repaint. Each setter returns early on an equal
 * value.
 */
#include "Quorvel/pickers/CoverGridCell.h"

#include "Quorvel/components/PaintedFill.h"
#include "Quorvel/components/RowText.h"

#include <QPainter>

namespace quorvel {

CoverGridCell::CoverGridCell(QQuickItem *parent) : CachedThumbImage(parent)
{
}

void CoverGridCell::setThumb(const FileThumb &thumb)
{
    if (m_thumb == thumb)
        return;
    m_thumb = thumb;
    // Needs the new m_thumb in place, because plainCover() reads it. A cover that is not plain
    // sets an empty URL.
    setUrl(plainCover() ? thumb.coverUrl : QUrl());
    update();
    emit thumbChanged();
}

bool CoverGridCell::plainCover() const
{
    return m_thumb.isFileCover() && !m_thumb.pinned && m_thumb.resolutionLabel.isEmpty() && m_thumb.durationText.isEmpty();
}

void CoverGridCell::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    dropLine();
    emit textChanged();
}

void CoverGridCell::setFont(const QFont &font)
{
    // QFont equality ignores the resolve mask, so two equal fonts can still differ in which
    // attributes were set explicitly.
    if (m_font == font && m_font.resolveMask() == font.resolveMask())
        return;
    m_font = font;
    dropLine();
    emit fontChanged();
}

void CoverGridCell::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void CoverGridCell::setNameTop(qreal top)
{
    // qFuzzyCompare is relative and fails near zero: 0 against 1e-13 counts as different, while 1
    // against 1 + 1e-13 counts as equal.
    if (qFuzzyCompare(m_nameTop + 1, top + 1))
        return;
    m_nameTop = top;
    update();
    emit nameTopChanged();
}

void CoverGridCell::setFill(const QColor &fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    setPaintedFill(*this, fill);
    emit fillChanged();
}

void CoverGridCell::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    CachedThumbImage::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        dropLine();
}

void CoverGridCell::dropLine()
{
    m_line.reset();
    update();
}

void CoverGridCell::paint(QPainter *painter)
{
    const qreal side = m_thumb.side;
    // Centred at a whole coordinate: width 101 and side 96 give 2.5, rounded to 3.
    if (plainCover() && side > 0)
        drawPicture(painter, QRectF(qRound((width() - side) / 2), 0, side, side));
    const qreal available = width();
    if (m_text.isEmpty() || available <= 0)
        return;
    // Laid out once per text, font and width, as a Text of one line cut in the middle: centred
    // by the line itself at the cell's width, as Text centres it.
    if (!m_line) {
        const QFont drawn = RowText::drawnFont(m_font);
        QTextOption centred = RowText::lineOption();
        centred.setAlignment(Qt::AlignHCenter);
        const auto layOut = [&](const QString &text) {
            m_line.emplace(text, drawn);
            m_line->setTextOption(centred);
            m_line->beginLayout();
            QTextLine line = m_line->createLine();
            if (line.isValid())
                line.setLineWidth(available);
            m_line->endLayout();
            return line.isValid() ? line.naturalTextWidth() : 0;
        };
        // The full name is laid out first to measure it. Only if it is too wide does a second call
        // replace it with the shortened one, so m_line ends up holding what is drawn.
        if (layOut(m_text) > available)
            layOut(RowText::elided(m_text, drawn, Qt::ElideMiddle, available));
    }
    if (!m_line->lineAt(0).isValid())
        return;
    painter->setPen(m_color);
    m_line->draw(painter, QPointF(0, m_nameTop));
}

} // namespace quorvel
