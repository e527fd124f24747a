#include "CoreZarnKit/upload/UploadStore.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/KitDefaults.h"

namespace czk {

platform::SerialQueue &UploadStore::queue()
{
    static platform::SerialQueue queue(UploadStore::kQueueLabel, platform::SerialQueue::Holds::storesWrites);
    return queue;
}

const TaskStoreNames UploadStore::kNames{QStringLiteral("uploads.sqlite3"), QStringLiteral("uploads.json"),
                                         QStringLiteral("upload_tasks"), QStringLiteral("upload_meta"),
                                         /*fullRewriteEmptiesTable=*/false, /*orderStepErrorFailsRead=*/false,
                                         /*syncEveryCommit=*/true};

UploadStore::UploadStore(const QString &directory)
    : m_core(directory, {kNames, &queue(), KitLog::uploadStore(), QStringLiteral("读取上传状态失败：%{public}s"),
                         QStringLiteral("保存上传状态失败：%{public}s"), nullptr})
{
}

QList<UploadTaskState> UploadStore::load()
{
    using Status = UploadTaskState::Status;
    QList<UploadTaskState> tasks = m_core.read();
    for (UploadTaskState &task : tasks) {
        if (task.status == Status::waiting || task.status == Status::hashing || task.status == Status::running)
            task.status = Status::paused;
    }
    for (UploadTaskState &task : tasks) {
        const bool unpreparedMember = task.status == Status::paused && task.targetDirectoryId.isEmpty() && task.groupId;
        if (task.status != Status::preparing && !unpreparedMember)
            continue;
        task.status = Status::failed;
        task.errorMessage = UserText::of(QStringLiteral("目录结构创建中断"));
    }
    return tasks;
}

void UploadStore::scheduleSave(QList<UploadTaskState> tasks)
{
    m_core.scheduleSave(std::move(tasks));
}

QCoro::Task<void> UploadStore::saveAndWait(QList<UploadTaskState> tasks)
{
    return m_core.saveAndWait(std::move(tasks));
}

void UploadStore::scheduleSave(UploadTaskList::Snapshot tasks)
{
    m_core.scheduleSave([tasks = std::move(tasks)] { return tasks.toList(); });
}

QCoro::Task<void> UploadStore::saveAndWait(UploadTaskList::Snapshot tasks)
{
    return m_core.saveAndWait([tasks = std::move(tasks)] { return tasks.toList(); });
}

} // namespace czk
