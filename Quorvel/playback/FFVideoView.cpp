/*
 * Shows a picture layer and a subtitle layer in a Qt Quick item. A change in a layer or in the
 * picture's timebase goes through Link to a queued update on the view's thread, and
 * updatePaintNode then turns the layers' current samples into scene graph nodes. While the clock
 * runs and pictures are pending, updatePaintNode also leaves a delay for frameSwapped, which asks
 * for the next update, so painting, swapping and waiting form a loop that ends by itself.
 */
#include "Quorvel/playback/FFVideoView.h"

#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/PictureConversion.h"
#include "CoreZarnKit/playback/ToneMapLookupTable.h"
#include "Quorvel/playback/FFVideoNode.h"

#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QTimer>

#include <cmath>

namespace quorvel {

namespace {

// The root's children, in drawing order.
class ViewNode : public QSGNode {
public:
    QSGRectangleNode *background = nullptr;
    QSGNode *picture = nullptr; // FFVideoNode, or a QSGImageNode without OpenGL
    QSGImageNode *subtitle = nullptr;
    // The picture last handed to the node; comparing it with the next sample saves converting and
    // uploading the same picture again.
    czk::PixelBufferRef pictureShown;
    czk::PixelBufferRef subtitleShown;
    // Decided once, when the root is made, because it fixes which node type `picture` points to;
    // the static_casts in updatePaintNode rely on it.
    bool gl = false;
};

// A BGRA picture as an image that keeps the picture alive instead of copying it.
QImage imageOf(const czk::PixelBufferRef &picture)
{
    // A reference on the heap travels with the image; the cleanup function deletes it once the
    // last QImage sharing these pixels is gone.
    auto *held = new czk::PixelBufferRef(picture);
    return QImage(
        picture->planes[0], picture->width, picture->height, picture->strides[0], QImage::Format_ARGB32_Premultiplied,
        [](void *info) { delete static_cast<czk::PixelBufferRef *>(info); }, held);
}

// The picture converted on the CPU (no OpenGL): standard range by its matrix, HDR by its table.
czk::PixelBufferRef convertedOnCpu(const czk::FFDisplaySample &sample)
{
    const FFPixelBuffer &p = *sample.picture.get();
    // A picture that is BGRA already is passed through even when the sample carries a tone map.
    if (p.format == FF_PIXFMT_BGRA)
        return sample.picture;
    if (sample.toneMap) {
        const auto table = sample.toneMap;
        return czk::PictureConversion::toBGRA(sample.picture, 0, 0, [table](float y, float cb, float cr) {
            return table->lookup(y, cb, cr);
        });
    }
    return czk::PictureConversion::toBGRA(sample.picture, 0, 0, czk::PictureConversion::standardColour(p));
}

} // namespace

// Stands between the layers' change handlers and the view. The handlers hold it weakly, so one
// that fires late finds either no link or a null view. poke posts its call under the lock, so the
// destructor cannot clear `view` halfway through.
struct FFVideoView::Link {
    std::mutex lock;
    FFVideoView *view = nullptr;
    void poke()
    {
        std::lock_guard guard(lock);
        // Queued, because a layer may change on another thread while update() belongs to the
        // item's own; Qt discards the posted call if the view is destroyed first.
        if (view)
            QMetaObject::invokeMethod(view, &FFVideoView::scheduleUpdate, Qt::QueuedConnection);
    }
};

FFVideoView::FFVideoView(QQuickItem *parent) : QQuickItem(parent), m_link(std::make_shared<Link>())
{
    m_link->view = this;
    // Without this flag Qt Quick would not call updatePaintNode.
    setFlag(ItemHasContents, true);
}

FFVideoView::~FFVideoView()
{
    {
        // The link is cut before the handlers are removed, so a layer that changes in between
        // posts nothing.
        std::lock_guard guard(m_link->lock);
        m_link->view = nullptr;
    }
    attach(nullptr, nullptr);
}

void FFVideoView::attach(std::shared_ptr<czk::FFDisplayLayer> picture, std::shared_ptr<czk::FFDisplayLayer> subtitles)
{
    // The old layers lose their handlers before the members are replaced, or they would go on
    // poking this view. The old timebase can be reached only through m_picture, so it too has its
    // turn before the move.
    for (const auto &layer : {m_picture, m_subtitles}) {
        if (layer)
            layer->setChangeHandler({});
    }
    if (m_picture) {
        if (const auto timebase = m_picture->controlTimebase())
            timebase->setChangeHandler({});
    }
    m_picture = std::move(picture);
    m_subtitles = std::move(subtitles);
    const std::weak_ptr<Link> link = m_link;
    auto poke = [link] {
        if (const auto l = link.lock())
            l->poke();
    };
    for (const auto &layer : {m_picture, m_subtitles}) {
        if (layer)
            layer->setChangeHandler(poke);
    }
    if (m_picture) {
        if (const auto timebase = m_picture->controlTimebase())
            timebase->setChangeHandler(poke);
    }
    update();
}

void FFVideoView::scheduleUpdate()
{
    update();
}

void FFVideoView::itemChange(ItemChange change, const ItemChangeData &value)
{
    // With the threaded render loop frameSwapped is emitted on the render thread; the queued
    // connection brings it to the item's thread. Leaving a scene arrives here with a null window.
    if (change == ItemSceneChange && value.window)
        connect(value.window, &QQuickWindow::frameSwapped, this, &FFVideoView::frameSwapped, Qt::QueuedConnection);
    QQuickItem::itemChange(change, value);
}

void FFVideoView::frameSwapped()
{
    if (!m_keepRedrawing)
        return;
    // Draw again when the next picture is due, not at every frame of the display.
    const int wait = m_nextChangeMs.load();
    // Asks one millisecond early, so a wait of 17 starts a 16 ms timer; 0 and 1 update at once.
    if (wait <= 1)
        update();
    else
        QTimer::singleShot(wait - 1, Qt::PreciseTimer, this, [this] { update(); });
}

// Returns the target rectangle in item coordinates and the visible part of the picture as
// fractions from 0 to 1. An empty item or picture gives an empty target, which also keeps the
// divisions below from zero.
std::pair<QRectF, QRectF> FFVideoView::placement(QSizeF item, QSize picture, czk::FFVideoGravity gravity)
{
    const QRectF whole(0, 0, 1, 1);
    if (picture.isEmpty() || item.isEmpty())
        return {QRectF(), whole};
    if (gravity == czk::FFVideoGravity::resize)
        return {QRectF(QPointF(0, 0), item), whole};
    const double sx = item.width() / picture.width(), sy = item.height() / picture.height();
    if (gravity == czk::FFVideoGravity::resizeAspect) {
        // The smaller scale fits the whole picture: 1600x900 in an 800x600 item has scales 0.5 and
        // 0.67, so it becomes 800x450 at (0, 75).
        const double s = std::min(sx, sy);
        const QSizeF size(picture.width() * s, picture.height() * s);
        return {QRectF(QPointF((item.width() - size.width()) / 2, (item.height() - size.height()) / 2), size), whole};
    }
    // Fill: the item covered, the picture cut evenly on the sides that overflow.
    const double s = std::max(sx, sy);
    // With the same sizes the scale is 0.67 and the picture 1067x600, so 0.75 of its width shows,
    // starting at 0.125.
    const double visibleW = item.width() / (picture.width() * s), visibleH = item.height() / (picture.height() * s);
    return {QRectF(QPointF(0, 0), item), QRectF((1 - visibleW) / 2, (1 - visibleH) / 2, visibleW, visibleH)};
}

// Qt calls this while the GUI thread is blocked, so the view's members can be read here although
// the render thread may be running it.
QSGNode *FFVideoView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *win = window();
    auto *root = static_cast<ViewNode *>(old);
    if (!root) {
        root = new ViewNode;
        root->background = win->createRectangleNode();
        root->background->setColor(Qt::black);
        root->appendChildNode(root->background);
        QOpenGLContext *context = QOpenGLContext::currentContext();
        // Only desktop OpenGL with a current context uses FFVideoNode; OpenGL ES and other
        // graphics APIs take the CPU conversion below.
        root->gl = win->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL && context
                   && !context->isOpenGLES();
    }
    root->background->setRect(boundingRect());

