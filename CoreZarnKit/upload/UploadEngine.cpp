#include "CoreZarnKit/upload/UploadEngine.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/files/ThreadPoolRun.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

namespace czk {

UploadEngine::UploadEngine(UploadService &service, QString storeDirectory)
    : m_service(service), m_storeDirectory(std::move(storeDirectory))
{
}

QCoro::Task<QList<UploadEngine::UploadItem>> UploadEngine::makeItems(QList<QUrl> urls, QString targetDirectoryId,
                                                                     std::optional<QString> shareId)
{
    co_return co_await runOnThreadPool([urls, targetDirectoryId, shareId] {
        QList<UploadItem> items;
        items.reserve(urls.size());
        for (const QUrl &url : urls) {
            UploadItem item;
            item.fileURL = url;
            item.targetDirectoryId = targetDirectoryId;
            item.shareId = shareId;
            const QFileInfo info(url.toLocalFile());
            item.size = info.exists() ? info.size() : 0;
            item.bookmark = url.toLocalFile().toUtf8();
            items.append(item);
        }
        return items;
    });
}

void UploadEngine::enqueueUngrouped(const QList<UploadItem> &items)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto &item : items) {
        UploadTaskState task;
        task.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        task.fileName = item.fileURL.fileName();
        task.sourceBookmark = item.bookmark;
        task.sourcePath = item.fileURL.toLocalFile();
        task.targetDirectoryId = item.targetDirectoryId;
        task.totalBytes = item.size.value_or(0);
        task.status = UploadTaskState::Status::waiting;
        task.addedAt = now;
        task.shareId = item.shareId;
        m_tasks.append(task);
    }
}

QList<UploadEngineInterface::TaskSummary> UploadEngine::taskSummaries() const
{
    QList<TaskSummary> summaries;
    for (const auto &task : m_tasks)
        summaries.append(TaskSummary{task.id, UploadTaskState::toRaw(task.status), task.groupId, task.targetDirectoryId});
    return summaries;
}

void UploadEngine::resume(const QStringList &ids)
{
    for (auto &task : m_tasks) {
        if (ids.contains(task.id)
            && (task.status == UploadTaskState::Status::paused || task.status == UploadTaskState::Status::failed)) {
            task.status = UploadTaskState::Status::waiting;
            task.errorMessage.reset();
        }
    }
}

void UploadEngine::switchStore(const QString &storeDirectory)
{
    m_storeDirectory = storeDirectory;
    m_tasks.clear();
}

QCoro::Task<void> UploadEngine::prepareForTermination()
{
    m_terminating = true;
    co_return;
}

void UploadEngine::resumeAfterNetworkRecovery() {}

bool UploadEngine::isCredentialError(const APIError &error)
{
    if (error.kind() != APIError::Case::server || error.serverCode() != 403)
        return false;
    const QString &message = error.text();
    return message.contains(QLatin1String("InvalidAccessKeyId")) || message.contains(QLatin1String("SecurityToken"))
        || message.contains(QLatin1String("AccessDenied"));
}

qint64 UploadEngine::activeCount(const QString &directoryId) const
{
    using Status = UploadTaskState::Status;
    return std::count_if(m_tasks.cbegin(), m_tasks.cend(), [&](const UploadTaskState &task) {
        return task.targetDirectoryId == directoryId && task.status != Status::completed
               && task.status != Status::failed && task.status != Status::paused;
    });
}

} // namespace czk
