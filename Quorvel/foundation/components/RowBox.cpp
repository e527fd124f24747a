/*
 * Paints a solid box on request of the canvas it has joined, and asks that canvas for a new
 * picture whenever its colour, radius, geometry or visibility changes. Joining happens on
 * completion and again after a change of parent; until then the repaint requests do nothing.
 */
#include "Quorvel/foundation/components/RowBox.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>

namespace quorvel {

RowBox::RowBox(QQuickItem *parent) : QQuickItem(parent)
{
    // The canvas skips invisible items while painting, so hiding or showing the box takes effect
    // only with a new picture.
    connect(this, &QQuickItem::visibleChanged, this, [this] { repaintCanvas(); });
}

void RowBox::setColor(const QColor &color)
{
    if (!setIfChanged(m_color, color))
        return;
    repaintCanvas();
    emit colorChanged();
}

void RowBox::setRadius(qreal radius)
{
    // Clamped before the comparison, so going from 0 to -5 is no change and emits nothing.
    radius = std::max<qreal>(radius, 0);
    if (!setIfChanged(m_radius, radius))
        return;
    repaintCanvas();
    emit radiusChanged();
}

void RowBox::drawInCanvas(QPainter *painter)
{
    if (width() <= 0 || height() <= 0 || m_color.alpha() == 0)
        return;
    const QRectF box(0, 0, width(), height());
    if (m_radius <= 0) {
        painter->fillRect(box, m_color);
        return;
    }
    // As a Rectangle would: the radius at most half the shorter side.
    const qreal radius = std::min({m_radius, width() / 2, height() / 2});
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawRoundedRect(box, radius, radius);
}

void RowBox::componentComplete()
{
    QQuickItem::componentComplete();
    findCanvas(this);
}

void RowBox::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged && isComponentComplete())
        findCanvas(this);
}

void RowBox::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Runs for moves as well as resizes, since the canvas paints the box at its mapped position.
    repaintCanvas();
}

} // namespace quorvel
