#pragma once

#include <QString>

namespace czk {

// A chapter of the opened medium, in seconds of its timeline.
struct FFChapter {
    double start = 0;
    double end = 0;
    QString title;
    bool operator==(const FFChapter &) const = default;
};

} // namespace czk
