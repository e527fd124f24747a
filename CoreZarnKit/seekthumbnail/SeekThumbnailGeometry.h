#pragma once

#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace czk {

// The arithmetic of seek previews: a video is divided into time buckets (at least 20, one
// per 2 s beyond that), all hover positions inside one bucket share one picture. Pure
// functions, callable from any thread.
namespace SeekThumbnailGeometry {

enum class CoarseFrameRole { final, coarse, discard };

// Seconds a decoded frame may lie before its target and still stand in for it.
inline constexpr double coarseWindow = 15;

// 0 for a duration that is not a positive finite number.
qint64 bucketCount(double duration);
std::optional<qint64> bucket(double forTime, double duration);
// The centre time of a bucket; 0 for an invalid duration.
double time(qint64 forBucket, double duration);
CoarseFrameRole coarseFrameRole(double frameTime, double targetTime);
// Whether [time - lookBack, time], as fractions of the duration clipped to 0...1, lies inside
// one of the ranges (pairs of fractions, lower bound first).
bool isCovered(double time, double duration, double lookBack, const std::vector<std::pair<double, double>> &ranges);
double previewCenterX(double pointerX, double trackWidth, double previewWidth);

} // namespace SeekThumbnailGeometry

} // namespace czk
