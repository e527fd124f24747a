/*
 * Both setters end in `update()`, which schedules a later `paint()` that scales the picture and
 * cuts it to the rounded shape.
 */
#include "Quorvel/foundation/components/ReportThumbImage.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvel {

ReportThumbImage::ReportThumbImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ReportThumbImage::setImage(const QImage &image)
{
    if (!setIfChanged(m_image, image))
        return;
    emit imageChanged();
    update();
}

void ReportThumbImage::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_cornerRadius))
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
    update();
}

void ReportThumbImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF bounds(0, 0, width(), height());
    // Expanding keeps the proportions and covers the item, overhanging on one axis: a 400×200
    // picture in a 100×100 item scales to 200×100 and `target` starts at x = -50, so equal parts
    // are lost left and right.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((bounds.width() - scaled.width()) / 2, (bounds.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    QPainterPath clip;
    clip.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip cuts the corners; at radius 0 it is the plain rectangle.
    painter->setClipPath(clip);
    painter->drawImage(target, m_image);
}

} // namespace quorvel
