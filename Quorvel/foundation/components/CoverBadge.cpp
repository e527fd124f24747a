/*
 * Measures and paints a short text on a rounded fill. A setter goes through changeLook, which
 * calls lookDidChange to renew the implicit size before lookChanged is sent, so handlers of that
 * signal already see the new size.
 */
#include "Quorvel/foundation/components/CoverBadge.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quorvel {

CoverBadge::CoverBadge(QQuickItem *parent) : CachedPictureItem(parent) {}

void CoverBadge::lookDidChange()
{
    // Without text this is 0 by 0, so a layout that follows the implicit size gives the badge no
    // room.
    const QSizeF size = m_look.size();
    setImplicitSize(size.width(), size.height());
}

void CoverBadge::setText(const QString &text)
{
    changeLook(m_look.text, text, &CoverBadge::lookChanged);
}

void CoverBadge::setColor(const QColor &color)
{
    changeLook(m_look.color, color, &CoverBadge::lookChanged);
}

void CoverBadge::setFill(const QColor &fill)
{
    changeLook(m_look.fill, fill, &CoverBadge::lookChanged);
}

void CoverBadge::setRadius(qreal radius)
{
    changeLook(m_look.radius, radius, &CoverBadge::lookChanged);
}

void CoverBadge::setFont(const QFont &font)
{
    changeLook(m_look.font, font, &CoverBadge::lookChanged);
}

void CoverBadge::setHorizontalPadding(qreal padding)
{
    changeLook(m_look.horizontalPadding, padding, &CoverBadge::lookChanged);
}

void CoverBadge::setVerticalPadding(qreal padding)
{
    changeLook(m_look.verticalPadding, padding, &CoverBadge::lookChanged);
}

QSizeF CoverBadge::Look::size() const
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(font);
    // An advance of 27.3 with padding 5 gives 28 + 10 = 38. Rounding up before the padding is
    // added keeps the text from being squeezed by a fraction.
    return {std::ceil(metrics.horizontalAdvance(text)) + 2 * horizontalPadding, std::ceil(metrics.height()) + 2 * verticalPadding};
}

QString CoverBadge::Look::key() const
{
    if (text.isEmpty())
        return {};
    // The padding is left out: it acts on the drawing only through the size passed to draw.
    return QStringLiteral("badge|%1|%2|%3|%4|%5")
        .arg(text, font.toString())
        .arg(color.rgba(), 0, 16)
        .arg(fill.rgba(), 0, 16)
        .arg(radius);
}

void CoverBadge::Look::draw(QPainter &painter, const QSizeF &size) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(QPointF(0, 0), size);
    drawRoundedFill(painter, size, radius, fill);
    painter.setFont(font);
    painter.setPen(color);
    // Centring leaves the padding on both sides when the box has the size that size() gives.
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace quorvel
