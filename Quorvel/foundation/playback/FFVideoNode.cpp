/*
 * Uploads video pictures into OpenGL textures and draws them as one textured rectangle. setSample
 * picks texture formats, code scale and shader mode from the pixel format, fills the textures
 * through upload, and then points the material at them. Textures are kept between pictures and
 * rebuilt only when size or format changes. The calls need the window's GL context current, and
 * setSample must have supplied a picture before the node is drawn.
 */
#include "Quorvel/foundation/playback/FFVideoNode.h"

#include "CoreZarnKit/playback/PictureConversion.h"

#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGTexture>
#include <qsgtexture_platform.h>

#ifndef GL_RED
// Fallback values for these names, in case the GL header in use does not define them.
#define GL_RED 0x1903
#endif
#ifndef GL_RG
#define GL_RG 0x8227
#endif
#ifndef GL_R8
#define GL_R8 0x8229
#endif
#ifndef GL_RG8
#define GL_RG8 0x822B
#endif
#ifndef GL_R16
#define GL_R16 0x822A
#endif
#ifndef GL_RG16
#define GL_RG16 0x822C
#endif
#ifndef GL_RGBA16
#define GL_RGBA16 0x805B
#endif
#ifndef GL_RGBA8
#define GL_RGBA8 0x8058
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif

