/*
 * Draws a rounded fill with either an artwork cropped to cover the item or a centred, tinted
 * symbol on top. Setters that change a value go through changeLook, which schedules a polish;
 * updatePolish then passes m_picture a key and a drawing callback, and updatePaintNode takes the
 * scene graph node from it. pictureKey and drawPicture must stay in step: a property that alters
 * the drawing belongs in the key as well.
 */
#include "Quorvel/components/CoverBackdrop.h"

#include "Quorvel/components/IconRenderer.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvel {

namespace {

// The artwork's file, looked up once per name (also when there is none).
QString artworkPath(const QString &name)
{
    // An empty path is stored too, so a name without a file costs one lookup. A file that appears
    // later under that name is not noticed.
    static QHash<QString, QString> known;
    const auto found = known.constFind(name);
    if (found != known.constEnd())
        return *found;
    const QString path = name.isEmpty() ? QString() : IconRenderer::shared().bundlePath(name, QStringLiteral("svg"));
    known.insert(name, path);
    return path;
}

} // namespace

CoverBackdrop::CoverBackdrop(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph would not call updatePaintNode.
    setFlag(ItemHasContents);
}

void CoverBackdrop::updatePolish()
{
    m_picture.refresh(*this, pictureKey(), [this](QPainter &painter, const QSizeF &size) { drawPicture(painter, size); });
}

QSGNode *CoverBackdrop::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // Qt may call this on the render thread while the GUI thread is blocked, so the QPainter
    // callback is handed over earlier, in updatePolish.
    return m_picture.node(*this, old);
}

void CoverBackdrop::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void CoverBackdrop::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // The drawing is made in device pixels, so a new window or pixel ratio needs another polish
    // even when no property changed.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        polish();
}

void CoverBackdrop::changeLook()
{
    polish();
    emit lookChanged();
}

void CoverBackdrop::setRadius(qreal radius)
{
    // qFuzzyCompare compares relative to the smaller value, which is useless next to 0; adding 1
    // avoids that. Going from 0 to 8 compares 1 with 9.
    if (!qFuzzyCompare(radius + 1, m_radius + 1)) {
        m_radius = radius;
        changeLook();
    }
}

void CoverBackdrop::setFill(const QColor &fill)
{
    if (fill != m_fill) {
        m_fill = fill;
        changeLook();
    }
}

void CoverBackdrop::setArtwork(const QString &artwork)
{
    if (artwork != m_artwork) {
        m_artwork = artwork;
        changeLook();
    }
}

void CoverBackdrop::setSymbol(const QString &symbol)
{
    if (symbol != m_symbol) {
        m_symbol = symbol;
        changeLook();
    }
}

void CoverBackdrop::setSymbolSize(qreal size)
{
    if (!qFuzzyCompare(size + 1, m_symbolSize + 1)) {
        m_symbolSize = size;
        changeLook();
    }
}

void CoverBackdrop::setSymbolColor(const QColor &color)
{
    if (color != m_symbolColor) {
        m_symbolColor = color;
        changeLook();
    }
}

bool CoverBackdrop::hasArtwork() const
{
    return !artworkPath(m_artwork).isEmpty();
}

QString CoverBackdrop::pictureKey() const
{
    // Judged by the file found, not by the name: an artwork name without a file falls through to
    // the symbol, here and in drawPicture alike.
    const bool artwork = hasArtwork();
    if (m_fill.alpha() == 0 && !artwork && m_symbol.isEmpty())
        return {};
    // Radius 8 and opaque red give "backdrop|8|ffff0000". Size and pixel ratio are not part of the
    // key; changes to them reach updatePolish through geometryChange and itemChange.
    QString key = QStringLiteral("backdrop|%1|%2").arg(m_radius).arg(m_fill.rgba(), 0, 16);
    if (artwork)
        key += QStringLiteral("|a:") + m_artwork;
    else if (!m_symbol.isEmpty())
        key += QStringLiteral("|s:%1|%2|%3").arg(m_symbol).arg(m_symbolSize).arg(m_symbolColor.rgba(), 0, 16);
    return key;
}

void CoverBackdrop::drawPicture(QPainter &painter, const QSizeF &size) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(QPointF(0, 0), size);
    // As a Rectangle would: the radius at most half the shorter side.
    const qreal radius = std::min({m_radius, size.width() / 2, size.height() / 2});
    if (m_fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(box, radius, radius);
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    IconRenderer &renderer = IconRenderer::shared();
    if (hasArtwork()) {
        const QString path = artworkPath(m_artwork);
        // An unknown natural size falls back to the item's size, which makes the scale 1.
        const QSizeF natural = renderer.naturalSize(path).value_or(size);
        // Cropped to fill: the scale of the larger side's fit.
        const qreal scale = std::max(size.width() / natural.width(), size.height() / natural.height());
        // A 100x100 artwork in a 200x100 item has scale max(2, 1) = 2 and is drawn at 200x200; at
        // pixel ratio 2 it is rendered at 400x400.
        const QSizeF drawn = natural * scale;
        const QSize pixels(int(std::ceil(drawn.width() * ratio)), int(std::ceil(drawn.height() * ratio)));
        if (std::optional<QImage> image = renderer.render(path, pixels, std::nullopt)) {
            image->setDevicePixelRatio(ratio);
            // Centring makes the offset negative on the overflowing side: (100 - 200) / 2 = -50 in
            // that example, so the clip removes 50 from the top and from the bottom.
            const QPointF at((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2);
            painter.setClipRect(box);
            painter.drawImage(QRectF(at, drawn), *image);
        }
    } else if (!m_symbol.isEmpty()) {
        // Rendered at device resolution but drawn into a square of m_symbolSize logical units:
        // size 24 at ratio 1.5 renders 36 pixels a side.
        const int side = int(std::ceil(m_symbolSize * ratio));
        const QString path = IconRenderer::iconPath(QStringLiteral("symbol.") + m_symbol);
        if (std::optional<QImage> image = renderer.render(path, QSize(side, side), m_symbolColor)) {
            image->setDevicePixelRatio(ratio);
            const QPointF at((size.width() - m_symbolSize) / 2, (size.height() - m_symbolSize) / 2);
            painter.drawImage(QRectF(at, QSizeF(m_symbolSize, m_symbolSize)), *image);
        }
    }
}

} // namespace quorvel
