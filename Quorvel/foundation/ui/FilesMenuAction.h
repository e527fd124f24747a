#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace quorvel {

// The file commands of the menus (and of the shortcut help button of the sort and filter
// panel), routed to the active file list by `AppEvents::filesMenuActionTriggered`. The raw
// value is the case name.
enum class FilesMenuAction {
    newFolder, upload, goUp, focusSearch, refresh, open, share, download, moveTo, copyTo, toggleStar, rename,
    properties, toggleTop, toggleHide, familyShare, rating, label, remark, toggleShortcutPin, viewList, viewGrid,
    shortcutHelp,
};

QString toRaw(FilesMenuAction action);
// The case named exactly so ("toggleStar"); nothing for any other text.
std::optional<FilesMenuAction> filesMenuActionFromRaw(QStringView raw);

} // namespace quorvel

Q_DECLARE_METATYPE(quorvel::FilesMenuAction)
