#pragma once

#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/TaskListStore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace czk {

class DownloadPartWriter;

// The partial files that took bytes since the last save, and the counts of each task that a
// sync has covered. A save writes the list at once: a record that counts more than the synced
// bytes keeps them beside (DownloadSyncedProgress, with this boot's id), so a start after the
// program ended abruptly resumes from every byte written, and a start after the machine went
// down from the bytes on the disk. The noted files are synced on a thread of their own, so a
// sync that is slow on a busy disk holds up no save; once it is through, the counts of the
// list it was asked for are synced and the store writes its newest list again. The main
// thread notes a file when it counts bytes written into it, before the list of a save is
// made, so a sync asked for after that list covers every byte it counts.
class PartFileSyncs : public std::enable_shared_from_this<PartFileSyncs> {
public:
    using Sync = std::function<int(int fd)>;
    // How often each task's partial file lost bytes (truncated, removed, finished; the empty
    // id: every task, at a change of user): a sync asked for before covers none of its counts.
    using Resets = QHash<QString, quint64>;

    explicit PartFileSyncs(Sync sync) : m_sync(std::move(sync)) {}

    void note(const QString &taskId, const std::shared_ptr<DownloadPartWriter> &writer);
    // The task is finished or gone: its noted files and synced counts are let go.
    void forget(const QString &taskId);
    // The task's partial file was cut or replaced: nothing of it counts as synced any more.
    void reset(const QString &taskId);
    // Another user's list: nothing counts as synced any more.
    void forgetAll();
    Resets resets() const;
    // A loaded task and the counts of it on the disk (TransferStore::LoadResult). When it
    // counts more (an earlier run on this boot ended before its sync), its partial file is
    // noted: the next sync covers those bytes too.
    void seed(const DownloadTaskState &task, const DownloadTaskState &syncedCounts);

    // Syncs every noted file on the caller's thread; the counts of `tasks` are synced then.
    void syncNow(const QList<DownloadTaskState> &tasks, const Resets &resets);
    // The same on the sync thread, then `covered` (on that thread). Requests that wait collapse
    // into the newest.
    void syncLater(QList<DownloadTaskState> tasks, Resets resets, std::function<void()> covered);
    // The record to write: with the synced counts beside when the task counts more than
    // them. Any thread.
    DownloadTaskState recordOf(const DownloadTaskState &task, const QString &bootId) const;

private:
    struct Noted {
        QString taskId;
        std::shared_ptr<DownloadPartWriter> writer;
    };
    struct Counts {
        ReferenceDate addedAt;
        QString partialPath;
        qint64 receivedBytes = 0;
        QList<DownloadSegment> segments;
        bool operator==(const Counts &) const = default;
        static Counts of(const DownloadTaskState &task)
        {
            return {task.addedAt, task.partialFilePath(), task.receivedBytes, task.segments.value_or(QList<DownloadSegment>())};
        }
    };
    struct Request {
        QList<DownloadTaskState> tasks;
        Resets resets;
        std::function<void()> covered;
    };
    // Syncs every noted file and forgets them; a failed sync is logged, covers nothing and
    // leaves them noted.
    bool syncNoted();
    // Whether any task's synced counts grew.
    bool cover(const QList<DownloadTaskState> &tasks, const Resets &resets);
    void runRequests();

    Sync m_sync;
    // Held from a sync's start until its counts are taken.
    std::mutex m_syncing;
    mutable std::mutex m_lock;
    std::vector<Noted> m_noted;
    QHash<QString, Counts> m_synced;
    Resets m_resets;
    std::optional<Request> m_pending;
    bool m_running = false;
};

// This boot of the system ("/proc/sys/kernel/random/boot_id"); empty when it cannot be read,
// which trusts no unsynced count.
QString systemBootId();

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
        // Per task with progress (in the order of `tasks`), the counts on the disk (for
        // PartFileSyncs::seed).
        QList<DownloadTaskState> syncedCounts;
    };

    // Why a write did not reach the database.
    struct SaveFailure {
        // The disk (or the user's quota) is full.
        bool diskFull = false;
        bool operator==(const SaveFailure &) const = default;
    };
    // Told on the store's queue after every write of a list: nothing when it was written.
    using SaveObserver = std::function<void(const std::optional<SaveFailure> &)>;

    static inline const QString kQueueLabel = QStringLiteral("quorvel.transfer.store");
    static const TaskStoreNames kNames;

    // Creates the directory (a failure shows at the first database operation). `bootId` is
    // the boot a loaded record's unsynced counts must come from to be kept.
    explicit TransferStore(const QString &directory, QString bootId = systemBootId(), SaveObserver observer = {});
    TransferStore(const TransferStore &) = delete;
    TransferStore &operator=(const TransferStore &) = delete;

    const QString &directory() const { return m_core.directory(); }
    const QString &databasePath() const { return m_core.databasePath(); }
    const QString &legacyPath() const { return m_core.legacyPath(); }

    // Blocks until the queue has read the list. Running and waiting tasks come back paused,
    // preparing placeholders failed; the fixed statuses reach the disk with the next save. A
    // record written on another boot with unsynced counts comes back with its synced ones.
    LoadResult load();
    QList<DownloadTaskState> loadTasks();
    // With `syncs`, the list is written with its synced counts beside, and its noted partial
    // files are synced after (and the list written again) on the sync thread.
    void scheduleSave(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs = nullptr);
    // With `syncs`, the noted partial files are synced before the list is written, so the
    // record needs no boot to be kept (the save of a program that ends).
    QCoro::Task<void> saveAndWait(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs = nullptr);
    // The list written as scheduleSave writes it (no sync waited for), finishing once it is
    // written or its write has failed and been logged.
    QCoro::Task<void> writeAndWait(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs);

private:
    struct Latest;
    // The newest list handed over, and the records to write of it (with the synced counts).
    TaskListStore<DownloadTaskState>::ListSource syncedRecords(QList<DownloadTaskState> tasks,
                                                               std::shared_ptr<PartFileSyncs> syncs);

    TaskListStore<DownloadTaskState> m_core;
    QString m_bootId;
    // The newest list handed over, which a write after a sync writes again.
    std::shared_ptr<Latest> m_latest;
};

} // namespace czk
