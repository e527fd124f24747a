#include "Quorvel/foundation/components/FlowRow.h"

#include <algorithm>
#include <cmath>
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
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void FlowRow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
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
    // The width limit is the width given (0 included); without one, infinity.
    const qreal limit = widthValid() ? width() : std::numeric_limits<qreal>::infinity();
    const bool bounded = std::isfinite(limit) && limit > 0;
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    for (QQuickItem *child : childItems()) {
        if (!child->isVisible())
            continue;
        qreal w = child->implicitWidth();
        // Only a child wider than a positive limit is measured again at the limit.
        if (bounded && w > limit)
            w = limit;
        child->setWidth(w);
        // A wrapping child knows its height once it has its width.
        const qreal h = child->implicitHeight();
        child->setHeight(h);
        // A row's first child never breaks it; the next one does once it would pass the limit.
        if (x > 0 && x + w > limit) {
            y += rowHeight + m_rowSpacing;
            x = 0;
            rowHeight = 0;
        }
        child->setPosition(QPointF(x, y));
        // The spacing follows every child, the last one's included.
        x += w + m_spacing;
        rowHeight = std::max(rowHeight, h);
    }
    setImplicitSize(std::isfinite(limit) ? limit : x, y + rowHeight);
}

} // namespace quorvel
