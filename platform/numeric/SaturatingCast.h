#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace platform {

// A double as a 64-bit integer, truncated toward zero: NaN is 0 and values beyond the range
// (infinities included) become its nearest end, where a plain cast would be undefined.
inline qint64 saturatingToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is an exact double.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

// The sum, held at the range's nearest end where it would overflow.
inline qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace platform
