#pragma once

#include <QImage>
#include <QQuickImageProvider>

#include <optional>

namespace quorvel {

// The open video player's seek thumbnail for the progress bar, installed as "seekthumbnail" on
// every engine (QuickUi::setUpEngine):
//
//   image://seekthumbnail/<bucket>   the picture above the bar, when it is of that bucket
//   image://seekthumbnail/preview/<n>  the hover preview's picture, the n-th one published
//
// The bar binds its address to the model's seekThumbnailBucket, so every new picture is a new
// address. Another bucket, or none shown, gives an empty image. Images may be asked for on a
// loader thread: the provider keeps its own copy of the picture shown, under a lock.
class SeekThumbnailImageProvider : public QQuickImageProvider {
public:
    static constexpr const char *kProviderId = "seekthumbnail";

    SeekThumbnailImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The player's picture shown now (none: nothing shown). Any thread.
    static void publish(std::optional<std::pair<qint64, QImage>> picture);
    // The hover preview's picture; its address. Main thread.
    static QString publishPreview(const QImage &picture);
};

} // namespace quorvel
