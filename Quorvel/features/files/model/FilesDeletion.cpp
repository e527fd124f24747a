/*
 * Deletes files through the file service and brings the pane up to date afterwards. deleteItems()
 * runs one deletion at a time as a queued task and turns a failure either into a pending question
 * about shared files or into a shown error. deleteDuplicates() is awaited by its caller, works
 * folder by folder and leaves the busy state alone. After each wait the object may be gone, so a
 * QPointer is checked before members are used again.
 */
#include "Quorvel/features/files/model/FilesDeletion.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QMap>
#include <QPointer>

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
} // namespace

FilesDeletion::FilesDeletion(FilesPaneHost &pane, FilesItemEditsHost &host, std::shared_ptr<czk::FileService> service,
                             std::function<void(const std::exception_ptr &)> showError, QObject *parent)
    : QObject(parent), m_pane(pane), m_host(host), m_service(std::move(service)), m_showError(std::move(showError))
{
}

void FilesDeletion::setPendingShareDelete(std::optional<ShareDeleteWarning> warning)
{
    publishField(this, m_pendingShareDelete, std::move(warning), &FilesDeletion::pendingShareDeleteChanged);
}

void FilesDeletion::setDeleting(bool deleting, int count)
{
    publishField(this, m_isDeleting, deleting, &FilesDeletion::isDeletingChanged);
    publishField(this, m_deletingCount, count, &FilesDeletion::deletingCountChanged);
}

void FilesDeletion::deleteItems(const QList<czk::FileItem> &items, bool ignoreWarning)
{
    if (items.isEmpty() || m_isDeleting || !m_service)
        return;
    // Taken at the time of the request: the pane may show another folder by the time the service
    // answers, and the refresh has to name the folder the files were in.
    const QString parent = m_pane.currentDirectoryId();
    setDeleting(true, int(items.size()));
    startQueuedTask(this, [this, items, ignoreWarning, parent]() -> QCoro::Task<void> {
        QPointer<FilesDeletion> self(this);
        // The local copy keeps the service alive through the call even if this object goes first.
        auto service = m_service;
        const std::exception_ptr failure =
            co_await attemptCall(service->deleteFiles(idsOf(items), parent, ignoreWarning));
        if (!self)
            co_return;
        if (!failure) {
            // The selection still names the deleted files, so it is emptied before the list is
            // fetched again. The busy state lasts until that refresh ends, and a further
            // deleteItems() is refused until then.
            m_host.setSelection({});
            co_await m_host.refresh({parent});
            if (self)
                setDeleting(false, 0);
            co_return;
        }
        bool asksConfirmation = false;
        QString message = czk::AppLanguageBundle::localized(QStringLiteral("文件内含共享文件，删除后成员将无法查看"));
        try {
            std::rethrow_exception(failure);
        } catch (const czk::APIError &e) {
            // A call that already ignores the warning never asks again; its failure goes to
            // m_showError. An APIError replaces the default text with its own, which is used only
            // in the question.
            asksConfirmation = !ignoreWarning && czk::FileService::requiresDeleteConfirmation(e);
            message = e.userMessage();
        } catch (const std::exception &e) {
            asksConfirmation = !ignoreWarning && czk::FileService::requiresDeleteConfirmation(e);
        } catch (...) {
        }
        if (asksConfirmation)
            setPendingShareDelete(ShareDeleteWarning{QUuid::createUuid(), items, message});
        else
            m_showError(failure);
        setDeleting(false, 0);
    });
}

// The list is taken by value because the coroutine suspends and a reference could outlive the
// caller's list.
QCoro::Task<void> FilesDeletion::deleteDuplicates(QList<czk::DuplicateFile> copies)
{
    if (copies.isEmpty() || !m_service)
        co_return;
    QPointer<FilesDeletion> self(this);
    auto service = m_service;
    // Folder id to copies, in ascending text order of the folder ids.
    QMap<QString, QStringList> groups;
    // Copies 7 without a parent id, 8 in folder 0 and 9 in folder 12 form two groups, 0 with 7 and
    // 8, and 12 with 9, so two calls are made.
    for (const auto &copy : copies)
        groups[copy.parentId.isEmpty() ? kRoot : copy.parentId].append(copy.id);
    // One call per folder, since deleteFiles() takes a single parent id. An exception leaves
    // through the task to the awaiting caller: folders already done stay deleted, and the later
    // ones and the refresh are not reached.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        co_await service->deleteFiles(it.value(), it.key(), true);
    if (self)
        co_await m_host.refresh(groups.keys());
}

} // namespace quorvel
