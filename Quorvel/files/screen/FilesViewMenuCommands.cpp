// FilesView: what the file-menu commands do in the pane that takes global commands. Each acts
// on the selection as it stands when the command arrives; a command missing the selection it
// needs does nothing.
#include "Quorvel/files/screen/FilesView.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/files/model/FilesViewModel.h"

#include <algorithm>

namespace quorvel {

// Reads the selection once into a local copy, then lets the cases guard themselves: any admits one
// item or more, one admits exactly one. With three items selected, rename, properties and remark
// do nothing, while moveTo and label are handed all three.
void FilesView::runMenuAction(FilesMenuAction action)
{
    if (!m_model)
        return;
    FilesViewModel &pane = *m_model;
    const QList<czk::FileItem> selected = pane.selectedItems();
    const bool any = !selected.isEmpty();
    const bool one = selected.size() == 1;
    using A = FilesMenuAction;
    switch (action) {
    case A::newFolder: m_naming->beginNewFolder(); break;
    case A::upload: m_opener->chooseFilesToUpload(m_keyWindow); break;
    case A::goUp:
        if (const std::optional<QString> parent = pane.parentDirectoryId())
            pane.navigate(*parent);
        break;
    case A::focusSearch: setSearchFocused(true); break;
    case A::refresh: m_frame->refresh(); break;
    // With several items selected, the first one is opened and the rest are ignored.
    case A::open:
        if (any)
            openItem(selected.first());
        break;
    case A::share: share(selected); break;
    case A::download: download(selected); break;
    case A::moveTo:
    case A::copyTo:
        if (any)
            presentFolderPicker(action == A::moveTo ? FolderPickerMode::move : FolderPickerMode::copy, selected);
        break;
    // The flag tells whether all are starred now, so a mix of starred and unstarred passes false
    // and toggleStar stars them all; the next call unstars them. For an empty selection all_of is
    // true, but toggleStar returns before using it.
    case A::toggleStar:
        toggleStar(selected, std::all_of(selected.begin(), selected.end(), [](auto &i) { return i.isStarred; }));
        break;
    case A::rename:
        if (one)
            m_naming->beginRename(selected.first());
        break;
    case A::properties:
        if (one)
            showProperties(selected.first());
        break;
    case A::toggleTop:
        togglePin(selected, std::all_of(selected.begin(), selected.end(), [](auto &i) { return i.isTop; }));
        break;
    // The flag is inverted here: one hidden item out of two passes true. The any check matters
    // because all_of on an empty list would yield true.
    case A::toggleHide:
        if (any)
            m_naming->requestHide(selected, !std::all_of(selected.begin(), selected.end(), [](auto &i) { return i.isHidden; }));
        break;
    case A::familyShare:
        if (one && selected.first().isFolder)
            createSharedFolder(selected.first());
        break;
    case A::rating:
        if (any)
            showRating(selected);
        break;
    case A::label:
        if (any)
            showLabels(selected);
        break;
    case A::remark:
        if (one)
            showRemarkEditor(selected.first());
        break;
    case A::toggleShortcutPin: toggleShortcutPin(selected); break;
    case A::viewList:
    case A::viewGrid: m_frame->setViewMode(action == A::viewGrid); break;
    // The panel closes even without an environment; the help itself is toggled through the
    // environment.
    case A::shortcutHelp:
        setShowMorePanel(false);
        if (AppEnvironment *env = pane.env())
            env->setShowFilesShortcutHelp(!env->showFilesShortcutHelp());
        break;
    }
}

// A single item that is not a folder makes the whole selection ineligible; nothing is filtered
// out.
void FilesView::toggleShortcutPin(const QList<czk::FileItem> &items)
{
    if (items.isEmpty() || std::any_of(items.begin(), items.end(), [](auto &i) { return !i.isFolder; }))
        return;
    // Of two folders with one already a shortcut, the flag is false, so toggleShortcuts calls add
    // for both.
    toggleShortcuts(items,
                    std::all_of(items.begin(), items.end(), [this](auto &i) { return m_shortcuts->contains(i.id); }));
}

} // namespace quorvel
