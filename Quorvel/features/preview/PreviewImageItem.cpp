/*
 * Draws a picture stretched to its item's bounds, and separately keeps a zoom factor that moves in
 * fixed steps between two limits and signals only real changes.
 */
#include "Quorvel/features/preview/PreviewImageItem.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>

#include <algorithm>

namespace quorvel {

PreviewImageItem::PreviewImageItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PreviewImageItem::setImage(const QImage &image)
{
    m_image = image;
    setImplicitSize(image.width(), image.height());
    emit imageChanged();
    update();
}

void PreviewImageItem::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}

QString PreviewZoom::percentText() const
{
    return QString::number(qint64(m_scale * 100)) + QLatin1Char('%');
}

void PreviewZoom::zoomIn()
{
    // From 3.75 a step gives 4.0; at 4.0 the sum 4.25 is cut back to 4.0, so setScale() sees no
    // change and emits nothing.
    setScale(std::min(m_scale + kStep, kMax));
}

void PreviewZoom::zoomOut()
{
    setScale(std::max(m_scale - kStep, kMin));
}

void PreviewZoom::fit()
{
    setScale(1.0);
}

void PreviewZoom::setScale(double scale)
{
    if (setIfChanged(m_scale, scale))
        emit scaleChanged();
}

} // namespace quorvel
