#include "CoreZarnKit/download/TransferStore.h"

#include "CoreZarnKit/download/DownloadSession.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/KitDefaults.h"

#include <cerrno>
#include <cstring>

namespace czk {

namespace {

TaskListStore<DownloadTaskState>::ListSource sourceOf(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs)
{
    return [tasks = std::move(tasks), syncs = std::move(syncs)] {
        if (syncs)
            syncs->syncNoted();
        return tasks;
    };
}

platform::SerialQueue &storeQueue()
{
    static platform::SerialQueue queue(TransferStore::kQueueLabel);
    return queue;
}

} // namespace

const TaskStoreNames TransferStore::kNames{QStringLiteral("downloads.sqlite3"), QStringLiteral("downloads.json"),
                                           QStringLiteral("download_tasks"), QStringLiteral("download_meta"),
                                           /*fullRewriteEmptiesTable=*/true, /*orderStepErrorFailsRead=*/true};

TransferStore::TransferStore(const QString &directory)
    : m_core(directory, {kNames, &storeQueue(), KitLog::downloadStore(), QStringLiteral("读取下载状态失败：%{public}s"),
                         QStringLiteral("保存下载状态失败：%{public}s")})
{
}

TransferStore::LoadResult TransferStore::load()
{
    using Status = DownloadTaskState::Status;
    LoadResult result{m_core.read(), {}};
    for (DownloadTaskState &task : result.tasks) {
        if (task.status == Status::running || task.status == Status::waiting)
            task.status = Status::paused;
    }
    for (DownloadTaskState &task : result.tasks) {
        if (task.status != Status::preparing)
            continue;
        task.status = Status::failed;
        task.errorMessage = AppLanguageBundle::localized(QStringLiteral("文件列表计算中断"));
        result.interruptedFolderPreparations << task;
    }
    return result;
}

QList<DownloadTaskState> TransferStore::loadTasks()
{
    return load().tasks;
}

void TransferStore::scheduleSave(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs)
{
    m_core.scheduleSave(sourceOf(std::move(tasks), std::move(syncs)));
}

QCoro::Task<void> TransferStore::saveAndWait(QList<DownloadTaskState> tasks, std::shared_ptr<PartFileSyncs> syncs)
{
    return m_core.saveAndWait(sourceOf(std::move(tasks), std::move(syncs)));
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
}

void PartFileSyncs::syncNoted()
{
    std::vector<Noted> noted;
    {
        std::lock_guard lock(m_lock);
        noted.swap(m_noted);
    }
    for (const auto &[taskId, writer] : noted) {
        if (m_sync(writer->fd()) != 0)
            KitLog::downloadStore().error(QStringLiteral("同步下载文件失败：%{public}s"), QString::fromLocal8Bit(std::strerror(errno)));
    }
}

} // namespace czk
