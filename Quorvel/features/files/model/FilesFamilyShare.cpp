/*
 * Shares a folder with the family and ends such a share, through a service built for each call
 * from the pane's current API. Sharing ends in a published request holding the share's id, which
 * opens its management; ending one ends in a toast and a new listing of the parent. Both paths
 * keep a failure in an exception_ptr and act on it after the catch block, because a handler may
 * not contain co_await.
 */
#include "Quorvel/features/files/model/FilesFamilyShare.h"

#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "Quorvel/features/files/model/FilesItemEdits.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"
#include "Quorvel/features/files/model/FilesServices.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "platform/log/LogCaught.h"

#include <QPointer>
#include <QStringList>

namespace quorvel {

FilesFamilyShare::FilesFamilyShare(std::function<const FilesServices *()> services, FilesPaneHost &pane,
                                   FilesItemEditsHost &host, std::function<void(const std::exception_ptr &)> showError,
                                   QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_pane(pane), m_host(host), m_showError(std::move(showError))
{
}

void FilesFamilyShare::setRequest(std::optional<ManageShareRequest> request)
{
    m_request = std::move(request);
    emit requestChanged();
}

void FilesFamilyShare::shareFolder(const czk::FileItem &folder)
{
    const FilesServices *services = m_services();
    if (!services)
        return;
    if (!services->screen.account.isVIP()) {
        services->screen.membership.setMembershipGuide(MembershipGuideConfig::sharedFolder());
        return;
    }
    startQueuedTask(this, [this, folder]() -> QCoro::Task<void> {
        // The object can go away while a call is suspended, so members are touched after an await
        // only once this pointer has been checked.
        QPointer<FilesFamilyShare> self(this);
        czk::FamilyShareService service(m_services()->screen.api);
        // Taken before the first await: the event below is emitted even when this object is gone
        // by then, since other panes may show the parent too.
        AppEvents &events = m_services()->screen.events;
        std::exception_ptr failure;
        QString shareId;
        try {
            shareId = co_await service.createShare(folder.id, czk::FamilyShareService::kShareFolder, true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            // The folder's row now shows it shared, in every pane on its parent.
            emit events.folderContentsChanged({folder.parentId});
            if (self)
                setRequest(ManageShareRequest{shareId, folder.name, folder.id});
            co_return;
        }
        // The folder may be shared already: open the share it has.
        QString existing;
        // A failure here is only logged. It leaves `existing` empty, so the user sees the error of
        // the share attempt, not that of this lookup.
        try {
            existing = (co_await service.fetchShareInfo(std::nullopt, folder.id)).shareId;
        } catch (...) {
            platform::logCaught("FilesViewModel：读取文件夹分享");
        }
        if (!self)
            co_return;
        if (!existing.isEmpty())
            setRequest(ManageShareRequest{existing, folder.name, folder.id});
        else
            m_showError(failure);
    });
}

QCoro::Task<void> FilesFamilyShare::cancelShare(czk::FileItem folder)
{
    const FilesServices *services = m_services();
    if (!services)
        co_return;
    QPointer<FilesFamilyShare> self(this);
    czk::FamilyShareService service(services->screen.api);
    std::exception_ptr failure;
    try {
        co_await service.createShare(folder.id, czk::FamilyShareService::kEndShare, true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        m_showError(failure);
        co_return;
    }
    m_pane.showToast(UiText::key(QStringLiteral("已取消家庭共享")), false);
    // A folder without a parent id passes an empty list, not a list holding one empty id.
    co_await m_host.refresh(folder.parentId.isEmpty() ? QStringList() : QStringList{folder.parentId});
}

} // namespace quorvel
