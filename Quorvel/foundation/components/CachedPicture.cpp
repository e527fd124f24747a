/*
 * Draws a look into an image once, caches it and turns it into a texture node. refresh() picks the
 * image and marks it changed; node() later uploads it to a texture only if that mark is set. Each
 * item has its own texture, while the image pixels are shared through the cache.
 */
#include "Quorvel/foundation/components/CachedPicture.h"

#include <QCache>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>
#include <memory>

namespace quorvel {

namespace {

// The pictures of every look shown lately, by key, size and ratio; 24 MB of pixels at most.
QCache<QString, QImage> &pictures()
{
    static QCache<QString, QImage> cache(24 * 1024 * 1024);
    return cache;
}

int g_drawCount = 0;

// The image node and the texture it shows, which it owns (a new look brings a new texture).
class PictureNode : public QSGNode {
public:
    explicit PictureNode(QSGImageNode *image) : m_image(image)
    {
        // The texture belongs to m_texture; if the image node owned it too, it would be deleted
        // twice.
        m_image->setOwnsTexture(false);
        m_image->setFiltering(QSGTexture::Linear);
        appendChildNode(m_image);
    }
    QSGImageNode *image() const { return m_image; }
    void setTexture(QSGTexture *texture)
    {
        // The node switches to the new texture before reset() deletes the old one.
        m_image->setTexture(texture);
        m_texture.reset(texture);
    }

private:
    QSGImageNode *m_image;
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

QImage CachedPicture::picture(const QString &key, const QSizeF &size, qreal ratio, const Draw &draw)
{
    // Rounded up so that no part is cut off: a width of 33.5 at ratio 1.5 is 50.25, so 51 pixels.
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    const QString cacheKey = key + QStringLiteral("|%1x%2@%3").arg(pixels.width()).arg(pixels.height()).arg(ratio);
    if (const QImage *cached = pictures().object(cacheKey))
        return *cached;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so `draw` works in item coordinates rather than pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        draw(painter, size);
    }
    ++g_drawCount;
    // QCache takes ownership and may delete the entry at once if it costs more than the whole
    // cache, so the local image is returned, not the cached one.
    pictures().insert(cacheKey, new QImage(image), int(std::min<qsizetype>(image.sizeInBytes(), INT_MAX)));
    return image;
}

int CachedPicture::drawCount()
{
    return g_drawCount;
}

bool CachedPicture::refresh(QQuickItem &item, const QString &key, const Draw &draw)
{
    QImage image;
    if (item.width() > 0 && item.height() > 0 && !key.isEmpty() && item.window())
        image = picture(key, item.size(), item.window()->effectiveDevicePixelRatio(), draw);
    if (image.isNull() == m_image.isNull() && image.cacheKey() == m_image.cacheKey())
        return false;
    m_image = image;
    m_imageChanged = true;
    item.update();
    return true;
}

QSGNode *CachedPicture::node(QQuickItem &item, QSGNode *old)
{
    auto *node = static_cast<PictureNode *>(old);
    if (m_image.isNull() || item.width() <= 0 || item.height() <= 0) {
        // The old node is ours to delete when null is returned in its place.
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new PictureNode(item.window()->createImageNode());
        // A new node has no texture yet, so the image is uploaded even if it did not change.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(item.window()->createTextureFromImage(m_image));
        node->image()->setSourceRect(QRectF(QPointF(0, 0), m_image.size()));
        m_imageChanged = false;
    }
    // Uses the image's own logical size, not the item's: 51 pixels at ratio 1.5 cover 34 units, so
    // pixels are not rescaled.
    node->image()->setRect(QRectF(QPointF(0, 0), m_image.deviceIndependentSize()));
    return node;
}

} // namespace quorvel
