#pragma once

#include "platform/notify/NotificationCenter.h"

#include <QString>

#include <optional>

namespace quorvel {

// The file commands of the menus (and of the shortcut help button of the sort and filter
// panel), routed to the active file list. The raw value is the case name.
enum class FilesMenuAction {
    newFolder, upload, goUp, focusSearch, refresh, open, share, download, moveTo, copyTo, toggleStar, rename,
    properties, toggleTop, toggleHide, familyShare, rating, label, remark, toggleShortcutPin, viewList, viewGrid,
    shortcutHelp,
};

QString toRaw(FilesMenuAction action);
// The case named exactly so ("toggleStar"); nothing for any other text.
std::optional<FilesMenuAction> filesMenuActionFromRaw(QStringView raw);

// `Quorvel.filesMenuAction`: posted on the default centre with the command as its object
// (user-info entry kFilesMenuActionObjectKey); the active file list carries it out.
inline const QString kFilesMenuActionNotification = QStringLiteral("Quorvel.filesMenuAction");
inline const QString kFilesMenuActionObjectKey = QStringLiteral("object");

void postFilesMenuAction(FilesMenuAction action,
                         platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter());
// The command a notification carries; nothing when its object is anything else.
std::optional<FilesMenuAction> filesMenuAction(const platform::Notification &notification);

} // namespace quorvel

Q_DECLARE_METATYPE(quorvel::FilesMenuAction)
