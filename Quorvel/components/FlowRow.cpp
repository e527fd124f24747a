/*
 * Lays out visible children in wrapping rows. Changes to spacing, width or children only call
 * polish, so several of them before a frame are handled by one updatePolish pass. That pass sets
 * the children's sizes and positions and then reports the space used as the implicit size.
 */
#include "Quorvel/components/FlowRow.h"

#include <algorithm>
#include <limits>

namespace quorvel {

FlowRow::FlowRow(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void FlowRow::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_spacing))
        return;
    m_spacing = spacing;
    emit spacingChanged();
    polish();
}

void FlowRow::setRowSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_rowSpacing))
        return;
    m_rowSpacing = spacing;
    emit rowSpacingChanged();
    polish();
}

void FlowRow::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        QQuickItem *child = data.item;
        for (auto notice : {&QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged,
                            &QQuickItem::visibleChanged})
            connect(child, notice, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // A child that has left must no longer trigger layouts here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void FlowRow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is not an input of the layout, so a change of height alone needs no new pass.
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width()))
        polish();
}

void FlowRow::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

void FlowRow::updatePolish()
{
    // Without an explicit width, width() follows the implicit width set below, and wrapping at it
    // would tie the layout to its own last result.
    const qreal available = widthValid() && width() > 0 ? width() : std::numeric_limits<qreal>::infinity();
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    qreal widest = 0;
    bool rowStarted = false;
    for (QQuickItem *child : childItems()) {
        if (!child->isVisible())
            continue;
        const qreal w = std::min(child->implicitWidth(), available);
        child->setWidth(w);
        // A wrapping child knows its height once it has its width.
        const qreal h = child->implicitHeight();
        child->setHeight(h);
        // With width 100, spacing 8 and row spacing 4, children of 40x20, 50x24 and 30x20 go to x
        // 0, x 48 (ending at 98), and then, since 98 + 8 + 30 passes 100, to x 0, y 28. The
        // implicit size becomes 98x48. The first child of a row never wraps, so no row stays
        // empty.
        if (rowStarted && x + m_spacing + w > available) {
            y += rowHeight + m_rowSpacing;
            x = 0;
            rowHeight = 0;
            rowStarted = false;
        }
        if (rowStarted)
            x += m_spacing;
        child->setPosition(QPointF(x, y));
        x += w;
        rowHeight = std::max(rowHeight, h);
        widest = std::max(widest, x);
        rowStarted = true;
    }
    // With no visible child this is 0 by 0.
    setImplicitSize(widest, rowStarted || y > 0 ? y + rowHeight : 0);
}

} // namespace quorvel
