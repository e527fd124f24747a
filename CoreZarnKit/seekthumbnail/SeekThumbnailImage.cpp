/*
 * Turns a decoded frame into a BGRA preview of fixed width. A frame with a colour mode other than
 * 0 and at least two planes goes through the shared tone mapper first; when that gives nothing,
 * the plain conversion still supplies a picture.
 */
#include "CoreZarnKit/seekthumbnail/SeekThumbnailImage.h"

#include "CoreZarnKit/playback/HDRToneMapper.h"
#include "CoreZarnKit/playback/PictureConversion.h"

#include <functional>
#include <mutex>

namespace czk::SeekThumbnailImage {

void withSharedToneMapper(const std::function<void(HDRToneMapper *)> &fn)
{
    static std::mutex lock;
    static std::unique_ptr<HDRToneMapper> mapper;
    static bool tried = false;
    std::lock_guard guard(lock);
    // Set whatever create() returns, so a failed creation is not repeated and later callers get
    // null.
    if (!tried) {
        tried = true;
        mapper = HDRToneMapper::create();
    }
    // Runs with the lock held, so fn must not call this function again: a std::mutex cannot be
    // locked twice by one thread.
    fn(mapper.get());
}

PixelBufferRef make(const PixelBufferRef &frame, const FFVideoColor &color)
{
    if (!frame || frame.width() <= 0 || frame.height() <= 0)
        return {};
    PixelBufferRef out;
    if (color.mode != 0 && frame->plane_count >= 2) {
        withSharedToneMapper([&](HDRToneMapper *mapper) {
            if (mapper)
                out = mapper->render(frame, color, kWidth);
        });
        if (out && out.width() != kWidth) {
            // A frame narrower than a preview: mapped at its size, then widened.
            out = PictureConversion::toBGRA(out, kWidth, PictureConversion::scaledToWidth(out.width(), out.height(), kWidth).second, {});
        }
        if (out)
            return out;
    }
    // SDR, or HDR that could not be mapped: the frame as it is.
    const auto [width, height] = PictureConversion::scaledToWidth(frame.width(), frame.height(), kWidth);
    return PictureConversion::toBGRA(frame, width, height, PictureConversion::standardColour(*frame.get()));
}

} // namespace czk::SeekThumbnailImage
