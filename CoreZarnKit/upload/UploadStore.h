#pragma once

#include "CoreZarnKit/transfer/TaskListStore.h"
#include "CoreZarnKit/upload/UploadTaskList.h"
#include "CoreZarnKit/upload/UploadTaskState.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace czk {

// The upload engine's task list on disk, per user: "uploads.sqlite3" in the user's transfer
// directory, migrated once from the legacy "uploads.json". Every store shares the queue
// "quorvel.upload.store", so a list handed to one store is written before another store
// reads; a full rewrite keeps task rows it does not know. Errors are logged (category
// "upload-store"), never reported: load() always returns a list. Called from the main thread.
class UploadStore {
public:
    static inline const QString kQueueLabel = QStringLiteral("quorvel.upload.store");
    static const TaskStoreNames kNames;
    // The queue every store of the upload engine writes on (UploadEndings' too).
    static platform::SerialQueue &queue();

    // Creates the directory (a failure shows at the first database operation).
    explicit UploadStore(const QString &directory);

    const QString &directory() const { return m_core.directory(); }
    const QString &databasePath() const { return m_core.databasePath(); }
    const QString &legacyPath() const { return m_core.legacyPath(); }

    // Blocks until the queue has read the list. Waiting, hashing and running tasks come back
    // paused; preparing tasks, and paused group members without a target folder, failed with
    // "目录结构创建中断". The settled statuses reach the disk with the next save.
    QList<UploadTaskState> load();
    void scheduleSave(QList<UploadTaskState> tasks);
    QCoro::Task<void> saveAndWait(QList<UploadTaskState> tasks);
    // A snapshot of the engine's list: the writer makes the list it writes on its own thread.
    void scheduleSave(UploadTaskList::Snapshot tasks);
    QCoro::Task<void> saveAndWait(UploadTaskList::Snapshot tasks);

private:
    TaskListStore<UploadTaskState> m_core;
};

} // namespace czk
