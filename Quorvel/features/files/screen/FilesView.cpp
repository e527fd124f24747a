/*
 * Builds the parts of the file list screen, connects their signals, and turns each item into a
 * list row or grid cell whose callbacks lead back to those parts. A click travels from the row
 * through the selection part, which decides whether it counts, and then to selecting, opening or
 * navigating. Embedders can replace handlers such as onOpenItem; rows look these up at the moment
 * of the click. Most of the remaining methods pass a key or menu command on to the part that
 * carries it out. Building rows, clicking folder names and downloading need a model to be set.
 */
#include "Quorvel/features/files/screen/FilesView.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/features/files/model/FilesSharedState.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/Destinations.h"

#include <algorithm>

namespace quorvel {

// Delegates first, so that every part and connection exists before setModel() runs.
FilesView::FilesView(FilesViewModel &model, QObject *parent) : FilesView(parent)
{
    setModel(&model);
}

FilesView::FilesView(QObject *parent)
    : QObject(parent), m_shortcuts(std::make_unique<ShortcutStore>())
{
    // The order matters: later parts take earlier ones by reference. The bodies need the scroll
    // memory, the selection needs the bodies, the menus need the operations, and the commands need
    // the bodies. Moving one ahead of what it uses would dereference a pointer that is not set
    // yet.
    m_frame = new FilesFrame(*m_shortcuts, this);
    m_scroll = new FilesScrollMemory(this);
    m_bodies = new FilesBodies(*m_scroll, this);
    m_selection = new FilesSelection(*m_bodies, this);
    m_drops = new FilesDrops(this);
    m_operations = new FilesOperations(*this, this);
    m_menus = new FilesRowMenus(*m_operations, this);
    m_opener = new FilesOpener(this);
    m_commands = new FilesCommands(*this, *m_bodies, *m_shortcuts, this);
    m_status = new FilesStatus(this);
    m_naming = new FilesNaming(this);
    m_sheets = new FilesHostedSheets(this);
    m_dialogs = new FilesDialogs(this);
    m_searchField = new FilesSearchFocus(this);
    // The sheets and the detail sidebar call onRenameItem through a lambda and do not copy it, so
    // a handler the embedder assigns later reaches them too.
    onRenameItem = [this](const czk::FileItem &item) { m_naming->beginRename(item); };
    m_sheets->renameItem = [this](const czk::FileItem &item) { onRenameItem(item); };
    m_details = new FileDetailSidebarModel(
        {[this](const czk::FileItem &item) { onRenameItem(item); },
         [this](const czk::FileItem &item) { m_sheets->setLabelTargets(QList<czk::FileItem>{item}); },
         [this](const czk::FileItem &item) { showCoverPicker(item); }},
        this);
    // A shortcut change is passed on as chromeChanged, which through the connections below also
    // refreshes the drop overlay and the dialogs' extraction.
    connect(m_shortcuts.get(), &ShortcutStore::itemsChanged, this, &FilesView::chromeChanged);
    // The layout (folder rows' drops) and the cut marks build the rows again; what the screen
    // shows may change the drop overlay's folder.
    connect(m_drops, &FilesDrops::rowsChanged, m_bodies, &FilesBodies::bodySettingsChanged);
    connect(this, &FilesView::chromeChanged, m_drops, &FilesDrops::dropOverlayChanged);
    // The bar follows the shortcuts, the embedder's values and a duplicate lookup.
    connect(this, &FilesView::embedderChanged, m_menus, &FilesRowMenus::selectionBarChanged);
    connect(m_operations, &FilesOperations::stateChanged, m_menus, &FilesRowMenus::selectionBarChanged);
    connect(m_shortcuts.get(), &ShortcutStore::itemsChanged, m_menus, &FilesRowMenus::selectionBarChanged);
    // An archive opens its sheet here; a prepared torrent asks the embedder for its screen.
    connect(m_opener, &FilesOpener::archiveRequested, this,
            [this](const czk::FileItem &item) { m_dialogs->setArchivePreview(item); });
    connect(m_opener, &FilesOpener::cloudDownloadRequested, this, &FilesView::openCloudDownloadRequested);
    connect(m_dialogs, &FilesDialogs::cloudDownloadRequested, this, &FilesView::openCloudDownloadRequested);
    // The extraction's file is read again with the rest of the chrome.
    connect(this, &FilesView::chromeChanged, m_dialogs, &FilesDialogs::extractionChanged);
    // Looks the model up on each call, so it can be installed before a model is set; without a
    // model or services no item counts as cut.
    isCutPending = [this](const QString &id) {
        const FilesServices *services = m_model ? m_model->services() : nullptr;
        return services && services->shared.cutPendingIds().contains(id);
    };
}

FilesView::~FilesView()
{
    // The parts are children deleted by the QObject base, after this class's own members,
    // m_shortcuts among them, are gone. The commands were given a reference to that store, so they
    // stop listening here while it still exists.
    m_commands->setListening(false);
}

FilesViewModel &FilesView::model() const
{
    // Call only once a model is set; the pointer is not tested.
    return *m_model;
}

void FilesView::connectOperations()
{
    // Fills only the handlers that are still unset, so what an embedder assigned beforehand stays,
    // and calling this again changes nothing.
    if (!onShareItem)
        onShareItem = [this](const czk::FileItem &item) { m_operations->shareItem(item); };
    if (!onRemarkItem)
        onRemarkItem = [this](const czk::FileItem &item) { showRemarkEditor(item); };
    if (!onRowMoreMenu)
        onRowMoreMenu = [this](const czk::FileItem &item) { m_menus->showRowMoreMenu(item); };
}

// ---- rows and cells

FilesView::VirtualListRow FilesView::makeListRow(const czk::FileItem &item)
{
    // The values below are a snapshot of the pane at this moment; a later change shows only when
    // the row is built again. The callbacks, in contrast, read the live state when they run.
    FilesViewModel &pane = *m_model;
    VirtualListRow row;
    row.item = item;
    row.selected = pane.selection().contains(item.id);
    row.cutPending = isCutPending && isCutPending(item.id);
    row.showCover = pane.sorting()->showCover();
    row.thumbnailReloadToken = pane.thumbnailReloadToken();
    row.highlight = pane.search()->isSearchResult() ? pane.search()->activeSearchKeyword() : QString();
    row.showStarTime = pane.starredOnly();
    row.showLocation = pane.historyKind().has_value();
    row.locationText = pane.folderNames()->location(item);
    // An item without a parent id has no folder to go to, so it offers no location even in a
    // history list.
    row.hasOpenLocation = pane.historyKind().has_value() && !item.parentId.isEmpty();
    row.showReceiveStatus = pane.historyKind() == FilesViewModel::HistoryKind::receive;
    row.displayTime = FilesBodies::displayTime(item, int(pane.sorting()->timeColumn()));
    // A folder shows the total known for its id, and no duration at all, not 0, while none is
    // known. A file uses its own play duration.
    row.videoDurationSeconds = item.isFolder ? (pane.folderDurations().contains(item.id)
                                                    ? std::optional<qint64>(pane.folderDurations().value(item.id))
                                                    : std::nullopt)
                                             : item.playDuration;
    row.watchPercent = FilesBodies::watchPercent(item);
    row.folderNameClickAction = m_bodies->folderNameClickChoice();
    row.showSelectionCheckbox = m_bodies->showListCheckboxes();
    // Every kind of pane lets its folder rows take drops, except inside a workspace of several panes.
    row.allowsFolderDrop = !m_drops->inMultiPaneLayout();
    // A row can outlive the screen. The weak pointer turns null when the screen is destroyed, and
    // a late callback then does nothing. The item is captured by value, so it stays valid as well.
    QPointer<FilesView> self(this);
    // Unlike the single and double click below, the toggle is not checked against the name's
    // press.
    row.onToggleSelection = [self, item] {
        if (self)
            self->m_selection->toggleRowSelection(item);
    };
    // One press on a folder's name reaches both the name and the row. The check drops the row's
    // share, which would otherwise select or toggle a second time.
    row.onSingleClick = [self, item] {
        if (self && !self->m_selection->rowClickIsTheNames())
            self->m_selection->handleRowClick(item);
    };
    row.onFolderNameClick = [self, item] {
        if (self)
            self->folderNameClicked(item);
    };
    // After a name has opened its folder, the second click of a double click lands on whatever row
    // is now under the pointer; without the check that row would open as well.
    row.onDoubleClick = [self, item] {
        if (self && !self->m_selection->rowClickIsTheNames())
            self->openItem(item);
    };
    row.onOpenLocation = [self, item] {
        if (self && self->m_model)
            self->m_model->navigate(item.parentId);
    };
    row.onDownload = [self, item] {
        if (self)
            self->downloadItem(item);
    };
    // Takes a pointer to the member and reads the handler only when called. A handler set or
    // replaced after the row was built therefore takes effect, and an unset one does nothing.
    // data() is needed because QPointer has no ->* operator.
    const auto hook = [self, item](std::function<void(const czk::FileItem &)> FilesView::*member) {
        return [self, item, member] {
            if (self && (self.data()->*member))
                (self.data()->*member)(item);
        };
    };
    row.onShare = hook(&FilesView::onShareItem);
    row.onRename = hook(&FilesView::onRenameItem);
    row.onRemark = hook(&FilesView::onRemarkItem);
    row.onMore = hook(&FilesView::onRowMoreMenu);
    // The drop callbacks need only this part, so they hold their own weak pointer to it; once it
    // is gone a drag carries an empty map and a drop is refused.
    QPointer<FilesDrops> drops(m_drops);
    row.dragProvider = [drops, item] { return drops ? drops->rowDragProvider(item) : QVariantMap(); };
    row.onDropIntoFolder = [drops, item](const QList<CrumbDrag::DroppedItem> &items) {
        return drops && drops->dropIntoFolder(item, items);
    };
    row.onDropSessionStarted = [drops] {
        if (drops)
            drops->beginDropSession();
    };
    row.onFinderDropTargetChange = [drops](bool targeted) {
        if (drops)
            drops->setFinderDropTargeted(targeted);
    };
    row.onFolderDropTargetChange = [drops, item](bool targeted) {
        if (drops)
            drops->setFolderDropTarget(item, targeted);
    };
    return row;
}

FileGridCell FilesView::makeGridCell(const czk::FileItem &item)
{
    // The cell is derived from a list row, so selection, cover, highlight and the guarded
    // callbacks follow the same rules in both layouts.
    const VirtualListRow row = makeListRow(item);
    FileGridCell cell;
    cell.item = item;
    cell.selected = row.selected;
    cell.showCover = row.showCover;
    cell.thumbnailReloadToken = row.thumbnailReloadToken;
    cell.highlight = row.highlight;
    cell.videoDuration = row.videoDurationSeconds;
    cell.watchPercent = row.watchPercent;
    cell.thumbSize = kGridThumbSize;
    cell.dragProvider = row.dragProvider;
    // Set only for folders whose name opens them. A list row always carries this callback and
    // leaves the decision to folderNameClicked().
    if (item.isFolder && row.folderNameClickAction == FolderNameClickAction::open)
        cell.onFolderNameClick = row.onFolderNameClick;
    // All four hover actions are present in the grid.
    cell.onDownload = row.onDownload;
    cell.onShare = row.onShare;
    cell.onRename = row.onRename;
    cell.onMore = row.onMore;
    return cell;
}

void FilesView::resolveScrollTarget(std::shared_ptr<ScrollTarget> target)
{
    // The copy for the marquee's scroller, which keeps only a weak pointer, has to come before the
    // move; the other way round it would receive an empty target.
    m_selection->marqueeScroller().scrollView = target;
    m_scroll->resolveScrollTarget(std::move(target));
}

// ---- opening from a row

void FilesView::folderNameClicked(const czk::FileItem &item)
{
    // The second click of a double click on a name that has just opened its folder; it must
    // neither select nor open anything in the new folder.
    if (m_selection->followsNameOpening())
        return;
    // Marked before the branch, so it holds for selecting as well as opening. Otherwise a
    // Control-click on a name could toggle the item here and toggle it back through the row's
    // click that follows.
    m_selection->nameTookPress();
    const Qt::KeyboardModifiers keys = m_selection->heldKeys();
    const Qt::KeyboardModifiers any = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool opens = item.isFolder && m_bodies->folderNameClickAction
                       && m_bodies->folderNameClickAction() == FolderNameClickAction::open;
    // Only a plain click on a folder opens it. With any of the four modifier keys held, or when
    // names are not set to open, the click selects by the row's usual rules.
    if (!opens || (keys & any)) {
        m_selection->handleRowClick(item);
        return;
    }
    // The folder opens with nothing selected, whatever the row's own click of this press did.
    m_model->setSelection({});
    // Noted before the folder opens, so the double-click time is already running when clicks reach
    // the new list.
    m_selection->nameOpenedFolder();
    // Without an embedder's handler the folder is entered directly, whereas openItem() goes
    // through the opener's dispatch.
    if (onOpenItem)
        onOpenItem(item);
    else
        m_model->navigate(item.id);
}

void FilesView::downloadItem(const czk::FileItem &item)
{
    // Without services the request is dropped silently.
    if (const FilesServices *services = m_model->services())
        services->screen.destinations.downloadItems({item}, m_model->downloadRefusalToast());
}

void FilesView::openItem(const czk::FileItem &item)
{
    // An embedder's handler replaces the whole dispatch, including the archive sheet and the
    // torrent request connected in the constructor.
    if (onOpenItem)
        onOpenItem(item);
    else
        m_opener->dispatchOpen(item);
}

QList<czk::FileItem> FilesView::contextTargets(const czk::FileItem &item) const
{
    // With a and b selected, acting on b targets both, while acting on c targets c alone and
    // leaves the selection as it is.
    if (m_model && m_model->selection().contains(item.id))
        return m_model->selectedItems();
    return {item};
}

void FilesView::hiddenModeDidChange()
{
    // Nothing here waits for the load or reads its result; the screen follows the store through
    // the itemsChanged connections made in the constructor.
    auto task = m_shortcuts->load();
    Q_UNUSED(task);
}

// ---- what the keys and the file-menu commands reach in the other parts

void FilesView::copySelection(bool cut)
{
    m_drops->copySelection(cut);
}

void FilesView::paste(bool asMove)
{
    m_drops->paste(asMove);
}

void FilesView::requestDeleteSelection()
{
    m_naming->requestDeleteSelection();
}

void FilesView::beginRename(const czk::FileItem &item)
{
    m_naming->beginRename(item);
}

void FilesView::beginBatchRename(const QList<czk::FileItem> &items)
{
    m_naming->beginBatchRename(items);
}

void FilesView::requestScrollTo(const QString &id)
{
    m_bodies->requestScrollTo(id);
}

void FilesView::dismissSearchReturn()
{
    m_frame->dismissSearchReturn();
}

void FilesView::dismissHistoryReturn()
{
    m_frame->dismissHistoryReturn();
}

bool FilesView::cycleWorkspacePane(int step)
{
    // Without a workspace layout there is no pane to move to, and the result is false.
    FilesWorkspaceModel *layout = m_drops->paneLayout();
    return layout && layout->cycleActivePane(step);
}

void FilesView::beginNewFolder()
{
    m_naming->beginNewFolder();
}

void FilesView::chooseFilesToUpload(QQuickWindow *window)
{
    m_opener->chooseFilesToUpload(window);
}

void FilesView::refresh()
{
    m_frame->refresh();
}

void FilesView::setViewMode(bool grid)
{
    m_frame->setViewMode(grid);
}

void FilesView::pickFolderFor(bool copy, const QList<czk::FileItem> &items)
{
    // Both commands share one picker; the flag only chooses its mode.
    m_operations->presentFolderPicker(copy ? FolderPickerMode::copy : FolderPickerMode::move, items);
}

void FilesView::requestHide(const QList<czk::FileItem> &items, bool toHidden)
{
    m_naming->requestHide(items, toHidden);
}

} // namespace quorvel
