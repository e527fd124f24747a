#include "Quorvel/foundation/components/filelist/CachedThumbImage.h"

#include "Quorvel/foundation/components/filelist/ThumbnailCache.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QMovie>
#include <QPainter>
#include <QTimer>
#include <QTransform>

#include <utility>

namespace quorvel {

CachedThumbImage::CachedThumbImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::visibleChanged, this, [this] { repaintCanvas(); });
}

CachedThumbImage::~CachedThumbImage()
{
    m_task.cancel();
    // The movie reads from the buffer: it goes first.
    m_movie.reset();
}

void CachedThumbImage::setUrl(const QUrl &url)
{
    if (!setIfChanged(m_url, url))
        return;
    emit urlChanged();
    restartTask();
}

void CachedThumbImage::setReloadToken(int token)
{
    if (!setIfChanged(m_reloadToken, token))
        return;
    emit reloadTokenChanged();
    restartTask();
}

void CachedThumbImage::setAnimates(bool animates)
{
    if (!setIfChanged(m_animates, animates))
        return;
    emit animatesChanged();
    updatePlaying();
}

void CachedThumbImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    joinCanvas();
    // Completed with the cached picture its bindings found: nothing to look up or load.
    if (hasImage() && m_keyUrl == m_url) {
        updatePlaying();
        return;
    }
    restartTask();
}

void CachedThumbImage::joinCanvas()
{
    // Into a canvas or out of it: the item's own picture is painted anew, empty inside one.
    if (findCanvas(this))
        update();
}

void CachedThumbImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemParentHasChanged && isComponentComplete())
        joinCanvas();
    if (change == ItemVisibleHasChanged)
        updatePlaying();
}

void CachedThumbImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    repaintCanvas();
}

QSGNode *CachedThumbImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    // A node made before the item joined a canvas stays, painted empty (see paint).
    if (canvas() && !oldNode)
        return nullptr;
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
}

void CachedThumbImage::restartTask()
{
    const QString key = ThumbnailCache::key(m_url);
    if (!isComponentComplete()) {
        // A picture the cache has is there from the item's first bindings on, so that a view
        // choosing its placeholder by `hasImage` never makes one for it; one it has not is
        // loading from them on (its load starts once the item is complete), so that a view
        // showing a placeholder only when no load is under way makes none either.
        if (auto image = ThumbnailCache::cached(key)) {
            setImage(*image);
            m_imageKey = key;
            m_keyUrl = m_url;
        }
        setLoading(!m_url.isEmpty() && !(hasImage() && m_keyUrl == m_url));
        return;
    }
    // Another picture: the frames of the one before stop.
    if (m_imageKey != key) {
        stopPlaying(false);
        m_framesFetchKey.clear();
    }
    // The picture of the current key, from the cache first, else the one loaded for it (or
    // the frame it is playing).
    if (!m_movie) {
        if (auto image = ThumbnailCache::cached(key))
            setImage(*image);
        else if (m_imageKey != key)
            setImage(QImage());
    }
    m_imageKey = key;
    m_keyUrl = m_url;
    if (hasImage())
        setLoading(false);
    const QString taskKey = m_url.toString(QUrl::FullyEncoded) + QLatin1Char('#') + QString::number(m_reloadToken);
    if (taskKey == m_taskKey) {
        updatePlaying();
        return;
    }
    m_taskKey = taskKey;
    m_task.cancel();
    m_task = platform::CancelToken();
    m_framesFetchKey.clear();
    const bool load = !m_url.isEmpty() && !hasImage();
    setLoading(load);
    setLoadingLong(false);
    m_startPending = load;
    if (load)
        queueStart(this);
    else
        updatePlaying();
}

namespace {
// The items whose load waits for the current event to end, and whether their start is posted.
struct PendingStarts {
    QList<QPointer<CachedThumbImage>> items;
    bool posted = false;
};

PendingStarts &pendingStarts()
{
    static PendingStarts pending;
    return pending;
}
} // namespace

