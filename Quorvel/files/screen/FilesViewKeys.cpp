// FilesView: the keyboard commands of the pane that takes global commands. The screen filters
// the key presses of its window before any item sees them: open, delete and rename the
// selection, move it with the arrow keys, Home and End, Tab to the next pane, cut, copy, paste
// and select all, and a layered Escape.
#include "Quorvel/files/screen/FilesView.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/model/FilesViewModel.h"
#include "Quorvel/files/workspace/FilesWorkspaceModel.h"
#include "Quorvel/photo/PhotoViewerWindowController.h"
#include "Quorvel/player/VideoPlayerCoordinator.h"
#include "Quorvel/preview/DocEditorWindowController.h"
#include "Quorvel/preview/PreviewWindowController.h"
#include "Quorvel/reader/EbookReaderWindowController.h"
#include "Quorvel/ui/SheetHost.h"
#include "Quorvel/webwindow/AppWebWindowController.h"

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

// The windows of the players, viewers and the document window: their keys are their own.
bool isViewerWindow(const QWindow *window, AppEnvironment *env)
{
    if (!window)
        return false;
    QList<const QWindow *> viewers;
    if (env && env->videoPlayer)
        viewers << env->videoPlayer->window();
    if (auto *photo = PhotoViewerWindowController::current())
        viewers << photo->window();
    if (auto *preview = PreviewWindowController::current())
        viewers << preview->window();
    if (auto *reader = EbookReaderWindowController::current())
        viewers << reader->window();
    if (auto *web = AppWebWindowController::current())
        viewers << web->window();
    viewers << DocEditorWindowController::htmlWindow();
    return viewers.contains(window);
}

} // namespace

// ---- the hook on the window

void FilesView::setKeyWindow(QQuickWindow *window)
{
    if (m_keyWindow == window)
        return;
    m_keyWindow = window;
    // The screen reads its own window's keys unless whoever made it installs the keyboard hook.
    if (!installKeyMonitor || m_keyHookIsWindowFilter) {
        m_keyHookIsWindowFilter = true;
        installKeyMonitor = [this] { return installWindowKeyFilter(); };
        // A filter on the old window moves to the new one.
        if (m_removeKeyMonitor) {
            std::exchange(m_removeKeyMonitor, nullptr)();
            m_removeKeyMonitor = installKeyMonitor();
        } else if (m_onScreen && m_handlesGlobalCommands) {
            m_removeKeyMonitor = installKeyMonitor();
        }
    }
    emit keyWindowChanged();
}

std::function<void()> FilesView::installWindowKeyFilter()
{
    QPointer<QQuickWindow> window = m_keyWindow;
    if (!window)
        return [] {};
    window->installEventFilter(this);
    QPointer<FilesView> self(this);
    return [self, window] {
        if (self && window)
            window->removeEventFilter(self);
    };
}

bool FilesView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_keyWindow && m_handlesGlobalCommands)
        return handleKeyDown(static_cast<const QKeyEvent &>(*event), m_keyWindow);
    return QObject::eventFilter(watched, event);
}

bool FilesView::windowHasSheet(QQuickWindow *window)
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

