#pragma once

#include "CoreZarnKit/download/DownloadPartWriter.h"
#include "CoreZarnKit/download/DownloadTaskState.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace czk {

// The open partial files of the running requests, one writer per request key (a task's
// segment). Main thread.
class DownloadPartWriters {
public:
    // What stands at a task's partial file name is not its own (DownloadPartialFiles::Standing):
    // it is left as it is, and the task goes on in a file of its own.
    struct NotOwnFile : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // Opens the partial file at `path` for the request `key` when it is the task's own (`id`,
    // where its record holds one), without waiting on what stands there: made exclusively
    // when it is not there, and emptied with `truncate`. A file that is not there although
    // the task made it (`id`) or has written bytes into it before went: made again it would
    // hold this request's bytes alone, and not be the file its record names, so that fails
    // with ENOENT instead. Throws NotOwnFile, or std::system_error.
    std::shared_ptr<DownloadPartWriter> open(const QString &key, const QString &path,
                                             const std::optional<DownloadPartialFileId> &id, bool truncate,
                                             bool taskHasWrittenBytes);
    bool contains(const QString &key) const { return m_writers.contains(key); }
    std::shared_ptr<DownloadPartWriter> value(const QString &key) const { return m_writers.value(key); }
    // The transfer thread may still hold the file; it closes with the last holder.
    void close(const QString &key) { m_writers.remove(key); }

    // The tasks whose written file no longer has its name (deleted, its folder with it, or
    // another file in its place). `partialPathOfRunning` gives a running task's partial file,
    // nothing for a task that is not running.
    QSet<QString> tasksWithLostFiles(
        const std::function<std::optional<QString>(const QString &taskId)> &partialPathOfRunning) const;

private:
    QHash<QString, std::shared_ptr<DownloadPartWriter>> m_writers;
};

} // namespace czk
