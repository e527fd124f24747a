/*
 * Turns palette entries and hex text into opaque colours. Both paths end in a 0xRRGGBB number that
 * fromRgb splits into its bytes, so 0xFF8000 gives 255, 128 and 0.
 */
#include "Quorvel/components/Palette.h"

#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/HexDigit.h"

namespace quorvel {

namespace {

QColor fromRgb(quint32 value)
{
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

} // namespace

QColor DynamicColor::resolve(ColorScheme scheme) const
{
    return fromRgb(value(scheme));
}

std::optional<QColor> colorFromHex(QStringView text)
{
    QStringView digits = czk::trimmedBlanks(text);
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    if (digits.size() != 6)
        return std::nullopt;
    // The length was checked with the sign still on, so "+12345" passes and reads as 0x012345.
    if (digits.front() == u'+')
        digits = digits.sliced(1);
    quint32 value = 0;
    for (QChar c : digits) {
        const int digit = czk::hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    return fromRgb(value);
}

} // namespace quorvel
