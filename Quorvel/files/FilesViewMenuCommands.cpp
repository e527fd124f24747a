// FilesView: what the file-menu commands do in the pane that takes global commands. Each acts
// on the selection as it stands when the command arrives; a command missing the selection it
// needs does nothing.
#include "Quorvel/files/FilesView.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/FilesViewModel.h"

#include <algorithm>

namespace quorvel {

// Takes one copy of the selection up front and dispatches on the action, with `any` and `one`
// gating most commands that need items. Star, pin and shortcut pin are called without a gate, so
// their handlers also receive an empty list.
void FilesView::runMenuAction(FilesMenuAction action)
{
    // m_model is a QPointer and reads null once the model is destroyed, so the reference below is
    // formed only after this check.
    if (!m_model)
        return;
    FilesViewModel &pane = *m_model;
    const QList<czk::FileItem> selected = pane.selectedItems();
    const bool any = !selected.isEmpty();
    const bool one = selected.size() == 1;
    using A = FilesMenuAction;
    switch (action) {
    case A::newFolder: beginNewFolder(); break;
    case A::upload: chooseFilesToUpload(m_keyWindow); break;
    case A::goUp:
        if (const std::optional<QString> parent = pane.parentDirectoryId())
            pane.navigate(*parent);
        break;
    case A::focusSearch: setSearchFocused(true); break;
    case A::refresh: refresh(); break;
    case A::open:
        // With several items selected, just the first is opened.
        if (any)
            openItem(selected.first());
        break;
    case A::share:
        if (any)
            setShareRequest(selected);
        break;
    case A::download:
        if (AppEnvironment *env = pane.env(); env && any)
            env->downloadItems(selected);
        break;
    case A::moveTo:
    case A::copyTo:
        if (any)
            setFolderPicker(FolderPickerRequest{action == A::moveTo ? FolderPickerMode::move : FolderPickerMode::copy,
                                                selected});
        break;
    case A::toggleStar:
        // The flag is true when every item is starred: two starred out of three gives false. For
        // an empty selection all_of gives true.
        toggleStar(selected, std::all_of(selected.begin(), selected.end(), [](auto &i) { return i.isStarred; }));
        break;
    case A::rename:
        if (one)
            beginRename(selected.first());
        break;
    case A::properties:
        if (one)
            setPropertiesItem(selected.first());
        break;
    case A::toggleTop:
        togglePin(selected, std::all_of(selected.begin(), selected.end(), [](auto &i) { return i.isTop; }));
        break;
    case A::toggleHide:
        // The result is negated here, unlike for star and pin: one hidden item out of three passes
        // true, three out of three passes false.
        if (any)
            requestHide(selected, !std::all_of(selected.begin(), selected.end(), [](auto &i) { return i.isHidden; }));
        break;
    case A::familyShare:
        // `one` is tested first because first() must not be called on an empty list.
        if (one && selected.first().isFolder)
            pane.shareFolderWithFamily(selected.first());
        break;
    case A::rating:
        if (any)
            setRatingTargets(selected);
        break;
    case A::label:
        if (any)
            setLabelTargets(selected);
        break;
    case A::remark:
        if (one)
            showRemarkEditor(selected.first());
        break;
    case A::toggleShortcutPin: toggleShortcutPin(selected); break;
    case A::viewList:
    case A::viewGrid: setViewMode(action == A::viewGrid); break;
    case A::shortcutHelp:
        // The panel is closed even when there is no environment to toggle the help in.
        setShowMorePanel(false);
        if (AppEnvironment *env = pane.env())
            env->setShowFilesShortcutHelp(!env->showFilesShortcutHelp());
        break;
    }
}

void FilesView::toggleShortcutPin(const QList<czk::FileItem> &items)
{
    // A single file among the folders stops the whole command. Without the empty check, an empty
    // list would pass as all pinned below.
    if (items.isEmpty() || std::any_of(items.begin(), items.end(), [](auto &i) { return !i.isFolder; }))
        return;
    ShortcutStore &store = *m_shortcuts;
    // Unpins only when every folder is already stored. With two of three stored, the loop at the
    // end calls add for all three.
    if (std::all_of(items.begin(), items.end(), [&](auto &i) { return store.contains(i.id); })) {
        for (const czk::FileItem &folder : items)
            store.remove(folder.id);
        return;
    }
    for (const czk::FileItem &folder : items)
        store.add(folder.id, folder.name);
}

} // namespace quorvel
