#include "CoreZarnKit/download/TransferStore.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/KitDefaults.h"

namespace czk {

namespace {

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

void TransferStore::scheduleSave(QList<DownloadTaskState> tasks)
{
    m_core.scheduleSave(std::move(tasks));
}

QCoro::Task<void> TransferStore::saveAndWait(QList<DownloadTaskState> tasks)
{
    return m_core.saveAndWait(std::move(tasks));
}

} // namespace czk
