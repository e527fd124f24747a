/*
 * Loads a cover over the network, paints it once as a round picture at device resolution, and
 * hands that picture to the scene graph. A new source leads through load() and finished() to
 * setResult(), which stores the image and status and asks for a repaint. updatePaintNode() then
 * builds a texture only when m_repaint is set or the node has none, so other updates reuse the
 * last one. Changes of size, window or pixel ratio set the same flag. A GPU scene graph gets a
 * CoverNode of two meshes, the software one a single image node.
 */
#include "Quorvel/player/RoundCoverImage.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQmlInfo>
#include <QQuickWindow>
#include <QtMath>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGOpaqueTextureMaterial>
#include <QSGRendererInterface>
#include <QSGTextureMaterial>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace quorvel {

namespace {

// Segments of the opaque disc: a multiple of 8, so that the rays to the square's edge meet its
// corners.
constexpr int kSegments = 96;

// The GPU form: an opaque disc and, round it, the blended rest of the square, both over one
// texture.
class CoverNode : public QSGNode {
public:
    // The disc has 98 vertices: the middle, then 97 on the circle, the last repeating the first so
    // that the texture closes without a special case. The strip has a pair of vertices for each of
    // the same 97 rays.
    CoverNode()
        : m_inside(QSGGeometry::defaultAttributes_TexturedPoint2D(), kSegments + 2, 3 * kSegments, QSGGeometry::UnsignedShortType),
          m_rest(QSGGeometry::defaultAttributes_TexturedPoint2D(), 2 * (kSegments + 1))
    {
        // The disc as triangles round its middle (the scene graph draws no fans).
        m_inside.setDrawingMode(QSGGeometry::DrawTriangles);
        // Triangle i joins the middle (vertex 0) to circle points i + 1 and i + 2; the last, i =
        // 95, uses vertices 96 and 97.
        quint16 *index = m_inside.indexDataAsUShort();
        for (int i = 0; i < kSegments; ++i) {
            index[3 * i] = 0;
            index[3 * i + 1] = quint16(i + 1);
            index[3 * i + 2] = quint16(i + 2);
        }
        m_rest.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        m_insideNode.setGeometry(&m_inside);
        m_insideNode.setMaterial(&m_opaque);
        m_restNode.setGeometry(&m_rest);
        m_restNode.setMaterial(&m_blended);
        appendChildNode(&m_insideNode);
        appendChildNode(&m_restNode);
        // The child nodes are members of this object, so the scene graph must not delete them
        // along with their parent.
        m_insideNode.setFlag(QSGNode::OwnedByParent, false);
        m_restNode.setFlag(QSGNode::OwnedByParent, false);
    }
    ~CoverNode() override
    {
        // Takes the member nodes out of the tree before they are destroyed in their turn. The
        // texture is declared first and so goes last, after the materials that point to it.
        removeAllChildNodes();
    }

