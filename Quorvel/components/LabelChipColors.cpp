#include "Quorvel/components/LabelChipColors.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

LabelChipColors labelChipColors(QStringView hex, ColorScheme scheme)
{
    if (!hex.isEmpty() && hex.toString().toUpper() != QLatin1String("#FFFFFF")) {
        const QColor fill = colorFromHex(hex).value_or(ReadableColors::accentFill.resolve(scheme));
        // White where it reads at 4.5 : 1 on the label's colour, black elsewhere (an orange, a
        // light red or blue): one of the two always does.
        const QColor white = QColor::fromRgb(FixedColors::white);
        const QColor text = contrast(white, fill) >= 4.5 ? white : QColor::fromRgb(FixedColors::black);
        return {fill, text, QColor(Qt::transparent)};
    }
    return {Palette::cardBackground.resolve(scheme), Palette::textPrimary.resolve(scheme),
            Palette::border.resolve(scheme)};
}

} // namespace quorvel
