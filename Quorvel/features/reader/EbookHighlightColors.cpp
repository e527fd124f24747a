/*
 * Maps each highlight colour to the fixed RGB value the reader draws and gives note marks one
 * colour of their own.
 */
#include "Quorvel/features/reader/EbookHighlightColors.h"

namespace quorvel {

QColor highlightColor(czk::HighlightColor color)
{
    switch (color) {
    case czk::HighlightColor::red: return QColor(0xF0, 0x44, 0x38);
    case czk::HighlightColor::orange: return QColor(0xFF, 0x98, 0x00);
    case czk::HighlightColor::yellow: return QColor(0xFF, 0xC1, 0x07);
    case czk::HighlightColor::green: return QColor(0x4C, 0xAF, 0x50);
    case czk::HighlightColor::blue: return QColor(0x27, 0x77, 0xF8);
    case czk::HighlightColor::purple: return QColor(0xAB, 0x47, 0xBC);
    }
    // Reached only by a value that is none of the enumerators above; it is drawn as red.
    return QColor(0xF0, 0x44, 0x38);
}

QColor noteDecorationColor()
{
    return QColor(0x00, 0x9E, 0x99);
}

} // namespace quorvel