    // Takes a new texture, or null to keep the present one and only lay out the vertices again;
    // the first call therefore needs a texture. `insideRadius` is in item units, not device
    // pixels.
    void set(std::unique_ptr<QSGTexture> texture, const QRectF &bounds, double insideRadius)
    {
        if (texture) {
            m_texture = std::move(texture);
            m_texture->setFiltering(QSGTexture::Linear);
            // The materials hold bare pointers to the texture, so both are pointed at the new one
            // as soon as it replaces the old.
            m_opaque.setTexture(m_texture.get());
            m_opaque.setFiltering(QSGTexture::Linear);
            m_blended.setTexture(m_texture.get());
            m_blended.setFiltering(QSGTexture::Linear);
        }
        const QRectF sub = m_texture->normalizedTextureSubRect();
        const QPointF centre = bounds.center();
        // Places a vertex and derives its texture coordinates from its position in the bounds,
        // mapped into the part of the texture that holds the picture. Both meshes use it, so the
        // picture runs on unbroken across their common edge.
        auto at = [&](QSGGeometry::TexturedPoint2D &v, QPointF p) {
            const double u = (p.x() - bounds.left()) / bounds.width();
            const double w = (p.y() - bounds.top()) / bounds.height();
            v.set(float(p.x()), float(p.y()), float(sub.left() + u * sub.width()), float(sub.top() + w * sub.height()));
        };
        QSGGeometry::TexturedPoint2D *inside = m_inside.vertexDataAsTexturedPoint2D();
        QSGGeometry::TexturedPoint2D *rest = m_rest.vertexDataAsTexturedPoint2D();
        at(inside[0], centre);
        const double halfW = bounds.width() / 2, halfH = bounds.height() / 2;
        for (int i = 0; i <= kSegments; ++i) {
            const double a = 2 * std::numbers::pi * i / kSegments;
            const double c = std::cos(a), s = std::sin(a);
            const QPointF onCircle = centre + QPointF(c * insideRadius, s * insideRadius);
            // Along the same ray, to the square's edge.
            const double reach = std::min(std::abs(c) > 1e-9 ? halfW / std::abs(c) : 1e300,
                                          std::abs(s) > 1e-9 ? halfH / std::abs(s) : 1e300);
            at(inside[i + 1], onCircle);
            at(rest[2 * i], onCircle);
            // The shorter of the two distances is where the ray leaves the rectangle. In a 100 by
            // 100 square it is 50 at 0 degrees and 50 / 0.707 = 70.7, the corner, at 45; the 1e300
            // stands in where a ray runs parallel to an edge.
            at(rest[2 * i + 1], centre + QPointF(c * reach, s * reach));
        }
        // The vertices were rewritten in place, which the scene graph does not notice unless told.
        m_insideNode.markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
        m_restNode.markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    }
    bool hasTexture() const { return m_texture != nullptr; }

private:
    std::unique_ptr<QSGTexture> m_texture;
    QSGGeometry m_inside;
    QSGGeometry m_rest;
    QSGOpaqueTextureMaterial m_opaque;
    QSGTextureMaterial m_blended;
    QSGGeometryNode m_insideNode;
    QSGGeometryNode m_restNode;
};

// Without a window or a renderer interface the answer is software, the form that needs no custom
// geometry.
bool softwareSceneGraph(const QQuickWindow *window)
{
    const QSGRendererInterface *renderer = window ? window->rendererInterface() : nullptr;
    return !renderer || renderer->graphicsApi() == QSGRendererInterface::Software;
}

} // namespace

RoundCoverImage::RoundCoverImage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

RoundCoverImage::~RoundCoverImage()
{
    drop();
}

