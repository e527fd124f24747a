// FilesView: the screen's presentation state (pane switch, lifecycle hooks, dialog flags,
// search field).
#include "Quorvel/files/screen/FilesView.h"
#include "Quorvel/ui/SetIfChanged.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/SuffixFilterDialogModel.h"
#include "Quorvel/files/intake/UploadActivityObserver.h"
#include "Quorvel/files/list/FilesPagerBarModel.h"
#include "Quorvel/files/model/FilesSharedState.h"
#include "Quorvel/files/model/FilesViewModel.h"
#include "Quorvel/files/toolbar/SearchHistoryPanelModel.h"
#include "Quorvel/files/toolbar/SortFilterPanelModel.h"
#include "Quorvel/ui/Alert.h"
#include "Quorvel/ui/BackgroundExtraction.h"
#include "Quorvel/ui/Destinations.h"
#include "Quorvel/ui/SheetHost.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

const QString kPagingSettingsDidChange = QStringLiteral("Quorvel.filesPagingSettingsDidChange");

} // namespace

// ---- the pane shown

void FilesView::setModel(FilesViewModel *model)
{
    if (m_model == model)
        return;
    // The old pane's connections go first, otherwise its signals would keep refreshing a screen
    // that shows another pane. Any connection made for a pane has to be added to this list.
    for (const QMetaObject::Connection &connection : std::as_const(m_chromeConnections))
        disconnect(connection);
    m_chromeConnections.clear();
    m_model = model;
    // The parts are given the pane in this order, which is also the order in which they hear
    // of its changes: the scroll memory before the screen's frame, the frame before the bodies.
    m_scroll->setPane(model);
    // The helper models are children of this one object and go with it. deleteLater keeps them
    // alive until control is back in the event loop, so a handler of theirs that led here can
    // still finish.
    if (m_paneHelpers)
        m_paneHelpers.release()->deleteLater();
    // Reads m_model, so it has to come after the assignment above.
    if (model)
        connectChrome();
    m_bodies->setPane(model);
    m_selection->setPane(model);
    m_frame->setPane(model);
    m_drops->setPane(model);
    m_menus->setPane(model);
    m_operations->setPane(model);
    m_opener->setPane(model);
    m_commands->setPane(model);
    if (model) {
        m_chromeConnections << connect(model->hiddenMode(), &FilesHiddenMode::showChanged, this,
                                       &FilesView::hiddenModeDidChange);
        connectOperations();
        // The new parent must exist before the helper models, which are handed it as their owner.
        m_paneHelpers = std::make_unique<QObject>();
        m_sortFilterModel = new SortFilterPanelModel(model, m_paneHelpers.get());
        m_searchHistoryModel = new SearchHistoryPanelModel(model, m_paneHelpers.get());
        // The pager and the upload observer are built from the services, so a pane without
        // services gets no new ones.
        if (const FilesServices *services = model->services()) {
            m_pagerModel =
                new FilesPagerBarModel(model, &services->extraction, services->screen.defaults, m_paneHelpers.get());
            m_uploadObserver = new UploadActivityObserver(services->uploadEngine, services->screen.clock,
                                                          services->screen.lifetime, m_paneHelpers.get());
        }
    }
    m_status->setPane(model);
    m_naming->setPane(model);
    m_sheets->setPane(model);
    m_details->setPane(model);
    // Runs once every part has the new pane; the two signals come after it, so listeners that read
    // the screen don't meet parts still on the old pane.
    m_scroll->activateScrollMemory();
    emit modelChanged();
    emit chromeChanged();
}