// Loads are started together once the event that asked for them has been handled: rows made
// while a frame is laid out are drawn and handed over before their requests are set up, and a
// row let go before then costs no request at all.
void CachedThumbImage::queueStart(CachedThumbImage *item)
{
    PendingStarts &pending = pendingStarts();
    pending.items.append(item);
    if (pending.posted)
        return;
    pending.posted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            PendingStarts &waiting = pendingStarts();
            waiting.posted = false;
            const QList<QPointer<CachedThumbImage>> items = std::exchange(waiting.items, {});
            for (const QPointer<CachedThumbImage> &item : items) {
                if (item)
                    item->startLoad();
            }
        },
        Qt::QueuedConnection);
}

void CachedThumbImage::startLoad()
{
    // Asked for more than once, or no longer wanted (a new address with its picture cached).
    if (!m_startPending)
        return;
    m_startPending = false;
    if (!m_loading)
        return;
    const QString taskKey = m_taskKey;
    QTimer::singleShot(kLongLoadMs, this, [this, taskKey] {
        if (m_loading && m_taskKey == taskKey)
            setLoadingLong(true);
    });
    run(this, m_url, m_imageKey, m_task);
}

QCoro::Task<void> CachedThumbImage::run(QPointer<CachedThumbImage> self, QUrl url, QString key,
                                        platform::CancelToken token)
{
    std::optional<QImage> image = co_await ThumbnailCache::loadImage(url, token);
    if (!self || token.isCancelled())
        co_return;
    // The picture first: ended with none yet, the load would call for a view's placeholder
    // only to drop it at once.
    if (image && self->m_imageKey == key)
        self->setImage(*image);
    self->setLoading(false);
    if (image && self->m_imageKey == key)
        self->updatePlaying();
}

void CachedThumbImage::updatePlaying()
{
    const bool wanted = m_animates && isComponentComplete() && isVisible() && hasImage() && m_keyUrl == m_url;
    if (!wanted) {
        stopPlaying(true);
        return;
    }
    if (m_movie)
        return;
    if (auto bytes = ThumbnailCache::cachedAnimation(m_imageKey)) {
        play(*bytes);
        return;
    }
    // The cache no longer holds the frames (or never knew the picture): asked for once per
    // picture and load; a still picture the cache knows costs no request.
    if (setIfChanged(m_framesFetchKey, m_imageKey))
        fetchFrames(this, m_url, m_imageKey, m_task);
}

QCoro::Task<void> CachedThumbImage::fetchFrames(QPointer<CachedThumbImage> self, QUrl url, QString key,
                                                platform::CancelToken token)
{
    std::optional<QByteArray> bytes = co_await ThumbnailCache::loadAnimation(url, token);
    if (!self || token.isCancelled() || !bytes || self->m_imageKey != key || self->m_movie)
        co_return;
    // Checked again: hidden or switched off meanwhile, it does not start.
    if (self->m_animates && self->isVisible() && self->hasImage() && self->m_keyUrl == self->m_url)
        self->play(*bytes);
}

void CachedThumbImage::play(const QByteArray &bytes)
{
    auto frames = std::make_unique<QBuffer>();
    frames->setData(bytes);
    frames->open(QIODevice::ReadOnly);
    auto movie = std::make_unique<QMovie>(frames.get());
    if (!movie->isValid() || movie->frameCount() == 1)
        return;
    m_still = m_image;
    m_frames = std::move(frames);
    m_movie = std::move(movie);
    connect(m_movie.get(), &QMovie::frameChanged, this, [this] {
        const QImage frame = m_movie->currentImage();
        if (!frame.isNull())
            setImage(frame);
    });
    m_movie->start();
    emit playingChanged();
}

void CachedThumbImage::stopPlaying(bool showStill)
{
    if (!m_movie)
        return;
    m_movie->disconnect(this);
    m_movie->stop();
    m_movie.reset();
    m_frames.reset();
    if (showStill && !m_still.isNull())
        setImage(m_still);
    m_still = QImage();
    emit playingChanged();
}

