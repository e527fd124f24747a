/*
 * Fetches thumbnails on request, keeps them by file id and mirrors each into the image provider
 * under the viewer's key. A request ends in the cache, the pending set or a new fetch, and a
 * finished fetch is stored, trimmed to the cap and announced with a higher serial. The order list
 * decides which picture goes first.
 */
#include "Quorvel/features/photo/PhotoThumbnails.h"

#include "Quorvel/features/photo/PhotoFetch.h"
#include "Quorvel/features/photo/PhotoPictureCache.h"
#include "Quorvel/features/photo/PhotoViewerImageProvider.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"

#include <QPointer>

namespace quorvel {

std::optional<QImage> PhotoThumbnails::thumbnail(const QString &id) const
{
    // Reading does not touch the order; only request() and publish() do.
    if (const auto found = m_cache.find(id); found != m_cache.end())
        return *found;
    return std::nullopt;
}

void PhotoThumbnails::request(const czk::FileItem &item)
{
    if (m_cache.contains(item.id)) {
        PhotoPictureCache::touch(item.id, m_order);
        return;
    }
    if (m_tasks.contains(item.id) || !item.thumbURL)
        return;
    m_tasks.insert(item.id);
    // The viewer owns this part: while it lives, so does the part.
    [](QPointer<PhotoViewerModel> viewer, PhotoThumbnails *self, QString id, QUrl url) -> QCoro::Task<void> {
        auto picture = co_await photofetch::fetchImage(url);
        if (!viewer)
            co_return;
        // The id leaves the pending set before the result is checked, so a failed fetch can be
        // requested again.
        self->m_tasks.remove(id);
        if (!picture)
            co_return;
        self->publish(id, picture->image);
    }(QPointer<PhotoViewerModel>(&m_viewer), this, item.id, *item.thumbURL);
}

void PhotoThumbnails::publish(const QString &id, const QImage &image)
{
    m_cache.insert(id, image);
    PhotoViewerImageProvider::publish(m_viewerKey + QStringLiteral("/thumb/") + id, image);
    PhotoPictureCache::touch(id, m_order);
    trim();
    ++m_serial;
    emit m_viewer.thumbnailsChanged();
}

void PhotoThumbnails::trim()
{
    // With 402 pictures and a cap of 400, two are dropped from the front of the order.
    qsizetype excess = m_cache.size() - m_windowCap;
    while (excess > 0 && !m_order.isEmpty()) {
        const QString oldest = m_order.takeFirst();
        // Ids without a cached picture are discarded without counting towards the excess.
        if (m_cache.remove(oldest)) {
            PhotoViewerImageProvider::withdraw(m_viewerKey + QStringLiteral("/thumb/") + oldest);
            --excess;
        }
    }
}

void PhotoThumbnails::clear()
{
    m_cache.clear();
    m_order.clear();
    m_tasks.clear();
    PhotoViewerImageProvider::withdrawAll(m_viewerKey + QStringLiteral("/thumb/"));
    ++m_serial;
    emit m_viewer.thumbnailsChanged();
}

} // namespace quorvel
