#pragma once

#include "CoreZarnKit/download/DownloadTaskState.h"

#include <QList>
#include <QSet>
#include <QString>

namespace czk {

// Which partial file each download task writes into: every unfinished task has one of its
// own, whatever its name and folder, so that two tasks never mix their bytes in one file.
struct DownloadPartialFiles {
    // The partial files the tasks hold (all but the completed tasks': a failed task resumes
    // from its file; a folder's placeholder has none), but the task `except`'s.
    static QSet<QString> claimed(const QList<DownloadTaskState> &tasks, const QString &except = {});
    // The task takes the first partial file of its destination's series that `claimed` does
    // not name (it joins them). No task holds the file there: what an earlier download left
    // goes, as a new task never continues it.
    static void takeOwn(DownloadTaskState &task, QSet<QString> &claimed);
    // Tasks stored by earlier versions kept "<destination>.part" whatever their twins did: of
    // those that share one, what is in it is no one's, so it goes, and each of them starts
    // again from nothing in a file of its own. Answers their ids.
    static QSet<QString> separateShared(QList<DownloadTaskState> &tasks);
};

} // namespace czk
