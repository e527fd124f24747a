/*
 * Paints a small mock window in light colours, dark colours or both split along a diagonal. The
 * setters only store a value and request a repaint; paint() then chooses the colours from the mode
 * text. For "auto" it draws the whole window twice, the second time in dark colours clipped to one
 * half, so both halves share one layout.
 */
#include "Quorvel/foundation/chrome/MiniWindowPreview.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>

namespace quorvel {

namespace {
constexpr qreal kCornerRadius = 6;
constexpr qreal kOutlineWidth = 0.5;
constexpr qreal kOutlineOpacity = 0.12;
constexpr qreal kButtonSize = 3.5;
constexpr qreal kButtonSpacing = 2;
constexpr qreal kTitleBarPaddingX = 4;
constexpr qreal kTitleBarPaddingY = 2.5;
constexpr qreal kBodyPadding = 4;
constexpr qreal kLineSpacing = 2.5;
constexpr qreal kLineRadius = 1.5;
// The body's three placeholder lines: width and height; the first in the accent colour.
constexpr QSizeF kLines[] = {{26, 4}, {36, 2.5}, {30, 2.5}};
} // namespace

// The lower right triangle: for a 62 by 40 rectangle its corners are (62, 0), (62, 40) and (0,
// 40).
QPainterPath diagonalHalfPath(const QRectF &rect)
{
    QPainterPath path;
    path.moveTo(rect.right(), rect.top());
    path.lineTo(rect.right(), rect.bottom());
    path.lineTo(rect.left(), rect.bottom());
    path.closeSubpath();
    return path;
}

MiniWindowPreview::Colours MiniWindowPreview::lightWindow()
{
    return {QColor(0xFF, 0xFF, 0xFF), QColor(0xD3, 0xD9, 0xE0), QColor(0xF2, 0xF4, 0xF7)};
}

MiniWindowPreview::Colours MiniWindowPreview::darkWindow()
{
    return {QColor(0x2C, 0x2C, 0x2E), QColor(0x3A, 0x3A, 0x3C), QColor(0x1C, 0x1C, 0x1E)};
}

const QColor &MiniWindowPreview::closeButton()
{
    static const QColor colour(0xFF, 0x5F, 0x57);
    return colour;
}

const QColor &MiniWindowPreview::minimiseButton()
{
    static const QColor colour(0xFE, 0xBC, 0x2E);
    return colour;
}

const QColor &MiniWindowPreview::zoomButton()
{
    static const QColor colour(0x28, 0xC8, 0x40);
    return colour;
}

MiniWindowPreview::MiniWindowPreview(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(62, 40);
}

void MiniWindowPreview::setMode(const QString &mode)
{
    if (!setIfChanged(m_mode, mode))
        return;
    emit modeChanged();
    update();
}

void MiniWindowPreview::setAccent(const QColor &accent)
{
    if (!setIfChanged(m_accent, accent))
        return;
    emit accentChanged();
    update();
}

void MiniWindowPreview::paint(QPainter *painter)
{
    const QRectF rect(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    painter->save();
    painter->setClipPath(rounded);
    // Any text but "dark" starts light, including "auto" and an unknown mode.
    paintWindow(painter, rect, m_mode == QLatin1String("dark") ? darkWindow() : lightWindow());
    if (m_mode == QLatin1String("auto")) {
        // Intersecting keeps the rounded clip in force; replacing it would let the dark half spill
        // over the rounded bottom right corner.
        painter->setClipPath(diagonalHalfPath(rect), Qt::IntersectClip);
        paintWindow(painter, rect, darkWindow());
    }
    // Drops the clip before the outline is drawn, as the stroke is centred on the path and the
    // clip would cut off its outer half.
    painter->restore();
    QColor outline(Qt::black);
    outline.setAlphaF(kOutlineOpacity);
    painter->setPen(QPen(outline, kOutlineWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(rounded);
}

void MiniWindowPreview::paintWindow(QPainter *painter, const QRectF &rect, const Colours &colours) const
{
    painter->setPen(Qt::NoPen);
    // 3.5 + 2 × 2.5 = 8.5, which leaves 31.5 for the body at the implicit height of 40.
    const qreal titleHeight = kButtonSize + 2 * kTitleBarPaddingY;
    painter->fillRect(QRectF(rect.left(), rect.top(), rect.width(), titleHeight), colours.titleBar);
    // Taking addresses is sound because the three functions return references to static colours.
    const QColor *buttons[] = {&closeButton(), &minimiseButton(), &zoomButton()};
    qreal x = rect.left() + kTitleBarPaddingX;
    for (const QColor *button : buttons) {
        painter->setBrush(*button);
        painter->drawEllipse(QRectF(x, rect.top() + kTitleBarPaddingY, kButtonSize, kButtonSize));
        // With the left edge at 0 the buttons start at x = 4, 9.5 and 15.
        x += kButtonSize + kButtonSpacing;
    }
    const QRectF body(rect.left(), rect.top() + titleHeight, rect.width(), rect.height() - titleHeight);
    painter->fillRect(body, colours.body);
    qreal y = body.top() + kBodyPadding;
    bool first = true;
    for (const QSizeF &line : kLines) {
        painter->setBrush(first ? m_accent : colours.line);
        painter->drawRoundedRect(QRectF(QPointF(body.left() + kBodyPadding, y), line), kLineRadius, kLineRadius);
        // With the top at 0 the lines start at y = 12.5, 19 and 24, and the last ends at 26.5.
        // Sizes are fixed and do not scale with the item.
        y += line.height() + kLineSpacing;
        first = false;
    }
}

} // namespace quorvel
