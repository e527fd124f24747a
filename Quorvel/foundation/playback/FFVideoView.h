#pragma once

#include "CoreZarnKit/playback/FFDisplayLayer.h"

#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <mutex>

namespace quorvel {

// The item a video plays in: the player engine's picture layer and, above it, its subtitle
// layer, shown over black against their control timebase. The picture keeps its aspect ratio
// (fitted, with black bars, unless the layer's gravity says otherwise); a subtitle picture of
// the video's shape lies exactly on it, its transparent parts leaving the video visible. The
// newest picture due is drawn: under OpenGL its NV12, P010 or BGRA planes go to the GPU as
// textures, converted (and tone-mapped through the HDR table) by the item's shaders, which also
// apply the player's colour filters; without OpenGL the picture is converted on the CPU.
class FFVideoView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FFVideoView(QQuickItem *parent = nullptr);
    ~FFVideoView() override;

    // Main thread: the layers to show (none detaches).
    void attach(std::shared_ptr<czk::FFDisplayLayer> picture, std::shared_ptr<czk::FFDisplayLayer> subtitles);
    const std::shared_ptr<czk::FFDisplayLayer> &pictureLayer() const { return m_picture; }

    // The rectangle a picture of this size takes in the item under a gravity (item coordinates),
    // and the part of the picture shown (texture coordinates).
    static std::pair<QRectF, QRectF> placement(QSizeF item, QSize picture, czk::FFVideoGravity gravity);

    // How many times the item has been drawn (its paint node updated), for the tests.
    int drawCount() const { return m_drawCount.load(); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    struct Link;
    // Main thread: draws when what the layers show differs from what was drawn, and waits for
    // the next picture's time while the clock runs.
    void scheduleUpdate();

    std::shared_ptr<czk::FFDisplayLayer> m_picture;
    std::shared_ptr<czk::FFDisplayLayer> m_subtitles;
    // Handed to the layers' and the timebase's change handlers, which may call from any thread.
    std::shared_ptr<Link> m_link;
    // Fires when the next waiting picture falls due.
    QTimer m_due;
    // The layers' revisions last drawn (written on the render thread while the main thread waits).
    std::atomic<quint64> m_drawnPicture{~quint64(0)};
    std::atomic<quint64> m_drawnSubtitle{~quint64(0)};
    std::atomic<int> m_drawCount{0};
};

} // namespace quorvel
