/*
 * Keeps decoded pictures and original bytes in two separate stores, each a hash for lookup plus a
 * list of ids from least to most recently used. Pictures are limited by count and originals by
 * total size, and both evict from the front of their list. awaitOriginal ties it together: it
 * answers from the store, joins a running download or starts one that fills the store when it
 * ends.
 */
#include "Quorvel/features/photo/PhotoPictureCache.h"

#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

void PhotoPictureCache::touch(const QString &id, QStringList &order)
{
    order.removeAll(id);
    order.append(id);
}

// A lookup does not count as use; the caller follows it with touchImage when it shows the picture.
std::optional<DecodedImage> PhotoPictureCache::image(const QString &id) const
{
    if (const auto found = m_images.find(id); found != m_images.end())
        return *found;
    return std::nullopt;
}

void PhotoPictureCache::touchImage(const QString &id)
{
    // Without this test an id with no picture would enter the order and take up one of the counted
    // places.
    if (m_images.contains(id))
        touch(id, m_imageOrder);
}

void PhotoPictureCache::cacheImage(const DecodedImage &image, const QString &id)
{
    touch(id, m_imageOrder);
    m_images.insert(id, image);
    const QString shown = m_viewer.currentId();
    // The shown photo is never the one dropped: it goes to the end and the next oldest goes.
    for (qsizetype spared = 0; m_imageOrder.size() > kImageCap && spared <= m_imageOrder.size();) {
        const QString oldest = m_imageOrder.takeFirst();
        if (!shown.isEmpty() && oldest == shown) {
            m_imageOrder.append(oldest);
            ++spared;
            continue;
        }
        m_images.remove(oldest);
    }
}

void PhotoPictureCache::storeOriginalData(const QByteArray &bytes, const QString &id)
{
    // Takes off the old size first, so storing the same id again does not count it twice.
    if (const auto old = m_originalData.find(id); old != m_originalData.end())
        m_originalDataBytes -= old->size();
    m_originalData.insert(id, bytes);
    m_originalDataBytes += bytes.size();
    touch(id, m_originalDataOrder);
    const QString shown = m_viewer.currentId();
    // The last original stays even if it alone exceeds the cap. Two of 200,000,000 bytes exceed
    // 268,435,456, so the one not shown goes.
    for (qsizetype spared = 0; m_originalDataBytes > m_originalDataByteCap && m_originalDataOrder.size() >= 2
                               && spared <= m_originalDataOrder.size();) {
        const QString oldest = m_originalDataOrder.takeFirst();
        if (!shown.isEmpty() && oldest == shown) {
            m_originalDataOrder.append(oldest);
            ++spared;
            continue;
        }
        if (const auto entry = m_originalData.find(oldest); entry != m_originalData.end()) {
            m_originalDataBytes -= entry->size();
            m_originalData.erase(entry);
        }
    }
}

QCoro::Task<std::optional<QByteArray>> PhotoPictureCache::awaitOriginal(QString id, BytesFetch fetch, platform::CancelToken token)
{
    if (const auto cached = m_originalData.find(id); cached != m_originalData.end()) {
        touch(id, m_originalDataOrder);
        co_return *cached;
    }
    BytesTask task = m_originalDataInFlight.value(id);
    if (!task.isValid()) {
        // The download belongs to no asker: it runs to its end and stores what it got, so a
        // photo left early is complete when the user comes back. The viewer owns this part:
        // while it lives, so does the part.
        task = BytesTask([](QPointer<PhotoViewerModel> viewer, PhotoPictureCache *self, QString id,
                            BytesFetch fetch) -> QCoro::Task<std::optional<QByteArray>> {
            std::optional<QByteArray> bytes = co_await fetch();
            if (viewer) {
                self->m_originalDataInFlight.remove(id);
                if (bytes)
                    self->storeOriginalData(*bytes, id);
            }
            co_return bytes;
        }(QPointer<PhotoViewerModel>(&m_viewer), this, id, std::move(fetch)));
        // A task can finish before it is returned, and its removal from the map has then already
        // run; inserting it now would leave a finished entry behind.
        if (!task.isFinished())
            m_originalDataInFlight.insert(id, task);
    }
    try {
        // The token ends this caller's wait only. A wait that throws is answered with no bytes.
        co_return co_await task.result(token);
    } catch (...) {
        platform::logCaught("PhotoViewerModel：等待原图");
        co_return std::nullopt;
    }
}

void PhotoPictureCache::clearImages()
{
    m_images.clear();
    m_imageOrder.clear();
}

void PhotoPictureCache::clearOriginals()
{
    m_originalDataInFlight.clear();
    m_originalData.clear();
    m_originalDataOrder.clear();
    // Eviction goes by this total, so it must be reset together with the map.
    m_originalDataBytes = 0;
}

} // namespace quorvel