// Funnels the pane's many change signals into the one chromeChanged, so whoever draws the chrome
// has a single signal to follow. Each connection is recorded in m_chromeConnections for setModel
// to undo.
void FilesView::connectChrome()
{
    FilesViewModel *pane = m_model;
    // The pointers in one braced list must have the same type, which is why the loops are split by
    // the class that declares the signals.
    for (auto signal :
         {&FilesViewModel::itemsChanged, &FilesViewModel::isLoadingChanged, &FilesViewModel::isHistoryListChanged,
          &FilesViewModel::historyReturnPendingChanged, &FilesViewModel::currentDirectoryIdChanged, &FilesViewModel::selectionChanged,
          &FilesViewModel::errorMessageChanged})
        m_chromeConnections << connect(pane, signal, this, &FilesView::chromeChanged);
    for (auto signal :
         {&FilesSorting::viewModeChanged, &FilesSorting::typeFilterChanged, &FilesSorting::extFilterChanged})
        m_chromeConnections << connect(pane->sorting(), signal, this, &FilesView::chromeChanged);
    for (auto signal : {&FilesSearch::isSearchResultChanged, &FilesSearch::searchReturnKeywordChanged})
        m_chromeConnections << connect(pane->search(), signal, this, &FilesView::chromeChanged);
    for (auto signal : {&FilesDeletion::isDeletingChanged, &FilesDeletion::deletingCountChanged})
        m_chromeConnections << connect(pane->deletion(), signal, this, &FilesView::chromeChanged);
    m_chromeConnections << connect(pane->labels(), &FilesLabels::filterChanged, this, &FilesView::chromeChanged);
    m_chromeConnections << connect(pane->toasts(), &FilesToast::changed, this, &FilesView::chromeChanged);
    m_chromeConnections << connect(pane->operations(), &FilesOperationRunner::movingProgressChanged, this,
                                   &FilesView::chromeChanged);
    for (auto signal : {&FilesSearchResults::reportedCountChanged, &FilesSearchResults::availableCountChanged})
        m_chromeConnections << connect(pane->search()->results(), signal, this, &FilesView::chromeChanged);
    // Selecting something ends search editing; clearing the selection does not bring it back.
    // searchFieldMouseDown keeps the other half of the rule by refusing focus while items are
    // selected.
    m_chromeConnections << connect(pane, &FilesViewModel::selectionChanged, this, [this] {
        if (m_model && !m_model->selection().isEmpty())
            endSearchEditing();
    });
    // The language object is shared and outlives the pane, so this connection ends through the
    // recorded list and not with the pane.
    m_chromeConnections << connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FilesView::chromeChanged);
    if (const FilesServices *services = pane->services()) {
        BackgroundExtraction *extraction = &services->extraction;
        m_chromeConnections << connect(extraction, &BackgroundExtraction::shownChanged, this, &FilesView::chromeChanged);
        m_chromeConnections << connect(extraction, &BackgroundExtraction::completedToastChanged, this,
                                       &FilesView::extractToastDidChange);
        m_chromeConnections << connect(extraction, &BackgroundExtraction::pendingArchiveReopenChanged, this,
                                       &FilesView::pendingArchiveReopenDidChange);
    }
}

void FilesView::setCloudModel(CloudDownloadTasks *model)
{
    if (!setIfChanged(m_cloudModel, model))
        return;
    m_opener->setCloudModel(model);
    emit embedderChanged();
}

// ---- lifecycle hooks

void FilesView::paneDidAppear()
{
    // Set first because other methods test it: the extraction handlers ignore changes while it is
    // false, and setHandlesGlobalCommands then just stores its flag.
    m_onScreen = true;
    m_scroll->installDirectoryScrollHooks();
    // Listening needs both conditions, whichever comes first: a pane made active before it appears
    // starts here, one made active later starts in setHandlesGlobalCommands.
    if (m_handlesGlobalCommands)
        m_commands->setListening(true);
    if (m_model && m_model->services())
        m_shortcuts->configure(m_model->services()->screen.api);
    m_naming->loadHiddenModeState();
}

void FilesView::paneDidDisappear()
{
    m_onScreen = false;
    // A drop or marquee in progress is ended here, as the pane it belongs to is leaving the
    // screen.
    m_drops->finishDropSession();
    m_scroll->releaseDirectoryHooks();
    // Stops listening whatever m_handlesGlobalCommands says, and leaves that flag alone, so
    // reappearing resumes the keys.
    m_commands->setListening(false);
    m_selection->cancelMarquee();
}

