/*
 * Describes the workspace's pane arrangements as tables and computes the frames of their panes. A
 * stored text becomes an arrangement through filesPaneLayoutFromRaw(), unitFrames() gives its
 * rectangles on a page of 1 by 1, and paneFrame() scales one of them to real bounds and insets it
 * for the spacing. The functions keep no changing state. A new arrangement needs an entry in the
 * array of allFilesPaneLayouts() and a case in toRaw(), title() and unitFrames().
 */
#include "Quorvel/features/files/workspace/FilesPaneLayout.h"

#include "platform/defaults/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

// filesPaneLayoutFromRaw() searches this array, so an arrangement left out of it cannot be read
// back from its text. Raising the size without adding an entry would fill the gap with the zero
// value, a second `quad`.
const std::array<FilesPaneLayout, 12> &allFilesPaneLayouts()
{
    static constexpr std::array<FilesPaneLayout, 12> all{
        FilesPaneLayout::quad,          FilesPaneLayout::columns2,        FilesPaneLayout::leadingOneTrailingTwo,
        FilesPaneLayout::leadingTwoTrailingOne, FilesPaneLayout::rows2,   FilesPaneLayout::topOneBottomTwo,
        FilesPaneLayout::topTwoBottomOne, FilesPaneLayout::single,        FilesPaneLayout::columns3,
        FilesPaneLayout::columns4,      FilesPaneLayout::rows3,           FilesPaneLayout::rows4,
    };
    return all;
}

