/*
 * Computes a wrapping row layout in place() and applies it to the visible children in Qt Quick's
 * polish step. The setters, child changes and width changes only call polish(), so several changes
 * before a frame share one layout. updatePolish() then measures, places and sizes the children and
 * reports the height as the implicit height.
 */
#include "Quorvel/features/files/toolbar/HistoryFlow.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <algorithm>

namespace quorvel {

HistoryFlow::Placement HistoryFlow::place(const QList<QSizeF> &ideal, double width, double spacing, double rowSpacing)
{
    Placement placement;
    double x = 0;
    double y = 0;
    double rowHeight = 0;
    for (const QSizeF &size : ideal) {
        const double w = std::min(size.width(), width);
        // In a width of 100 with both spacings 8, children 40, 50 and 30 wide and 20 high go to x
        // 0, x 48 and, as 106 + 30 passes 100, to x 0 of a second row at y 28; the total height is
        // 48.
        if (x > 0 && x + w > width) {
            y += rowHeight + rowSpacing;
            x = 0;
            rowHeight = 0;
        }
        placement.origins << QPointF(x, y);
        placement.widths << w;
        x += w + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    placement.size = QSizeF(width, ideal.isEmpty() ? 0 : y + rowHeight);
    return placement;
}

HistoryFlow::HistoryFlow(QQuickItem *parent) : QQuickItem(parent)
{
    setImplicitWidth(kDefaultWidth);
}

void HistoryFlow::setSpacing(double spacing)
{
    if (!setIfChanged(m_spacing, spacing))
        return;
    emit spacingChanged();
    polish();
}

void HistoryFlow::setRowSpacing(double spacing)
{
    if (!setIfChanged(m_rowSpacing, spacing))
        return;
    emit rowSpacingChanged();
    polish();
}

void HistoryFlow::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        connect(data.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Without this, a child moved to another parent would go on triggering layouts here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void HistoryFlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is ignored because updatePolish() itself can change it through the implicit height.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void HistoryFlow::updatePolish()
{
    QList<QQuickItem *> shown;
    QList<QSizeF> ideal;
    for (QQuickItem *child : childItems()) {
        // A hidden child takes neither room nor spacing.
        if (!child->isVisible())
            continue;
        shown << child;
        ideal << QSizeF(child->implicitWidth(), child->implicitHeight());
    }
    const double rowWidth = widthValid() && width() > 0 ? width() : kDefaultWidth;
    const Placement placement = place(ideal, rowWidth, m_spacing, m_rowSpacing);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        shown[i]->setPosition(placement.origins[i]);
        shown[i]->setSize(QSizeF(placement.widths[i], ideal[i].height()));
    }
    setImplicitHeight(placement.size.height());
}

} // namespace quorvel
