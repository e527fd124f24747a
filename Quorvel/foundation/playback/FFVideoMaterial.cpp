/*
 * Chooses the shader for a video picture and feeds it the matrices, filters and textures it needs.
 * The variant number, worked out from mode, filters and planar, ties the two classes together: it
 * selects the material type, and through createShader the fragment shader file. At draw time the
 * shader object reads the material's current fields, so they must be set before the node is
 * rendered.
 */
#include "Quorvel/foundation/playback/FFVideoMaterial.h"

#include "CoreZarnKit/playback/ToneMapLookupTable.h"

#include <cmath>
#include <cstring>

namespace quorvel {

namespace {

// Byte offsets of the uniform block (std140).
constexpr int kMatrixOffset = 0;
constexpr int kColourMatrixOffset = 64;
constexpr int kFilterAOffset = 128;
constexpr int kFilterBOffset = 144;
constexpr int kParamsOffset = 160;
// Two matrices of 64 bytes and three four-float vectors of 16 bytes: 2 × 64 + 3 × 16 = 176. The
// offsets must match the block declared in the shaders.
constexpr int kBlockSize = 176;

void put(QByteArray *buffer, int offset, const float *values, int count)
{
    std::memcpy(buffer->data() + offset, values, size_t(count) * sizeof(float));
}

} // namespace

FFVideoMaterial::FFVideoMaterial()
{
    setFlag(Blending, false);
}

int FFVideoMaterial::variant() const
{
    // Tone mapping with filters gives 1 × 2 + 1 = 3, or 9 over three planes, the highest value;
    // BGRA with filters gives 5 and ignores planar. Both ten-entry tables rely on this range.
    const int own = int(mode) * 2 + (filters ? 1 : 0);
    return planar && mode != Mode::bgra ? 6 + own : own;
}

QSGMaterialType *FFVideoMaterial::type() const
{
    // One type per shader: the renderer keeps a shader per type.
    static QSGMaterialType types[10];
    return &types[variant()];
}

QSGMaterialShader *FFVideoMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new FFVideoMaterialShader(variant());
}

int FFVideoMaterial::compare(const QSGMaterial *other) const
{
    // Ordering by address makes two materials never equal, so the renderer does not merge pictures
    // that have different textures into one batch.
    return this == other ? 0 : (this < other ? -1 : 1);
}

FFVideoMaterialShader::FFVideoMaterialShader(int variant)
{
    // The order must follow variant(): 3 is tonemap_filters, 6 is matrix_planar.
    static const char *const kFragments[10] = {"matrix",         "matrix_filters",         "tonemap",
                                               "tonemap_filters", "bgra",                   "bgra_filters",
                                               "matrix_planar",  "matrix_planar_filters",  "tonemap_planar",
                                               "tonemap_planar_filters"};
    setShaderFileName(VertexStage, QStringLiteral(":/quorvel/playback/ffvideo.vert.qsb"));
    setShaderFileName(FragmentStage,
                      QStringLiteral(":/quorvel/playback/ffvideo_%1.frag.qsb").arg(QLatin1String(kFragments[variant])));
}

bool FFVideoMaterialShader::updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *)
{
    auto *m = static_cast<FFVideoMaterial *>(newMaterial);
    QByteArray *buffer = state.uniformData();
    Q_ASSERT(buffer->size() >= kBlockSize);
    if (state.isMatrixDirty()) {
        const QMatrix4x4 matrix = state.combinedMatrix();
        put(buffer, kMatrixOffset, matrix.constData(), 16);
    }
    // Column-major: column j holds the coefficient j of every output row.
    const float colour[16] = {m->matrix[0], m->matrix[4], m->matrix[8], 0, m->matrix[1], m->matrix[5], m->matrix[9], 0,
                              m->matrix[2], m->matrix[6], m->matrix[10], 0, m->matrix[3], m->matrix[7], m->matrix[11], 1};
    // The three rows of four are transposed and completed with a last row of 0, 0, 0, 1; the
    // constant term of R, matrix[3], lands in colour[12].
    put(buffer, kColourMatrixOffset, colour, 16);
    const czk::FFVideoFilters f = m->filters.value_or(czk::FFVideoFilters{});
    const float filterA[4] = {float(f.brightness), float(f.contrast), float(f.saturation), float(f.gamma)};
    // The sine and cosine of the hue are computed here once per update instead of per pixel. The
    // third value tells the shader whether filters are on.
    const float filterB[4] = {float(std::cos(f.hueRadians)), float(std::sin(f.hueRadians)), m->filters ? 1.0f : 0.0f,
                              state.opacity()};
    put(buffer, kFilterAOffset, filterA, 4);
    put(buffer, kFilterBOffset, filterB, 4);
    const float params[4] = {float(int(m->mode)), m->codeScale, float(czk::ToneMapLookupTable::kSize), 0};
    put(buffer, kParamsOffset, params, 4);
    return true;
}

void FFVideoMaterialShader::updateSampledImage(RenderState &, int binding, QSGTexture **texture,
                                               QSGMaterial *newMaterial, QSGMaterial *)
{
    // The luma texture is the last resort for every binding, so it must be set before drawing.
    auto *m = static_cast<FFVideoMaterial *>(newMaterial);
    // Unused samplers still need a texture: the luma one stands in.
    QSGTexture *chosen = binding == 1 ? m->luma : binding == 2 ? m->chroma : binding == 4 ? m->chromaCr : m->toneMap;
    *texture = chosen ? chosen : m->luma;
}

} // namespace quorvel
