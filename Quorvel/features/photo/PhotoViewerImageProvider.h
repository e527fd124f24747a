#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

#include <optional>

class QQmlEngine;

namespace quorvel {

// The photo viewer's pictures for its views, as "image://photoviewer/<viewer>/<name>": the
// shown picture under "shown/<serial>", thumbnails under "thumb/<file id>". The models publish
// into one store guarded by a lock, so the provider may be asked from any thread.
class PhotoViewerImageProvider : public QQuickImageProvider {
public:
    static constexpr const char *kId = "photoviewer";

    PhotoViewerImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Adds the provider to the engine unless it has it.
    static void install(QQmlEngine &engine);

    // The store (any thread).
    static void publish(const QString &key, const QImage &image);
    static void withdraw(const QString &key);
    // Every picture whose key starts with the prefix.
    static void withdrawAll(const QString &prefix);
    static std::optional<QImage> published(const QString &key);
};

} // namespace quorvel
