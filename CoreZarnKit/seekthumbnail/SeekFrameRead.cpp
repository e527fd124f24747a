/*
 * Turns the frames that follow a seek into one preview picture, with at most one coarse picture
 * handed out on the way. The loop ends at the first frame that is not skipped as early, at an
 * error, at the end of the stream or when the attempts run out. Reads without a frame and the
 * skipped early frame use up attempts too.
 */
#include "CoreZarnKit/seekthumbnail/SeekFrameRead.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailImage.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace czk {

namespace {

// A frame this close before the target counts as the target's.
constexpr double kTargetTolerance = 0.01;
constexpr auto kRetryPause = std::chrono::milliseconds(10);

} // namespace

SeekFrameResult readSeekFrame(FFSession *core, qint64 bucket, std::optional<double> target, int attempts,
                              const QString &logPrefix, const std::function<void(PixelBufferRef, double)> &onCoarse)
{
    using Kind = SeekFrameResult::Kind;
    if (target)
        ffcore_set_position(core, std::nan(""));
    bool earlySeen = false;
    FFVideoColor color{};
    for (int attempt = 0; attempt < attempts; ++attempt) {
        double time = 0;
        int status = 0;
        PixelBufferRef frame = PixelBufferRef::adopt(ffcore_read_video_frame(core, &time, &status, &color));
        if (!frame) {
            if (status == -1) {
                playerDiagLog(QStringLiteral("%1 FF_ERR bucket=%2").arg(logPrefix).arg(bucket));
                return SeekFrameResult::of(Kind::fail);
            }
            if (status == 1)
                return SeekFrameResult::of(Kind::eof);
            // With 512 attempts and no frame at all, these pauses add up to at least 5.12 s before
            // the read gives up.
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        // Happens once per call. For a target of 20 s, a frame at 12 s goes out as the coarse
        // picture, one at 2 s is more than 15 s early and is skipped silently, and one at 19.995 s
        // is within the tolerance and becomes the final picture.
        if (target && !earlySeen && std::isfinite(time) && time < *target - kTargetTolerance) {
            earlySeen = true;
            if (*target - time <= SeekThumbnailGeometry::coarseWindow && onCoarse) {
                if (PixelBufferRef image = SeekThumbnailImage::make(frame, color))
                    onCoarse(std::move(image), *target);
            }
            ffcore_set_position(core, *target);
            continue;
        }
        if (PixelBufferRef image = SeekThumbnailImage::make(frame, color))
            return SeekFrameResult::ok(std::move(image));
        playerDiagLog(QStringLiteral("%1 badFrame bucket=%2").arg(logPrefix).arg(bucket));
        return SeekFrameResult::of(Kind::badFrame);
    }
    return SeekFrameResult::of(Kind::fail);
}

} // namespace czk
