#pragma once

#include <QString>

namespace czk {

// How the download engine turns names that come from the service (a file's name, the name an
// address announces, a folder's name, a subtitle's suggested name) into local paths: each
// becomes exactly one path component, so that nothing the engine creates, deletes or renames
// lies outside the folder the name is joined to.
struct DownloadPaths {
    // "/", NUL and every other control character become "_"; an empty name, "." and ".."
    // become "_". Anything else is kept as it is.
    static QString component(const QString &name);
    // The folder's path, "/" and the name as one component.
    static QString join(const QString &folder, const QString &name);
    // The folder that holds a path ("/" for a path directly under the root).
    static QString folderOf(const QString &path);
    // Where the bytes of a download go until it is finished: the plain form.
    static QString partialPath(const QString &destinationPath) { return destinationPath + QStringLiteral(".part"); }
    // The n-th of the partial files a download may take when the plain form is taken:
    // "<destination>.<n>.part"; the plain form for 0.
    static QString numberedPartialPath(const QString &destinationPath, int n);
    // The n-th of the final names a finished file may take when its own is taken: the name
    // without its extension, "(n)", then the extension ("movie(1).mkv", "README(1)"); the
    // destination itself for 0.
    static QString numberedPath(const QString &destinationPath, int n);
};

} // namespace czk
