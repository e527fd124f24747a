/*
 * Works out which rows or cells to build for a scroll position, and where the grid's cells sit.
 * List and grid share windowOf, which counts in rows; the grid gives it rows of cells and turns
 * the answer back into item indexes.
 */
#include "Quorvel/features/files/list/FilesListWindow.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

FilesListWindow windowOf(qsizetype count, double offset, double viewportHeight, double rowHeight, double contentHeight)
{
    FilesListWindow w;
    w.clampedOffset = offset < 0 ? 0 : std::min(offset, std::max(contentHeight - viewportHeight, 0.0));
    w.showBackToTop = w.clampedOffset > viewportHeight;
    const auto first = qsizetype(std::trunc(w.clampedOffset / rowHeight));
    const auto last = qsizetype(std::trunc((w.clampedOffset + viewportHeight) / rowHeight));
    const qsizetype step = FilesListWindow::kStep;
    // Rounding both ends to multiples of kStep keeps the range still during small scrolls. If
    // kStep were 20 and kBuffer 10, first 37 would give 20 and last 52 would give 80, the upper
    // end being exclusive.
    w.lower = std::max<qsizetype>(first - FilesListWindow::kBuffer, 0) / step * step;
    const qsizetype end = (last + FilesListWindow::kBuffer + step) / step * step;
    w.upper = std::max(w.lower, std::min(end, count));
    w.nearEnd = count > 0 && end >= count - FilesListWindow::kBuffer;
    return w;
}

} // namespace

FilesListWindow FilesListWindow::compute(qsizetype count, double offset, double viewportHeight)
{
    return windowOf(count, offset, viewportHeight, kRowHeight, double(count) * kRowHeight);
}

FilesGridLayout FilesGridLayout::forWidth(double width, double cellHeight)
{
    FilesGridLayout layout;
    layout.cellHeight = std::max(kCellHeight, cellHeight);
    const double available = std::max(0.0, width - 2 * kSideMargin);
    // A row of n cells has n - 1 gaps, hence the extra kGap on the available width.
    layout.columns = std::max(1, int(std::floor((available + kGap) / (kMinCellWidth + kGap))));
    const double share = (available - kGap * (layout.columns - 1)) / layout.columns;
    layout.cellWidth = std::clamp(share, kMinCellWidth, kMaxCellWidth);
    return layout;
}

QRectF FilesGridLayout::frame(qsizetype index) const
{
    const qsizetype row = index / columns;
    const qsizetype column = index % columns;
    return {kSideMargin + double(column) * (cellWidth + kGap), kTopMargin + double(row) * (cellHeight + kGap),
            cellWidth, cellHeight};
}

double FilesGridLayout::contentHeight(qsizetype count) const
{
    // Rounds up: 10 items in 4 columns make (10 + 3) / 4 = 3 rows.
    const qsizetype rows = (count + columns - 1) / columns;
    if (rows == 0)
        return kTopMargin + kBottomMargin;
    return kTopMargin + double(rows) * cellHeight + double(rows - 1) * kGap + kBottomMargin;
}

FilesListWindow FilesGridLayout::window(qsizetype count, double offset, double viewportHeight) const
{
    const qsizetype rows = (count + columns - 1) / columns;
    // Rows of cells measured from the top margin, each with the gap below it.
    FilesListWindow w = windowOf(rows, offset - kTopMargin, viewportHeight, cellHeight + kGap,
                                 contentHeight(count) - kTopMargin);
    // windowOf measured from below the top margin, so these two are worked out again from the
    // unshifted offset.
    w.clampedOffset = std::clamp(offset, 0.0, std::max(0.0, contentHeight(count) - viewportHeight));
    w.showBackToTop = offset > viewportHeight;
    w.lower = std::min(count, w.lower * columns);
    // The last row may be partly filled: 3 rows of 4 end at 12, cut to 10 for 10 items. nearEnd
    // stays counted in rows.
    w.upper = std::min(count, w.upper * columns);
    return w;
}

} // namespace quorvel
