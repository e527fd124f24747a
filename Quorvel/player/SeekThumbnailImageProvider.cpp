/*
 * Holds a single seek thumbnail together with its bucket number and serves it to QML by that
 * number. publish() replaces the picture and requestImage() reads it, possibly on another thread,
 * so both go through one lock.
 */
#include "Quorvel/player/SeekThumbnailImageProvider.h"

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
} // namespace

SeekThumbnailImageProvider::SeekThumbnailImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void SeekThumbnailImageProvider::publish(std::optional<std::pair<qint64, QImage>> picture)
{
    std::lock_guard lock(pictureLock());
    shownPicture() = std::move(picture);
}

QImage SeekThumbnailImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    bool numeric = false;
    const qint64 bucket = id.toLongLong(&numeric);
    QImage image;
    {
        // The lock covers only the copy of the handle; QImage shares its pixels, so the slow
        // scaling below runs without holding up publish().
        std::lock_guard lock(pictureLock());
        if (numeric && shownPicture() && shownPicture()->first == bucket)
            image = shownPicture()->second;
    }
    // An id that is no number or names another bucket leaves the image null, and its size is
    // reported as such.
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}

} // namespace quorvel
