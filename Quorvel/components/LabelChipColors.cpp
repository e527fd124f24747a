#include "Quorvel/components/LabelChipColors.h"

namespace quorvel {

LabelChipColors labelChipColors(QStringView hex, ColorScheme scheme)
{
    if (!hex.isEmpty() && hex.toString().toUpper() != QLatin1String("#FFFFFF")) {
        const QColor fill = colorFromHex(hex).value_or(Palette::accent.resolve(scheme));
        return {fill, QColor::fromRgb(FixedColors::white), QColor(Qt::transparent)};
    }
    return {Palette::cardBackground.resolve(scheme), Palette::textPrimary.resolve(scheme),
            Palette::border.resolve(scheme)};
}

} // namespace quorvel
