#include "CoreZarnKit/download/TransferStore.h"

#include "CoreZarnKit/download/DownloadPartWriter.h"
#include "CoreZarnKit/download/DownloadPartialFiles.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/KitDefaults.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace czk {

namespace {

platform::SerialQueue &storeQueue()
{
    static platform::SerialQueue queue(TransferStore::kQueueLabel, platform::SerialQueue::Holds::storesWrites);
    return queue;
}

// The partial files' syncs, apart from the store's queue: a slow one holds up no save.
platform::SerialQueue &syncQueue()
{
    static platform::SerialQueue queue(QStringLiteral("quorvel.transfer.partsync"));
    return queue;
}

// The store's commits reach its log at once, which a killed program keeps; the log is synced
// on the sync thread after, so a sync that is slow on a busy disk holds up no save. Commits
// that come while one waits share its sync.
std::function<void()> logSyncAfterCommits(const QString &logPath)
{
    auto waiting = std::make_shared<std::atomic<bool>>(false);
    return [waiting, path = QFile::encodeName(logPath)] {
        if (waiting->exchange(true))
            return;
        syncQueue().async([waiting, path] {
            waiting->store(false);
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            if (::fdatasync(fd) != 0)
                KitLog::downloadStore().error(QStringLiteral("同步下载状态失败：%{public}s"), QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
        });
    };
}

bool hasProgress(const DownloadTaskState &task)
{
    if (task.receivedBytes > 0)
        return true;
    return task.segments && std::any_of(task.segments->begin(), task.segments->end(),
                                        [](const DownloadSegment &segment) { return segment.received > 0; });
}

} // namespace

QString systemBootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

struct TransferStore::Latest {
    std::mutex lock;
    QList<DownloadTaskState> tasks;
    PartFileSyncs::Resets resets;
};

const TaskStoreNames TransferStore::kNames{QStringLiteral("downloads.sqlite3"), QStringLiteral("downloads.json"),
                                           QStringLiteral("download_tasks"), QStringLiteral("download_meta"),
                                           /*fullRewriteEmptiesTable=*/true, /*orderStepErrorFailsRead=*/true,
                                           /*syncEveryCommit=*/false};

TransferStore::TransferStore(const QString &directory, QString bootId, SaveObserver observer)
    : m_core(directory,
             {kNames, &storeQueue(), KitLog::downloadStore(), QStringLiteral("读取下载状态失败：%{public}s"),
              QStringLiteral("保存下载状态失败：%{public}s"),
              [syncLog = logSyncAfterCommits(QDir(directory).filePath(kNames.databaseFile) + QStringLiteral("-wal")),
               observer] {
                  syncLog();
                  if (observer)
                      observer(std::nullopt);
              }}),
      m_bootId(std::move(bootId)), m_latest(std::make_shared<Latest>())
{
    if (observer) {
        m_core.setWriteFailed([observer](const std::exception &error) {
            const auto *store = dynamic_cast<const TaskStoreError *>(&error);
            observer(SaveFailure{store && store->isDiskFull()});
        });
    }
}

TransferStore::LoadResult TransferStore::load()
{
    using Status = DownloadTaskState::Status;
    LoadResult result{m_core.read(), {}, {}};
    for (DownloadTaskState &task : result.tasks) {
        if (const auto synced = std::exchange(task.synced, std::nullopt)) {
            DownloadTaskState onDisk = task;
            onDisk.receivedBytes = std::min(task.receivedBytes, synced->receivedBytes);
            if (onDisk.segments) {
                for (qsizetype i = 0; i < onDisk.segments->size(); ++i) {
                    DownloadSegment &segment = (*onDisk.segments)[i];
                    segment.received = std::min(segment.received, synced->segmentReceived.value(i, 0));
                }
            }
            // Another boot: what was not synced may be gone from the file.
            if (synced->bootId.isEmpty() || synced->bootId != m_bootId)
                task = onDisk;
            result.syncedCounts << onDisk;
        } else if (hasProgress(task)) {
            result.syncedCounts << task;
        }
    }
    for (DownloadTaskState &task : result.tasks) {
        if (task.status == Status::running || task.status == Status::waiting)
            task.status = Status::paused;
    }
    for (DownloadTaskState &task : result.tasks) {
        if (task.status != Status::preparing)
            continue;
        task.status = Status::failed;
        task.errorMessage = UserText::of(QStringLiteral("文件列表计算中断"));
        result.interruptedFolderPreparations << task;
    }
    return result;
}

QList<DownloadTaskState> TransferStore::loadTasks()
{
    return load().tasks;
}

TaskListStore<DownloadTaskState>::ListSource TransferStore::syncedRecords(QList<DownloadTaskState> tasks,
                                                                         std::shared_ptr<PartFileSyncs> syncs)
{
    {
        std::lock_guard lock(m_latest->lock);
        m_latest->tasks = std::move(tasks);
        m_latest->resets = syncs->resets();
    }
    // Written at once with the synced counts beside; the sync that follows writes the newest
    // list again once it covers more. A write after a sync that was not through with the
    // newest list asks for another.
    struct Writer {
        std::shared_ptr<Latest> latest;
        std::shared_ptr<PartFileSyncs> syncs;
        QString bootId;
        std::function<void(TaskListStore<DownloadTaskState>::ListSource)> schedule;

        QList<DownloadTaskState> operator()() const
        {
            QList<DownloadTaskState> tasks;
            PartFileSyncs::Resets resets;
            {
                std::lock_guard lock(latest->lock);
                tasks = latest->tasks;
                resets = latest->resets;
            }
            QList<DownloadTaskState> records;
            records.reserve(tasks.size());
            bool behind = false;
            for (const DownloadTaskState &task : std::as_const(tasks)) {
                records << syncs->recordOf(task, bootId);
                behind = behind || records.constLast().synced;
            }
            if (behind) {
                syncs->syncLater(std::move(tasks), std::move(resets), [again = *this] { again.schedule(again); });
            }
            return records;
        }
    };
    return Writer{m_latest, std::move(syncs), m_bootId, m_core.scheduler()};
}

void TransferStore::scheduleSave(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs)
{
    if (!syncs) {
        m_core.scheduleSave(std::move(tasks));
        return;
    }
    m_core.scheduleSave(syncedRecords(std::move(tasks), std::move(syncs)));
}

QCoro::Task<void> TransferStore::writeAndWait(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs)
{
    return m_core.saveAndWait(syncedRecords(std::move(tasks), std::move(syncs)));
}

QCoro::Task<void> TransferStore::saveAndWait(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs)
{
    if (!syncs)
        return m_core.saveAndWait(std::move(tasks));
    {
        std::lock_guard lock(m_latest->lock);
        m_latest->tasks = tasks;
        m_latest->resets = syncs->resets();
    }
    return m_core.saveAndWait([tasks = std::move(tasks), resets = syncs->resets(), syncs, bootId = m_bootId] {
        syncs->syncNow(tasks, resets);
        QList<DownloadTaskState> records;
        records.reserve(tasks.size());
        for (const DownloadTaskState &task : tasks)
            records << syncs->recordOf(task, bootId);
        return records;
    });
}

void PartFileSyncs::note(const QString &taskId, const std::shared_ptr<DownloadPartWriter> &writer)
{
    if (!writer)
        return;
    std::lock_guard lock(m_lock);
    if (std::none_of(m_noted.begin(), m_noted.end(), [&](const Noted &n) { return n.writer == writer; }))
        m_noted.push_back({taskId, writer});
}

void PartFileSyncs::forget(const QString &taskId)
{
    std::lock_guard lock(m_lock);
    std::erase_if(m_noted, [&](const Noted &n) { return n.taskId == taskId; });
    m_synced.remove(taskId);
    ++m_resets[taskId];
}

void PartFileSyncs::reset(const QString &taskId)
{
    std::lock_guard lock(m_lock);
    m_synced.remove(taskId);
    ++m_resets[taskId];
}

PartFileSyncs::Resets PartFileSyncs::resets() const
{
    std::lock_guard lock(m_lock);
    return m_resets;
}

void PartFileSyncs::seed(const DownloadTaskState &task, const DownloadTaskState &syncedCounts)
{
    {
        std::lock_guard lock(m_lock);
        m_synced.insert(syncedCounts.id, Counts::of(syncedCounts));
    }
    if (Counts::of(task) == Counts::of(syncedCounts))
        return;
    // Only the task's own file: never through a link, nor waiting on a pipe at its name.
    const int fd = DownloadPartialFiles::openOwn(task.partialFilePath(), task.partialFileId, O_WRONLY).fd;
    if (fd >= 0)
        note(task.id, std::make_shared<DownloadPartWriter>(fd));
}

bool PartFileSyncs::syncNoted()
{
    std::vector<Noted> noted;
    {
        std::lock_guard lock(m_lock);
        noted.swap(m_noted);
    }
    bool synced = true;
    for (const auto &[taskId, writer] : noted) {
        if (m_sync(writer->fd()) != 0) {
            synced = false;
            KitLog::downloadStore().error(QStringLiteral("同步下载文件失败：%{public}s"), QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    if (!synced) {
        // Noted again: the next sync tries them once more.
        std::lock_guard lock(m_lock);
        for (auto &entry : noted)
            m_noted.push_back(std::move(entry));
    }
    return synced;
}

void PartFileSyncs::forgetAll()
{
    std::lock_guard lock(m_lock);
    m_synced.clear();
    ++m_resets[QString()];
}

bool PartFileSyncs::cover(const QList<DownloadTaskState> &tasks, const Resets &resets)
{
    std::lock_guard lock(m_lock);
    bool changed = false;
    for (const DownloadTaskState &task : tasks) {
        if (task.status == DownloadTaskState::Status::completed || !hasProgress(task))
            continue;
        // Cut, finished or another user's since the list was made: these counts may no longer
        // be in the file.
        if (m_resets.value(task.id) != resets.value(task.id) || m_resets.value(QString()) != resets.value(QString()))
            continue;
        const Counts counts = Counts::of(task);
        if (const auto found = m_synced.constFind(task.id); found != m_synced.constEnd() && *found == counts)
            continue;
        m_synced.insert(task.id, counts);
        changed = true;
    }
    return changed;
}

void PartFileSyncs::syncNow(const QList<DownloadTaskState> &tasks, const Resets &resets)
{
    std::lock_guard syncing(m_syncing);
    if (syncNoted())
        cover(tasks, resets);
}

void PartFileSyncs::syncLater(QList<DownloadTaskState> tasks, Resets resets, std::function<void()> covered)
{
    {
        std::lock_guard lock(m_lock);
        m_pending = Request{std::move(tasks), std::move(resets), std::move(covered)};
        if (m_running)
            return;
        m_running = true;
    }
    syncQueue().async([self = shared_from_this()] { self->runRequests(); });
}

void PartFileSyncs::runRequests()
{
    for (;;) {
        Request request;
        {
            std::lock_guard lock(m_lock);
            if (!m_pending) {
                m_running = false;
                return;
            }
            request = std::move(*m_pending);
            m_pending.reset();
        }
        bool changed = false;
        {
            // A sync on the store's queue may hold files this one no longer finds noted.
            std::lock_guard syncing(m_syncing);
            changed = syncNoted() && cover(request.tasks, request.resets);
        }
        if (changed && request.covered)
            request.covered();
    }
}

DownloadTaskState PartFileSyncs::recordOf(const DownloadTaskState &task, const QString &bootId) const
{
    DownloadTaskState record = task;
    record.synced.reset();
    if (task.status == DownloadTaskState::Status::completed || !hasProgress(task))
        return record;
    const QList<DownloadSegment> segments = task.segments.value_or(QList<DownloadSegment>());
    std::optional<Counts> synced;
    {
        std::lock_guard lock(m_lock);
        if (const auto found = m_synced.constFind(task.id); found != m_synced.constEnd())
            synced = *found;
    }
    if (synced && Counts::of(task) == *synced)
        return record;
    // The synced counts hold for this file only (the same task at the same path), and a
    // segment's for a segment of the same place: its first bytes were synced whatever its end
    // is now.
    const bool sameFile = synced && synced->addedAt == task.addedAt && synced->partialPath == task.partialFilePath();
    DownloadSyncedProgress progress;
    progress.bootId = bootId;
    if (sameFile && segments.isEmpty() && synced->segments.isEmpty())
        progress.receivedBytes = std::min(synced->receivedBytes, task.receivedBytes);
    for (const DownloadSegment &segment : segments) {
        qint64 bytes = 0;
        if (sameFile) {
            const auto before = std::find_if(synced->segments.cbegin(), synced->segments.cend(), [&](const DownloadSegment &s) {
                return s.index == segment.index && s.start == segment.start;
            });
            if (before != synced->segments.cend())
                bytes = std::clamp<qint64>(before->received, 0, segment.received);
        }
        progress.segmentReceived << bytes;
        progress.receivedBytes += bytes;
    }
    record.synced = progress;
    return record;
}

} // namespace czk
