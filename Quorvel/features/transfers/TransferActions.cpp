#include "Quorvel/features/transfers/TransferActions.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/features/transfers/DriveDownloads.h"
#include "Quorvel/features/transfers/TransferRowSource.h"
#include "Quorvel/features/transfers/TransferViewModel.h"

namespace quorvel {

using DownStatus = czk::DownloadTaskState::Status;

QStringList TransferActions::uploadTaskIds(const QStringList &ids) const
{
    QStringList result;
    for (const QString &id : ids) {
        const qsizetype before = result.size();
        for (const czk::UploadTaskState &task : m_rows.uploads().tasks()) {
            if (task.groupId == id)
                result << task.id;
        }
        if (result.size() == before)
            result << id;
    }
    return result;
}

QStringList TransferActions::downloadTaskIds(const QStringList &ids) const
{
    QStringList result;
    for (const QString &id : ids) {
        const qsizetype before = result.size();
        for (const czk::DownloadTaskState &task : m_rows.downloads().taskList()) {
            if (task.groupId == id)
                result << task.id;
        }
        if (result.size() == before)
            result << id;
    }
    return result;
}

void TransferActions::pause(TransferKind kind, const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    if (kind == TransferKind::download) {
        for (const QString &id : ids)
            m_services.driveDownloads.cancelFolderEnumeration(id, true);
        m_rows.downloads().pause(downloadTaskIds(ids));
    } else {
        for (const QString &id : ids)
            m_services.suspendedUploadFolders.insert(id);
        m_rows.uploads().pause(uploadTaskIds(ids));
    }
}

void TransferActions::resume(TransferKind kind, const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    if (kind == TransferKind::download) {
        m_rows.downloads().resume(downloadTaskIds(ids));
        for (const QString &id : ids)
            m_services.driveDownloads.resumeFolderEnumeration(id);
    } else {
        for (const QString &id : ids)
            m_services.suspendedUploadFolders.remove(id);
        m_rows.uploads().resume(uploadTaskIds(ids));
    }
}

void TransferActions::remove(TransferKind kind, const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    if (kind == TransferKind::download) {
        for (const QString &id : ids)
            m_services.driveDownloads.cancelFolderEnumeration(id, false);
        m_rows.downloads().remove(downloadTaskIds(ids));
        for (const QString &id : ids)
            m_rows.forgetProgressFloor(id);
    } else {
        m_rows.uploads().remove(uploadTaskIds(ids));
    }
}

void TransferActions::pauseAll(TransferKind kind)
{
    if (kind == TransferKind::download) {
        m_services.driveDownloads.cancelFolderEnumerations();
        QStringList ids;
        for (const czk::DownloadTaskState &task : m_rows.downloads().taskList()) {
            if (task.status == DownStatus::waiting || task.status == DownStatus::running)
                ids << task.id;
        }
        m_rows.downloads().pause(ids);
    } else {
        for (const auto &[id, stats] : m_rows.uploads().groupStats())
            m_services.suspendedUploadFolders.insert(id);
        m_rows.uploads().pauseAll();
    }
}

void TransferActions::resumeAll(TransferKind kind)
{
    if (kind == TransferKind::download) {
        QStringList ids;
        for (const czk::DownloadTaskState &task : m_rows.downloads().taskList()) {
            if (task.status == DownStatus::paused || task.status == DownStatus::failed)
                ids << task.id;
        }
        m_rows.downloads().resume(ids);
        QStringList folders;
        for (const auto &[id, record] : m_services.driveDownloads.folderEnumerations())
            folders << id;
        for (const QString &id : folders)
            m_services.driveDownloads.resumeFolderEnumeration(id);
    } else {
        m_services.suspendedUploadFolders.clear();
        m_rows.uploads().resumeAll();
    }
}

void TransferActions::clearCompleted(TransferKind kind)
{
    if (kind == TransferKind::download) {
        m_rows.downloads().clearCompleted();
        m_rows.forgetProgressFloors();
    } else {
        m_rows.uploads().clearCompleted();
    }
}

} // namespace quorvel
