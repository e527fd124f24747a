/*
 * Turns two time marks, set in either order, into a new subtitle offset: the first is stored, and
 * the second combines with it and clears both.
 */
#include "CoreZarnKit/video/SubtitleSyncAligner.h"

#include <cmath>

namespace czk {

double SubtitleSyncAligner::offset(double heardAt, double current, double seenAt)
{
    // Heard at 12.34 and seen at 10.0 with a current offset of 0.5 gives 2.84, returned as 2.8.
    return std::round((heardAt + current - seenAt) * 10) / 10;
}

std::optional<double> SubtitleSyncAligner::markHeard(double at, double currentOffset)
{
    if (!seenAt) {
        heardAt = at;
        return std::nullopt;
    }
    const double result = offset(at, currentOffset, *seenAt);
    reset();
    return result;
}

std::optional<double> SubtitleSyncAligner::markSeen(double at, double currentOffset)
{
    if (!heardAt) {
        seenAt = at;
        return std::nullopt;
    }
    const double result = offset(*heardAt, currentOffset, at);
    reset();
    return result;
}

void SubtitleSyncAligner::reset()
{
    heardAt.reset();
    seenAt.reset();
}

} // namespace czk
