// The keyboard commands of the pane that takes global commands, and what the file-menu commands
// do there. The keys are read from the screen's window before any item sees them: open, delete
// and rename the selection, move it with the arrow keys, Home and End, Tab to the next pane, cut,
// copy, paste and select all, a layered Escape, and Alt+Up or Alt+Left up a folder. Each menu
// command acts on the selection as it stands when the command arrives; a command missing the
// selection it needs does nothing.
#include "Quorvel/features/files/screen/FilesCommands.h"

#include "Quorvel/foundation/components/ShortcutStore.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/model/FilesSharedState.h"
#include "Quorvel/features/files/screen/FilesCommandTarget.h"
#include "Quorvel/features/files/screen/FilesGridFrames.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

namespace {

// The modifiers the commands look at: the keypad flag says nothing about the command.
constexpr Qt::KeyboardModifiers kCommandModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::GroupSwitchModifier;

// Whether the item, or one of the items it sits in, is a popup's own item: its keys are the
// popup's.
bool insidePopup(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (item->inherits("QQuickPopupItem"))
            return true;
    return false;
}

bool isTextInput(QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool isArrowOrEdgeKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
           key == Qt::Key_Home || key == Qt::Key_End;
}

// A control the keyboard brought the focus to (its focus mark shows): Return, Enter and Space
// press it, the arrows and Home and End move it (a combo box, a slider), as on any desktop.
// A control the pointer last pressed keeps no claim, so after a click the keys are the list's.
bool keyOfFocusedControl(QQuickItem *item, int key)
{
    if (!item || !item->inherits("QQuickControl") || !item->property("visualFocus").toBool())
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return true;
    default:
        return isArrowOrEdgeKey(key);
    }
}

// Tab and Shift+Tab on a stop of the Tab chain go on to the next or the previous stop; only on a
// pane's list or grid (which says `tabMovesThePane`), or where no stop has the keys, do they move
// the active pane.
bool tabGoesOnFrom(const QQuickItem *item)
{
    return item && item->activeFocusOnTab() && !item->property("tabMovesThePane").toBool();
}

bool isInside(const QQuickItem *item, const QQuickItem *scope)
{
    for (; item; item = item->parentItem())
        if (item == scope)
            return true;
    return false;
}

} // namespace

// ---- listening

FilesCommands::FilesCommands(FilesCommandTarget &target, const FilesGridFrames &grid, const ShortcutStore &shortcuts,
                             QObject *parent)
    : quorvel::FilesScreenPart(parent), m_target(target), m_grid(grid), m_shortcuts(shortcuts)
{
}

FilesCommands::~FilesCommands()
{
    removeKeyHook();
}

void FilesCommands::setListening(bool listening)
{
    m_listening = listening;
    if (!listening) {
        removeKeyHook();
        removeMenuActionObserver();
        return;
    }
    installKeyHook();
    installMenuActionObserver();
}

void FilesCommands::installKeyHook()
{
    if (!m_removeKeyMonitor && installKeyMonitor)
        m_removeKeyMonitor = installKeyMonitor();
}

void FilesCommands::removeKeyHook()
{
    if (m_removeKeyMonitor)
        std::exchange(m_removeKeyMonitor, nullptr)();
}

void FilesCommands::setKeyScope(QQuickItem *scope)
{
    if (setIfChanged(m_keyScope, scope))
        emit keyScopeChanged();
}

void FilesCommands::setKeyWindow(QQuickWindow *window)
{
    if (!setIfChanged(m_keyWindow, window))
        return;
    // The screen reads its own window's keys unless whoever made it installs the keyboard hook.
    if (!installKeyMonitor || m_keyHookIsWindowFilter) {
        m_keyHookIsWindowFilter = true;
        installKeyMonitor = [this] { return installWindowKeyFilter(); };
        // A filter on the old window moves to the new one.
        const bool installed = bool(m_removeKeyMonitor);
        removeKeyHook();
        if (installed || m_listening)
            installKeyHook();
    }
    emit keyWindowChanged();
}

std::function<void()> FilesCommands::installWindowKeyFilter()
{
    QPointer<QQuickWindow> window = m_keyWindow;
    if (!window)
        return [] {};
    window->installEventFilter(this);
    QPointer<FilesCommands> self(this);
    return [self, window] {
        if (self && window)
            window->removeEventFilter(self);
    };
}

