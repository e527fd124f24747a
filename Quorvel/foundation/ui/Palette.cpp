/*
 * Builds opaque colours from packed 0xRRGGBB numbers or hex text, both through fromRgb, and judges
 * legibility by holding the contrast ratio of two colours against a fixed threshold.
 */
#include "Quorvel/foundation/ui/Palette.h"

#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/HexDigit.h"

#include <algorithm>
#include <cmath>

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

double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter: black and white give 1.05
    // / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool readsOn(const QColor &text, const QColor &fill)
{
    return contrastRatio(text, fill) >= 4.5;
}

std::optional<QColor> colorFromHex(QStringView text)
{
    QStringView digits = czk::trimmedBlanks(text);
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    if (digits.size() != 6)
        return std::nullopt;
    // The sign counts towards the six characters, so it is dropped after the length check:
    // "+12345" reads as 0x012345, which is red 1, green 35, blue 69.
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
