/*
 * Draws two one-point lines at the item's left and right edges as rectangle nodes that are kept
 * from one frame to the next. A new colour or size only schedules a repaint. The next
 * updatePaintNode then fits the number of nodes to the height and sets the place and colour of
 * each one again.
 */
#include "Quorvel/features/player/panels/PlaylistPanelSides.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QQuickWindow>
#include <QSGRectangleNode>

#include <cmath>

namespace quorvel {

PlaylistPanelSides::PlaylistPanelSides(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void PlaylistPanelSides::setColor(const QColor &color)
{
    if (!setIfChanged(m_color, color))
        return;
    update();
    emit colorChanged();
}

void PlaylistPanelSides::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *PlaylistPanelSides::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *shown = window();
    const int length = int(std::floor(height()));
    // Returning null leaves the item without a node, so the old root has to be deleted here.
    if (!shown || width() < 1 || length <= 0 || m_color.alpha() == 0) {
        delete oldNode;
        return nullptr;
    }
    QSGNode *root = oldNode ? oldNode : new QSGNode;
    // Pieces down the left side, then down the right; the nodes of a longer side are kept.
    const int pieces = (length + kPiece - 1) / kPiece;
    while (root->childCount() > 2 * pieces) {
        QSGNode *last = root->lastChild();
        root->removeChildNode(last);
        delete last;
    }
    while (root->childCount() < 2 * pieces) {
        QSGRectangleNode *piece = shown->createRectangleNode();
        piece->setFlag(QSGNode::OwnedByParent);
        root->appendChildNode(piece);
    }
    // A height of 150.7 gives length 150 and three pieces a side, with tops at 0, 64 and 128; the
    // last is 22 high. A kept node may change sides when the count changes, so each rectangle is
    // set anew.
    const qreal right = width() - 1;
    QSGNode *node = root->firstChild();
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < pieces; ++i, node = node->nextSibling()) {
            auto *piece = static_cast<QSGRectangleNode *>(node);
            const int top = i * kPiece;
            piece->setRect(QRectF(side == 0 ? 0 : right, top, 1, std::min(kPiece, length - top)));
            piece->setColor(m_color);
        }
    }
    return root;
}

} // namespace quorvel