bool FilesCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_keyWindow && m_listening)
        return handleKeyDown(static_cast<const QKeyEvent &>(*event), m_keyWindow);
    return QObject::eventFilter(watched, event);
}

void FilesCommands::installMenuActionObserver()
{
    if (m_menuActionObserver)
        return;
    AppEvents *events = menuEvents;
    if (!events && m_pane && m_pane->services())
        events = &m_pane->services()->screen.events;
    if (!events)
        return;
    m_menuActionObserver = connect(events, &AppEvents::filesMenuActionTriggered, this, &FilesCommands::handleMenuAction);
    m_actableEvents = events;
    watchActable();
}

void FilesCommands::removeMenuActionObserver()
{
    disconnect(std::exchange(m_menuActionObserver, {}));
    if (AppEvents *events = std::exchange(m_actableEvents, nullptr))
        events->clearFilesMenuActable(this);
}

void FilesCommands::paneDidChange(FilesViewModel *)
{
    // The old pane's connections are gone.
    m_actableWatched = nullptr;
    watchActable();
}

void FilesCommands::watchActable()
{
    if (!m_actableEvents)
        return;
    if (m_pane && m_actableWatched != m_pane) {
        m_actableWatched = m_pane;
        relay(m_pane.data(), {&FilesViewModel::selectionChanged, &FilesViewModel::currentDirectoryIdChanged,
                              &FilesViewModel::pathChanged, &FilesViewModel::itemsChanged},
              this, &FilesCommands::publishActable);
    }
    publishActable();
}

void FilesCommands::publishActable()
{
    if (m_actableEvents)
        m_actableEvents->setFilesMenuActable(this, actableMenuActions());
}

QList<FilesMenuAction> FilesCommands::actableMenuActions() const
{
    using A = FilesMenuAction;
    if (!m_pane)
        return {};
    // What runMenuAction does something with.
    QList<A> actable{A::newFolder, A::upload, A::focusSearch, A::refresh, A::viewList, A::viewGrid, A::shortcutHelp};
    if (m_pane->parentDirectoryId())
        actable << A::goUp;
    const QList<czk::FileItem> selected = m_pane->selectedItems();
    if (selected.isEmpty())
        return actable;
    actable << A::open << A::share << A::download << A::moveTo << A::copyTo << A::toggleStar << A::toggleTop
            << A::toggleHide << A::rating << A::label;
    if (selected.size() == 1) {
        actable << A::rename << A::properties << A::remark;
        if (selected.first().isFolder)
            actable << A::familyShare;
    }
    if (std::all_of(selected.begin(), selected.end(), [](const czk::FileItem &item) { return item.isFolder; }))
        actable << A::toggleShortcutPin;
    return actable;
}

void FilesCommands::handleMenuAction(FilesMenuAction action)
{
    if (windowHasSheet(m_keyWindow) || m_target.fullAudioPlayerShown())
        return;
    runMenuAction(action);
    emit menuActionHandled(action);
}

bool FilesCommands::windowHasSheet(QQuickWindow *window)
{
    if (!window)
        return false;
    if (SheetHost::of(window)->currentSheet())
        return true;
    // A popup belongs to the object it is declared in: look below the window and below the
    // views placed in it (which need not be the window's own objects).
    const auto modalShown = [](const QObject *root) {
        const QList<QObject *> objects = root->findChildren<QObject *>();
        return std::any_of(objects.begin(), objects.end(), [](const QObject *object) {
            return object->inherits("QQuickPopup") && object->property("modal").toBool() &&
                   object->property("visible").toBool();
        });
    };
    if (modalShown(window))
        return true;
    const QList<QQuickItem *> views = window->contentItem()->childItems();
    return std::any_of(views.begin(), views.end(), [&](const QQuickItem *view) {
        return view->parent() != window && modalShown(view);
    });
}

// ---- keys

