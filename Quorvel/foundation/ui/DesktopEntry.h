#pragma once

#include <QString>

namespace quorvel {

// The program's desktop entry (resources/desktop/quorvel.desktop): how the desktop starts it
// and which URL schemes and file types it hands to it. Kept current in the user's
// applications folder at every launch, with the running executable in its Exec line.
namespace DesktopEntry {

inline const QString kDesktopId = QStringLiteral("quorvel.desktop");

// $XDG_DATA_HOME/applications.
QString userApplicationsDirectory();
// The entry for that executable.
QString contents(const QString &executable);
// Writes the entry into the folder unless it is there already as it should be; false when it
// could not be written.
bool install(const QString &applicationsDirectory, const QString &executable);
// The executable as an argument of an Exec line, quoted when it needs to be.
QString quotedExecArgument(const QString &path);

} // namespace DesktopEntry
} // namespace quorvel
