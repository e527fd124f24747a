// FilesView: the screen's presentation state (pane switch, lifecycle hooks, the extraction's
// notices).
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/SuffixFilterDialogModel.h"
#include "Quorvel/features/files/intake/UploadActivityObserver.h"
#include "Quorvel/features/files/list/FilesPagerBarModel.h"
#include "Quorvel/features/files/model/FilesSharedState.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/toolbar/SearchHistoryPanelModel.h"
#include "Quorvel/features/files/toolbar/SortFilterPanelModel.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/BackgroundExtraction.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "platform/defaults/UserDefaults.h"

#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;

// ---- the pane shown

void FilesView::setModel(FilesViewModel *model)
{
    // Setting the pane already shown changes nothing and emits nothing, so the helpers below are
    // rebuilt only on a real switch.
    if (m_model == model)
        return;
    // Some of these connections come from senders that belong to no pane, such as the shared
    // UiLanguage. Without this loop they would pile up: after three panes, one language change
    // would emit chromeChanged three times.
    for (const QMetaObject::Connection &connection : std::as_const(m_chromeConnections))
        disconnect(connection);
    m_chromeConnections.clear();
    // Has to come before connectChrome() and connectOperations(), as connectChrome() takes the
    // pane from m_model and not from an argument.
    m_model = model;
    // The parts are given the pane in this order, which is also the order in which they hear
    // of its changes: the scroll memory before the screen's frame, the frame before the bodies.
    m_scroll->setPane(model);
    m_searchField->setPane(model);
    // The four helper models are children of this one object, so deleting it frees them together.
    // release() takes it out of the unique_ptr, and deleteLater() puts the destruction off until
    // the event loop runs, so no helper dies in the middle of this call.
    if (m_paneHelpers)
        m_paneHelpers.release()->deleteLater();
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
        // Joins the same list as the chrome connections, so the next switch drops it with them.
        m_chromeConnections << connect(model->hiddenMode(), &FilesHiddenMode::showChanged, this,
                                       &FilesView::hiddenModeDidChange);
        connectOperations();
        m_paneHelpers = std::make_unique<QObject>();
        // A pane may have no services. The sort panel then gets a null events pointer, while the
        // pager and the upload observer, which need the services, are not created.
        m_sortFilterModel = new SortFilterPanelModel(
            model, model->services() ? &model->services()->screen.events : nullptr, m_paneHelpers.get());
        m_searchHistoryModel = new SearchHistoryPanelModel(model, m_paneHelpers.get());
        if (const FilesServices *services = model->services()) {
            m_pagerModel =
                new FilesPagerBarModel(model, &services->extraction, services->screen.defaults, services->screen.events,
                                       m_paneHelpers.get());
            m_uploadObserver = new UploadActivityObserver(services->uploadEngine, services->screen.clock,
                                                          services->screen.lifetime, m_paneHelpers.get());
        }
    }
    m_status->setPane(model);
    m_naming->setPane(model);
    m_sheets->setPane(model);
    m_details->setPane(model);
    m_dialogs->setPane(model);
    // Runs once each part has been given the new pane.
    m_scroll->activateScrollMemory();
    // Emitted last, because the helper models have modelChanged as their notify signal: a binding
    // that reads them again now finds the new pane's objects.
    emit modelChanged();
    emit chromeChanged();
}

// Needs a pane in m_model. Each source of the toolbar, status and bar texts is funnelled into the
// one chromeChanged signal, and each connection is recorded for setModel() to drop. The loops are
// split by class because a braced list of member pointers must have a single type.
void FilesView::connectChrome()
{
    FilesViewModel *pane = m_model;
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
    // A second slot on selectionChanged, after the chromeChanged one above. Going from no item to
    // one ends the search editing; clearing the selection leaves it alone.
    m_chromeConnections << connect(pane, &FilesViewModel::selectionChanged, this, [this] {
        if (m_model && !m_model->selection().isEmpty())
            endSearchEditing();
    });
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

// The opener and the dialogs get the model before embedderChanged is emitted, so whoever reacts to
// the signal finds them up to date. Setting the same model again stops at the first check.
void FilesView::setCloudModel(CloudDownloadTasks *model)
{
    if (!setIfChanged(m_cloudModel, model))
        return;
    m_opener->setCloudModel(model);
    m_dialogs->setCloudModel(model);
    emit embedderChanged();
}

// ---- lifecycle hooks

void FilesView::paneDidAppear()
{
    // The notice handlers and setHandlesGlobalCommands() act only while this flag is set.
    m_onScreen = true;
    m_scroll->installDirectoryScrollHooks();
    if (m_handlesGlobalCommands)
        m_commands->setListening(true);
    if (m_model && m_model->services())
        m_shortcuts->configure(m_model->services()->screen.api);
    m_naming->loadHiddenModeState();
}

void FilesView::paneDidDisappear()
{
    m_onScreen = false;
    m_drops->finishDropSession();
    m_scroll->releaseDirectoryHooks();
    // Stops listening whatever m_handlesGlobalCommands says. That flag is kept, so the next
    // paneDidAppear() can start listening again.
    m_commands->setListening(false);
    m_selection->cancelMarquee();
}

void FilesView::setHandlesGlobalCommands(bool handles)
{
    if (!setIfChanged(m_handlesGlobalCommands, handles))
        return;
    // Off screen the value is only stored, and paneDidAppear() applies it later.
    if (m_onScreen)
        m_commands->setListening(handles);
    emit handlesGlobalCommandsChanged();
}

// ---- the extraction's notices

void FilesView::extractToastDidChange()
{
    const FilesServices *services = m_model ? m_model->services() : nullptr;
    // A screen that is not showing neither displays nor clears the text, so it cannot take it from
    // another screen on the same extraction. The empty check also ends a call caused by the
    // clearing below.
    if (!m_onScreen || !services || !services->extraction.completedToast())
        return;
    // Shown before it is cleared, since the text is read from the extraction itself.
    m_model->showToast(UiText::verbatim(*services->extraction.completedToast()), false);
    services->extraction.clearCompletedToast();
}

// Follows the same pattern as the toast: the archive is handed to the dialogs first and cleared
// from the extraction afterwards.
void FilesView::pendingArchiveReopenDidChange()
{
    const FilesServices *services = m_model ? m_model->services() : nullptr;
    if (!m_onScreen || !services || !services->extraction.pendingArchiveReopen())
        return;
    m_dialogs->setArchivePreview(services->extraction.pendingArchiveReopen());
    services->extraction.clearPendingArchiveReopen();
}

// ---- selection helpers

bool FilesView::canGenerateCovers(const QList<czk::FileItem> &items)
{
    // Stops at the first item that does not qualify: a folder with a video gives true, a folder
    // with an image gives false. Folders pass without their preview kind being looked up.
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
    // Without a pane or its services the preference is not read and the answer is false.
    return services && FileListPreferences::kShowListCheckboxes.read(services->screen.defaults);
}

int FilesView::folderNameClickActionValue() const
{
    // The bodies hold the choice; any value other than `open` is reported as 0.
    return m_bodies->folderNameClickChoice() == FolderNameClickAction::open ? 1 : 0;
}

} // namespace quorvel
