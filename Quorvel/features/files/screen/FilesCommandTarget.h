#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QString>

class QQuickWindow;

namespace quorvel {

// What the keys and the file-menu commands act through (the screen answers: the actions lie in
// its other parts and its operations). Items given are the pane's selection as the key or the
// command found it.
class FilesCommandTarget {
public:
    // The search field and the full audio player, which take the keys while they have them.
    virtual bool searchFocused() const = 0;
    virtual void setSearchFocused(bool focused) = 0;
    virtual void endSearchEditing() = 0;
    virtual bool fullAudioPlayerShown() const = 0;
    virtual void setShowMorePanel(bool show) = 0;

    // The keys' actions.
    virtual void openItem(const czk::FileItem &item) = 0;
    virtual void copySelection(bool cut) = 0;
    virtual void paste(bool asMove) = 0;
    virtual void requestDeleteSelection() = 0;
    virtual void beginRename(const czk::FileItem &item) = 0;
    virtual void beginBatchRename(const QList<czk::FileItem> &items) = 0;
    // Brings the item into view in the list or grid.
    virtual void requestScrollTo(const QString &id) = 0;
    // The return bars the Escape cascade hides.
    virtual void dismissSearchReturn() = 0;
    virtual void dismissHistoryReturn() = 0;
    // The workspace the pane sits in moves its active pane; whether it did (none: false).
    virtual bool cycleWorkspacePane(int step) = 0;

    // The menu commands' actions.
    virtual void beginNewFolder() = 0;
    virtual void chooseFilesToUpload(QQuickWindow *window) = 0;
    virtual void refresh() = 0;
    virtual void setViewMode(bool grid) = 0;
    virtual void share(const QList<czk::FileItem> &items) = 0;
    virtual void download(const QList<czk::FileItem> &items) = 0;
    virtual void pickFolderFor(bool copy, const QList<czk::FileItem> &items) = 0;
    virtual void toggleStar(const QList<czk::FileItem> &items, bool allStarred) = 0;
    virtual void togglePin(const QList<czk::FileItem> &items, bool allPinned) = 0;
    virtual void requestHide(const QList<czk::FileItem> &items, bool toHidden) = 0;
    virtual void showProperties(const czk::FileItem &item) = 0;
    virtual void createSharedFolder(const czk::FileItem &folder) = 0;
    virtual void showRating(const QList<czk::FileItem> &items) = 0;
    virtual void showLabels(const QList<czk::FileItem> &items) = 0;
    virtual void showRemarkEditor(const czk::FileItem &item) = 0;
    // Adds the folders that are not shortcuts yet, or removes all when all are.
    virtual void toggleShortcuts(const QList<czk::FileItem> &folders, bool allShortcuts) = 0;

protected:
    ~FilesCommandTarget() = default;
};

} // namespace quorvel
