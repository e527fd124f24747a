/*
 * Parses one signed integer digit by digit, checking for overflow before each step.
 */
#include "CoreZarnKit/support/DecimalText.h"

#include <limits>

namespace czk {

std::optional<qint64> signedDecimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulated as a negative number so that the 64-bit minimum fits.
    qint64 acc = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Division truncates towards zero, so this is the lowest acc that can still take the
        // digit: -922337203685477580 for 8, but -922337203685477579 for 9.
        if (acc < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        acc = acc * 10 - digit;
    }
    if (negative)
        return acc;
    // The minimum has no positive counterpart, so 9223372036854775808 is accepted only with a "-".
    if (acc == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -acc;
}

} // namespace czk
