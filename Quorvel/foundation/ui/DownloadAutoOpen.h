#pragma once

#include <QString>

#include <memory>

namespace quorvel {

class Workspace;

// Whether a finished download could run as a program when opened: an executable or script
// type (anything the desktop's type database derives from an executable), a shared object, a
// .desktop launcher or a Windows program, or a file with an executable bit. Folders are not.
// Reads the file's first bytes: call it off the main thread.
bool isLaunchable(const QString &path);

// Opens a finished download the safe way: a launchable file is only shown in the file manager,
// anything else opens in the desktop's default application. The type is found on the thread
// pool; the workspace is called on the main thread, while it still exists.
void openFinishedDownload(const std::shared_ptr<Workspace> &workspace, const QString &path);

} // namespace quorvel
