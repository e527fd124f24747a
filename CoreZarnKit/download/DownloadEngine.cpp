#include "CoreZarnKit/download/DownloadEngine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace czk {

namespace {
QString joinedPath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}
} // namespace

DownloadEngine::DownloadEngine(QString storeDirectory, TransferFailureLogger *logger)
    : failureLogger(logger), m_storeDirectory(std::move(storeDirectory))
{
}

QString DownloadEngine::placeholderId(const QString &groupId)
{
    return DownloadTaskState::kFolderPlaceholderPrefix + groupId;
}

bool DownloadEngine::isActive(DownloadTaskState::Status status)
{
    using Status = DownloadTaskState::Status;
    return status == Status::preparing || status == Status::waiting || status == Status::running
           || status == Status::paused;
}

qsizetype DownloadEngine::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i].id == id)
            return i;
    }
    return -1;
}

bool DownloadEngine::hasActiveTask(const QString &id) const
{
    const qsizetype index = indexOf(id);
    return index >= 0 && isActive(m_tasks[index].status);
}

void DownloadEngine::insertAtFront(const DownloadTaskState &task)
{
    m_tasks.removeIf([&](const DownloadTaskState &t) { return t.id == task.id; });
    m_tasks.prepend(task);
}

std::optional<DownloadTaskState> DownloadEngine::task(const QString &id) const
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_tasks[index];
}

void DownloadEngine::removePartialFile(const QString &destinationPath)
{
    QFile::remove(destinationPath + QStringLiteral(".part"));
}

void DownloadEngine::resume(const QStringList &ids)
{
    for (auto &task : m_tasks) {
        if (ids.contains(task.id)
            && (task.status == DownloadTaskState::Status::paused || task.status == DownloadTaskState::Status::failed)) {
            task.status = DownloadTaskState::Status::waiting;
            task.errorMessage.reset();
        }
    }
}

void DownloadEngine::addFile(const QString &id, const QString &fileName, qint64 size,
                             const QString &destinationDirectory, std::optional<QString> groupId,
                             std::optional<QString> groupName, std::optional<QString> relativePath,
                             std::optional<QString> expectedSHA1)
{
    if (hasActiveTask(id))
        return;
    DownloadTaskState task;
    task.id = id;
    task.fileName = fileName;
    task.totalBytes = size;
    task.status = DownloadTaskState::Status::waiting;
    task.destinationPath = joinedPath(destinationDirectory, fileName);
    task.addedAt = QDateTime::currentDateTimeUtc();
    task.groupId = std::move(groupId);
    task.groupName = std::move(groupName);
    task.relativePath = std::move(relativePath);
    task.expectedSHA1 = std::move(expectedSHA1);
    removePartialFile(task.destinationPath);
    insertAtFront(task);
}

void DownloadEngine::addRequests(const QList<DownloadRequest> &requests, std::optional<QString> groupId,
                                 std::optional<QString> groupName, bool restartFinished)
{
    if (requests.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<QString> present;
    QSet<QString> replaceable;
    for (const auto &task : m_tasks) {
        if (restartFinished && !isActive(task.status))
            replaceable.insert(task.id);
        else
            present.insert(task.id);
    }
    QSet<QString> replaced;
    QList<DownloadTaskState> added;
    for (const auto &request : requests) {
        if (present.contains(request.pickCode))
            continue;
        present.insert(request.pickCode);
        if (replaceable.contains(request.pickCode))
            replaced.insert(request.pickCode);
        DownloadTaskState task;
        task.id = request.pickCode;
        task.fileName = request.fileName;
        task.totalBytes = request.fileSize;
        task.status = DownloadTaskState::Status::waiting;
        task.destinationPath = joinedPath(request.destinationDirectory, request.fileName);
        task.addedAt = now;
        task.groupId = groupId;
        task.groupName = groupName;
        task.relativePath = request.relativePath;
        task.needsNameResolution = request.resolveNameOnStart;
        task.expectedSHA1 = request.expectedSHA1;
        removePartialFile(task.destinationPath);
        added.append(task);
    }
    if (added.isEmpty())
        return;
    if (!replaced.isEmpty())
        m_tasks.removeIf([&](const DownloadTaskState &t) { return replaced.contains(t.id); });
    m_tasks = added + m_tasks;
}

void DownloadEngine::addFolderPlaceholder(const QString &groupId, const QString &name,
                                          const QString &destinationDirectory)
{
    m_sealedGroups.remove(groupId);
    const QString id = placeholderId(groupId);
    if (hasActiveTask(id))
        return;
    DownloadTaskState placeholder;
    placeholder.id = id;
    placeholder.fileName = name;
    placeholder.status = DownloadTaskState::Status::preparing;
    placeholder.destinationPath = joinedPath(destinationDirectory, name);
    placeholder.addedAt = QDateTime::currentDateTimeUtc();
    placeholder.groupId = groupId;
    placeholder.groupName = name;
    insertAtFront(placeholder);
}

void DownloadEngine::sealGroup(const QString &groupId)
{
    m_sealedGroups.insert(groupId);
    const qsizetype index = indexOf(placeholderId(groupId));
    if (index < 0)
        return;
    const bool hasMembers = std::any_of(m_tasks.cbegin(), m_tasks.cend(), [&](const DownloadTaskState &t) {
        return t.groupId == groupId && !t.isFolderPlaceholder();
    });
    if (hasMembers) {
        m_tasks.removeAt(index);
        return;
    }
    auto &placeholder = m_tasks[index];
    placeholder.status = DownloadTaskState::Status::completed;
    placeholder.totalBytes = 0;
    placeholder.receivedBytes = 0;
    QDir().mkpath(placeholder.destinationPath);
}

void DownloadEngine::failFolderEnumeration(const QString &groupId, const QString &message)
{
    m_sealedGroups.insert(groupId);
    const qsizetype index = indexOf(placeholderId(groupId));
    if (index < 0)
        return;
    m_tasks[index].status = DownloadTaskState::Status::failed;
    m_tasks[index].errorMessage = message;
}

void DownloadEngine::switchStore(const QString &storeDirectory)
{
    m_storeDirectory = storeDirectory;
    m_tasks.clear();
    m_sealedGroups.clear();
}

QCoro::Task<void> DownloadEngine::prepareForTermination()
{
    m_terminating = true;
    co_return;
}

void DownloadEngine::resumeAfterNetworkRecovery() {}

} // namespace czk