void CachedThumbImage::setLoading(bool loading)
{
    if (!loading)
        setLoadingLong(false);
    if (setIfChanged(m_loading, loading))
        emit loadingChanged();
}

void CachedThumbImage::setLoadingLong(bool loadingLong)
{
    if (setIfChanged(m_loadingLong, loadingLong))
        emit loadingLongChanged();
}

void CachedThumbImage::setImage(const QImage &image)
{
    if (m_image.cacheKey() == image.cacheKey() && m_image.isNull() == image.isNull())
        return;
    const bool had = hasImage();
    m_image = image;
    update();
    repaintCanvas();
    if (had != hasImage() || hasImage())
        emit imageChanged();
}

void CachedThumbImage::paint(QPainter *painter)
{
    if (!canvas())
        drawPicture(painter);
}

void CachedThumbImage::drawPicture(QPainter *painter, const QRectF &area)
{
    if (m_image.isNull() || area.width() <= 0 || area.height() <= 0)
        return;
    if (m_cornerRadius > 0) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // A frame is shown once: it is not kept among the shared rounded pictures.
        painter->drawImage(area.topLeft(), m_movie ? makeRounded(area.size(), ratio) : roundedPicture(area.size(), ratio));
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Aspect fill: the picture covers the area and the overflow is cut off.
    const QSizeF picture = m_image.size();
    const double scale = std::max(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF drawn = picture * scale;
    const QRectF target(area.x() + (area.width() - drawn.width()) / 2, area.y() + (area.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    if (drawn == area.size()) {
        // Already the size it is shown at (a grid's cached thumbnails): copied as it is.
        painter->drawImage(target.topLeft(), m_image);
        return;
    }
    painter->save();
    painter->setClipRect(area, Qt::IntersectClip);
    painter->drawImage(target, m_image);
    painter->restore();
}

namespace {
// The rounded pictures made, by picture, size, radius and pixel ratio; the cost is in pixels.
QCache<QString, QImage> &roundedPictures()
{
    static QCache<QString, QImage> pictures(4 * 1024 * 1024);
    return pictures;
}
} // namespace

QImage CachedThumbImage::roundedPicture(const QSizeF &area, qreal pixelRatio) const
{
    const QString key = QStringLiteral("%1/%2x%3/%4@%5")
                            .arg(m_image.cacheKey())
                            .arg(area.width())
                            .arg(area.height())
                            .arg(m_cornerRadius)
                            .arg(pixelRatio);
    if (const QImage *made = roundedPictures().object(key))
        return *made;
    QImage rounded = makeRounded(area, pixelRatio);
    roundedPictures().insert(key, new QImage(rounded), int(std::min<qint64>(qint64(rounded.width()) * rounded.height(), INT_MAX)));
    return rounded;
}

QImage CachedThumbImage::makeRounded(const QSizeF &area, qreal pixelRatio) const
{
    QImage rounded((area * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    rounded.setDevicePixelRatio(pixelRatio);
    rounded.fill(Qt::transparent);
    {
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        // Aspect fill; a texture brush filling the rounded rectangle gives smooth corners (a clip
        // path would not).
        const QSizeF picture = m_image.size();
        const double scale = std::max(area.width() / picture.width(), area.height() / picture.height());
        const QSizeF drawn = picture * scale;
        QBrush picturePaint(m_image);
        picturePaint.setTransform(QTransform::fromTranslate((area.width() - drawn.width()) / 2, (area.height() - drawn.height()) / 2)
                                      .scale(scale, scale));
        painter.setPen(Qt::NoPen);
        painter.setBrush(picturePaint);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), area), m_cornerRadius, m_cornerRadius);
    }
    return rounded;
}

void CachedThumbImage::setCornerRadius(qreal radius)
{
    radius = std::max<qreal>(radius, 0);
    if (qFuzzyCompare(radius + 1, m_cornerRadius + 1))
        return;
    m_cornerRadius = radius;
    update();
    repaintCanvas();
    emit cornerRadiusChanged();
}

} // namespace quorvel
