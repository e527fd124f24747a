/*
 * Carries out the toolbar's actions on the file of the photo shown and reports through the
 * viewer's signals and notices. Each action takes its own copy of the current item first, so
 * moving to another photo meanwhile does not change what is acted on. Starring waits for the
 * service before it marks the list, deleting asks the pane and then moves the list on, and
 * downloading goes to the destinations, with a resolver when the viewer has a share id.
 */
#include "Quorvel/features/photo/PhotoFileActions.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"
#include "Quorvel/foundation/ui/ErrorText.h"

#include <QPointer>

namespace quorvel {

namespace {

// Takes its strings by value: the coroutine's frame keeps them while it waits, after the resolver
// that called it has returned. The address, cookies and SHA-1 come from the share service, the
// name and size from the caller.
QCoro::Task<czk::DownloadInfo> resolveSharedDownload(czk::APIClient *client, QString pickCode, QString shareId, QString name,
                                                     qint64 size)
{
    czk::FamilyShareService share(*client);
    const czk::ShareDownloadInfo answer = co_await share.downloadInfo(pickCode, shareId);
    czk::DownloadInfo info;
    info.fileName = name;
    info.fileSize = size;
    info.url = answer.url;
    info.cdnCookies = answer.cookies.toStdMap();
    info.expectedSHA1 = answer.sha1;
    info.isIntermediate = false;
    co_return info;
}

} // namespace

void PhotoFileActions::toggleStar()
{
    const auto item = m_viewer.currentItem();
    if (m_viewer.isSharedMode() || !item || m_starInFlight)
        return;
    // Set before the request starts and cleared on success and failure alike; a press in between
    // is dropped, so two changes never race.
    m_starInFlight = true;
    // The viewer owns this part: while it lives, so does the part.
    [](QPointer<PhotoViewerModel> viewer, PhotoFileActions *self, czk::APIClient *client, czk::FileItem item,
       bool starred) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            czk::FileService service(*client);
            co_await service.setStarred({item.id}, starred);
        } catch (...) {
            failure = std::current_exception();
        }
        // `self` is valid only while the viewer lives, so this test comes before its first use
        // after the wait.
        if (!viewer)
            co_return;
        self->m_starInFlight = false;
        if (failure) {
            viewer->showFailure(UiText::composed([failure] { return errorText(failure); }));
            co_return;
        }
        // Another photo may be shown by now: setCurrentStarred then returns false and no signal
        // goes out, but the pane is still told.
        if (viewer->pictures().setCurrentStarred(item.id, starred))
            emit viewer->itemsChanged();
        if (PhotoPane *followed = viewer->pane())
            followed->showStarred(item.id, starred);
    }(QPointer<PhotoViewerModel>(&m_viewer), this, &m_services.screen.api, *item, !item->isStarred);
}

bool PhotoFileActions::deleteCurrent(std::function<void()> onEmpty)
{
    const auto item = m_viewer.currentItem();
    PhotoPane *followed = m_viewer.pane();
    if (m_viewer.isSharedMode() || !item || !followed)
        return false;
    if (!followed->deleteFromViewer(*item))
        return false;
    PhotoPictureList &pictures = m_viewer.pictures();
    pictures.removeCurrent();
    emit m_viewer.itemsChanged();
    if (pictures.isEmpty()) {
        if (onEmpty)
            onEmpty();
        return true;
    }
    // The index has not moved, so it already names the next photo. Only after deleting the last
    // one is it too high: with three photos and index 2, two remain and it becomes 1.
    pictures.clampIndex();
    emit m_viewer.indexChanged();
    m_viewer.loadCurrent();
    return true;
}

void PhotoFileActions::downloadCurrent()
{
    const auto item = m_viewer.currentItem();
    if (!item || !item->pickCode || item->pickCode->isEmpty())
        return;
    PhotoViewerModel *viewer = &m_viewer;
    Destinations::DownloadRefused refused
        = tellDownloadRefusal(viewer, [viewer](UiText reason) { viewer->showToast(std::move(reason), true); });
    const std::optional<QString> &shareId = m_viewer.shareId();
    if (!shareId) {
        m_services.screen.destinations.download(*item, std::move(refused));
        return;
    }
    czk::APIClient *client = &m_services.screen.api;
    const QString pickCode = *item->pickCode;
    const QString share = *shareId;
    const QString name = item->name;
    const qint64 size = item->size;
    // Captures copies, not the item or the viewer's share id, as the resolver is handed over and
    // may run after this method returns.
    czk::DownloadEngine::Resolver resolver = [client, pickCode, share, name, size] {
        return resolveSharedDownload(client, pickCode, share, name, size);
    };
    m_services.screen.destinations.downloadResolved(std::move(resolver), pickCode, name, size, item->sha1,
                                                    std::move(refused));
}

} // namespace quorvel
