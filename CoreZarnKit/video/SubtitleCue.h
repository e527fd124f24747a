#pragma once

#include <QString>

namespace czk {

// One subtitle line with its display span in seconds.
struct SubtitleCue {
    double start = 0;
    double end = 0;
    QString text;
    bool operator==(const SubtitleCue &) const = default;
};

} // namespace czk
