/*
 * Paints a picture loaded from a URL, clipped to the ellipse of the item's bounds. Both setUrl and
 * componentComplete lead to load, which takes the picture from a cache shared by the instances or
 * starts the fetch coroutine. Each load first cancels the previous token, so a slow answer for an
 * earlier URL cannot replace a newer picture.
 */
#include "Quorvel/components/CachedAvatarImage.h"

#include "CoreZarnKit/net/InsecureRedirectUpgrade.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace quorvel {

CachedAvatarImage::CachedAvatarImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

CachedAvatarImage::~CachedAvatarImage()
{
    m_loadToken.cancel();
}

QHash<QUrl, QImage> &CachedAvatarImage::cache()
{
    static QHash<QUrl, QImage> pictures;
    return pictures;
}

void CachedAvatarImage::setUrl(const QUrl &url)
{
    if (m_url == url)
        return;
    m_url = url;
    // A cached picture shows at once; otherwise the old one stays until the new one arrives.
    if (const auto it = cache().constFind(url); !url.isEmpty() && it != cache().constEnd())
        setImage(*it);
    emit urlChanged();
    // Before completion the URL is only stored; componentComplete makes the first load.
    if (isComponentComplete())
        load();
}

void CachedAvatarImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void CachedAvatarImage::load()
{
    m_loadToken.cancel();
    m_loadToken = platform::CancelToken();
    if (m_url.isEmpty()) {
        setImage(QImage());
        return;
    }
    if (const auto it = cache().constFind(m_url); it != cache().constEnd()) {
        setImage(*it);
        return;
    }
    // Nothing waits for the coroutine and it can outlive the item, so it gets a QPointer and its
    // own copies of the URL and token.
    fetch(this, m_url, m_loadToken);
}

QCoro::Task<void> CachedAvatarImage::fetch(QPointer<CachedAvatarImage> self, QUrl url, platform::CancelToken token)
{
    QByteArray body;
    try {
        body = (co_await czk::InsecureRedirectUpgrade::load(url, token)).body;
    } catch (...) {
        // A failed load keeps the current picture and caches nothing, so a later load of the same
        // URL tries again.
        co_return;
    }
    // The status is not looked at: an error page does not decode.
    QImage image;
    if (!image.loadFromData(body))
        co_return;
    cache().insert(url, image);
    // The picture is cached even if the item is gone or shows another URL by now; only displaying
    // it depends on these checks.
    if (self && !token.isCancelled() && self->m_url == url)
        self->setImage(image);
}

void CachedAvatarImage::setImage(const QImage &image)
{
    // Copies of one QImage share a cache key, so setUrl followed by load on a cached URL repaints
    // once.
    if (m_image.cacheKey() == image.cacheKey() && m_image.isNull() == image.isNull())
        return;
    const bool had = hasImage();
    m_image = image;
    update();
    if (had != hasImage() || hasImage())
        emit imageChanged();
}

void CachedAvatarImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(boundingRect());
    painter->setClipPath(circle);
    painter->drawImage(boundingRect(), m_image);
}

} // namespace quorvel
