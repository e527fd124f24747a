/*
 * Hands QML two pictures held in process-wide statics behind one mutex: the bar's thumbnail, which
 * publish replaces or clears, and the hover preview, which publishPreview replaces under a growing
 * serial. Since no provider owns them, instances on several engines answer alike. A request gets a
 * picture only while the number in its address is the current one.
 */
#include "Quorvel/foundation/playback/SeekThumbnailImageProvider.h"

#include <mutex>

namespace quorvel {

namespace {
std::mutex &pictureLock()
{
    static std::mutex lock;
    return lock;
}
std::optional<std::pair<qint64, QImage>> &shownPicture()
{
    static std::optional<std::pair<qint64, QImage>> picture;
    return picture;
}
struct PreviewPicture {
    qint64 serial = 0;
    QImage image;
};
PreviewPicture &previewPicture()
{
    static PreviewPicture picture;
    return picture;
}
const QString kPreviewPrefix = QStringLiteral("preview/");
} // namespace

QString SeekThumbnailImageProvider::publishPreview(const QImage &picture)
{
    std::lock_guard lock(pictureLock());
    PreviewPicture &shown = previewPicture();
    shown.image = picture;
    // Counts from 0, so the first address ends in preview/1; a new number makes QML ask again
    // instead of showing a cached picture.
    ++shown.serial;
    return QStringLiteral("image://%1/%2%3").arg(QLatin1String(kProviderId), kPreviewPrefix).arg(shown.serial);
}

SeekThumbnailImageProvider::SeekThumbnailImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void SeekThumbnailImageProvider::publish(std::optional<std::pair<qint64, QImage>> picture)
{
    std::lock_guard lock(pictureLock());
    shownPicture() = std::move(picture);
}

QImage SeekThumbnailImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    bool numeric = false;
    const bool preview = id.startsWith(kPreviewPrefix);
    // Text that is no number parses as 0, hence the numeric flag: without it the id "abc" would
    // match bucket 0. "preview/7" loses its prefix and gives 7.
    const qint64 number = (preview ? id.mid(kPreviewPrefix.size()) : id).toLongLong(&numeric);
    QImage image;
    {
        std::lock_guard lock(pictureLock());
        if (preview && numeric && previewPicture().serial == number)
            image = previewPicture().image;
        else if (!preview && numeric && shownPicture() && shownPicture()->first == number)
            image = shownPicture()->second;
    }
    // Scaled outside the lock, so a publisher need not wait for it: 320x180 requested at 100x100
    // becomes 100x56, which is the size reported.
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}

} // namespace quorvel
