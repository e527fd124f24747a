#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/drops/CrumbDrag.h"
#include "Quorvel/features/files/drops/FilesPaneDropDelegate.h"
#include "Quorvel/features/files/screen/FilesScreenPart.h"
#include "Quorvel/features/files/workspace/FilesWorkspaceModel.h"

#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

class QMimeData;

namespace quorvel {

// The file list screen's drops, drags and clipboard (`FilesView.drops`): cut, copy and paste
// of cloud files through the environment's clipboard (files copied in the file manager are
// pasted as uploads); the drag payload of a row; the drop bookkeeping of the pane's receivers
// (the window's file drop zone, the pane's drop delegate, the folder rows), the routing of
// dropped files to uploads and of dropped cloud entries to moves; and the drop overlay that
// names the target folder. Main thread.
class FilesDrops : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted NOTIFY dropStateChanged FINAL)
    Q_PROPERTY(bool isInternalMoveDropTargeted READ isInternalMoveDropTargeted NOTIFY dropStateChanged FINAL)
    Q_PROPERTY(QString activeFolderDropTargetId READ activeFolderDropTargetIdText NOTIFY dropStateChanged FINAL)
    Q_PROPERTY(quorvel::FilesWorkspaceModel *paneLayout READ paneLayout WRITE setPaneLayout NOTIFY
                   paneLayoutChanged FINAL)
    Q_PROPERTY(quorvel::FilesPaneDropDelegate *paneDropDelegate READ paneDropDelegate CONSTANT FINAL)
    Q_PROPERTY(bool showsDropOverlay READ showsDropOverlay NOTIFY dropOverlayChanged FINAL)
    Q_PROPERTY(bool dropOverlayIsMove READ dropOverlayIsMove NOTIFY dropOverlayChanged FINAL)
    Q_PROPERTY(QString dropOverlayText READ dropOverlayText NOTIFY dropOverlayChanged FINAL)
public:
    explicit FilesDrops(QObject *parent = nullptr);

    // The pane's identity in internal move drags, for the screen's lifetime.
    const QUuid &dragPaneId() const { return m_dragPaneId; }

    // ---- clipboard
    // Records the selection in the application's clipboard, replacing what it held: a cut
    // marks the items in every pane until they are pasted. Nothing without a selection.
    void copySelection(bool cut);
    // Pastes into the shown folder: files copied in the file manager since the last cut or
    // copy are uploaded; otherwise a cut (or any content with `asMove`) is moved here and the
    // clipboard emptied, a copy is copied and stays. Nothing in a search result or a history.
    void paste(bool asMove);
    // Uploads the local files the clipboard data lists ("text/uri-list") into the shown
    // folder; "剪贴板中的文件已不存在" when none exists any more. Whether it listed files.
    bool pasteLocalFiles(const QMimeData *data);
    // The desktop clipboard's data and change count (the application's unless set).
    std::function<const QMimeData *()> systemClipboardData;
    std::function<qint64()> systemClipboardChangeCount;

    // ---- the workspace
    // The workspace the pane sits in (none outside it): in a layout of several panes folder
    // rows take no drops.
    FilesWorkspaceModel *paneLayout() const { return m_paneLayout; }
    void setPaneLayout(FilesWorkspaceModel *layout);
    bool inMultiPaneLayout() const { return m_paneLayout && !m_paneLayout->isSingle(); }
    FilesPaneDropDelegate *paneDropDelegate();

    // ---- rows
    // The drag of a row: the selection when the item is in it, else the item; records the
    // dragged ids in the pane model and answers the drag's MIME data.
    QVariantMap rowDragProvider(const czk::FileItem &item);
    // A drop on a folder row: files from the file manager upload into the shown folder; an
    // internal move goes into the row's folder. Whether the drop is taken.
    bool dropIntoFolder(const czk::FileItem &item, const QList<CrumbDrag::DroppedItem> &items);
    void setFinderDropTargeted(bool targeted);
    void setFolderDropTarget(const czk::FileItem &item, bool targeted);
    // An internal payload dropped on a folder row: moved there at the next turn.
    void moveDroppedItems(const CrumbDrag::Payload &payload, const czk::FileItem &folder);

    // ---- bookkeeping
    bool isDropTargeted() const { return m_isDropTargeted; }
    bool isInternalMoveDropTargeted() const { return m_isInternalMoveDropTargeted; }
    void setInternalMoveDropTargeted(bool targeted);
    const std::optional<QString> &activeFolderDropTargetId() const { return m_activeFolderDropTargetId; }
    QString activeFolderDropTargetIdText() const { return m_activeFolderDropTargetId.value_or(QString()); }
    bool suppressDropOverlayUntilNextEntry() const { return m_suppressDropOverlayUntilNextEntry; }
    // A drag entered one of the pane's receivers: the overlay may show again.
    Q_INVOKABLE void beginDropSession();
    // Every drop ends so: targets cleared and the overlay held back until the next drag
    // enters; repeated at the next turn of the event loop.
    void finishDropSession();
    void clearDropTargets();
    // The drop zone's and the pane delegate's file targeting.
    Q_INVOKABLE void setDropTargeted(bool targeted);
    // Whether the shown folder may take the internal move drag over the pane.
    bool acceptsInternalMoveHere() const;

    // ---- drops on the pane
    // Files dropped on the window's drop zone: uploaded into the shown folder. False without
    // local files.
    Q_INVOKABLE bool handleNativeFinderDrop(const QList<QUrl> &urls);
    // Files from the file manager dropped on the pane: uploaded into the shown folder.
    bool handleFinderDrop(const QList<CrumbDrag::DroppedItem> &items);
    // An internal move payload dropped on the pane's background: moved into the shown folder
    // at the next turn. False when no item carries the payload.
    bool handleInternalMoveDrop(const QList<CrumbDrag::DroppedItem> &items);
    void moveDroppedItemsHere(const QStringList &ids, const QStringList &sourceDirectoryIds);
    bool showsDropOverlay() const;
    bool dropOverlayIsMove() const { return m_isInternalMoveDropTargeted; }
    QString dropOverlayText() const;

signals:
    void dropStateChanged();
    void dropOverlayChanged();
    void paneLayoutChanged();
    // The rows are to be built again: the layout (folder rows' drops) or the cut marks changed.
    void rowsChanged();

private:
    void paneDidChange(FilesViewModel *pane) override;

    QUuid m_dragPaneId = QUuid::createUuid();
    bool m_isDropTargeted = false;
    bool m_isInternalMoveDropTargeted = false;
    std::optional<QString> m_activeFolderDropTargetId;
    bool m_suppressDropOverlayUntilNextEntry = false;
    QPointer<FilesWorkspaceModel> m_paneLayout;
    QMetaObject::Connection m_paneLayoutConnection;
    QPointer<FilesPaneDropDelegate> m_paneDropDelegate;
};

} // namespace quorvel
