#pragma once

#include "CoreZarnKit/playback/PixelBufferRef.h"

#include <array>
#include <functional>
#include <utility>

namespace czk {

// Pictures of the playback core turned into BGRA on the CPU: the stills of seek previews, the
// tone mapper's own render and the video item where it has no GPU. A Y'CbCr picture (NV12, P010,
// or the three planes of YUV420P10 that a P010 picture may still hold) is sampled as the video item's shader samples it — luma at its texel, chroma
// interpolated between its texels — or, when made smaller, averaged over each output pixel's
// area; its colour comes from a function of the normalised code values (each 0...1 over the
// code range of the picture's bit depth). A BGRA picture is only resized.
namespace PictureConversion {

using ColourFunction = std::function<std::array<float, 3>(float y, float cb, float cr)>;

// Code bits of a picture format: 10 for P010 and YUV420P10, else 8.
int bitDepth(const FFPixelBuffer &picture);
// The planes a converter reads, in the layout of `format`: a P010 picture that still holds the
// decoder's 10-bit planes gives those, as YUV420P10, so that they are converted once, where
// they are read, and its own P010 planes are never written; any other picture gives its own
// planes, locked. Valid while the picture is held.
struct ReadablePlanes {
    uint32_t format = 0;
    const uint8_t *planes[3] = {};
    int32_t strides[3] = {};
};
ReadablePlanes readablePlanes(FFPixelBuffer &picture);
// The size of a picture scaled uniformly to a width (height rounded, at least 1).
std::pair<int, int> scaledToWidth(int width, int height, int targetWidth);
// BGRA at the given size (the source's when 0), from `pool` when it gives a buffer of that
// size, else new; null for an empty source or an unknown format.
PixelBufferRef toBGRA(const PixelBufferRef &source, int width, int height, const ColourFunction &colour,
                      FFPixelBufferPool *pool = nullptr);
// The colour of a standard-range picture: video range, the BT.601, BT.709 or BT.2020 matrix
// of its attachment (BT.709 when none), values as they are (no transfer change).
ColourFunction standardColour(const FFPixelBuffer &picture);
// The same as an affine matrix, rows R, G, B of (y, cb, cr, 1), for a shader to apply.
std::array<float, 12> standardMatrix(const FFPixelBuffer &picture);

} // namespace PictureConversion

} // namespace czk