bool FilesView::handleKeyDown(const QKeyEvent &event, QWindow *window)
{
    if (!m_model)
        return false;
    AppEnvironment *env = m_model->env();

    // Keys of other windows, of the window under a sheet, and of the full audio player pass.
    if (!window || window != m_keyWindow)
        return false;
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (windowHasSheet(quickWindow) || isViewerWindow(window, env) || fullAudioPlayerShown())
        return false;
    // A popover or menu holding the focus takes its keys too.
    if (quickWindow && insidePopup(quickWindow->activeFocusItem()))
        return false;

    // While a delete runs every key is swallowed.
    if (m_model->isDeleting())
        return true;

    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers() & kCommandModifiers;

    // The shortcut help takes every key; Escape or Ctrl+/ closes it.
    if (env && env->showFilesShortcutHelp()) {
        if (key == Qt::Key_Escape || (key == Qt::Key_Slash && modifiers == Qt::ControlModifier))
            env->setShowFilesShortcutHelp(false);
        return true;
    }

    // Typing in the search field: Escape leaves it, everything else is the field's.
    if (m_searchFocused && quickWindow && isTextInput(quickWindow->activeFocusItem())) {
        if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            endSearchEditing();
            return true;
        }
        return false;
    }

    if (modifiers == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A: m_model->selectAll(); return true;
        case Qt::Key_C: m_drops->copySelection(false); return true;
        case Qt::Key_X: m_drops->copySelection(true); return true;
        case Qt::Key_V: m_drops->paste(false); return true;
        default: return false;
        }
    }
    if (modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        if (key != Qt::Key_V)
            return false;
        m_drops->paste(true);
        return true;
    }
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;

    const bool shift = modifiers == Qt::ShiftModifier;
    const QList<czk::FileItem> selected = m_model->selectedItems();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (shift || selected.isEmpty())
            return false;
        openItem(selected.first());
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return cycleActivePane(key == Qt::Key_Backtab || shift ? -1 : 1);
    case Qt::Key_Space:
        if (shift || selected.isEmpty())
            return false;
        if (!selected.first().isFolder)
            openItem(selected.first());
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (selected.isEmpty())
            return false;
        m_naming->requestDeleteSelection();
        return true;
    case Qt::Key_Escape:
        return escapeOneLayer();
    case Qt::Key_Home:
    case Qt::Key_End:
        selectEdgeItem(key == Qt::Key_End);
        return true;
    case Qt::Key_F2:
        if (selected.size() == 1)
            m_naming->beginRename(selected.first());
        else if (selected.size() > 1)
            m_naming->beginBatchRename(selected);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_model->viewMode() != czk::FileListViewMode::grid)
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

bool FilesView::escapeOneLayer()
{
    AppEnvironment *env = m_model->env();
    if (!m_model->selection().isEmpty()) {
        m_model->setSelection({});
        return true;
    }
    if (env && env->filesClipboard()) {
        env->setFilesClipboard(std::nullopt, {});
        return true;
    }
    if (m_model->isSearchResult()) {
        // Back to the folder the search started from; the return bar offers the search again.
        m_model->navigate(m_model->currentDirectoryId());
        return true;
    }
    if (!m_model->searchReturnKeyword().isEmpty()) {
        m_frame->dismissSearchReturn();
        return true;
    }
    if (m_model->historyReturnPending()) {
        m_frame->dismissHistoryReturn();
        return true;
    }
    return false;
}

void FilesView::selectEdgeItem(bool last)
{
    const QList<czk::FileItem> &items = m_model->items();
    if (items.isEmpty())
        return;
    const QString id = last ? items.last().id : items.first().id;
    m_model->setSelection({id});
    m_model->setSelectionAnchorId(id);
    m_bodies->requestScrollTo(id);
}

void FilesView::moveSelection(int rows, int columns, bool extending)
{
    if (!m_model)
        return;
    const int step = m_model->viewMode() == czk::FileListViewMode::grid
                         ? rows * std::max(1, gridColumnCount()) + columns
                         : rows + columns;
    if (const std::optional<QString> id = m_model->moveSelection(step, extending))
        m_bodies->requestScrollTo(*id);
}

int FilesView::gridColumnCount() const
{
    if (m_bodies->gridCellFrames().isEmpty())
        return 1;
    double top = std::numeric_limits<double>::max();
    for (const QRectF &frame : m_bodies->gridCellFrames())
        top = std::min(top, frame.top());
    int count = 0;
    for (const QRectF &frame : m_bodies->gridCellFrames())
        if (std::abs(frame.top() - top) < 1)
            ++count;
    return std::max(1, count);
}

bool FilesView::cycleActivePane(int step)
{
    if (onCycleActivePane)
        return onCycleActivePane(step);
    FilesWorkspaceModel *layout = m_drops->paneLayout();
    return layout && layout->cycleActivePane(step);
}

} // namespace quorvel