    const auto sample = m_picture ? m_picture->currentSample() : std::nullopt;
    const auto gravity = m_picture ? m_picture->videoGravity() : czk::FFVideoGravity::resizeAspect;
    if (sample && sample->picture) {
        const auto [rect, source] = placement(size(), {sample->picture.width(), sample->picture.height()}, gravity);
        if (root->gl) {
            auto *node = static_cast<FFVideoNode *>(root->picture);
            if (!node) {
                node = new FFVideoNode(win);
                root->picture = node;
                // Placed right after the background rather than appended, since a subtitle node
                // may exist already and the picture would cover it.
                root->insertChildNodeAfter(node, root->background);
            }
            node->setSample(*sample);
            node->setFilters(m_picture->filters());
            node->setRect(rect, source);
        } else {
            auto *node = static_cast<QSGImageNode *>(root->picture);
            const bool created = !node;
            if (created) {
                node = win->createImageNode();
                node->setOwnsTexture(true);
                node->setFiltering(QSGTexture::Linear);
            }
            // A conversion that yields nothing leaves the node's texture as it was.
            if (sample->picture != root->pictureShown || !node->texture()) {
                if (const auto converted = convertedOnCpu(*sample))
                    node->setTexture(win->createTextureFromImage(imageOf(converted)));
            }
            if (node->texture()) {
                const QSize textureSize = node->texture()->textureSize();
                node->setRect(rect);
                // The image node wants its source in texture pixels: 0.125 of a texture 1600 wide
                // is 200.
                node->setSourceRect(QRectF(source.x() * textureSize.width(), source.y() * textureSize.height(),
                                           source.width() * textureSize.width(), source.height() * textureSize.height()));
            }
            // Only a node with a texture may join the tree (the software renderer reads it at once).
            if (created && node->texture()) {
                root->picture = node;
                root->insertChildNodeAfter(node, root->background);
            } else if (created) {
                delete node;
            }
        }
        root->pictureShown = sample->picture;
    } else if (root->picture) {
        root->removeChildNode(root->picture);
        delete root->picture;
        root->picture = nullptr;
        root->pictureShown = {};
    }

