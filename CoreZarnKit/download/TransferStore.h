#pragma once

#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/TaskListStore.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace czk {

class DownloadPartWriter;

// The partial files that took bytes since the last save. A save syncs them to the disk on the
// store's thread before it records the list: the store, which the next start trusts, never
// counts bytes that a power cut could still take from the file. The main thread notes a file
// when it counts bytes written into it; the list of the save is taken after that, so the sync
// covers every byte the list counts. A finished file is not synced (its task is forgotten).
class PartFileSyncs {
public:
    using Sync = std::function<int(int fd)>;
    explicit PartFileSyncs(Sync sync) : m_sync(std::move(sync)) {}

    void note(const QString &taskId, const std::shared_ptr<DownloadPartWriter> &writer);
    void forget(const QString &taskId);
    // Syncs every noted file and forgets them; a failed sync is logged.
    void syncNoted();

private:
    struct Noted {
        QString taskId;
        std::shared_ptr<DownloadPartWriter> writer;
    };
    Sync m_sync;
    std::mutex m_lock;
    std::vector<Noted> m_noted;
};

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
    // With `syncs`, its noted partial files are synced before the list is written.
    void scheduleSave(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs = nullptr);
    QCoro::Task<void> saveAndWait(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs = nullptr);

private:
    TaskListStore<DownloadTaskState> m_core;
};

} // namespace czk
