#pragma once

#include "CoreZarnKit/playback/PixelBufferRef.h"
#include "CoreZarnKit/playback/ToneMapLookupTable.h"

#include <cstring>
#include <memory>

namespace czk {

// Turns HDR and Dolby Vision pictures (NV12 or P010) into BT.709 BGRA. The mapping is one 3D
// lookup table per colour record (ToneMapLookupTable), built again only when the record or the
// bit depth changes; the video item applies the table on the GPU, render() on the CPU. No
// lock: each owner calls it from one thread or serial queue at a time (the session from its
// playback queue, seek previews from the provider's queue).
class HDRToneMapper {
public:
    // Never fails here (the optional result is its callers' contract).
    static std::unique_ptr<HDRToneMapper> create();
    ~HDRToneMapper();
    HDRToneMapper(const HDRToneMapper &) = delete;
    HDRToneMapper &operator=(const HDRToneMapper &) = delete;

    // The table of a colour record at a bit depth; the same table while both are unchanged.
    std::shared_ptr<const ToneMapLookupTable> lookupTable(const FFVideoColor &color, int bitDepth);

    // A new BGRA picture of the same size, BT.709 attachments, from an output pool that follows
    // the size; null for a picture with fewer than two planes.
    PixelBufferRef render(const PixelBufferRef &picture, const FFVideoColor &color);
    // The same, scaled down first to a width (for stills).
    PixelBufferRef render(const PixelBufferRef &picture, const FFVideoColor &color, int targetWidth);

private:
    HDRToneMapper() = default;
    FFPixelBufferPool *outputPool(int width, int height);

    std::shared_ptr<const ToneMapLookupTable> m_table;
    FFVideoColor m_tableColor{};
    int m_tableDepth = 0;
    FFPixelBufferPool *m_pool = nullptr;
    int m_poolW = 0;
    int m_poolH = 0;
};

} // namespace czk
