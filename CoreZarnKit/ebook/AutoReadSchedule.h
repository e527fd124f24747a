#pragma once

#include "CoreZarnKit/ebook/TextRange.h"

#include <QList>

namespace czk {

// Spreads automatic reading's time for a page over its paragraphs.
class AutoReadSchedule {
public:
    AutoReadSchedule() = delete;
    // One duration in seconds per range, in proportion to their lengths with at least
    // `minimum` each; the durations add up to `total` exactly.
    static QList<double> durations(const QList<TextRange> &ranges, double total, double minimum);
};

} // namespace czk
