/*
 * Paints a small filled triangle or a stroked wave stretched over the whole item. The kind string
 * picks the branch in paint(), and the path builders depend only on the rectangle they are given,
 * so they need no item. A setter that changes its value emits the one shared signal and asks for a
 * repaint; a repeated value does neither.
 */
#include "Quorvel/features/reader/EbookPopupShape.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>

namespace quorvel {

EbookPopupShape::EbookPopupShape(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void EbookPopupShape::setKind(const QString &kind)
{
    if (!setIfChanged(m_kind, kind))
        return;
    emit shapeChanged();
    update();
}

void EbookPopupShape::setColor(QColor color)
{
    if (!setIfChanged(m_color, color))
        return;
    emit shapeChanged();
    update();
}

void EbookPopupShape::setLineWidth(double width)
{
    if (!setIfChanged(m_lineWidth, width))
        return;
    emit shapeChanged();
    update();
}

QPainterPath EbookPopupShape::triangle(QRectF rect, bool pointingUp)
{
    QPainterPath path;
    if (pointingUp) {
        path.moveTo(rect.center().x(), rect.top());
        path.lineTo(rect.right(), rect.bottom());
        path.lineTo(rect.left(), rect.bottom());
    } else {
        path.moveTo(rect.center().x(), rect.bottom());
        path.lineTo(rect.right(), rect.top());
        path.lineTo(rect.left(), rect.top());
    }
    path.closeSubpath();
    return path;
}

// A quadratic curve gets only half way to its control point, so the wave keeps to the middle half
// of the height: in 40 x 8 the segments are 10 wide, the controls lie at y 0 and 8, and the crests
// at 2 and 6.
QPainterPath EbookPopupShape::wavyLine(QRectF rect)
{
    const double segment = rect.width() / 4;
    const double amplitude = rect.height() / 2;
    const double mid = rect.center().y();
    QPainterPath path(QPointF(rect.left(), mid));
    for (int i = 0; i < 4; ++i) {
        const double control = i % 2 == 0 ? mid - amplitude : mid + amplitude;
        path.quadTo(QPointF(rect.left() + i * segment + segment / 2, control), QPointF(rect.left() + (i + 1) * segment, mid));
    }
    return path;
}

void EbookPopupShape::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    if (m_kind == QLatin1String("wavy")) {
        painter->setPen(QPen(m_color, m_lineWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(wavyLine(bounds));
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    // A kind that is neither "wavy" nor "pointerUp" ends here as the downward pointer.
    painter->drawPath(triangle(bounds, m_kind == QLatin1String("pointerUp")));
}

} // namespace quorvel
