/*
 * Serves pictures to QML from a single process-wide map that the static methods fill and empty
 * under a mutex. requestImage() reduces the requested address to a store key, copies the picture
 * out, and shrinks it if it is far larger than asked.
 */
#include "Quorvel/features/photo/PhotoViewerImageProvider.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>

namespace quorvel {

namespace {

struct Store {
    QMutex mutex;
    QHash<QString, QImage> images;
};

Store &store()
{
    // Built on first use; the language makes that initialisation safe across threads.
    static Store shared;
    return shared;
}

} // namespace

PhotoViewerImageProvider::PhotoViewerImageProvider() : QQuickImageProvider(QQmlImageProviderBase::Image) {}

QImage PhotoViewerImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // A serial after the key only makes the address new.
    QString key = id.section(QLatin1Char('?'), 0, 0);
    // The serial is cut from the path too: "k/shown/12?3" looks up "k/shown", while "k/thumb/a?3"
    // keeps its file id.
    if (key.section(QLatin1Char('/'), 1, 1) == QLatin1String("shown"))
        key = key.section(QLatin1Char('/'), 0, 0) + QStringLiteral("/shown");
    QImage image = published(key).value_or(QImage());
    // Only pictures over twice the requested size on a side are scaled. For a request of 100 by
    // 100, 400 by 300 becomes about 133 by 100, covering the box, and 200 by 150 is left alone.
    if (!image.isNull() && requestedSize.isValid() && requestedSize.width() > 0 && requestedSize.height() > 0
        && (image.width() > requestedSize.width() * 2 || image.height() > requestedSize.height() * 2))
        image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // A picture withdrawn meanwhile (the viewer moved on) draws nothing rather than failing.
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, so the fill is needed.
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}

void PhotoViewerImageProvider::install(QQmlEngine &engine)
{
    // The engine takes ownership of the provider.
    if (!engine.imageProvider(QString::fromLatin1(kId)))
        engine.addImageProvider(QString::fromLatin1(kId), new PhotoViewerImageProvider);
}

void PhotoViewerImageProvider::publish(const QString &key, const QImage &image)
{
    QMutexLocker lock(&store().mutex);
    store().images.insert(key, image);
}

void PhotoViewerImageProvider::withdraw(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    store().images.remove(key);
}

void PhotoViewerImageProvider::withdrawAll(const QString &prefix)
{
    QMutexLocker lock(&store().mutex);
    // erase() returns the next entry, so the iterator advances only when nothing was removed.
    for (auto it = store().images.begin(); it != store().images.end();) {
        if (it.key().startsWith(prefix))
            it = store().images.erase(it);
        else
            ++it;
    }
}

std::optional<QImage> PhotoViewerImageProvider::published(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    // The copy shares its pixels with the stored image and stays valid after a withdrawal.
    if (const auto found = store().images.find(key); found != store().images.end())
        return *found;
    return std::nullopt;
}

} // namespace quorvel