    const auto subtitle = m_subtitles ? m_subtitles->currentSample() : std::nullopt;
    if (subtitle && subtitle->picture && subtitle->picture->format == FF_PIXFMT_BGRA) {
        const bool created = !root->subtitle;
        if (created) {
            root->subtitle = win->createImageNode();
            root->subtitle->setOwnsTexture(true);
            root->subtitle->setFiltering(QSGTexture::Linear);
        }
        // subtitleShown is cleared along with the node, so a new node sees a difference here and
        // gets its texture before it joins the tree.
        if (subtitle->picture != root->subtitleShown) {
            root->subtitle->setTexture(
                win->createTextureFromImage(imageOf(subtitle->picture), QQuickWindow::TextureHasAlphaChannel));
            root->subtitleShown = subtitle->picture;
        }
        if (created)
            root->appendChildNode(root->subtitle);
        // Fitted whole whatever the video's gravity, so a filling video does not cut the
        // subtitles; the source part is then the full picture.
        const auto [rect, source] = placement(size(), {subtitle->picture.width(), subtitle->picture.height()},
                                              czk::FFVideoGravity::resizeAspect);
        Q_UNUSED(source);
        root->subtitle->setRect(rect);
    } else if (root->subtitle) {
        root->removeChildNode(root->subtitle);
        delete root->subtitle;
        root->subtitle = nullptr;
        root->subtitleShown = {};
    }

    // While the clock runs and pictures wait for their time, draw again after this frame.
    const auto timebase = m_picture ? m_picture->controlTimebase() : nullptr;
    // A rate of 0 ends the redraw loop and also keeps the division by the rate below from zero.
    const bool running = timebase && timebase->rate() != 0;
    m_keepRedrawing = running && ((m_picture && m_picture->hasPending()) || (m_subtitles && m_subtitles->hasPending()));
    if (m_keepRedrawing) {
        std::optional<qint64> next;
        for (const auto &layer : {m_picture, m_subtitles}) {
            if (const auto pts = layer ? layer->nextPendingTime() : std::nullopt)
                next = next ? std::min(*next, *pts) : *pts;
        }
        // Media time becomes waiting time through the rate: a picture 80 ms ahead at rate 2 is due
        // in 40 ms. An overdue picture gives 0, and one far ahead is looked at again after a
        // second at most.
        const double ms = next ? czk::FFTimebase::seconds(*next - timebase->timeTicks()) * 1000 / timebase->rate() : 0;
        m_nextChangeMs = std::isfinite(ms) ? int(std::clamp(ms, 0.0, 1000.0)) : 0;
    }
    return root;
}

} // namespace quorvel
