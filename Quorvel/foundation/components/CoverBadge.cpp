#include "Quorvel/foundation/components/CoverBadge.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quorvel {

CoverBadge::CoverBadge(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CoverBadge::updatePolish()
{
    m_picture.refresh(*this, m_look.key(), [this](QPainter &painter, const QSizeF &size) { m_look.draw(painter, size); });
}

QSGNode *CoverBadge::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return m_picture.node(*this, old);
}

void CoverBadge::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void CoverBadge::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        polish();
}

void CoverBadge::changeLook()
{
    const QSizeF size = m_look.size();
    setImplicitSize(size.width(), size.height());
    polish();
    emit lookChanged();
}

void CoverBadge::setText(const QString &text)
{
    if (text != m_look.text) {
        m_look.text = text;
        changeLook();
    }
}

void CoverBadge::setColor(const QColor &color)
{
    if (color != m_look.color) {
        m_look.color = color;
        changeLook();
    }
}

void CoverBadge::setFill(const QColor &fill)
{
    if (fill != m_look.fill) {
        m_look.fill = fill;
        changeLook();
    }
}

void CoverBadge::setRadius(qreal radius)
{
    if (!qFuzzyCompare(radius + 1, m_look.radius + 1)) {
        m_look.radius = radius;
        changeLook();
    }
}

void CoverBadge::setFont(const QFont &font)
{
    if (font != m_look.font) {
        m_look.font = font;
        changeLook();
    }
}

void CoverBadge::setHorizontalPadding(qreal padding)
{
    if (!qFuzzyCompare(padding + 1, m_look.horizontalPadding + 1)) {
        m_look.horizontalPadding = padding;
        changeLook();
    }
}

void CoverBadge::setVerticalPadding(qreal padding)
{
    if (!qFuzzyCompare(padding + 1, m_look.verticalPadding + 1)) {
        m_look.verticalPadding = padding;
        changeLook();
    }
}

QSizeF CoverBadge::Look::size() const
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(font);
    return {std::ceil(metrics.horizontalAdvance(text)) + 2 * horizontalPadding, std::ceil(metrics.height()) + 2 * verticalPadding};
}

QString CoverBadge::Look::key() const
{
    if (text.isEmpty())
        return {};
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
    if (fill.alpha() > 0) {
        const qreal corner = std::min({radius, size.width() / 2, size.height() / 2});
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, corner, corner);
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace quorvel
