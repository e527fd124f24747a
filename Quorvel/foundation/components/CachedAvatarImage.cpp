/*
 * Shows the picture of an address from a cache shared by all items, or downloads it in a coroutine
 * first. Setting the address or completing the component leads to load(), which cancels the
 * previous download and then clears, takes the cached picture or starts fetch(). A finished
 * fetch() stores the decoded picture and hands it to the item only if the item still wants that
 * address.
 */
#include "Quorvel/foundation/components/CachedAvatarImage.h"

#include "CoreZarnKit/net/InsecureRedirectUpgrade.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/log/LogCaught.h"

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

namespace {

// The three fields change together: each key of `pictures` is in `order` exactly once, and `bytes`
// is the sum of their sizes.
struct AvatarCache {
    QHash<QUrl, QImage> pictures;
    // Addresses in the order they were stored, the oldest first.
    QList<QUrl> order;
    qint64 bytes = 0;
};

AvatarCache &avatarCache()
{
    static AvatarCache cache;
    return cache;
}

} // namespace

const QHash<QUrl, QImage> &CachedAvatarImage::cache()
{
    return avatarCache().pictures;
}

void CachedAvatarImage::store(const QUrl &url, const QImage &image)
{
    AvatarCache &cache = avatarCache();
    if (const auto old = cache.pictures.constFind(url); old != cache.pictures.constEnd()) {
        // Two items can download the same address at once, so a second store first takes the old
        // entry out; otherwise its bytes would count twice. The address then becomes the newest.
        cache.bytes -= old->sizeInBytes();
        cache.order.removeOne(url);
    }
    cache.pictures.insert(url, image);
    cache.order.append(url);
    cache.bytes += image.sizeInBytes();
    // The newest picture stays even when it alone is larger than the bound.
    while (cache.bytes > kCacheBytes && cache.order.size() > 1) {
        const QUrl oldest = cache.order.takeFirst();
        cache.bytes -= cache.pictures.take(oldest).sizeInBytes();
    }
}

void CachedAvatarImage::clearCache()
{
    AvatarCache &cache = avatarCache();
    cache.pictures.clear();
    cache.order.clear();
    cache.bytes = 0;
}

qint64 CachedAvatarImage::cacheBytes()
{
    return avatarCache().bytes;
}

void CachedAvatarImage::setUrl(const QUrl &url)
{
    if (!setIfChanged(m_url, url))
        return;
    // A cached picture shows at once; otherwise the old one stays until the new one arrives.
    if (const auto it = cache().constFind(url); !url.isEmpty() && it != cache().constEnd())
        setImage(*it);
    emit urlChanged();
    // Before completion only the address is kept; componentComplete() then starts the one load.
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
    // A cancelled token stays cancelled, so the next download needs a fresh one.
    m_loadToken = platform::CancelToken();
    if (m_url.isEmpty()) {
        setImage(QImage());
        return;
    }
    if (const auto it = cache().constFind(m_url); it != cache().constEnd()) {
        setImage(*it);
        return;
    }
    fetch(this, m_url, m_loadToken);
}

// The parameters are taken by value because the coroutine outlives the caller's frame, and the
// item may be destroyed while it waits.
QCoro::Task<void> CachedAvatarImage::fetch(QPointer<CachedAvatarImage> self, QUrl url, platform::CancelToken token)
{
    QByteArray body;
    try {
        body = (co_await czk::InsecureRedirectUpgrade::load(url, token)).body;
    } catch (...) {
        platform::logCaught("CachedAvatarImage：下载头像");
        co_return;
    }
    // The status is not looked at: an error page does not decode.
    QImage image;
    if (!image.loadFromData(body))
        co_return;
    // Stored before the item is checked, so a picture that arrives too late for this item still
    // serves the next one.
    store(url, image);
    if (self && !token.isCancelled() && self->m_url == url)
        self->setImage(image);
}

void CachedAvatarImage::setImage(const QImage &image)
{
    // Copies of one QImage share a cache key, so setting the cached picture again, as setUrl()
    // followed by load() does, costs no repaint.
    if (m_image.cacheKey() == image.cacheKey() && m_image.isNull() == image.isNull())
        return;
    const bool had = hasImage();
    m_image = image;
    update();
    // Also emitted when one picture replaces another, though hasImage stays true.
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