void RoundCoverImage::drop()
{
    if (QNetworkReply *reply = m_reply) {
        // The member is cleared and the signals cut before abort(), because abort() emits
        // finished() itself; otherwise the cancelled load would come back through finished() and
        // set an error.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void RoundCoverImage::setSource(const QUrl &source)
{
    // The same address again does nothing, so setting it once more does not repeat a failed load.
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    // While QML is still creating the item, only the address is kept; componentComplete() then
    // starts one load for the final value.
    if (isComponentComplete())
        load();
}

void RoundCoverImage::componentComplete()
{
    QQuickItem::componentComplete();
    load();
}

void RoundCoverImage::load()
{
    // At most one load runs: an earlier reply must not deliver its picture after the source has
    // changed.
    drop();
    if (m_source.isEmpty()) {
        setResult(QImage(), Null);
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *network = engine ? engine->networkAccessManager() : nullptr;
    if (!network) {
        qmlWarning(this) << "no network access to load the cover " << m_source.toString();
        setResult(QImage(), Error);
        return;
    }
    // The old picture goes: it belongs to another track.
    setResult(QImage(), Loading);
    QNetworkReply *reply = network->get(QNetworkRequest(m_source));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void RoundCoverImage::finished(QNetworkReply *reply)
{
    // The reply is still emitting its signal here, so it may only be deleted later.
    reply->deleteLater();
    m_reply = nullptr;
    QImage image;
    if (reply->error() != QNetworkReply::NoError) {
        qmlWarning(this) << "cannot load the cover " << m_source.toString() << ": " << reply->errorString();
    } else if (!image.loadFromData(reply->readAll())) {
        qmlWarning(this) << "the cover " << m_source.toString() << " is no picture";
        image = QImage();
    }
    setResult(image, image.isNull() ? Error : Ready);
}

void RoundCoverImage::setResult(const QImage &image, Status status)
{
    // From no picture to no picture there is nothing to draw again, as when a load starts on an
    // empty item or fails. The status is compared on its own, so it is still announced then.
    const bool changed = !(image.isNull() && m_image.isNull());
    m_image = image;
    if (changed) {
        m_repaint = true;
        update();
    }
    if (status != m_status) {
        m_status = status;
        emit statusChanged();
    }
}

QImage RoundCoverImage::roundPicture(QSize pixels) const
{
    if (m_image.isNull() || pixels.isEmpty())
        return QImage();
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QRectF bounds(QPointF(0, 0), QSizeF(pixels));
    // The middle part of the picture with the bounds' proportions.
    const QSizeF size = m_image.size();
    // The larger scale fills the bounds and cuts the excess evenly from both sides. For a 1600 by
    // 900 picture in 300 by 300 the scales are 0.1875 and 0.333; the part is 900 by 900, starting
    // at x = 350.
    const double scale = std::max(bounds.width() / size.width(), bounds.height() / size.height());
    const QSizeF part(bounds.width() / scale, bounds.height() / scale);
    const QRectF source(QPointF((size.width() - part.width()) / 2, (size.height() - part.height()) / 2), part);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(bounds);
    painter.setClipPath(circle);
    painter.drawImage(bounds, m_image, source);
    return picture;
}

// A 200 by 200 picture gives 100 - 2 = 98; sizes of 4 pixels or less give 0, so that the whole
// picture is blended.
double RoundCoverImage::opaqueRadius(QSize pixels)
{
    // The soft edge spans about a pixel inward of the circle; a pixel more for the filtering.
    return std::max(0.0, std::min(pixels.width(), pixels.height()) / 2.0 - 2.0);
}

void RoundCoverImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the texture, as the picture depends on the size alone.
    if (newGeometry.size() != oldGeometry.size()) {
        m_repaint = true;
        update();
    }
}

void RoundCoverImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        // Another window may draw with another scene graph, at another scale.
        m_repaint = true;
        update();
    }
}

// Called by the scene graph during its synchronisation, with the node returned last time. The
// result replaces that node, so an `old` that is not returned must be deleted here.
QSGNode *RoundCoverImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const QRectF bounds = boundingRect();
    QQuickWindow *w = window();
    if (m_image.isNull() || bounds.isEmpty() || !w) {
        delete old;
        return nullptr;
    }
    const double ratio = w->effectiveDevicePixelRatio();
    // Rounded up so that the texture is not coarser than the screen: 100.5 units at a ratio of 1.5
    // are 150.75, hence 151 pixels.
    const QSize pixels(qMax(1, qCeil(bounds.width() * ratio)), qMax(1, qCeil(bounds.height() * ratio)));
    const bool software = softwareSceneGraph(w);
    if (software) {
        // The cast fails for no node as well as for one of the GPU form, left from a window with
        // another scene graph; both cases start afresh.
        auto *node = dynamic_cast<QSGImageNode *>(old);
        if (!node) {
            delete old;
            node = w->createImageNode();
            // The node deletes its texture, so nothing else here has to keep hold of it.
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
            m_repaint = true;
        }
        if (m_repaint || !node->texture()) {
            const QImage picture = roundPicture(pixels);
            node->setTexture(w->createTextureFromImage(picture));
        }
        node->setRect(bounds);
        m_repaint = false;
        return node;
    }
    auto *node = dynamic_cast<CoverNode *>(old);
    if (!node) {
        delete old;
        node = new CoverNode;
        m_repaint = true;
    }
    std::unique_ptr<QSGTexture> texture;
    if (m_repaint || !node->hasTexture())
        texture.reset(w->createTextureFromImage(roundPicture(pixels)));
    // The radius is measured in device pixels and the geometry in item units: 98 pixels at a ratio
    // of 2 become 49. A null texture leaves the present one in use.
    node->set(std::move(texture), bounds, opaqueRadius(pixels) / ratio);
    m_repaint = false;
    return node;
}

} // namespace quorvel
