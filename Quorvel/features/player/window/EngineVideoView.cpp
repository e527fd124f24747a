/*
 * Two Quick items put the engine's video and the external subtitle picture on screen for the model
 * they are given. EngineVideoView listens to the model's streamChosen signal and looks at the
 * engine's layers again when videoViewToken differs from the token it last handled.
 * SubtitlePictureItem copies the subtitle image out of the model when told it changed;
 * updatePaintNode later turns the copy into a texture, with m_imageChanged as the note between the
 * two steps. Each item keeps one connection and drops it before taking another model, so the
 * previous model no longer drives it.
 */
#include "Quorvel/features/player/window/EngineVideoView.h"

#include "Quorvel/foundation/playback/FFVideoView.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace quorvel {

EngineVideoView::EngineVideoView(QQuickItem *parent) : QQuickItem(parent)
{
    m_video = new FFVideoView(this);
    m_video->setObjectName(QStringLiteral("engineVideo"));
    // The engine's view fills the box edge to edge.
    auto fill = [this] { m_video->setSize(size()); };
    connect(this, &QQuickItem::widthChanged, this, fill);
    connect(this, &QQuickItem::heightChanged, this, fill);
}

EngineVideoView::~EngineVideoView()
{
    if (m_video)
        m_video->attach(nullptr, nullptr);
}

void EngineVideoView::setModel(VideoPlayerModel *model)
{
    if (model == m_model)
        return;
    disconnect(m_connection);
    m_model = model;
    // The slot is this class's own update(), which compares tokens; it hides QQuickItem::update()
    // and does not ask for a repaint.
    if (model)
        m_connection = connect(model, &VideoPlayerModel::streamChosen, this, &EngineVideoView::update);
    emit modelChanged();
    // Calls synchronise() directly because the new model's token may happen to equal the last one,
    // which update() would take as nothing to do.
    synchronise();
}

std::shared_ptr<czk::FFDisplayLayer> EngineVideoView::attachedLayer() const
{
    return m_video ? m_video->pictureLayer() : nullptr;
}

void EngineVideoView::update()
{
    if (m_model && m_model->videoViewToken() == m_lastToken)
        return;
    synchronise();
}

void EngineVideoView::synchronise()
{
    czk::PlayerEngine *engine = m_model ? m_model->currentEngine() : nullptr;
    std::shared_ptr<czk::FFDisplayLayer> wanted = engine ? engine->displayLayer() : nullptr;
    // The same layer is left attached, so a token change alone does not interrupt the picture. The
    // subtitle layer is handed over together with a new picture layer.
    if (wanted != m_video->pictureLayer())
        m_video->attach(wanted, engine ? engine->subtitleLayer() : nullptr);
    const int token = m_model ? m_model->videoViewToken() : 0;
    if (token != m_lastToken) {
        m_lastToken = token;
        emit lastTokenChanged();
    }
}

SubtitlePictureItem::SubtitlePictureItem(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents, true);
}

void SubtitlePictureItem::setModel(VideoPlayerModel *model)
{
    if (model == m_model)
        return;
    disconnect(m_connection);
    m_model = model;
    if (model)
        m_connection = connect(model->subtitles(), &VideoSubtitles::externalSubtitleImageChanged, this, &SubtitlePictureItem::takePicture);
    emit modelChanged();
    takePicture();
}

void SubtitlePictureItem::setFitted(bool fitted)
{
    if (!setIfChanged(m_fitted, fitted))
        return;
    emit fittedChanged();
    QQuickItem::update();
}

void SubtitlePictureItem::takePicture()
{
    const bool had = !m_image.isNull();
    // The QImage built on planes[0] only borrows the buffer's memory; copy() gives m_image pixels
    // of its own that outlast the renderer's buffer.
    const czk::PixelBufferRef picture = m_model ? m_model->subtitles()->externalSubtitleImage() : czk::PixelBufferRef();
    // The renderers draw premultiplied BGRA canvases.
    if (picture && picture->format == FF_PIXFMT_BGRA && picture->planes[0])
        m_image = QImage(picture->planes[0], picture->width, picture->height, picture->strides[0],
                         QImage::Format_ARGB32_Premultiplied)
                      .copy();
    else
        m_image = QImage();
    m_imageChanged = true;
    if (had || !m_image.isNull())
        emit pictureChanged();
    QQuickItem::update();
}

QRectF SubtitlePictureItem::placement(QSizeF box, QSize picture, bool fitted)
{
    // Fitted example: a 1920x1080 picture in a 1000x800 box scales to 1000x562.5 and is drawn at x
    // 0, y 118.75.
    if (!fitted || picture.isEmpty() || box.isEmpty())
        return QRectF(QPointF(0, 0), box);
    const QSizeF scaled = QSizeF(picture).scaled(box, Qt::KeepAspectRatio);
    return QRectF(QPointF((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2), scaled);
}

QSGNode *SubtitlePictureItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    // Deleting the old node and returning null is how the item stops drawing.
    if (m_image.isNull() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node frees its texture when another is set or when it is deleted itself.
        node->setOwnsTexture(true);
        // A new node has no texture yet, so one is made even if the image is the same as before.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setFiltering(QSGTexture::Linear);
    node->setRect(placement(size(), m_image.size(), m_fitted));
    return node;
}

VideoPlayerModel *EngineVideoView::model() const
{
    return m_model;
}

VideoPlayerModel *SubtitlePictureItem::model() const
{
    return m_model;
}

} // namespace quorvel
