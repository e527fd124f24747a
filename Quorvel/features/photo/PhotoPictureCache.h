#pragma once

#include "Quorvel/foundation/components/ImageDecoding.h"
#include "platform/async/CancelToken.h"
#include "platform/async/SharedTask.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvel {

class PhotoViewerModel;

// What spares going back and forth another download or decode: the last few decoded pictures
// and the originals' bytes up to a byte cap, each dropping the least recently used first but
// never the photo shown; and the original downloads under way, shared by everyone who wants
// the same one. Main thread.
class PhotoPictureCache {
public:
    static constexpr int kImageCap = 5;
    static constexpr qint64 kOriginalDataByteCap = 268'435'456;

    using BytesFetch = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    explicit PhotoPictureCache(PhotoViewerModel &viewer) : m_viewer(viewer) {}

    // Moves the id to the recent end of the order.
    static void touch(const QString &id, QStringList &order);

    bool hasImage(const QString &id) const { return m_images.contains(id); }
    std::optional<DecodedImage> image(const QString &id) const;
    const QStringList &imageOrder() const { return m_imageOrder; }
    const QStringList &originalDataOrder() const { return m_originalDataOrder; }
    qint64 originalDataBytes() const { return m_originalDataBytes; }
    void setOriginalDataByteCap(qint64 cap) { m_originalDataByteCap = cap; }

    void cacheImage(const DecodedImage &image, const QString &id);
    void touchImage(const QString &id);
    void storeOriginalData(const QByteArray &bytes, const QString &id);
    // The original's bytes: from the cache, the download under way, or a new one by `fetch`
    // that runs to its end whoever stops waiting and stores what it got.
    QCoro::Task<std::optional<QByteArray>> awaitOriginal(QString id, BytesFetch fetch, platform::CancelToken token);

    void clearImages();
    void clearOriginals();

private:
    using BytesTask = platform::SharedTask<std::optional<QByteArray>>;

    PhotoViewerModel &m_viewer;
    QHash<QString, DecodedImage> m_images;
    QStringList m_imageOrder;
    QHash<QString, QByteArray> m_originalData;
    QStringList m_originalDataOrder;
    qint64 m_originalDataBytes = 0;
    qint64 m_originalDataByteCap = kOriginalDataByteCap;
    QHash<QString, BytesTask> m_originalDataInFlight;
};

} // namespace quorvel