void FilesView::setHandlesGlobalCommands(bool handles)
{
    if (!setIfChanged(m_handlesGlobalCommands, handles))
        return;
    if (m_onScreen)
        m_commands->setListening(handles);
    emit handlesGlobalCommandsChanged();
}

// ---- dialog state

void FilesView::setShowMorePanel(bool show)
{
    publishChange(this, m_showMorePanel, show, &FilesView::dialogStateChanged);
}

void FilesView::setShowCloudAdd(bool show)
{
    publishChange(this, m_showCloudAdd, show, &FilesView::dialogStateChanged);
    // A sheet still open is told to end through its token. When the sheet's own coroutine calls
    // this, the token is already reset and nothing is cancelled.
    if (!m_showCloudAdd && m_cloudAddSheet)
        m_cloudAddSheet->cancel();
}

void FilesView::presentCloudAddSheet(QQuickWindow *window)
{
    const FilesServices *services = m_model ? m_model->services() : nullptr;
    // An engaged m_cloudAddSheet means a sheet is up, so repeated calls do not stack a second one.
    if (!m_showCloudAdd || m_cloudAddSheet || !m_cloudModel || !window || !services)
        return;
    // Set before the coroutine starts, since the coroutine resets it at its end and may get there
    // without suspending.
    m_cloudAddSheet = platform::CancelToken();
    // Captures nothing on purpose of lifetime: a coroutine lambda's captures live in the lambda
    // object, which is gone once this method returns, while its parameters are copied into the
    // coroutine frame.
    auto show = [](QPointer<FilesView> self, QPointer<CloudDownloadTasks> cloud, QQuickWindow *window,
                   platform::CancelToken token) -> QCoro::Task<void> {
        const bool added = co_await cloud->presentAddSheet(
            window, self->m_cloudAddText,
            [self](const QString &text) {
                // Keeps what was typed in the screen, so a sheet opened again through
                // setShowCloudAdd starts with that text; beginCloudAdd clears it.
                if (self)
                    self->m_cloudAddText = text;
            },
            token);
        if (!self)
            co_return;
        // The token is dropped before the flag is cleared, otherwise setShowCloudAdd would cancel
        // a sheet that has already ended. The request to open the downloads comes last, when the
        // sheet's state is settled.
        self->m_cloudAddSheet.reset();
        self->setShowCloudAdd(false);
        if (added)
            emit self->openCloudDownloadRequested();
    };
    auto task = show(QPointer<FilesView>(this), m_cloudModel, window, *m_cloudAddSheet);
    Q_UNUSED(task);
}

void FilesView::setShowBackgroundExtractPanel(bool show)
{
    publishChange(this, m_showBackgroundExtractPanel, show, &FilesView::dialogStateChanged);
}

void FilesView::setShareRequest(std::optional<QList<czk::FileItem>> items)
{
    // Closing the sheet answers here again: only a change is announced.
    if (!items && !m_shareRequest)
        return;
    m_shareRequest = std::move(items);
    // Cancelling does not clear m_shareDialog; the coroutine in presentShareSheet does so when the
    // dialog returns. Until then a new request is stored but not presented.
    if (!m_shareRequest && m_shareDialog)
        m_shareDialog->cancel();
    emit dialogStateChanged();
}

