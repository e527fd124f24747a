/*
 * Opens the family share's manage sheet when the pane holds a request and cancels it when the
 * request goes away. Both setters and the pane's change signal lead to follow(), which lets one
 * run() be active at a time. run() waits for the sheet, then resets the shown flag.
 */
#include "Quorvel/features/files/screen/ShareManageContainer.h"

#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QQuickWindow>

namespace quorvel {

ShareManageContainer::ShareManageContainer(QObject *parent) : QObject(parent) {}

ShareManageContainer::~ShareManageContainer()
{
    m_token.cancel();
}

void ShareManageContainer::setPane(FilesViewModel *pane)
{
    if (m_pane == pane)
        return;
    if (m_pane)
        disconnect(m_pane, nullptr, this, nullptr);
    m_pane = pane;
    if (m_pane)
        connect(m_pane, &FilesViewModel::manageShareRequestChanged, this, &ShareManageContainer::follow);
    emit paneChanged();
    follow();
}

void ShareManageContainer::setHost(QQuickItem *host)
{
    if (!setIfChanged(m_host, host))
        return;
    emit hostChanged();
    follow();
}

void ShareManageContainer::follow()
{
    const bool asked = m_pane && m_pane->manageShareRequest();
    if (asked && !m_shown && m_host && m_host->window() && m_pane->services()) {
        m_shown = true;
        m_token = platform::CancelToken();
        emit shownChanged();
        run(this);
    } else if (!asked && m_shown) {
        // m_shown stays true until run() resumes, so no second sheet opens while this one is
        // closing.
        m_token.cancel();
    }
}

QCoro::Task<void> ShareManageContainer::run(QPointer<ShareManageContainer> self)
{
    // Copied, because the pane's request can change or be cleared during the wait.
    const ManageShareRequest request = *self->m_pane->manageShareRequest();
    co_await self->m_pane->services()->screen.destinations.manageFamilyShare(
        self->m_host->window(), request.shareId, request.fileName, request.fileId, self->m_token);
    // The container can be destroyed while the sheet is open; self is null then.
    if (!self)
        co_return;
    self->m_shown = false;
    emit self->shownChanged();
    // Clears just the request this sheet was opened for; a newer one stays.
    if (self->m_pane && self->m_pane->manageShareRequest() == request)
        self->m_pane->setManageShareRequest(std::nullopt);
}

} // namespace quorvel
