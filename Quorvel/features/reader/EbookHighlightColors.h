#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"

#include <QColor>

#include <array>

namespace quorvel {

// The six highlight colours as the reader draws them.
QColor highlightColor(czk::HighlightColor color);
// The colour of every note mark.
QColor noteDecorationColor();
// The colours offered for picking: every highlight colour but yellow, in their order.
inline constexpr std::array kHighlightPaletteCases{czk::HighlightColor::red, czk::HighlightColor::orange, czk::HighlightColor::green,
                                                   czk::HighlightColor::blue, czk::HighlightColor::purple};

} // namespace quorvel
