#pragma once

#include "Quorvel/foundation/ui/Palette.h"

#include <QColor>
#include <QStringView>

namespace quorvel {

// The colours of a label chip from the label's colour text (`LabelChip.chipColors(hex:)`): a
// colour that is set and not white fills the chip (the accent's fill shade when the text is no
// colour), with no border and white text, or black where white would not read at 4.5 : 1 (an
// orange, a light red or blue); an empty or white colour gives the neutral field fill, the
// primary text and the field border.
struct LabelChipColors {
    QColor fill;
    QColor text;
    QColor border;
};

LabelChipColors labelChipColors(QStringView hex, ColorScheme scheme);

} // namespace quorvel
