#pragma once

#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/TaskListStore.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace czk {

// The download engine's task list on disk, per user: "downloads.sqlite3" in the user's
// transfer directory, migrated once from the legacy "downloads.json". Every store shares the
// queue "quorvel.transfer.store"; a full rewrite first empties the task table. Errors are
// logged (category "download-store"), never reported: load() always returns a list. Called
// from the main thread.
class TransferStore {
public:
    struct LoadResult {
        // The tasks in order, after the launch fix-ups.
        QList<DownloadTaskState> tasks;
        // Copies of the folder placeholders whose enumeration the last run cut short (now
        // failed with "文件列表计算中断").
        QList<DownloadTaskState> interruptedFolderPreparations;
    };

    static inline const QString kQueueLabel = QStringLiteral("quorvel.transfer.store");
    static const TaskStoreNames kNames;

    // Creates the directory (a failure shows at the first database operation).
    explicit TransferStore(const QString &directory);

    const QString &directory() const { return m_core.directory(); }
    const QString &databasePath() const { return m_core.databasePath(); }
    const QString &legacyPath() const { return m_core.legacyPath(); }

    // Blocks until the queue has read the list. Running and waiting tasks come back paused,
    // preparing placeholders failed; the fixed statuses reach the disk with the next save.
    LoadResult load();
    QList<DownloadTaskState> loadTasks();
    void scheduleSave(QList<DownloadTaskState> tasks);
    QCoro::Task<void> saveAndWait(QList<DownloadTaskState> tasks);

private:
    TaskListStore<DownloadTaskState> m_core;
};

} // namespace czk
