#pragma once

#include "CoreZarnKit/seekthumbnail/SeekThumbnailFrameBackend.h"
#include "ffcore/FFCore.h"

#include <QString>

#include <functional>
#include <optional>

namespace czk {

// The frame read after a seek, which both seek-preview backends share. With a `target` the
// core first hands out the frame the seek landed on (its position is unset for that): a frame
// before the target becomes the coarse picture when it lies within the coarse window, and the
// core then drops the frames before the target; without one the first frame is the picture.
// At most `attempts` reads; a read that has no frame yet waits 10 ms. `logPrefix` begins the
// diagnostic lines ("thumb", "thumb hls"). Runs on the provider's queue.
SeekFrameResult readSeekFrame(FFSession *core, qint64 bucket, std::optional<double> target, int attempts,
                              const QString &logPrefix, const std::function<void(PixelBufferRef, double)> &onCoarse);

} // namespace czk
