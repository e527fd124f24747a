#pragma once

#include "ffcore/FFCore.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace czk {

// The whole colour path of an HDR picture as one 3D lookup table: indexed by the picture's
// normalised Y'CbCr code values (each 0...1 over the code range of its bit depth), it holds
// the BT.709 R'G'B' to show, gamma 2.4, 16-bit. Built from a frame's colour record: PQ or HLG
// decoding (BT.2020, video range), or Dolby Vision reshaping with its curves and matrices;
// BT.2390 tone mapping of the luminance from the source peak to SDR reference white (203
// cd/m²) with the Dolby Vision trims; BT.2020 to BT.709 primaries with colours beyond the
// gamut compressed smoothly toward grey. Immutable once built.
//
// Stored as a 2D atlas of its Cr slices side by side, the form the video item uploads as a
// texture: texel (x, y) = (crIndex x kSize + yIndex, cbIndex), RGBA. Lookups interpolate
// trilinearly, as the item's shader does.
class ToneMapLookupTable {
public:
    static constexpr int kSize = 33;
    static constexpr int kAtlasWidth = kSize * kSize;
    static constexpr int kAtlasHeight = kSize;
    // SDR reference white: the level mapped to full scale.
    static constexpr double kReferenceWhiteNits = 203;

    // bitDepth: 8 or 10, the depth of the code values the table is indexed by.
    static std::shared_ptr<const ToneMapLookupTable> build(const FFVideoColor &color, int bitDepth);

    // BT.709 R'G'B' (0...1) of normalised Y'CbCr code values.
    std::array<float, 3> lookup(float y, float cb, float cr) const;
    // The exact mapping the table samples (for tests of its accuracy).
    static std::array<double, 3> evaluate(const FFVideoColor &color, int bitDepth, double y, double cb, double cr);

    // kAtlasWidth x kAtlasHeight RGBA texels of 16 bits.
    const std::vector<uint16_t> &atlas() const { return m_atlas; }

private:
    ToneMapLookupTable() = default;
    std::vector<uint16_t> m_atlas;
};

} // namespace czk
