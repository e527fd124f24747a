#pragma once

#include "CoreZarnKit/playback/FFDisplayLayer.h"

#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGTexture>

#include <array>

namespace quorvel {

// The material of a video picture: its planes as textures (luma and chroma, luma, Cb and Cr, or
// one BGRA texture), the tone-mapping table for HDR, the conversion and the player's colour filters.
// The shaders (ffvideo.vert, ffvideo.frag) are compiled at build time by qt6-shadertools.
class FFVideoMaterial : public QSGMaterial {
public:
    enum class Mode { matrix = 0, toneMap = 1, bgra = 2 };

    FFVideoMaterial();
    QSGMaterialType *type() const override;
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode mode) const override;
    int compare(const QSGMaterial *other) const override;
    // Which shader draws it: 2 × mode + (filters on), then from 6 the same for the matrix and
    // the table over three planes.
    int variant() const;

    Mode mode = Mode::matrix;
    bool planar = false;                // Cb and Cr in textures of their own (not with BGRA)
    float codeScale = 1;                // from texture values to normalised code values
    std::array<float, 12> matrix{};     // rows R, G, B of (y, cb, cr, 1)
    std::optional<czk::FFVideoFilters> filters;
    QSGTexture *luma = nullptr;         // not owned
    QSGTexture *chroma = nullptr;       // not owned; Cb alone when planar
    QSGTexture *chromaCr = nullptr;     // not owned; Cr when planar
    QSGTexture *toneMap = nullptr;      // not owned
};

class FFVideoMaterialShader : public QSGMaterialShader {
public:
    explicit FFVideoMaterialShader(int variant);
    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *oldMaterial) override;
    void updateSampledImage(RenderState &state, int binding, QSGTexture **texture, QSGMaterial *newMaterial,
                            QSGMaterial *oldMaterial) override;
};

} // namespace quorvel