void FilesView::presentShareSheet(QQuickWindow *window)
{
    const FilesServices *services = m_model ? m_model->services() : nullptr;
    if (!m_shareRequest || m_shareDialog || !window || !services)
        return;
    m_shareDialog = platform::CancelToken();
    // Everything the coroutine needs comes in as parameters, for the same lifetime reason as in
    // presentCloudAddSheet.
    auto show = [](QPointer<FilesView> self, QQuickWindow *window, Destinations &destinations,
                   QList<czk::FileItem> items, platform::CancelToken token) -> QCoro::Task<void> {
        // The dialog may call its exits late, so they reach the screen through the weak pointer
        // and do nothing once it is gone.
        const auto close = [self] {
            if (self)
                self->closeShareSheet();
        };
        ShareRequest request;
        request.items = std::move(items);
        // The second exit closes the sheet before it moves on to the share list.
        co_await destinations.showShareDialog(window, std::move(request),
                                              ShareDialogExits{close, [close] { close(); postNavigateToShareList(); }},
                                              token);
        if (!self)
            co_return;
        // The token goes first: while it is set, presentShareSheet refuses the next request.
        self->m_shareDialog.reset();
        self->closeShareSheet();
    };
    auto task = show(QPointer<FilesView>(this), window, services->screen.destinations, *m_shareRequest, *m_shareDialog);
    Q_UNUSED(task);
}

void FilesView::setArchivePreview(std::optional<czk::FileItem> item)
{
    // Clearing what is already clear stays silent, while a set item is announced even if it equals
    // the stored one.
    if (!item && !m_archivePreview)
        return;
    m_archivePreview = std::move(item);
    emit dialogStateChanged();
}

void FilesView::presentArchiveSheets(QQuickWindow *window)
{
    const FilesServices *services = m_model ? m_model->services() : nullptr;
    if (!window || !services)
        return;
    QPointer<FilesView> self(this);
    Destinations &destinations = services->screen.destinations;
    // The flag is a shared bool that the coroutine holds as its own copy of the pointer, so it can
    // be lowered after the wait even when the screen no longer exists.
    if (m_archivePreview && !*m_archiveSheetShown) {
        *m_archiveSheetShown = true;
        // The archive is a copy, compared with m_archivePreview after the wait. If A was showing
        // and B was stored meanwhile, they differ and this method runs again for B; if A is still
        // stored, it is cleared. If the window has gone by then, the repeated call returns at its
        // first check.
        [](std::shared_ptr<bool> shown, QPointer<FilesView> self, QPointer<QQuickWindow> window,
           Destinations &destinations, czk::FileItem archive) -> QCoro::Task<void> {
            co_await destinations.previewArchive(window, archive);
            *shown = false;
            // An archive handed back while this one showed gets its own sheet.
            if (self && self->m_archivePreview == archive)
                self->closeArchiveSheet();
            else if (self)
                self->presentArchiveSheets(window);
        }(m_archiveSheetShown, self, window, destinations, *m_archivePreview);
    }
    // Independent of the archive sheet, with its own flag. That flag is a plain member, so the
    // coroutine touches it only after checking that the screen still exists.
    if (m_showBackgroundExtractPanel && !m_backgroundExtractSheetShown) {
        m_backgroundExtractSheetShown = true;
        [](QPointer<FilesView> self, QQuickWindow *window, Destinations &destinations) -> QCoro::Task<void> {
            co_await destinations.showBackgroundExtract(window);
            if (!self)
                co_return;
            self->m_backgroundExtractSheetShown = false;
            self->setShowBackgroundExtractPanel(false);
        }(self, window, destinations);
    }
}

QString FilesView::backgroundExtractName() const
{
    const FilesServices *services = m_model ? m_model->services() : nullptr;
    return services && services->extraction.shown() ? services->extraction.shown()->fileName : QString();
}

void FilesView::beginCloudAdd()
{
    // Starts from an empty text, unlike setShowCloudAdd(true), which leaves the last text in
    // place.
    m_cloudAddText.clear();
    m_showCloudAdd = true;
    emit dialogStateChanged();
}

void FilesView::extractToastDidChange()
{
    const FilesServices *services = m_model ? m_model->services() : nullptr;
    // A screen that is not shown leaves the toast untouched, so it is not used up where nobody
    // sees it.
    if (!m_onScreen || !services || !services->extraction.completedToast())
        return;
    m_model->showToast(UiText::verbatim(*services->extraction.completedToast()), false);
    // Taken off the shared extraction once shown, so a later change signal does not show it twice.
    services->extraction.clearCompletedToast();
}