bool FilesCommands::handleKeyDown(const QKeyEvent &event, QWindow *window)
{
    if (!m_pane)
        return false;
    FilesSharedState *shared = m_pane->services() ? &m_pane->services()->shared : nullptr;

    // Keys of other windows, of the window under a sheet, and of the full audio player pass.
    if (!window || window != m_keyWindow)
        return false;
    // The screen's window is the main window: the players, viewers and the document window are
    // windows of their own, whose keys never come here.
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (windowHasSheet(quickWindow) || m_target.fullAudioPlayerShown())
        return false;
    // A popover or menu holding the focus takes its keys too.
    if (quickWindow && insidePopup(quickWindow->activeFocusItem()))
        return false;

    // While a delete runs every key is swallowed.
    if (m_pane->deletion()->isDeleting())
        return true;

    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers() & kCommandModifiers;

    // The shortcut help takes every key; Escape or Ctrl+/ closes it.
    if (shared && shared->showShortcutHelp()) {
        if (key == Qt::Key_Escape || (key == Qt::Key_Slash && modifiers == Qt::ControlModifier))
            shared->setShowShortcutHelp(false);
        return true;
    }

    // Typing in a field: Escape leaves the search field, everything else is the field's.
    QQuickItem *focusItem = quickWindow ? quickWindow->activeFocusItem() : nullptr;
    if (isTextInput(focusItem)) {
        if (m_target.searchFocused() && key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            m_target.endSearchEditing();
            return true;
        }
        // Any other field (the pager's page number, for one) keeps every key too: a Backspace
        // there edits the field and never asks to delete the selected files.
        return false;
    }
    // Alt+Up and Alt+Left go up a folder, as Ctrl+Up does: the desktop's keys for up and back.
    if (modifiers == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Left)) {
        runMenuAction(FilesMenuAction::goUp);
        return true;
    }
    // A button of the screen (the toolbar's, the layout button) has no use for the arrows, Home
    // and End: they are the list's, which takes the keys with them (and moves its selection by
    // those it uses).
    const bool listsKeyOnButton = isArrowOrEdgeKey(key) && focusItem && focusItem->inherits("QQuickAbstractButton") &&
                                  m_keyScope && isInside(focusItem, m_keyScope);
    if (!listsKeyOnButton && keyOfFocusedControl(focusItem, key))
        return false;
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && tabGoesOnFrom(focusItem))
        return false;
    if (listsKeyOnButton && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        handleListKey(key, modifiers == Qt::ShiftModifier);
        emit keysToBodyRequested();
        return true;
    }

    if (modifiers == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A: m_pane->selectAll(); return true;
        case Qt::Key_C: m_target.copySelection(false); return true;
        case Qt::Key_X: m_target.copySelection(true); return true;
        case Qt::Key_V: m_target.paste(false); return true;
        default: return false;
        }
    }
    if (modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        if (key != Qt::Key_V)
            return false;
        m_target.paste(true);
        return true;
    }
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;

    const bool shift = modifiers == Qt::ShiftModifier;
    const QList<czk::FileItem> selected = m_pane->selectedItems();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (shift || selected.isEmpty())
            return false;
        m_target.openItem(selected.first());
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return cycleActivePane(key == Qt::Key_Backtab || shift ? -1 : 1);
    case Qt::Key_Space:
        if (shift || selected.isEmpty())
            return false;
        if (!selected.first().isFolder)
            m_target.openItem(selected.first());
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (selected.isEmpty())
            return false;
        m_target.requestDeleteSelection();
        return true;
    case Qt::Key_Escape:
        return escapeOneLayer();
    case Qt::Key_F2:
        if (selected.size() == 1)
            m_target.beginRename(selected.first());
        else if (selected.size() > 1)
            m_target.beginBatchRename(selected);
        return true;
    default:
        return handleListKey(key, shift);
    }
}

bool FilesCommands::handleListKey(int key, bool shift)
{
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
        selectEdgeItem(key == Qt::Key_End);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_pane->sorting()->viewMode() != czk::FileListViewMode::grid)
            return false;
        moveSelection(0, key == Qt::Key_Left ? -1 : 1, shift);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveSelection(key == Qt::Key_Up ? -1 : 1, 0, shift);
        return true;
    default:
        return false;
    }
}

bool FilesCommands::escapeOneLayer()
{
    FilesSharedState *shared = m_pane->services() ? &m_pane->services()->shared : nullptr;
    if (!m_pane->selection().isEmpty()) {
        m_pane->setSelection({});
        return true;
    }
    if (shared && shared->clipboard()) {
        shared->setClipboard(std::nullopt, {});
        return true;
    }
    if (m_pane->search()->isSearchResult()) {
        // Back to the folder the search started from; the return bar offers the search again.
        m_pane->navigate(m_pane->currentDirectoryId());
        return true;
    }
    if (!m_pane->search()->searchReturnKeyword().isEmpty()) {
        m_target.dismissSearchReturn();
        return true;
    }
    if (m_pane->historyReturnPending()) {
        m_target.dismissHistoryReturn();
        return true;
    }
    return false;
}

