/*
 * Turns the item's picture into a scene-graph texture on the first textureProvider() call and
 * keeps the provider until the item is destroyed or told to release its resources. After a
 * release, the next request builds a new provider from the picture, which is kept.
 */
#include "Quorvel/features/reader/EbookCurlTexture.h"

#include <QQuickWindow>
#include <QRunnable>
#include <QSGTexture>
#include <QSGTextureProvider>

#include <memory>

namespace quorvel {

class EbookCurlTexture::Provider : public QSGTextureProvider {
public:
    QSGTexture *texture() const override { return m_texture.get(); }
    void set(QSGTexture *texture) { m_texture.reset(texture); }

private:
    std::unique_ptr<QSGTexture> m_texture;
};

EbookCurlTexture::EbookCurlTexture(QQuickItem *parent) : QQuickItem(parent) {}

EbookCurlTexture::~EbookCurlTexture()
{
    dropProvider();
}

QSGTextureProvider *EbookCurlTexture::textureProvider() const
{
    // The provider is kept even when it holds no texture, so a first call without a window or a
    // picture gives a null texture until dropProvider() has run.
    if (!m_provider) {
        m_provider = new Provider;
        if (window() && !m_image.isNull()) {
            QSGTexture *texture = window()->createTextureFromImage(m_image);
            if (texture)
                texture->setFiltering(QSGTexture::Linear);
            m_provider->set(texture);
        }
    }
    return m_provider;
}

void EbookCurlTexture::releaseResources()
{
    dropProvider();
}

void EbookCurlTexture::dropProvider()
{
    Provider *provider = std::exchange(m_provider, nullptr);
    if (!provider)
        return;
    // The texture belongs to the render thread: it goes there to be deleted.
    if (QQuickWindow *shown = window())
        shown->scheduleRenderJob(QRunnable::create([provider] { delete provider; }), QQuickWindow::NoStage);
    else
        delete provider;
}

} // namespace quorvel
