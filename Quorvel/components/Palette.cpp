#include "Quorvel/components/Palette.h"

#include "CoreZarnKit/support/Blanks.h"

namespace quorvel {

namespace {

QColor fromRgb(quint32 value)
{
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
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
    if (digits.front() == u'+')
        digits = digits.sliced(1);
    quint32 value = 0;
    for (QChar c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    return fromRgb(value);
}

} // namespace quorvel
