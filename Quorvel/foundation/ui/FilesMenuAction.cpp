/*
 * Converts menu commands to their text names and back through one table indexed by the enum's
 * value.
 */
#include "Quorvel/foundation/ui/FilesMenuAction.h"

#include <array>

namespace quorvel {

namespace {

constexpr std::array<const char *, 23> kNames = {
    "newFolder", "upload",      "goUp",       "focusSearch", "refresh", "open",   "share",
    "download",  "moveTo",      "copyTo",     "toggleStar",  "rename",  "properties",
    "toggleTop", "toggleHide",  "familyShare", "rating",     "label",   "remark", "toggleShortcutPin",
    "viewList",  "viewGrid",    "shortcutHelp",
};
// Compares 23 with shortcutHelp's value 22 plus one, so shortcutHelp must stay the last case. The
// order of the names is not checked and must follow the enum.
static_assert(kNames.size() == size_t(FilesMenuAction::shortcutHelp) + 1);

} // namespace

QString toRaw(FilesMenuAction action)
{
    return QString::fromLatin1(kNames[size_t(action)]);
}

std::optional<FilesMenuAction> filesMenuActionFromRaw(QStringView raw)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (raw == QLatin1String(kNames[i]))
            return FilesMenuAction(i);
    }
    return std::nullopt;
}

} // namespace quorvel
