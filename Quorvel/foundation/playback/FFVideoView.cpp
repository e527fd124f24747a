/*
 * Shows a picture layer with a subtitle layer above it as a Qt Quick item, and repaints only when
 * something new falls due. Changes in the layers or their timebase reach scheduleUpdate through
 * Link as queued calls; it requests a repaint or sets m_due for the next pending time.
 * updatePaintNode then takes the current samples, updates the child nodes and queues
 * scheduleUpdate again. The revisions in m_drawnPicture and m_drawnSubtitle tell scheduleUpdate
 * what has already been drawn.
 */
#include "Quorvel/foundation/playback/FFVideoView.h"

#include "CoreZarnKit/playback/FFTimebase.h"
#include "CoreZarnKit/playback/PictureConversion.h"
#include "CoreZarnKit/playback/ToneMapLookupTable.h"
#include "Quorvel/foundation/playback/FFVideoNode.h"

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
    // The picture handed over at the last paint; the image path compares against it to avoid
    // converting the same picture twice.
    czk::PixelBufferRef pictureShown;
    czk::PixelBufferRef subtitleShown;
    // Decided once, when the root is created. It tells which type picture is cast to, so it must
    // not change while the root lives.
    bool gl = false;
};

// A BGRA picture as an image that keeps the picture alive instead of copying it.
QImage imageOf(const czk::PixelBufferRef &picture)
{
    // QImage only borrows the pixels. This extra reference is deleted by the cleanup function when
    // the last copy of the image goes, so the memory outlives the caller's own reference.
    auto *held = new czk::PixelBufferRef(picture);
    return QImage(
        picture->planes[0], picture->width, picture->height, picture->strides[0], QImage::Format_ARGB32_Premultiplied,
        [](void *info) { delete static_cast<czk::PixelBufferRef *>(info); }, held);
}

// The picture converted on the CPU (no OpenGL): standard range by its matrix, HDR by its table.
czk::PixelBufferRef convertedOnCpu(const czk::FFDisplaySample &sample)
{
    const FFPixelBuffer &p = *sample.picture.get();
    if (p.format == FF_PIXFMT_BGRA)
        return sample.picture;
    if (sample.toneMap) {
        // The lambda holds its own shared pointer, so the table lives as long as the conversion
        // function does.
        const auto table = sample.toneMap;
        return czk::PictureConversion::toBGRA(sample.picture, 0, 0, [table](float y, float cb, float cr) {
            return table->lookup(y, cb, cr);
        });
    }
    return czk::PictureConversion::toBGRA(sample.picture, 0, 0, czk::PictureConversion::standardColour(p));
}

} // namespace

// Lets change handlers reach the view without outliving it. The destructor clears view under the
// same lock that poke holds while posting, so a call is either posted before the view goes, and Qt
// drops it with the object, or finds null.
struct FFVideoView::Link {
    std::mutex lock;
    FFVideoView *view = nullptr;
    void poke()
    {
        std::lock_guard guard(lock);
        // Queued, so scheduleUpdate runs on the view's thread and never inside the lock or the
        // layer's own call.
        if (view)
            QMetaObject::invokeMethod(view, &FFVideoView::scheduleUpdate, Qt::QueuedConnection);
    }
};

FFVideoView::FFVideoView(QQuickItem *parent) : QQuickItem(parent), m_link(std::make_shared<Link>())
{
    m_link->view = this;
    setFlag(ItemHasContents, true);
    m_due.setSingleShot(true);
    // A coarse timer may be off by 5 percent, enough to show pictures visibly late.
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, &FFVideoView::scheduleUpdate);
}

FFVideoView::~FFVideoView()
{
    {
        // Must come before the rest of the teardown: from here on no handler can post to the view.
        // The lock is let go before attach runs.
        std::lock_guard guard(m_link->lock);
        m_link->view = nullptr;
    }
    attach(nullptr, nullptr);
}

