/*
 * Fetches a cover through the QML engine's network manager and paints its middle part in a circle,
 * or an icon while there is no picture. A changed source, or the end of QML construction, starts
 * load(), which ends the request under way before it issues the next. The reply comes back through
 * finished(), which decodes it. Each outcome goes through setResult(), the one place that writes
 * the image and the status, so repaints and change signals follow from there.
 */
#include "Quorvel/features/player/audio/RoundCoverImage.h"

#include "Quorvel/foundation/ui/IconRenderer.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQmlInfo>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace quorvel {

RoundCoverImage::RoundCoverImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

RoundCoverImage::~RoundCoverImage()
{
    drop();
}

void RoundCoverImage::drop()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // abort() emits finished at once: still connected, it would run finished() and report
        // Error for a load that was only replaced.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void RoundCoverImage::setSource(const QUrl &source)
{
    if (!setIfChanged(m_source, source))
        return;
    emit sourceChanged();
    // During QML construction the source is only stored; componentComplete() then starts the
    // single load.
    if (isComponentComplete())
        load();
}

void RoundCoverImage::setPlaceholder(const QString &asset)
{
    if (asset == m_placeholder)
        return;
    // Derived from the name and the status, so it is compared before and after: swapping one icon
    // for another leaves it true and emits placeholderChanged alone.
    const bool shown = placeholderShown();
    m_placeholder = asset;
    update();
    emit placeholderChanged();
    if (shown != placeholderShown())
        emit placeholderShownChanged();
}

void RoundCoverImage::setPlaceholderSize(double points)
{
    if (!setIfChanged(m_placeholderSize, points))
        return;
    update();
    emit placeholderChanged();
}

void RoundCoverImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundCoverImage::load()
{
    drop();
    if (m_source.isEmpty()) {
        setResult(QImage(), Null);
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *network = engine ? engine->networkAccessManager() : nullptr;
    if (!network) {
        qmlWarning(this) << "no network access to load the cover " << m_source.toString();
        setResult(QImage(), Error);
        return;
    }
    // The old picture goes: it belongs to another track.
    setResult(QImage(), Loading);
    QNetworkReply *reply = network->get(QNetworkRequest(m_source));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void RoundCoverImage::finished(QNetworkReply *reply)
{
    // Deferred, because the reply is still delivering its signal and its error and data are read
    // below.
    reply->deleteLater();
    m_reply = nullptr;
    QImage image;
    if (reply->error() != QNetworkReply::NoError) {
        qmlWarning(this) << "cannot load the cover " << m_source.toString() << ": " << reply->errorString();
    } else if (!image.loadFromData(reply->readAll())) {
        qmlWarning(this) << "the cover " << m_source.toString() << " is no picture";
        image = QImage();
    }
    // A network error and undecodable data both leave the image null, and so both end as Error.
    setResult(image, image.isNull() ? Error : Ready);
}

void RoundCoverImage::setResult(const QImage &image, Status status)
{
    // False only when the old and new images are both null, as from Null to Loading: then the
    // picture itself needs no repaint.
    const bool changed = !(image.isNull() && m_image.isNull());
    m_image = image;
    if (changed)
        update();
    if (status != m_status) {
        const bool shown = placeholderShown();
        m_status = status;
        if (!m_placeholder.isEmpty())
            update();
        emit statusChanged();
        if (shown != placeholderShown())
            emit placeholderShownChanged();
    }
}

void RoundCoverImage::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return;
    if (m_image.isNull()) {
        if (!placeholderShown() || !(m_placeholderSize > 0))
            return;
        // The icon in the device's pixels, laid at its size about the centre.
        const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        // Rounded up to whole pixels: 25 points at a ratio of 1.5 give 37.5, so a 38-pixel icon is
        // drawn into the 25-point place.
        const int side = int(std::ceil(m_placeholderSize * ratio));
        const std::optional<QImage> icon
            = IconRenderer::shared().render(IconRenderer::iconPath(m_placeholder), QSize(side, side), std::nullopt);
        if (!icon)
            return;
        const QRectF place(bounds.center() - QPointF(m_placeholderSize, m_placeholderSize) / 2,
                           QSizeF(m_placeholderSize, m_placeholderSize));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(bounds);
        painter->setClipPath(circle);
        painter->drawImage(place, *icon);
        return;
    }
    // The middle part of the picture with the bounds' proportions.
    const QSizeF picture = m_image.size();
    // The larger ratio makes the picture cover both sides. A 400x200 picture in 100x100 bounds
    // gives max(0.25, 0.5) = 0.5, so the part is 200x200 and starts at (100, 0).
    const double scale = std::max(bounds.width() / picture.width(), bounds.height() / picture.height());
    const QSizeF part(bounds.width() / scale, bounds.height() / scale);
    const QRectF source(QPointF((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2), part);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(bounds);
    painter->setClipPath(circle);
    painter->drawImage(bounds, m_image, source);
}

} // namespace quorvel
