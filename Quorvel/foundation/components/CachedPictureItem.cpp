/*
 * Connects an item to its shared picture: a new size, scene or pixel ratio requests a polish,
 * updatePolish() refreshes the picture, and a changed picture leads to updatePaintNode().
 */
#include "Quorvel/foundation/components/CachedPictureItem.h"

#include <QPainter>

#include <algorithm>

namespace quorvel {

CachedPictureItem::CachedPictureItem(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents);
}

void CachedPictureItem::drawRoundedFill(QPainter &painter, const QSizeF &size, qreal radius, const QColor &fill)
{
    if (fill.alpha() == 0)
        return;
    // Limited to half the shorter side: radius 30 on 40 by 20 becomes 10.
    const qreal corner = std::min({radius, size.width() / 2, size.height() / 2});
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), corner, corner);
}

void CachedPictureItem::updatePolish()
{
    // drawPicture() runs only on a cache miss, so whatever alters the drawing must be part of
    // pictureKey().
    m_picture.refresh(*this, pictureKey(), [this](QPainter &painter, const QSizeF &size) { drawPicture(painter, size); });
}

QSGNode *CachedPictureItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return m_picture.node(*this, old);
}

void CachedPictureItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the picture.
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void CachedPictureItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        polish();
}

} // namespace quorvel