void FFVideoView::attach(std::shared_ptr<czk::FFDisplayLayer> picture, std::shared_ptr<czk::FFDisplayLayer> subtitles)
{
    // The old layers may be used elsewhere after this, so their handlers are removed while the
    // members still point to them.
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
    // The handlers hold the link weakly, so a layer that keeps its handler does not keep the link
    // alive.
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
    // Marks nothing as drawn, so that the new layers' revisions count as changes even if they
    // equal those of the old ones.
    m_drawnPicture = m_drawnSubtitle = ~quint64(0);
    m_due.stop();
    update();
    scheduleUpdate();
}

void FFVideoView::scheduleUpdate()
{
    // A picture is drawn once, when it falls due: not when it is queued, and not again while
    // it stays on show.
    const quint64 picture = m_picture ? m_picture->revision() : 0;
    const quint64 subtitle = m_subtitles ? m_subtitles->revision() : 0;
    if ((m_picture && picture != m_drawnPicture) || (m_subtitles && subtitle != m_drawnSubtitle))
        update();

    const auto timebase = m_picture ? m_picture->controlTimebase() : nullptr;
    // A rate of 0 means paused: no pending time is looked up and the timer stops. The timebase's
    // change handler brings the view back here.
    const double rate = timebase ? timebase->rate() : 0;
    std::optional<qint64> next;
    if (rate != 0) {
        for (const auto &layer : {m_picture, m_subtitles}) {
            // One timer serves both layers, so the earlier of their pending times wins.
            if (const auto pts = layer ? layer->nextPendingTime() : std::nullopt)
                next = next ? std::min(*next, *pts) : *pts;
        }
    }
    if (!next) {
        m_due.stop();
        return;
    }
    // Media time is turned into waiting time by the rate: a picture 40 ms ahead is due in 20 ms at
    // rate 2.
    const double ms = czk::FFTimebase::seconds(*next - timebase->timeTicks()) * 1000 / rate;
    // A picture already due that the layer has not moved to yet (a backwards rate) is looked
    // at again shortly rather than at once, which would spin.
    const int wait = std::isfinite(ms) ? int(std::ceil(std::clamp(ms, 1.0, 1000.0))) : 1000;
    // Rounding up keeps the timer from firing before the picture is due: 16.2 ms becomes 17. Waits
    // stay between 1 and 1000 ms, so a distant picture is looked at again each second.
    m_due.start(wait);
}

void FFVideoView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no repaint, as placement depends on the size alone.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

// Returns the target rectangle in item coordinates and the visible part of the picture in
// fractions from 0 to 1.
std::pair<QRectF, QRectF> FFVideoView::placement(QSizeF item, QSize picture, czk::FFVideoGravity gravity)
{
    const QRectF whole(0, 0, 1, 1);
    // Also keeps the divisions below from dividing by zero.
    if (picture.isEmpty() || item.isEmpty())
        return {QRectF(), whole};
    if (gravity == czk::FFVideoGravity::resize)
        return {QRectF(QPointF(0, 0), item), whole};
    const double sx = item.width() / picture.width(), sy = item.height() / picture.height();
    if (gravity == czk::FFVideoGravity::resizeAspect) {
        // The smaller scale fits both sides: 1920 × 1080 in a 1000 × 1000 item scales by about
        // 0.521 to 1000 × 562.5, with 218.75 left free above and below.
        const double s = std::min(sx, sy);
        const QSizeF size(picture.width() * s, picture.height() * s);
        return {QRectF(QPointF((item.width() - size.width()) / 2, (item.height() - size.height()) / 2), size), whole};
    }
    // Fill: the item covered, the picture cut evenly on the sides that overflow.
    const double s = std::max(sx, sy);
    // The same picture and item now scale by about 0.926 to a width of 1777.8, of which 1000 /
    // 1777.8 = 0.5625 is visible, starting at (1 - 0.5625) / 2 = 0.21875.
    const double visibleW = item.width() / (picture.width() * s), visibleH = item.height() / (picture.height() * s);
    return {QRectF(QPointF(0, 0), item), QRectF((1 - visibleW) / 2, (1 - visibleH) / 2, visibleW, visibleH)};
}

