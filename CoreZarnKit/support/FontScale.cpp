/*
 * Turns a text-size level into a font size: the level is clamped to the table, its factor looked
 * up, and the product rounded to half points.
 */
#include "CoreZarnKit/support/FontScale.h"

#include <cmath>

namespace czk {

int FontScale::clampedLevel(qint64 level)
{
    if (level < 0)
        return 0;
    if (level > levelCount - 1)
        return levelCount - 1;
    return static_cast<int>(level);
}

double FontScale::factor(qint64 level)
{
    return factors[static_cast<size_t>(clampedLevel(level))];
}

// 13 at level 0 is 11.7; doubled 23.4, rounded 23, halved 11.5.
double FontScale::scaledSize(double baseSize, qint64 level)
{
    // std::round rounds halves away from zero.
    return std::round(baseSize * factor(level) * 2.0) / 2.0;
}

} // namespace czk
