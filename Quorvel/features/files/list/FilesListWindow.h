#pragma once

#include <QRectF>
#include <QtGlobal>

namespace quorvel {

// The window of list rows that exist around the visible part of the virtual list: the content
// is as tall as all rows, only rows from `lower` up to (not including) `upper` are built. Bounds
// move in steps of 4 rows with 12 rows of buffer above and below, so small scrolls rebuild
// nothing.
struct FilesListWindow {
    static constexpr double kRowHeight = 48;
    static constexpr qsizetype kBuffer = 12;
    static constexpr qsizetype kStep = 4;
    // The window a screen starts with, before the list reports its size.
    static constexpr qsizetype kInitialUpper = 48;

    qsizetype lower = 0;
    qsizetype upper = 0;
    // The offset within the content's scrollable range (overscroll counts as the ends).
    double clampedOffset = 0;
    // Scrolled further than one viewport height.
    bool showBackToTop = false;
    // The window reaches the last 12 rows: the pane may load its next page.
    bool nearEnd = false;

    bool operator==(const FilesListWindow &) const = default;

    static FilesListWindow compute(qsizetype count, double offset, double viewportHeight);
};

// The grid's cells: as many columns of at least 108 points as fit beside 16 points of margin on
// each side and 8-point gaps, widened up to 140; rows of 152-point cells (taller where a larger
// text size needs more for the name, the second line and the watch line) 8 points apart, 8
// points of margin on top and 16 below.
struct FilesGridLayout {
    static constexpr double kMinCellWidth = 108;
    static constexpr double kMaxCellWidth = 140;
    static constexpr double kCellHeight = 152;
    static constexpr double kGap = 8;
    static constexpr double kSideMargin = 16;
    static constexpr double kTopMargin = 8;
    static constexpr double kBottomMargin = 16;

    int columns = 1;
    double cellWidth = kMinCellWidth;
    double cellHeight = kCellHeight;

    bool operator==(const FilesGridLayout &) const = default;

    // `cellHeight` below 152 counts as 152.
    static FilesGridLayout forWidth(double width, double cellHeight = kCellHeight);
    QRectF frame(qsizetype index) const;
    double contentHeight(qsizetype count) const;
    // The cells of the rows around the visible part, in whole rows, with the list's buffer and
    // step counted in rows of cells.
    FilesListWindow window(qsizetype count, double offset, double viewportHeight) const;
};

} // namespace quorvel
