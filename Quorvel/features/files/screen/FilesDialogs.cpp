/*
 * Keeps which sheets of the file list screen are asked for and runs each of them as a coroutine
 * that waits until the sheet is gone. A setter or beginCloudAdd records the request and announces
 * it; a present method, called with a window, then opens the sheet if its request stands and none
 * of its kind is showing. When the wait ends, the task withdraws the request itself. Withdrawing a
 * share or add-link request from outside cancels the running wait through its token. Without a
 * pane that has services, no sheet opens.
 */
#include "Quorvel/features/files/screen/FilesDialogs.h"

#include "Quorvel/features/files/model/FilesSharedState.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/BackgroundExtraction.h"
#include "Quorvel/foundation/ui/CloudDownloadTasks.h"
#include "Quorvel/foundation/ui/Destinations.h"

#include <QQuickWindow>

namespace quorvel {

FilesDialogs::FilesDialogs(QObject *parent) : FilesScreenPart(parent) {}

void FilesDialogs::paneDidChange(FilesViewModel *)
{
    // The sheets read the pane's services as they open: there is nothing to follow.
}

void FilesDialogs::setShowMorePanel(bool show)
{
    update(m_showMorePanel, show, &FilesDialogs::changed);
}

void FilesDialogs::setShowCloudAdd(bool show)
{
    update(m_showCloudAdd, show, &FilesDialogs::changed);
    // Withdrawing the flag while the sheet is up ends the sheet's wait. When the task itself gets
    // here after the sheet closed, it has already dropped the token, so nothing is cancelled.
    if (!m_showCloudAdd && m_cloudAddSheet)
        m_cloudAddSheet->cancel();
}

void FilesDialogs::presentCloudAddSheet(QQuickWindow *window)
{
    const FilesServices *services = m_pane ? m_pane->services() : nullptr;
    if (!m_showCloudAdd || m_cloudAddSheet || !m_cloudModel || !window || !services)
        return;
    m_cloudAddSheet = platform::CancelToken();
    // The lambda captures nothing and takes all it needs as parameters: these are copied into the
    // coroutine's frame, while captures would go with the lambda object when this method returns,
    // before the sheet closes.
    auto show = [](QPointer<FilesDialogs> self, QPointer<CloudDownloadTasks> cloud, QQuickWindow *window,
                   platform::CancelToken token) -> QCoro::Task<void> {
        const bool added = co_await cloud->presentAddSheet(
            window, self->m_cloudAddText,
            [self](const QString &text) {
                if (self)
                    self->m_cloudAddText = text;
            },
            token);
        // The screen may have been destroyed during the wait, so no member is touched before this
        // check.
        if (!self)
            co_return;
        // The token goes first: while it is set, setShowCloudAdd would cancel a finished wait and
        // a new presentation would be refused.
        self->m_cloudAddSheet.reset();
        self->setShowCloudAdd(false);
        if (added)
            emit self->cloudDownloadRequested();
    };
    auto task = show(QPointer<FilesDialogs>(this), m_cloudModel, window, *m_cloudAddSheet);
    Q_UNUSED(task);
}

void FilesDialogs::setShowBackgroundExtractPanel(bool show)
{
    update(m_showBackgroundExtractPanel, show, &FilesDialogs::changed);
}

void FilesDialogs::setShareRequest(std::optional<QList<czk::FileItem>> items)
{
    // Closing the sheet answers here again: only a change is announced.
    if (!items && !m_shareRequest)
        return;
    m_shareRequest = std::move(items);
    // The request is already empty when the wait is cancelled, so the closeShareSheet that the
    // ending task calls finds nothing to do.
    if (!m_shareRequest && m_shareDialog)
        m_shareDialog->cancel();
    emit changed();
}

void FilesDialogs::presentShareSheet(QQuickWindow *window)
{
    const FilesServices *services = m_pane ? m_pane->services() : nullptr;
    if (!m_shareRequest || m_shareDialog || !window || !services)
        return;
    m_shareDialog = platform::CancelToken();
    auto show = [](QPointer<FilesDialogs> self, QQuickWindow *window, Destinations &destinations, AppEvents &events,
                   QList<czk::FileItem> items, platform::CancelToken token) -> QCoro::Task<void> {
        const auto close = [self] {
            if (self)
                self->closeShareSheet();
        };
        ShareRequest request;
        request.items = std::move(items);
        // The dialog has two exits: one only closes the request, the other closes it and then asks
        // for the share list. The items are the task's own copy, so clearing the request leaves
        // them intact.
        co_await destinations.showShareDialog(window, std::move(request),
                                              ShareDialogExits{close, [close, &events] { close(); emit events.shareListRequested(); }},
                                              token);
        if (!self)
            co_return;
        self->m_shareDialog.reset();
        self->closeShareSheet();
    };
    auto task = show(QPointer<FilesDialogs>(this), window, services->screen.destinations, services->screen.events,
                     *m_shareRequest, *m_shareDialog);
    Q_UNUSED(task);
}

void FilesDialogs::setArchivePreview(std::optional<czk::FileItem> item)
{
    if (!item && !m_archivePreview)
        return;
    m_archivePreview = std::move(item);
    emit changed();
}

void FilesDialogs::presentArchiveSheets(QQuickWindow *window)
{
    const FilesServices *services = m_pane ? m_pane->services() : nullptr;
    if (!window || !services)
        return;
    QPointer<FilesDialogs> self(this);
    Destinations &destinations = services->screen.destinations;
    if (m_archivePreview && !*m_archiveSheetShown) {
        *m_archiveSheetShown = true;
        [](std::shared_ptr<bool> shown, QPointer<FilesDialogs> self, QPointer<QQuickWindow> window,
           Destinations &destinations, czk::FileItem archive) -> QCoro::Task<void> {
            // With archive A showing, a request for B opens nothing, as the flag is up. Once A
            // closes, the request no longer equals A, so it is kept and B is presented.
            co_await destinations.previewArchive(window, archive);
            *shown = false;
            // An archive handed back while this one showed gets its own sheet.
            if (self && self->m_archivePreview == archive)
                self->closeArchiveSheet();
            else if (self)
                self->presentArchiveSheets(window);
        }(m_archiveSheetShown, self, window, destinations, *m_archivePreview);
    }
    // Independent of the archive sheet above: one call can start both.
    if (m_showBackgroundExtractPanel && !m_backgroundExtractSheetShown) {
        m_backgroundExtractSheetShown = true;
        [](QPointer<FilesDialogs> self, QQuickWindow *window, Destinations &destinations) -> QCoro::Task<void> {
            co_await destinations.showBackgroundExtract(window);
            if (!self)
                co_return;
            self->m_backgroundExtractSheetShown = false;
            self->setShowBackgroundExtractPanel(false);
        }(self, window, destinations);
    }
}

QString FilesDialogs::backgroundExtractName() const
{
    const FilesServices *services = m_pane ? m_pane->services() : nullptr;
    return services && services->extraction.shown() ? services->extraction.shown()->fileName : QString();
}

void FilesDialogs::beginCloudAdd()
{
    // Both fields are set before the single announcement, so listeners never see the flag with the
    // old links.
    m_cloudAddText.clear();
    m_showCloudAdd = true;
    emit changed();
}

} // namespace quorvel