// The scene graph calls this while the main thread is blocked, which is why it can read the layers
// and write the drawn revisions without a lock.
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
        // FFVideoNode relies on desktop formats such as GL_R16, so OpenGL ES and other backends
        // take the image path.
        root->gl = win->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL && context
                   && !context->isOpenGLES();
    }
    root->background->setRect(boundingRect());
    ++m_drawCount;

    quint64 pictureRevision = 0, subtitleRevision = 0;
    // The revision comes with the sample in one call. A layer that moves on afterwards then
    // differs from m_drawnPicture, and scheduleUpdate asks for another paint.
    const auto sample = m_picture ? m_picture->currentSample(&pictureRevision) : std::nullopt;
    m_drawnPicture = pictureRevision;
    const auto gravity = m_picture ? m_picture->videoGravity() : czk::FFVideoGravity::resizeAspect;
    if (sample && sample->picture) {
        const auto [rect, source] = placement(size(), {sample->picture.width(), sample->picture.height()}, gravity);
        if (root->gl) {
            auto *node = static_cast<FFVideoNode *>(root->picture);
            if (!node) {
                node = new FFVideoNode(win);
                root->picture = node;
                // Placed directly after the background, so the picture stays below a subtitle node
                // that already exists.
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
                // The node deletes its old texture when a new one is set, and the last one when it
                // is itself deleted.
                node->setOwnsTexture(true);
                node->setFiltering(QSGTexture::Linear);
            }
            if (sample->picture != root->pictureShown || !node->texture()) {
                if (const auto converted = convertedOnCpu(*sample))
                    node->setTexture(win->createTextureFromImage(imageOf(converted)));
            }
            if (node->texture()) {
                const QSize textureSize = node->texture()->textureSize();
                node->setRect(rect);
                // An image node takes its source in texels, not fractions: 0.21875 of a 1920 wide
                // texture is 420.
                node->setSourceRect(QRectF(source.x() * textureSize.width(), source.y() * textureSize.height(),
                                           source.width() * textureSize.width(), source.height() * textureSize.height()));
            }
            // Only a node with a texture may join the tree (the software renderer reads it at once).
            if (created && node->texture()) {
                root->picture = node;
                root->insertChildNodeAfter(node, root->background);
            } else if (created) {
                // The node never joined the tree, so nothing else would delete it. root->picture
                // stays null and the next paint tries again.
                delete node;
            }
        }
        root->pictureShown = sample->picture;
    } else if (root->picture) {
        // Without a picture only the black background remains. The pointer is cleared because the
        // root keeps plain pointers, and a later paint would otherwise use the deleted node.
        root->removeChildNode(root->picture);
        delete root->picture;
        root->picture = nullptr;
        root->pictureShown = {};
    }

    const auto subtitle = m_subtitles ? m_subtitles->currentSample(&subtitleRevision) : std::nullopt;
    m_drawnSubtitle = subtitleRevision;
    if (subtitle && subtitle->picture && subtitle->picture->format == FF_PIXFMT_BGRA) {
        const bool created = !root->subtitle;
        if (created) {
            root->subtitle = win->createImageNode();
            root->subtitle->setOwnsTexture(true);
            root->subtitle->setFiltering(QSGTexture::Linear);
        }
        if (subtitle->picture != root->subtitleShown) {
            // The alpha flag makes the texture blend, so the picture shows through around the
            // text.
            root->subtitle->setTexture(
                win->createTextureFromImage(imageOf(subtitle->picture), QQuickWindow::TextureHasAlphaChannel));
            root->subtitleShown = subtitle->picture;
        }
        // Joins the tree only after its texture is set, and as the last child, so it is drawn on
        // top.
        if (created)
            root->appendChildNode(root->subtitle);
        const auto [rect, source] = placement(size(), {subtitle->picture.width(), subtitle->picture.height()},
                                              czk::FFVideoGravity::resizeAspect);
        // With resizeAspect the source is the whole picture, so there is nothing to cut.
        Q_UNUSED(source);
        root->subtitle->setRect(rect);
    } else if (root->subtitle) {
        root->removeChildNode(root->subtitle);
        delete root->subtitle;
        root->subtitle = nullptr;
        root->subtitleShown = {};
    }

    // What the layers move to from here is the main thread's to notice (scheduleUpdate).
    QMetaObject::invokeMethod(this, &FFVideoView::scheduleUpdate, Qt::QueuedConnection);
    return root;
}

} // namespace quorvel
