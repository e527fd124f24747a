#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/ui/FilesMenuAction.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

class QKeyEvent;
class QWindow;

namespace quorvel {

class AppEvents;

class FilesCommandTarget;
class FilesGridFrames;
class ShortcutStore;

// The keyboard commands and the file-menu commands of the file list screen (`FilesView.commands`),
// heard while the screen is on screen and takes global commands (`setListening`). Keys are read
// from the screen's own window before any item sees them (Ctrl stands for the command key, Alt
// for the option key): a key of another window never reaches them, which also keeps the players',
// viewers' and document window's keys their own. Keys are left alone while a sheet or dialog is
// open, while the full audio player is shown or while text is typed into the search field; while
// a delete runs they are swallowed. Menu commands are ignored under a sheet or the full audio
// player. Both act through the screen (FilesCommandTarget), the grid's frames and the shortcuts.
// Main thread.
class FilesCommands : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    // The window the screen is shown in; while no one else installed the keyboard hook, the
    // screen reads its keys there.
    Q_PROPERTY(QQuickWindow *keyWindow READ keyWindow WRITE setKeyWindow NOTIFY keyWindowChanged FINAL)
    // The screen's own items: the arrows, Home and End on one of its buttons are the list's.
    Q_PROPERTY(QQuickItem *keyScope READ keyScope WRITE setKeyScope NOTIFY keyScopeChanged FINAL)
public:
    FilesCommands(FilesCommandTarget &target, const FilesGridFrames &grid, const ShortcutStore &shortcuts,
                  QObject *parent = nullptr);
    ~FilesCommands() override;

    QQuickWindow *keyWindow() const { return m_keyWindow; }
    void setKeyWindow(QQuickWindow *window);
    QQuickItem *keyScope() const { return m_keyScope; }
    void setKeyScope(QQuickItem *scope);
    // Installs the keyboard hook and the menu-command observer, or removes both.
    void setListening(bool listening);

    // Where the menu commands are heard (the pane's environment's events unless set before the
    // screen appears).
    AppEvents *menuEvents = nullptr;
    // Installs the keyboard handling and answers its removal; unset: the key window's filter.
    std::function<std::function<void()>()> installKeyMonitor;
    bool hasKeyMonitor() const { return bool(m_removeKeyMonitor); }
    bool hasMenuActionObserver() const { return bool(m_menuActionObserver); }
    void installMenuActionObserver();
    void removeMenuActionObserver();
    // One file-menu command for this pane (announced as menuActionHandled once carried out).
    void handleMenuAction(FilesMenuAction action);

    // A key pressed in `window`: whether the screen used it (it then goes no further). Only the
    // keys of the screen's own window count.
    bool handleKeyDown(const QKeyEvent &event, QWindow *window);
    // An arrow key's move: by rows (a row of the grid is its columns) and columns, extending
    // the selection from its anchor when asked; brings the item reached into view.
    void moveSelection(int rows, int columns, bool extending);
    // The cells in the top row of the grid as laid out; at least 1.
    int gridColumnCount() const;
    // Tab on the list or grid (or where no stop of the Tab chain has the keys): moves the active
    // pane of the workspace by +1 or -1; whether it did. Unset: the workspace the pane sits in
    // (none: nothing).
    std::function<bool(int)> onCycleActivePane;
    bool cycleActivePane(int step);
    // Whether a sheet, dialog or other modal popup is open over the window.
    static bool windowHasSheet(QQuickWindow *window);
    // The file menu's shortcut toggle: selected folders only (nothing with a file among them).
    void toggleShortcutPin(const QList<czk::FileItem> &items);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void keyWindowChanged();
    void keyScopeChanged();
    // The list (or the grid) is to take the keys: an arrow pressed on a button of the screen
    // moved its selection.
    void keysToBodyRequested();
    void menuActionHandled(quorvel::FilesMenuAction action);

private:
    void paneDidChange(FilesViewModel *pane) override;
    // The commands this pane can carry out now, for the menus (AppEvents::filesMenuActable).
    QList<FilesMenuAction> actableMenuActions() const;
    void publishActable();
    void watchActable();
    void installKeyHook();
    void removeKeyHook();
    // The command of one carried-out file-menu command.
    void runMenuAction(FilesMenuAction action);
    // One step of the Escape cascade; whether one applied.
    bool escapeOneLayer();
    // Home and End: the first or last shown item, selected and brought into view.
    void selectEdgeItem(bool last);
    // The arrows, Home and End on the list; whether the key was used.
    bool handleListKey(int key, bool shift);
    std::function<void()> installWindowKeyFilter();

    FilesCommandTarget &m_target;
    const FilesGridFrames &m_grid;
    const ShortcutStore &m_shortcuts;
    bool m_listening = false;
    QPointer<QQuickWindow> m_keyWindow;
    QPointer<QQuickItem> m_keyScope;
    bool m_keyHookIsWindowFilter = false;
    std::function<void()> m_removeKeyMonitor;
    QMetaObject::Connection m_menuActionObserver;
    // Where the commands this pane can carry out are published while it observes them.
    QPointer<AppEvents> m_actableEvents;
    // The pane whose changes republish them (its connections go with it).
    QPointer<FilesViewModel> m_actableWatched;
};

} // namespace quorvel
