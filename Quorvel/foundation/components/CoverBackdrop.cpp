/*
 * Paints a cover's backdrop from a Look and names the shared picture that holds it. Each setter
 * passes its field to changeLook, which ignores an equal value and otherwise polishes the item and
 * sends lookChanged. The key and the drawing make the same choice, artwork if its file is found
 * and else the symbol, and must stay in step, since items with equal keys share a picture.
 */
#include "Quorvel/foundation/components/CoverBackdrop.h"

#include "Quorvel/foundation/ui/IconRenderer.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvel {

namespace {

// The artwork's file, looked up once per name (also when there is none).
QString artworkPath(const QString &name)
{
    // An empty path is remembered too, so a missing name is not searched for again while the
    // program runs. The table has no lock, which ties its callers to one thread.
    static QHash<QString, QString> known;
    const auto found = known.constFind(name);
    if (found != known.constEnd())
        return *found;
    const QString path = name.isEmpty() ? QString() : IconRenderer::shared().bundlePath(name, QStringLiteral("svg"));
    known.insert(name, path);
    return path;
}

} // namespace

CoverBackdrop::CoverBackdrop(QQuickItem *parent) : CachedPictureItem(parent) {}

void CoverBackdrop::setRadius(qreal radius)
{
    changeLook(m_look.radius, radius, &CoverBackdrop::lookChanged);
}

void CoverBackdrop::setFill(const QColor &fill)
{
    changeLook(m_look.fill, fill, &CoverBackdrop::lookChanged);
}

void CoverBackdrop::setArtwork(const QString &artwork)
{
    changeLook(m_look.artwork, artwork, &CoverBackdrop::lookChanged);
}

void CoverBackdrop::setSymbol(const QString &symbol)
{
    // While the artwork is found, a new symbol leaves the key as it was, because the symbol is not
    // drawn then.
    changeLook(m_look.symbol, symbol, &CoverBackdrop::lookChanged);
}

void CoverBackdrop::setSymbolSize(qreal size)
{
    changeLook(m_look.symbolSize, size, &CoverBackdrop::lookChanged);
}

void CoverBackdrop::setSymbolColor(const QColor &color)
{
    changeLook(m_look.symbolColor, color, &CoverBackdrop::lookChanged);
}

bool CoverBackdrop::Look::hasArtwork() const
{
    return !artworkPath(artwork).isEmpty();
}

QString CoverBackdrop::Look::key() const
{
    const bool drawsArtwork = hasArtwork();
    // A clear fill alone draws nothing, so it gets the empty key.
    if (fill.alpha() == 0 && !drawsArtwork && symbol.isEmpty())
        return {};
    // Radius 8 with opaque white gives "backdrop|8|ffffffff". Only what is drawn is added, so
    // looks that differ in a hidden symbol share one picture. A new field that affects the drawing
    // has to be added here as well.
    QString key = QStringLiteral("backdrop|%1|%2").arg(radius).arg(fill.rgba(), 0, 16);
    if (drawsArtwork)
        key += QStringLiteral("|a:") + artwork;
    else if (!symbol.isEmpty())
        key += QStringLiteral("|s:%1|%2|%3").arg(symbol).arg(symbolSize).arg(symbolColor.rgba(), 0, 16);
    return key;
}

void CoverBackdrop::Look::draw(QPainter &painter, const QSizeF &size) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(QPointF(0, 0), size);
    drawRoundedFill(painter, size, radius, fill);
    const qreal ratio = painter.device()->devicePixelRatioF();
    IconRenderer &renderer = IconRenderer::shared();
    if (hasArtwork()) {
        const QString path = artworkPath(artwork);
        const QSizeF natural = renderer.naturalSize(path).value_or(size);
        // Cropped to fill: the scale of the larger side's fit.
        const qreal scale = std::max(size.width() / natural.width(), size.height() / natural.height());
        // A 200 by 100 artwork on a 100 by 100 cover gets scale 1, the larger of 0.5 and 1. It is
        // drawn 200 wide from x = -50, and the clip below cuts 50 off each side.
        const QSizeF drawn = natural * scale;
        const QSize pixels(int(std::ceil(drawn.width() * ratio)), int(std::ceil(drawn.height() * ratio)));
        if (std::optional<QImage> image = renderer.render(path, pixels, std::nullopt)) {
            image->setDevicePixelRatio(ratio);
            const QPointF at((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2);
            painter.setClipRect(box);
            painter.drawImage(QRectF(at, drawn), *image);
        }
    } else if (!symbol.isEmpty()) {
        // Rendered in device pixels, rounded up: a side of 15 at ratio 1.5 takes 23 pixels. The
        // target rectangle keeps the logical size at 15.
        const int side = int(std::ceil(symbolSize * ratio));
        const QString path = IconRenderer::iconPath(QStringLiteral("symbol.") + symbol);
        if (std::optional<QImage> image = renderer.render(path, QSize(side, side), symbolColor)) {
            image->setDevicePixelRatio(ratio);
            const QPointF at((size.width() - symbolSize) / 2, (size.height() - symbolSize) / 2);
            painter.drawImage(QRectF(at, QSizeF(symbolSize, symbolSize)), *image);
        }
    }
}

} // namespace quorvel
