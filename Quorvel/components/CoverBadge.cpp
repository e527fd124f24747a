/*
 * Draws a short text centred on a rounded fill and sizes itself to fit that text. Each setter that
 * changes a value calls changeLook, which recomputes the implicit size, schedules a polish and
 * emits lookChanged. updatePolish then passes the key and drawing callback to m_picture, whose
 * node updatePaintNode returns. An empty text gives a zero implicit size and an empty key,
 * whatever the fill.
 */
#include "Quorvel/components/CoverBadge.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quorvel {

CoverBadge::CoverBadge(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CoverBadge::updatePolish()
{
    m_picture.refresh(*this, pictureKey(), [this](QPainter &painter, const QSizeF &size) { drawPicture(painter, size); });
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
    // The pixel ratio can differ between windows and screens, so the text is prepared again for
    // the new one.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        polish();
}

void CoverBadge::changeLook()
{
    // As wide as the text and its padding, and as high as a line of the font.
    const QFontMetricsF metrics(m_font);
    // A text 30.4 wide and 14.2 high with paddings 6 and 2 gives 31 + 12 = 43 by 15 + 4 = 19.
    // Rounding up keeps a fraction of a glyph from being cut off.
    setImplicitSize(m_text.isEmpty() ? 0 : std::ceil(metrics.horizontalAdvance(m_text)) + 2 * m_horizontalPadding,
                    m_text.isEmpty() ? 0 : std::ceil(metrics.height()) + 2 * m_verticalPadding);
    polish();
    emit lookChanged();
}

void CoverBadge::setText(const QString &text)
{
    if (text != m_text) {
        m_text = text;
        changeLook();
    }
}

void CoverBadge::setColor(const QColor &color)
{
    if (color != m_color) {
        m_color = color;
        changeLook();
    }
}

void CoverBadge::setFill(const QColor &fill)
{
    if (fill != m_fill) {
        m_fill = fill;
        changeLook();
    }
}

void CoverBadge::setRadius(qreal radius)
{
    if (!qFuzzyCompare(radius + 1, m_radius + 1)) {
        m_radius = radius;
        changeLook();
    }
}

void CoverBadge::setFont(const QFont &font)
{
    if (font != m_font) {
        m_font = font;
        changeLook();
    }
}

void CoverBadge::setHorizontalPadding(qreal padding)
{
    // Adding 1 keeps the relative comparison meaningful when a padding is 0.
    if (!qFuzzyCompare(padding + 1, m_horizontalPadding + 1)) {
        m_horizontalPadding = padding;
        changeLook();
    }
}

void CoverBadge::setVerticalPadding(qreal padding)
{
    if (!qFuzzyCompare(padding + 1, m_verticalPadding + 1)) {
        m_verticalPadding = padding;
        changeLook();
    }
}

QString CoverBadge::pictureKey() const
{
    if (m_text.isEmpty())
        return {};
    // Paddings are left out because drawPicture does not read them; they act only through the
    // implicit size. A new property read while drawing has to be added here.
    return QStringLiteral("badge|%1|%2|%3|%4|%5")
        .arg(m_text, m_font.toString())
        .arg(m_color.rgba(), 0, 16)
        .arg(m_fill.rgba(), 0, 16)
        .arg(m_radius);
}

void CoverBadge::drawPicture(QPainter &painter, const QSizeF &size) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(QPointF(0, 0), size);
    if (m_fill.alpha() > 0) {
        // Capping at half the shorter side turns a large radius into a pill: radius 99 on a 43x19
        // badge becomes 9.5.
        const qreal radius = std::min({m_radius, size.width() / 2, size.height() / 2});
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(box, radius, radius);
    }
    painter.setFont(m_font);
    painter.setPen(m_color);
    // Centring in the whole box keeps the text in the middle when the item is given a size other
    // than its implicit one.
    painter.drawText(box, Qt::AlignCenter, m_text);
}

} // namespace quorvel
