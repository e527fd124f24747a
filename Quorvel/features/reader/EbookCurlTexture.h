#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quorvel {

// A picture handed to a shader effect as a texture: the page-curl overlay's spread now, its
// target and the back of the turning page. It draws nothing itself. The texture is made from
// the picture when the scene graph first asks for it (render thread, main thread blocked).
class EbookCurlTexture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit EbookCurlTexture(QQuickItem *parent = nullptr);
    ~EbookCurlTexture() override;

    // Set before the item is first drawn; a curl makes a new overlay for new pictures.
    void setImage(const QImage &image) { m_image = image; }
    const QImage &image() const { return m_image; }

    bool isTextureProvider() const override { return true; }
    QSGTextureProvider *textureProvider() const override;

protected:
    void releaseResources() override;

private:
    class Provider;
    void dropProvider();

    QImage m_image;
    mutable Provider *m_provider = nullptr;
};

} // namespace quorvel
