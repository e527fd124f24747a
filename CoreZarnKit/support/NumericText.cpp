/*
 * Reads whole decimal numbers digit by digit, refusing overflow before it happens, and builds UTC
 * times on that same reader.
 */
#include "CoreZarnKit/support/NumericText.h"

#include <limits>

namespace czk {

std::optional<qint64> parseNumericText(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum of the range fits.
    qint64 value = 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // The division rounds toward zero: after -922337203685477580 a digit 8 still fits and
        // gives the minimum, while for 9 the bound is -922337203685477579 and the text is refused.
        if (value < (kMin + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" without a minus is
        // refused here.
        if (value == kMin)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<QDateTime> dateFromUnixSecondsText(QStringView text)
{
    const auto seconds = parseNumericText(text);
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    if (*seconds > std::numeric_limits<qint64>::max() / 1000)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
}

} // namespace czk