void FilesView::pendingArchiveReopenDidChange()
{
    const FilesServices *services = m_model ? m_model->services() : nullptr;
    if (!m_onScreen || !services || !services->extraction.pendingArchiveReopen())
        return;
    // Stored before the next line clears the source; the other way round the archive would be
    // lost.
    setArchivePreview(services->extraction.pendingArchiveReopen());
    services->extraction.clearPendingArchiveReopen();
}

// ---- search field

void FilesView::setSearchFocused(bool focused)
{
    publishChange(this, m_searchFocused, focused, &FilesView::searchStateChanged);
}

void FilesView::setShowSearchHistory(bool show)
{
    publishChange(this, m_showSearchHistory, show, &FilesView::searchStateChanged);
}

void FilesView::setFullAudioPlayerShown(bool shown)
{
    if (!setIfChanged(m_fullAudioPlayerShown, shown))
        return;
    // Closes the search before the signal goes out, so listeners see the player and the search
    // field in their final state together.
    fullAudioPlayerShownDidChange(shown);
    emit searchStateChanged();
}

void FilesView::searchFieldMouseDown()
{
    // The click is ignored while items are selected or the full audio player covers the screen,
    // and below also while the shortcut help is open.
    if (!m_model || !m_model->selection().isEmpty() || m_fullAudioPlayerShown)
        return;
    if (const FilesServices *services = m_model->services(); services && services->shared.showShortcutHelp())
        return;
    setSearchFocused(true);
    // The history panel opens only when there are keywords to offer; the field gets the focus
    // either way.
    if (!m_model->search()->history()->keywords().isEmpty())
        setShowSearchHistory(true);
}

void FilesView::searchFieldMouseDownOutside()
{
    // Closes the history panel but leaves the focus flag as it is.
    if (m_showSearchHistory)
        setShowSearchHistory(false);
}

void FilesView::submitSearchFromField()
{
    if (m_model)
        m_model->search()->submitSearch();
    setShowSearchHistory(false);
}

void FilesView::clearSearchField()
{
    if (m_model) {
        // Clearing means two things: with results shown the search itself is cleared, otherwise
        // just the typed text is emptied.
        if (m_model->search()->isSearchResult())
            m_model->search()->clearSearch();
        else
            m_model->search()->setSearchText(QString());
    }
    setShowSearchHistory(false);
}

void FilesView::searchTextDidChange(const QString &text)
{
    // Typing hides the history; emptying the field again does not reopen it.
    if (!text.isEmpty() && m_showSearchHistory)
        setShowSearchHistory(false);
}

void FilesView::fullAudioPlayerShownDidChange(bool shown)
{
    // Hiding the player restores neither the focus nor the history panel.
    if (!shown)
        return;
    setSearchFocused(false);
    setShowSearchHistory(false);
}

void FilesView::endSearchEditing()
{
    setSearchFocused(false);
    setShowSearchHistory(false);
}

// ---- selection helpers

bool FilesView::canGenerateCovers(const QList<czk::FileItem> &items)
{
    // A folder with a video and an audio file passes; adding one file of another kind fails the
    // whole list. An empty list passes too, so callers must check for that themselves.
    return std::all_of(items.cbegin(), items.cend(), [](const czk::FileItem &item) {
        if (item.isFolder)
            return true;
        const czk::PreviewKind kind = czk::PreviewKinds::forItem(item);
        return kind == czk::PreviewKind::video || kind == czk::PreviewKind::audio;
    });
}

bool FilesView::listCheckboxesPreference() const
{
    const FilesServices *services = m_model ? m_model->services() : nullptr;
    // Read from the defaults at every call, with false as the answer when the pane or its services
    // are absent.
    return services && services->screen.defaults.boolValue(QStringLiteral("showListCheckboxes"));
}

int FilesView::folderNameClickActionValue() const
{
    // Returns 1 for open and 0 for any other choice.
    return m_bodies->folderNameClickChoice() == FolderNameClickAction::open ? 1 : 0;
}

} // namespace quorvel
