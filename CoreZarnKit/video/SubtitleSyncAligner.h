#pragma once

#include <optional>

namespace czk {

// The two marks a user sets to line subtitles up with the sound: when a line is heard and
// when the same line is seen. Setting the second mark yields the new subtitle offset and
// empties both.
struct SubtitleSyncAligner {
    std::optional<double> heardAt;
    std::optional<double> seenAt;

    bool operator==(const SubtitleSyncAligner &) const = default;

    // The current offset plus the time by which the line was heard after it was seen, in
    // tenths of a second (halves away from zero).
    static double offset(double heardAt, double current, double seenAt);

    std::optional<double> markHeard(double at, double currentOffset);
    std::optional<double> markSeen(double at, double currentOffset);
    void reset();
};

} // namespace czk
