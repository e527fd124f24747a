/*
 * Places child items in the pane frames of the chosen layout during Qt Quick's polish step. A
 * change of layout, spacing, children or size only calls polish(), so several changes before a
 * frame lead to one updatePolish(), which computes the frames anew.
 */
#include "Quorvel/features/files/workspace/FilesPaneLayoutGrid.h"

#include "Quorvel/features/files/workspace/FilesPaneLayout.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

FilesPaneLayoutGrid::FilesPaneLayoutGrid(QQuickItem *parent) : QQuickItem(parent)
{
    setImplicitSize(800, 600);
}

void FilesPaneLayoutGrid::setLayout(const QString &layout)
{
    if (!setIfChanged(m_layout, layout))
        return;
    emit layoutChanged();
    polish();
}

void FilesPaneLayoutGrid::setSpacing(double spacing)
{
    if (!setIfChanged(m_spacing, spacing))
        return;
    emit spacingChanged();
    polish();
}

void FilesPaneLayoutGrid::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
    QQuickItem::itemChange(change, data);
}

void FilesPaneLayoutGrid::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Children are positioned relative to this item, so moving it without resizing needs no new
    // layout.
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void FilesPaneLayoutGrid::updatePolish()
{
    const QList<QRectF> units = unitFrames(filesPaneLayoutOrSingle(m_layout));
    const QRectF bounds(0, 0, width(), height());
    qsizetype index = 0;
    for (QQuickItem *child : childItems()) {
        // A Repeater is a child too; only items it (or the view) made are panes.
        if (child->inherits("QQuickRepeater"))
            continue;
        // Children beyond the last pane keep the position and size they had: with `columns2` a
        // third item is not touched.
        if (index >= units.size())
            break;
        const QRectF frame = paneFrame(units[index++], bounds, m_spacing);
        child->setPosition(frame.topLeft());
        child->setSize(frame.size());
    }
}

} // namespace quorvel
