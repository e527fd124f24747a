#pragma once

#include "platform/defaults/Preference.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The twelve arrangements of the all-files workspace, in declaration order. The raw value is
// the case's name ("quad", "columns2", …).
enum class FilesPaneLayout {
    quad,
    columns2,
    leadingOneTrailingTwo,
    leadingTwoTrailingOne,
    rows2,
    topOneBottomTwo,
    topTwoBottomOne,
    single,
    columns3,
    columns4,
    rows3,
    rows4,
};

inline const platform::Preference<QString> kFilesPaneLayout{QStringLiteral("allFilesPaneLayout")};
inline const platform::Preference<bool> kFilesDetailSidebar{QStringLiteral("allFilesDetailSidebar")};

const std::array<FilesPaneLayout, 12> &allFilesPaneLayouts();
QString toRaw(FilesPaneLayout layout);
std::optional<FilesPaneLayout> filesPaneLayoutFromRaw(const QString &raw);
// An unrecognised text is `single`.
FilesPaneLayout filesPaneLayoutOrSingle(const QString &raw);
int paneCount(FilesPaneLayout layout);
// The arrangement's name, a string-table key ("四宫格").
QString title(FilesPaneLayout layout);
// The pane rectangles in unit coordinates (origin top-left, the page 1 by 1), in pane order.
QList<QRectF> unitFrames(FilesPaneLayout layout);
// The stored "allFilesPaneLayout"; missing or unrecognised: `single`.
FilesPaneLayout storedFilesPaneLayout(const platform::UserDefaults &defaults);

// A pane's frame in `bounds` from its unit rectangle: the sides that touch a neighbour are
// inset by half the spacing, so that neighbours are `spacing` apart and the outer panes reach
// the page's edges.
QRectF paneFrame(const QRectF &unit, const QRectF &bounds, double spacing);

} // namespace quorvel
