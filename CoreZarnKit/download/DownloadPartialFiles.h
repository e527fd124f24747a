#pragma once

#include "CoreZarnKit/download/DownloadTaskState.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace czk {

// Which partial file each download task writes into: every unfinished task has one of its
// own, whatever its name and folder, so that two tasks never mix their bytes in one file. A
// task makes its file when its first transfer is planned, never before, and only under a name
// that nothing on the disk takes: a file that is there is another program's (a browser's or a
// file manager's unfinished copy is named so too) or an earlier download's, and is neither
// opened nor removed. The engine removes or continues only the files that its records name.
struct DownloadPartialFiles {
    // The partial file the task's record names as its own: the kept path once the task has
    // made its file (the record names it before the file is made), or for a record stored
    // before those were kept that holds bytes the plain form. Nothing for a task that has made
    // no file yet, and for completed tasks and folder placeholders, which hold none.
    static std::optional<QString> named(const DownloadTaskState &task);
    // The partial files that the unfinished tasks name (a failed task resumes from its file),
    // but the task `except`'s.
    static QSet<QString> claimed(const QList<DownloadTaskState> &tasks, const QString &except = {});
    // The first of "<destination>.part", "<destination>.1.part", ... that no path of
    // `claimed` names and that nothing on the disk takes (a file, a folder, a link even when
    // it leads nowhere).
    static QString freeName(const QString &destinationPath, const QSet<QString> &claimed);

    enum class Outcome { made, taken, failed };
    struct Making {
        Outcome outcome = Outcome::failed;
        // The file made.
        std::optional<DownloadPartialFileId> id;
    };
    // Makes the file at `path` exclusively, its folder first, and sizes it to `size` bytes
    // when that is above 0: `taken` when anything is there already (it is left as it is),
    // `failed` for any other error, which the segment writer reports when it opens the file.
    static Making make(const QString &path, qint64 size);

    // What stands at a task's partial file name. Its own is a regular file of one link, reached
    // without a link, and the very file it made where its record says which (`id`); anything
    // else (a link, a second name of another file, a pipe, a device, a folder) is another's
    // and is neither opened nor removed. `unreachable`: the name cannot be looked at (its
    // folder may not be entered); opening it then fails with the system's error.
    enum class Standing { own, absent, foreign, unreachable };
    // Looks without opening anything.
    static Standing standing(const QString &path, const std::optional<DownloadPartialFileId> &id);
    // Opens the file at `path` with `flags` (O_WRONLY, O_RDONLY) when it is the task's own:
    // never through a link, and never waiting on what stands there (a pipe with no reader, a
    // device), which is looked at once open and closed again. `fd` is -1 unless `own`;
    // `error` is the open's errno when it failed for another reason than the file's kind.
    struct Opened {
        int fd = -1;
        Standing standing = Standing::absent;
        int error = 0;
    };
    static Opened openOwn(const QString &path, const std::optional<DownloadPartialFileId> &id, int flags);
    static DownloadPartialFileId idOf(int fd);
    // Removes the file at `path` when it is the task's own; anything else there stays.
    static void removeOwn(const QString &path, const std::optional<DownloadPartialFileId> &id);

    // A task of an earlier version that had no bytes had its file made at the plain name at
    // full size and left empty (sparse): when its record names no file of its own, such a
    // file there (of exactly the task's size, made after the task was added, holding no data
    // at all) is that one, and goes as the task makes a new one. Anything else there stays.
    static void dropEarlierEmptyFile(const DownloadTaskState &task);

    // Tasks stored by earlier versions kept "<destination>.part" whatever their twins did: of
    // those that share one, what is in it is no one's, so it goes, and each of them starts
    // again from nothing and makes a file of its own when it starts. Answers their ids.
    static QSet<QString> separateShared(QList<DownloadTaskState> &tasks);
};

} // namespace czk