void FilesCommands::selectEdgeItem(bool last)
{
    const QList<czk::FileItem> &items = m_pane->items();
    if (items.isEmpty())
        return;
    const QString id = last ? items.last().id : items.first().id;
    m_pane->setSelection({id});
    m_pane->setSelectionAnchorId(id);
    m_target.requestScrollTo(id);
}

void FilesCommands::moveSelection(int rows, int columns, bool extending)
{
    if (!m_pane)
        return;
    const int step = m_pane->sorting()->viewMode() == czk::FileListViewMode::grid
                         ? rows * std::max(1, gridColumnCount()) + columns
                         : rows + columns;
    if (const std::optional<QString> id = m_pane->moveSelection(step, extending))
        m_target.requestScrollTo(*id);
}

int FilesCommands::gridColumnCount() const
{
    if (m_grid.gridCellFrames().isEmpty())
        return 1;
    double top = std::numeric_limits<double>::max();
    for (const QRectF &frame : m_grid.gridCellFrames())
        top = std::min(top, frame.top());
    int count = 0;
    for (const QRectF &frame : m_grid.gridCellFrames())
        if (std::abs(frame.top() - top) < 1)
            ++count;
    return std::max(1, count);
}

bool FilesCommands::cycleActivePane(int step)
{
    if (onCycleActivePane)
        return onCycleActivePane(step);
    return m_target.cycleWorkspacePane(step);
}

// ---- menu commands

void FilesCommands::runMenuAction(FilesMenuAction action)
{
    if (!m_pane)
        return;
    FilesViewModel &pane = *m_pane;
    const QList<czk::FileItem> selected = pane.selectedItems();
    const bool any = !selected.isEmpty();
    const bool one = selected.size() == 1;
    using A = FilesMenuAction;
    switch (action) {
    case A::newFolder: m_target.beginNewFolder(); break;
    case A::upload: m_target.chooseFilesToUpload(m_keyWindow); break;
    case A::goUp:
        if (const std::optional<QString> parent = pane.parentDirectoryId())
            pane.navigate(*parent);
        break;
    case A::focusSearch: m_target.setSearchFocused(true); break;
    case A::refresh: m_target.refresh(); break;
    case A::open:
        if (any)
            m_target.openItem(selected.first());
        break;
    case A::share: m_target.share(selected); break;
    case A::download: m_target.download(selected); break;
    case A::moveTo:
    case A::copyTo:
        if (any)
            m_target.pickFolderFor(action == A::copyTo, selected);
        break;
    case A::toggleStar:
        m_target.toggleStar(selected, std::all_of(selected.begin(), selected.end(), [](auto &i) { return i.isStarred; }));
        break;
    case A::rename:
        if (one)
            m_target.beginRename(selected.first());
        break;
    case A::properties:
        if (one)
            m_target.showProperties(selected.first());
        break;
    case A::toggleTop:
        m_target.togglePin(selected, std::all_of(selected.begin(), selected.end(), [](auto &i) { return i.isTop; }));
        break;
    case A::toggleHide:
        if (any)
            m_target.requestHide(selected, !std::all_of(selected.begin(), selected.end(), [](auto &i) { return i.isHidden; }));
        break;
    case A::familyShare:
        if (one && selected.first().isFolder)
            m_target.createSharedFolder(selected.first());
        break;
    case A::rating:
        if (any)
            m_target.showRating(selected);
        break;
    case A::label:
        if (any)
            m_target.showLabels(selected);
        break;
    case A::remark:
        if (one)
            m_target.showRemarkEditor(selected.first());
        break;
    case A::toggleShortcutPin: toggleShortcutPin(selected); break;
    case A::viewList:
    case A::viewGrid: m_target.setViewMode(action == A::viewGrid); break;
    case A::shortcutHelp:
        m_target.setShowMorePanel(false);
        if (const FilesServices *services = pane.services())
            services->shared.setShowShortcutHelp(!services->shared.showShortcutHelp());
        break;
    }
}

void FilesCommands::toggleShortcutPin(const QList<czk::FileItem> &items)
{
    if (items.isEmpty() || std::any_of(items.begin(), items.end(), [](auto &i) { return !i.isFolder; }))
        return;
    m_target.toggleShortcuts(items,
                    std::all_of(items.begin(), items.end(), [this](auto &i) { return m_shortcuts.contains(i.id); }));
}

} // namespace quorvel
