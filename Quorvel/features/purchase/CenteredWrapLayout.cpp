/*
 * Turns a width and a set of metrics into a grid of centred rows, then applies that grid to the
 * item's visible children. The arithmetic sits in static functions that touch no item, with place
 * building on columns. Property setters, child changes and width changes only request a polish, so
 * several changes before a frame share one pass. updatePolish does the work: it sets widths, reads
 * the heights that result, places the children and publishes the implicit size.
 */
#include "Quorvel/features/purchase/CenteredWrapLayout.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

CenteredWrapLayout::Columns CenteredWrapLayout::columns(qreal width, const Metrics &metrics)
{
    const qreal m = metrics.minItemWidth;
    const qreal s = metrics.spacing;
    // A width below the minimum counts as the minimum, so a single item may be wider than the
    // space it is given.
    const qreal w = std::isfinite(width) ? std::max(width, m) : m;
    // Each column takes one item and one gap except the last, which has no gap; adding one spacing
    // to the width evens that out. At the defaults a width of 1000 gives 1016 / 204 = 4.98, so 4
    // columns of (1000 - 48) / 4 = 238.
    const qreal fit = (w + s) / (m + s);
    // A ratio that is no finite number (a zero minimum and spacing) gives one column.
    int count = std::isfinite(fit) && fit < 1e6 ? int(std::floor(fit)) : 1;
    // At least one column keeps the division below off zero, and the row loop in place, which
    // steps by this count, moving.
    if (count < 2)
        count = 1;
    qreal itemWidth = (w - (count - 1) * s) / count;
    itemWidth = std::min(std::max(itemWidth, m), metrics.maxItemWidth);
    return {count, itemWidth};
}

qreal CenteredWrapLayout::idealWidth(qsizetype count, const Metrics &metrics)
{
    // The lower bound of 0 gaps makes an empty layout ask for 0 instead of minus one spacing.
    return count * metrics.maxItemWidth + std::max<qsizetype>(count - 1, 0) * metrics.spacing;
}

CenteredWrapLayout::Placement CenteredWrapLayout::place(qreal width, const QList<qreal> &heights, const Metrics &metrics)
{
    const Columns grid = columns(width, metrics);
    const qreal s = metrics.spacing;
    const qreal rs = metrics.rowSpacing >= 0 ? metrics.rowSpacing : s;
    const qreal bounds = std::isfinite(width) ? width : grid.itemWidth;
    Placement placement;
    placement.itemWidth = grid.itemWidth;
    qreal y = 0;
    for (qsizetype start = 0; start < heights.size(); start += grid.columns) {
        const qsizetype k = std::min<qsizetype>(grid.columns, heights.size() - start);
        qreal rowHeight = 0;
        for (qsizetype i = start; i < start + k; ++i)
            rowHeight = std::max(rowHeight, heights[i]);
        // Centres the k items this row really holds: at width 1000, a fifth card alone in its row
        // starts at (1000 - 238) / 2 = 381. x turns negative when the bounds are narrower than one
        // item, which then overhangs both sides equally.
        qreal x = (bounds - (k * grid.itemWidth + (k - 1) * s)) / 2;
        for (qsizetype i = start; i < start + k; ++i) {
            placement.origins.append(QPointF(x, y));
            x += grid.itemWidth + s;
        }
        placement.rowHeights.append(rowHeight);
        y += rowHeight + rs;
    }
    // y has already moved past a gap after the last row, so that gap is taken off; with no rows
    // there is none to remove.
    placement.height = placement.rowHeights.isEmpty() ? 0 : y - rs;
    return placement;
}

CenteredWrapLayout::CenteredWrapLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void CenteredWrapLayout::setMinItemWidth(qreal value)
{
    if (qFuzzyCompare(value, m_metrics.minItemWidth))
        return;
    m_metrics.minItemWidth = value;
    emit metricsChanged();
    polish();
}

void CenteredWrapLayout::setMaxItemWidth(qreal value)
{
    if (qFuzzyCompare(value, m_metrics.maxItemWidth))
        return;
    m_metrics.maxItemWidth = value;
    emit metricsChanged();
    polish();
}

void CenteredWrapLayout::setSpacing(qreal value)
{
    if (qFuzzyCompare(value, m_metrics.spacing))
        return;
    m_metrics.spacing = value;
    emit metricsChanged();
    polish();
}

void CenteredWrapLayout::setRowSpacing(qreal value)
{
    if (qFuzzyCompare(value, m_metrics.rowSpacing))
        return;
    m_metrics.rowSpacing = value;
    emit metricsChanged();
    polish();
}

void CenteredWrapLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // A child moved to another parent would otherwise keep requesting polishes here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void CenteredWrapLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is a result of the layout, so a height change, such as one that follows from
    // setImplicitSize, requests no further pass.
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width()))
        polish();
}

void CenteredWrapLayout::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

void CenteredWrapLayout::updatePolish()
{
    QList<QQuickItem *> children;
    for (QQuickItem *child : childItems()) {
        // A Repeater is a child too; it draws nothing and takes no cell.
        if (child->isVisible() && child->implicitWidth() >= 0 && !child->inherits("QQuickRepeater"))
            children.append(child);
    }
    // Without a width the layout asks for the children side by side at the largest width.
    const qreal width = widthValid() ? this->width() : idealWidth(children.size(), m_metrics);
    const Columns grid = columns(width, m_metrics);
    QList<qreal> heights;
    for (QQuickItem *child : children) {
        // The width must be set before the implicit height is read, since wrapped text changes its
        // height with its width.
        child->setWidth(grid.itemWidth);
        heights.append(child->implicitHeight());
    }
    const Placement placement = place(width, heights, m_metrics);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(placement.origins[i]);
        // place derives its columns from the same width and metrics, so dividing by grid.columns
        // finds the child's own row. Setting the height leaves implicitHeight alone, so the next
        // pass still measures the natural height.
        children[i]->setHeight(placement.rowHeights[i / grid.columns]);
    }
    setImplicitSize(width, placement.height);
}

} // namespace quorvel
