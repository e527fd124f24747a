/*
 * Converts between times and buckets, rates a frame by its distance from the target, checks cached
 * ranges and places the preview, all without state. bucketCount(), bucket() and time() share
 * countFor(), so they divide a video in the same way.
 */
#include "CoreZarnKit/seekthumbnail/SeekThumbnailGeometry.h"

#include "platform/numeric/SaturatingCast.h"

#include <algorithm>
#include <cmath>

namespace czk::SeekThumbnailGeometry {

namespace {

constexpr qint64 kMinimumBuckets = 20;
constexpr double kBucketsPerSecond = 0.5;
constexpr double kTargetTolerance = 0.01;

bool isValidDuration(double duration)
{
    return duration > 0 && std::isfinite(duration);
}

qint64 countFor(double duration)
{
    // A 30 s video gets the minimum of 20 buckets, 1.5 s each; a 100 s video gets 50 of 2 s.
    return std::max(kMinimumBuckets, platform::saturatingToInt64(duration * kBucketsPerSecond));
}

} // namespace

qint64 bucketCount(double duration)
{
    return isValidDuration(duration) ? countFor(duration) : 0;
}

std::optional<qint64> bucket(double forTime, double duration)
{
    if (!isValidDuration(duration))
        return std::nullopt;
    const qint64 count = countFor(duration);
    double fraction = forTime / duration;
    if (!(fraction >= 0)) // negative or NaN
        fraction = 0;
    if (fraction > 1)
        fraction = 1;
    // The very end gives fraction 1 and with it an index one past the last: at 100 s of 100 s, 50
    // is brought back to 49.
    return std::min(count - 1, platform::saturatingToInt64(static_cast<double>(count) * fraction));
}

double time(qint64 forBucket, double duration)
{
    if (!isValidDuration(duration))
        return 0;
    // Bucket 10 of a 100 s video: 10.5 * 100 / 50 = 21 s.
    return (static_cast<double>(forBucket) + 0.5) * duration / static_cast<double>(countFor(duration));
}

CoarseFrameRole coarseFrameRole(double frameTime, double targetTime)
{
    if (!std::isfinite(frameTime))
        return CoarseFrameRole::final;
    if (frameTime >= targetTime - kTargetTolerance)
        return CoarseFrameRole::final;
    if (targetTime - frameTime <= coarseWindow)
        return CoarseFrameRole::coarse;
    return CoarseFrameRole::discard;
}

bool isCovered(double time, double duration, double lookBack, const std::vector<std::pair<double, double>> &ranges)
{
    if (!std::isfinite(time) || !(duration > 0) || ranges.empty())
        return false;
    double low = (time - lookBack) / duration;
    double high = time / duration;
    if (low < 0)
        low = 0;
    if (high >= 1)
        high = 1;
    if (low > 1 || high < 0 || low > high)
        return false;
    // A single range must hold the whole span; two ranges that cover it only together do not
    // count.
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const auto &range) { return range.first <= low && high <= range.second; });
}

double previewCenterX(double pointerX, double trackWidth, double previewWidth)
{
    // A preview at least as wide as the track is centred on it. This also keeps the bounds of the
    // clamp below in order, which std::clamp requires.
    if (trackWidth <= previewWidth)
        return trackWidth * 0.5;
    return std::clamp(pointerX, previewWidth * 0.5, trackWidth - previewWidth * 0.5);
}

} // namespace czk::SeekThumbnailGeometry
