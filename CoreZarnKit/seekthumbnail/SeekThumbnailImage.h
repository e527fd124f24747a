#pragma once

#include "CoreZarnKit/playback/PixelBufferRef.h"

#include <functional>

namespace czk {

class HDRToneMapper;

// The shared pieces of the seek previews.
namespace SeekThumbnailImage {

constexpr int kWidth = 320;

// A decoded frame as a seek preview: BGRA, 320 pixels wide (height by the frame's aspect), HDR
// and Dolby Vision frames tone-mapped to BT.709 by the shared tone mapper (scaled down before
// the mapping). None when the frame has no width or cannot be converted. Any thread.
PixelBufferRef make(const PixelBufferRef &frame, const FFVideoColor &color);

// Runs fn with the process-wide tone mapper of the previews (made on first use), one caller at
// a time.
void withSharedToneMapper(const std::function<void(HDRToneMapper *)> &fn);

} // namespace SeekThumbnailImage

} // namespace czk