namespace quorvel {

// The current context is dereferenced here, so the node can only be created while one is current.
FFVideoNode::FFVideoNode(QQuickWindow *window)
    : m_window(window), m_gl(QOpenGLContext::currentContext()->functions()),
      m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
{
    m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
    // Geometry and material are members and end with the node; no ownership flag is set, as the
    // base class would then delete them too.
    setGeometry(&m_geometry);
    setMaterial(&m_material);
}

FFVideoNode::~FFVideoNode()
{
    // Nodes are deleted on the render thread; the textures go only where their context is.
    if (QOpenGLContext::currentContext()) {
        release(m_luma);
        release(m_chroma);
        release(m_chromaCr);
        release(m_table);
    } else {
        delete m_luma.texture;
        delete m_chroma.texture;
        delete m_chromaCr.texture;
        delete m_table.texture;
    }
}

void FFVideoNode::release(Texture &t)
{
    // The wrapper made by fromNative does not own the GL texture, so the two are deleted
    // separately. Clearing both fields makes the next upload start afresh.
    delete t.texture;
    t.texture = nullptr;
    if (t.id)
        m_gl->glDeleteTextures(1, &t.id);
    t.id = 0;
}

void FFVideoNode::upload(Texture &t, QSize size, GLint internalFormat, GLenum format, GLenum type, const void *data,
                         int rowTexels)
{
    // Pictures of unchanged size and format reuse the storage and only replace its contents. The
    // first upload comes through here because id is still 0.
    if (!t.id || t.size != size || t.internalFormat != internalFormat) {
        release(t);
        m_gl->glGenTextures(1, &t.id);
        m_gl->glBindTexture(GL_TEXTURE_2D, t.id);
        m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Null data only reserves storage; glTexSubImage2D below fills it.
        m_gl->glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size.width(), size.height(), 0, format, type, nullptr);
        t.size = size;
        t.internalFormat = internalFormat;
        t.texture = QNativeInterface::QSGOpenGLTexture::fromNative(t.id, m_window, size);
        t.texture->setFiltering(QSGTexture::Linear);
        t.texture->setHorizontalWrapMode(QSGTexture::ClampToEdge);
        t.texture->setVerticalWrapMode(QSGTexture::ClampToEdge);
    }
    m_gl->glBindTexture(GL_TEXTURE_2D, t.id);
    // With alignment 1 the row step is exactly rowTexels times the texel size. The default of 4
    // would read one-byte rows of 1922 texels as 1924 bytes apart and skew the picture.
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, rowTexels);
    m_gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), format, type, data);
    // The context is shared with the Qt renderer, whose own uploads expect the default unpack
    // state.
    m_gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void FFVideoNode::setSample(const czk::FFDisplaySample &sample)
{
    FFPixelBuffer *p = sample.picture.get();
    if (!p)
        return;
    // The same picture again skips the plane uploads, so a redraw for a new rectangle or filter
    // stays cheap.
    if (sample.picture != m_picture) {
        m_picture = sample.picture;
        const czk::PictureConversion::ReadablePlanes view = czk::PictureConversion::readablePlanes(*p);
        if (view.format == FF_PIXFMT_BGRA) {
            // Strides are in bytes and the row length in texels: 7680 bytes of BGRA are 1920
            // texels.
            upload(m_luma, {p->width, p->height}, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, view.planes[0], view.strides[0] / 4);
            m_material.mode = FFVideoMaterial::Mode::bgra;
        } else if (view.format == FF_PIXFMT_YUV420P10) {
            // The decoder's own planes: 10-bit values in the low bits of 16-bit words.
            const QSize chroma((p->width + 1) / 2, (p->height + 1) / 2);
            // Chroma has half the size, rounded up so that an odd last column or row keeps its
            // sample: 1081 rows give 541.
            upload(m_luma, {p->width, p->height}, GL_R16, GL_RED, GL_UNSIGNED_SHORT, view.planes[0], view.strides[0] / 2);
            upload(m_chroma, chroma, GL_R16, GL_RED, GL_UNSIGNED_SHORT, view.planes[1], view.strides[1] / 2);
            upload(m_chromaCr, chroma, GL_R16, GL_RED, GL_UNSIGNED_SHORT, view.planes[2], view.strides[2] / 2);
            // GL reads a 16-bit word as value / 65535, so the top code 1023 arrives as about
            // 0.0156; this factor of about 64.06 brings it back to 1.
            m_material.codeScale = float(65535.0 / 1023.0);
            m_material.matrix = czk::PictureConversion::standardMatrix(*p);
            m_material.mode = FFVideoMaterial::Mode::matrix;
        } else {
            // Every format left is treated as two planes, luma and interleaved chroma, with 8-bit
            // samples unless it is P010. A chroma texel holds two samples, so a P010 chroma stride
            // of 3840 bytes is 3840 / 4 = 960 texels. The top P010 code is stored as 1023 × 64 =
            // 65472, which makes its scale about 1.001.
            const bool wide = view.format == FF_PIXFMT_P010;
            const int bytes = wide ? 2 : 1;
            const QSize chroma((p->width + 1) / 2, (p->height + 1) / 2);
            upload(m_luma, {p->width, p->height}, wide ? GL_R16 : GL_R8, GL_RED, wide ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE,
                   view.planes[0], view.strides[0] / bytes);
            upload(m_chroma, chroma, wide ? GL_RG16 : GL_RG8, GL_RG, wide ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE,
                   view.planes[1], view.strides[1] / (2 * bytes));
            // 10-bit samples sit in the high bits of their 16-bit words.
            m_material.codeScale = wide ? float(65535.0 / (1023.0 * 64.0)) : 1.0f;
            m_material.matrix = czk::PictureConversion::standardMatrix(*p);
            m_material.mode = FFVideoMaterial::Mode::matrix;
        }
        m_material.planar = view.format == FF_PIXFMT_YUV420P10;
        markDirty(DirtyMaterial);
    }
    // Must follow the picture branch, which sets Mode::matrix for a new picture; the table then
    // overrides it. BGRA pictures never use the table.
    if (p->format != FF_PIXFMT_BGRA && sample.toneMap) {
        // The table is uploaded only when another table object arrives, not with each picture.
        if (sample.toneMap != m_toneMap) {
            m_toneMap = sample.toneMap;
            upload(m_table, {czk::ToneMapLookupTable::kAtlasWidth, czk::ToneMapLookupTable::kAtlasHeight}, GL_RGBA16, GL_RGBA,
                   GL_UNSIGNED_SHORT, m_toneMap->atlas().data(), czk::ToneMapLookupTable::kAtlasWidth);
        }
        m_material.mode = FFVideoMaterial::Mode::toneMap;
        markDirty(DirtyMaterial);
    }
    // upload may have deleted and replaced the wrappers, so the material's pointers are renewed on
    // every call; otherwise they could dangle.
    m_material.luma = m_luma.texture;
    m_material.chroma = m_chroma.texture ? m_chroma.texture : m_luma.texture;
    m_material.chromaCr = m_chromaCr.texture ? m_chromaCr.texture : m_luma.texture;
    m_material.toneMap = m_table.texture ? m_table.texture : m_luma.texture;
}

void FFVideoNode::setFilters(const std::optional<czk::FFVideoFilters> &filters)
{
    // Turning filters on or off also changes the material's variant and with it the shader.
    if (filters != m_material.filters) {
        m_material.filters = filters;
        markDirty(DirtyMaterial);
    }
}

void FFVideoNode::setRect(const QRectF &rect, const QRectF &source)
{
    // The source is in fractions of the picture from 0 to 1, which serve directly as texture
    // coordinates.
    QSGGeometry::updateTexturedRectGeometry(&m_geometry, rect, source);
    markDirty(DirtyGeometry);
}

} // namespace quorvel
