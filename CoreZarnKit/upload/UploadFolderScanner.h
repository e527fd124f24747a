#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace czk {

// Walks a local folder that the user uploads: the subfolders to create in the cloud, the files
// to upload with their paths below the folder and their sizes, and the counts the upload
// intake reports. No state; every operation may run on any thread and reads only the file
// system. File addresses are absolute local paths.
namespace UploadFolderScanner {

// The most files one folder upload may hold.
inline constexpr qsizetype maxFileCount = 50000;
// True for a count above maxFileCount (50,001 and more).
bool exceedsFileLimit(qsizetype count);

// One file found by a scan.
struct Entry {
    // The file's path, as the walk reached it (below the folder's path as given).
    QString url;
    // The path below the scanned folder, components separated by "/".
    QString rel;
    // In bytes; 0 when it could not be read.
    qint64 size = 0;
    bool operator==(const Entry &) const = default;
};

struct ScanResult {
    // Every subfolder, shallowest first; folders of one depth in walk order.
    QStringList subdirs;
    // Every file neither skipped nor filtered, in walk order.
    QList<Entry> files;
    // Files the skip test rejected.
    qint64 filteredCount = 0;
    // Symbolic links met, to files and folders alike; none is followed.
    qint64 symlinkCount = 0;
    // Items that are neither folders, links nor regular files (named pipes, sockets, devices):
    // nothing that can be uploaded, so none is listed.
    qint64 specialCount = 0;
    // The most path components of a subfolder below the scanned folder; 0 without subfolders.
    qint64 maxDirDepth = 0;
    bool operator==(const ScanResult &) const = default;
};

// Walks the folder's tree once, depth first, each folder's entries in byte order of their
// names. Items are examined without following links: a symbolic link is counted and never
// entered or listed; every other folder is listed in `subdirs` and entered (hidden ones, whose
// name begins with ".", too); a named pipe, socket or device is counted in `specialCount` and
// left out; a regular file, and an item that cannot be examined as one of size 0, goes
// through `skip` (true leaves the file out and counts it as filtered). Folders below that
// cannot be read are listed but contribute nothing.
//
// With stopAtFileCount the walk ends once `files` holds that many entries, so a caller that
// refuses folders above a limit passes the limit + 1 and reads only the file count of a refused
// result. Without it the whole tree is walked.
//
// Nothing when the folder itself cannot be read as a folder.
std::optional<ScanResult> scan(const QString &folder, const std::function<bool(const QString &path)> &skip,
                               std::optional<qsizetype> stopAtFileCount = std::nullopt);

struct Resolved {
    QString url;
    bool isDirectory = false;
    bool operator==(const Resolved &) const = default;
};

// A dropped path with every symbolic link of its path resolved when the path itself is a
// link, and whether it is a folder; nothing when nothing exists there (a dangling link too).
std::optional<Resolved> resolve(const QString &path);

} // namespace UploadFolderScanner
} // namespace czk
