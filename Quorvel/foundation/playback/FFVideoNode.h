#pragma once

#include "Quorvel/foundation/playback/FFVideoMaterial.h"

#include <QOpenGLFunctions>
#include <QSGGeometry>
#include <QSGGeometryNode>

#include <memory>

class QQuickWindow;

namespace quorvel {

// The scene-graph node of a video picture under OpenGL: the picture's planes and the
// tone-mapping table uploaded into textures of their own formats (8 or 16 bits a sample,
// one or two channels; Cb and Cr apart for three-plane pictures), drawn by FFVideoMaterial. Lives and works on the render thread, with
// the window's GL context current.
class FFVideoNode : public QSGGeometryNode {
public:
    explicit FFVideoNode(QQuickWindow *window);
    ~FFVideoNode() override;

    // Uploads the sample's picture (only when it is another one) and its table.
    void setSample(const czk::FFDisplaySample &sample);
    void setFilters(const std::optional<czk::FFVideoFilters> &filters);
    // Where to draw, and which part of the picture (texture coordinates).
    void setRect(const QRectF &rect, const QRectF &source);

private:
    struct Texture {
        GLuint id = 0;
        QSize size;
        GLint internalFormat = 0;
        QSGTexture *texture = nullptr;
    };
    void upload(Texture &t, QSize size, GLint internalFormat, GLenum format, GLenum type, const void *data,
                int rowTexels);
    void release(Texture &t);

    QQuickWindow *m_window;
    QOpenGLFunctions *m_gl;
    FFVideoMaterial m_material;
    QSGGeometry m_geometry;
    Texture m_luma, m_chroma, m_chromaCr, m_table;
    czk::PixelBufferRef m_picture;
    std::shared_ptr<const czk::ToneMapLookupTable> m_toneMap;
};

} // namespace quorvel