// These texts are matched against the stored preference: after renaming one, a setting saved under
// the old name reads as `single`.
QString toRaw(FilesPaneLayout layout)
{
    switch (layout) {
    case FilesPaneLayout::quad: return QStringLiteral("quad");
    case FilesPaneLayout::columns2: return QStringLiteral("columns2");
    case FilesPaneLayout::leadingOneTrailingTwo: return QStringLiteral("leadingOneTrailingTwo");
    case FilesPaneLayout::leadingTwoTrailingOne: return QStringLiteral("leadingTwoTrailingOne");
    case FilesPaneLayout::rows2: return QStringLiteral("rows2");
    case FilesPaneLayout::topOneBottomTwo: return QStringLiteral("topOneBottomTwo");
    case FilesPaneLayout::topTwoBottomOne: return QStringLiteral("topTwoBottomOne");
    case FilesPaneLayout::single: return QStringLiteral("single");
    case FilesPaneLayout::columns3: return QStringLiteral("columns3");
    case FilesPaneLayout::columns4: return QStringLiteral("columns4");
    case FilesPaneLayout::rows3: return QStringLiteral("rows3");
    case FilesPaneLayout::rows4: return QStringLiteral("rows4");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new arrangement lacks its case.
    return QStringLiteral("single");
}

std::optional<FilesPaneLayout> filesPaneLayoutFromRaw(const QString &raw)
{
    for (FilesPaneLayout layout : allFilesPaneLayouts()) {
        // Searching through toRaw() keeps the names in one place. The match is exact and
        // case-sensitive: "Quad" gives nullopt.
        if (toRaw(layout) == raw)
            return layout;
    }
    return std::nullopt;
}

FilesPaneLayout filesPaneLayoutOrSingle(const QString &raw)
{
    return filesPaneLayoutFromRaw(raw).value_or(FilesPaneLayout::single);
}

int paneCount(FilesPaneLayout layout)
{
    // Counted from the frames themselves, so the two cannot disagree: `leadingOneTrailingTwo` has
    // three rectangles and gives 3.
    return int(unitFrames(layout).size());
}

QString title(FilesPaneLayout layout)
{
    switch (layout) {
    case FilesPaneLayout::quad: return QStringLiteral("四宫格");
    case FilesPaneLayout::columns2: return QStringLiteral("左右两栏");
    case FilesPaneLayout::leadingOneTrailingTwo: return QStringLiteral("左一右二");
    case FilesPaneLayout::leadingTwoTrailingOne: return QStringLiteral("左二右一");
    case FilesPaneLayout::rows2: return QStringLiteral("上下两栏");
    case FilesPaneLayout::topOneBottomTwo: return QStringLiteral("上一下二");
    case FilesPaneLayout::topTwoBottomOne: return QStringLiteral("上二下一");
    case FilesPaneLayout::single: return QStringLiteral("单窗格");
    case FilesPaneLayout::columns3: return QStringLiteral("左右三栏");
    case FilesPaneLayout::columns4: return QStringLiteral("左右四栏");
    case FilesPaneLayout::rows3: return QStringLiteral("上下三栏");
    case FilesPaneLayout::rows4: return QStringLiteral("上下四栏");
    }
    return QStringLiteral("单窗格");
}

// The position in the list is the pane's index, and FilesPaneLayoutGrid hands the frames to its
// children in this order, so reordering a row swaps panes on screen. `leadingTwoTrailingOne` runs
// down the left column before the right one, while `topTwoBottomOne` runs across the top row
// first.
QList<QRectF> unitFrames(FilesPaneLayout layout)
{
    constexpr double h = 0.5;
    // A third is not exact in binary, so the far edge of the last of three panes may miss 1
    // slightly; paneFrame() allows for that.
    constexpr double t = 1.0 / 3;
    constexpr double q = 0.25;
    switch (layout) {
    case FilesPaneLayout::quad: return {{0, 0, h, h}, {h, 0, h, h}, {0, h, h, h}, {h, h, h, h}};
    case FilesPaneLayout::columns2: return {{0, 0, h, 1}, {h, 0, h, 1}};
    case FilesPaneLayout::leadingOneTrailingTwo: return {{0, 0, h, 1}, {h, 0, h, h}, {h, h, h, h}};
    case FilesPaneLayout::leadingTwoTrailingOne: return {{0, 0, h, h}, {0, h, h, h}, {h, 0, h, 1}};
    case FilesPaneLayout::rows2: return {{0, 0, 1, h}, {0, h, 1, h}};
    case FilesPaneLayout::topOneBottomTwo: return {{0, 0, 1, h}, {0, h, h, h}, {h, h, h, h}};
    case FilesPaneLayout::topTwoBottomOne: return {{0, 0, h, h}, {h, 0, h, h}, {0, h, 1, h}};
    case FilesPaneLayout::single: return {{0, 0, 1, 1}};
    case FilesPaneLayout::columns3: return {{0, 0, t, 1}, {t, 0, t, 1}, {2 * t, 0, t, 1}};
    case FilesPaneLayout::columns4: return {{0, 0, q, 1}, {q, 0, q, 1}, {h, 0, q, 1}, {3 * q, 0, q, 1}};
    case FilesPaneLayout::rows3: return {{0, 0, 1, t}, {0, t, 1, t}, {0, 2 * t, 1, t}};
    case FilesPaneLayout::rows4: return {{0, 0, 1, q}, {0, q, 1, q}, {0, h, 1, q}, {0, 3 * q, 1, q}};
    }
    return {{0, 0, 1, 1}};
}

FilesPaneLayout storedFilesPaneLayout(const platform::UserDefaults &defaults)
{
    return filesPaneLayoutOrSingle(kFilesPaneLayout.read(defaults));
}

// Two columns on a page of 1000 with a spacing of 10: the left pane has only a right neighbour and
// gets x 0 and width 500 - 5 = 495, the right one gets x 505 and width 495, which leaves 10
// between them. The middle of three columns on 900 with a spacing of 12 is inset on both sides: x
// 306, width 288.
QRectF paneFrame(const QRectF &unit, const QRectF &bounds, double spacing)
{
    // Unit edges below 1 by a rounding error (⅓ + ⅔) count as the page edge.
    constexpr double epsilon = 1e-9;
    const double half = spacing / 2;
    const double left = unit.left() > epsilon ? half : 0;
    const double top = unit.top() > epsilon ? half : 0;
    const double right = unit.right() < 1 - epsilon ? half : 0;
    const double bottom = unit.bottom() < 1 - epsilon ? half : 0;
    const double x = bounds.left() + unit.left() * bounds.width() + left;
    const double y = bounds.top() + unit.top() * bounds.height() + top;
    // Insets larger than the pane would give a negative size: two columns on a width of 10 with a
    // spacing of 20 come to 5 - 10 = -5, which becomes 0. NaN and infinity become 0 too.
    auto size = [](double value) { return std::isfinite(value) && value > 0 ? value : 0.0; };
    const double width = size(unit.width() * bounds.width() - left - right);
    const double height = size(unit.height() * bounds.height() - top - bottom);
    return {x, y, width, height};
}

} // namespace quorvel
