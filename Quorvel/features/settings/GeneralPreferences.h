#pragma once

#include "platform/defaults/Preference.h"

#include <QString>

namespace quorvel {

// The preferences of the settings' General page that the program's start, its windows and its
// tray act on as well (the file lists' own: FileListPreferences.h). The shell reads them here;
// a reader that tells a stored false from another kind of value asks for the value as it is
// (`object`), as the shell's readers do.
namespace GeneralPreferences {

// "tray" (the close button hides the main window to the tray; also when none is stored) or
// "quit"; the shell takes any other stored value for "quit".
inline const QString kCloseActionTray = QStringLiteral("tray");
inline const platform::Preference<QString> kCloseAction{QStringLiteral("closeAction"), kCloseActionTray};
// The program as the desktop's handler of torrent files: off unless switched on.
inline const platform::Preference<bool> kAssociateTorrentFiles{QStringLiteral("associateTorrentFiles")};
// The program as the handler of the download links' schemes: on unless switched off.
inline const platform::Preference<bool> kAssociateDownloadLinks{QStringLiteral("associateDownloadLinks"), true};
// A download link or a share link on the clipboard is offered: on unless switched off.
inline const platform::Preference<bool> kAutoDetectMagnet{QStringLiteral("autoDetectMagnet"), true};
inline const platform::Preference<bool> kAutoDetectShareLink{QStringLiteral("autoDetectShareLink"), true};
// Updates are looked for after the start: on unless a false is stored.
inline const platform::Preference<bool> kAutoCheckUpdate{QStringLiteral("autoCheckUpdate"), true};

} // namespace GeneralPreferences

} // namespace quorvel
