/*
 * Places children in one pass per polish. Added or removed children, changed implicit sizes or
 * visibility, a new spacing and a new width only call polish(), so several changes before the next
 * frame share one updatePolish(). That pass collects the children, has arrange() compute the
 * positions without touching any item, then applies them.
 */
#include "Quorvel/foundation/components/controls/FlowLayout.h"

#include <algorithm>
#include <limits>

namespace quorvel {

FlowLayout::FlowLayout(QQuickItem *parent) : QQuickItem(parent)
{
}

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSizeF> &sizes, std::optional<qreal> width, qreal spacing)
{
    const qreal available = width.value_or(std::numeric_limits<qreal>::infinity());
    Arrangement arrangement;
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    for (const QSizeF &size : sizes) {
        // A child exactly filling the rest of the row stays in it.
        if (x > 0 && x + size.width() > available) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        arrangement.positions << QPointF(x, y);
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    // Without a width, x still includes the spacing after the last child: two children of 40 give
    // 92.
    arrangement.size = QSizeF(width ? *width : x, y + rowHeight);
    return arrangement;
}

void FlowLayout::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    emit spacingChanged();
    polish();
}

QList<QQuickItem *> FlowLayout::placedChildren() const
{
    QList<QQuickItem *> children;
    // A Repeater stands among the children it makes but takes no place.
    for (QQuickItem *child : childItems())
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            children << child;
    return children;
}

void FlowLayout::watch(QQuickItem *child)
{
    // Implicit sizes are watched, not actual ones, because updatePolish() sets the actual sizes
    // itself.
    for (auto signal : {&QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged,
                        &QQuickItem::visibleChanged})
        connect(child, signal, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void FlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The height is no input of arrange(), so a change of it alone needs no new pass.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void FlowLayout::updatePolish()
{
    const QList<QQuickItem *> children = placedChildren();
    QList<QSizeF> sizes;
    for (QQuickItem *child : children)
        sizes << QSizeF(child->implicitWidth(), child->implicitHeight());
    // A width set from outside bounds the rows; otherwise the layout is as wide as its one row.
    const Arrangement arrangement = arrange(sizes, widthValid() ? std::optional<qreal>(width()) : std::nullopt, m_spacing);
    // arrange() gives one position per size in the same order, so one index serves all three
    // lists.
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(arrangement.positions[i]);
        children[i]->setSize(sizes[i]);
    }
    setImplicitSize(arrangement.size.width(), arrangement.size.height());
}

} // namespace quorvel
