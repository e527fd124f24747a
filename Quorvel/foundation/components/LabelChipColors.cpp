#include "Quorvel/foundation/components/LabelChipColors.h"

namespace quorvel {

LabelChipColors labelChipColors(QStringView hex, ColorScheme scheme)
{
    if (!hex.isEmpty() && hex.toString().toUpper() != QLatin1String("#FFFFFF")) {
        const QColor fill = colorFromHex(hex).value_or(ReadableColors::accentFill.resolve(scheme));
        // White where it reads at 4.5 : 1 on the label's colour, black elsewhere (an orange, a
        // light red or blue): one of the two always does.
        const QColor white = QColor::fromRgb(FixedColors::white);
        const QColor text = readsOn(white, fill) ? white : QColor::fromRgb(FixedColors::black);
        return {fill, text, QColor(Qt::transparent)};
    }
    return {Palette::cardBackground.resolve(scheme), Palette::textPrimary.resolve(scheme),
            Palette::border.resolve(scheme)};
}

} // namespace quorvel
