#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/ShortcutStore.h"
#include "Quorvel/features/files/details/sidebar/FileDetailSidebarModel.h"
#include "Quorvel/features/files/intake/UploadActivityObserver.h"
#include "Quorvel/features/files/list/FileGridCell.h"
#include "Quorvel/features/files/list/FileListRow.h"
#include "Quorvel/features/files/list/FilesPagerBarModel.h"
#include "Quorvel/features/files/list/VirtualListRow.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/screen/FilesBodies.h"
#include "Quorvel/features/files/screen/FilesCommandTarget.h"
#include "Quorvel/features/files/screen/FilesCommands.h"
#include "Quorvel/features/files/screen/FilesDialogs.h"
#include "Quorvel/features/files/screen/FilesDrops.h"
#include "Quorvel/features/files/screen/FilesFrame.h"
#include "Quorvel/features/files/screen/FilesHostedSheets.h"
#include "Quorvel/features/files/screen/FilesNaming.h"
#include "Quorvel/features/files/screen/FilesOpener.h"
#include "Quorvel/features/files/screen/FilesOperations.h"
#include "Quorvel/features/files/screen/FilesRowMenus.h"
#include "Quorvel/features/files/screen/FilesScrollMemory.h"
#include "Quorvel/features/files/screen/FilesSearchFocus.h"
#include "Quorvel/features/files/screen/FilesSelection.h"
#include "Quorvel/features/files/screen/FilesStatus.h"
#include "Quorvel/features/files/screen/RowMenuEntry.h"
#include "Quorvel/features/files/screen/SelectionBarFit.h"
#include "Quorvel/features/files/toolbar/SearchHistoryPanelModel.h"
#include "Quorvel/features/files/toolbar/SortFilterPanelModel.h"
#include "Quorvel/foundation/ui/CloudDownloadTasks.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class FilesViewModel;

// The file list screen of one pane: the C++ side of the list and grid over its pane model.
// It is a composition of parts, each owning its state and its properties for QML and given
// the pane whenever the screen shows another: the scroll memory (`scroll`), the bodies and their
// row window (`bodies`), the selection by pointer and the marquee (`selection`), drops, drags
// and the clipboard (`drops`), the toolbar, content state and bars (`frame`), the row menus and
// the selection bar (`menus`), opening files and the upload picker (`opener`), the status texts
// (`status`), the naming, delete and hidden-mode dialogs (`naming`), the hosted sheets
// (`sheets`), the row and selection operations with what the menus offer (`operations`), the
// panels and sheets the screen opens itself (`dialogs`) and the search field's focus and
// history panel (`searchField`). The screen itself keeps the pane and the embedder's values,
// builds the rows and cells with the parts' handlers and runs the keys and the file-menu
// commands. Main thread.
class FilesView : public QObject, public FilesCommandTarget {
    Q_OBJECT
    // "FilesScreen" in QML: FilesView.qml (which takes the name FilesView) makes one and gives
    // it the pane model and the embedder's values.
    QML_NAMED_ELEMENT(FilesScreen)
public:
    // Side of a grid cell's thumbnail.
    static constexpr double kGridThumbSize = 76;
    // Opacity of rows and cells cut and not yet pasted.
    static constexpr double kCutOpacity = 0.45;

    // One row of the list (its value lives beside its view in the list room).
    using VirtualListRow = quorvel::VirtualListRow;

    explicit FilesView(FilesViewModel &model, QObject *parent = nullptr);
    ~FilesView() override;

    FilesViewModel &model() const;

    // The parts (more below with their sections: status, naming, sheets).
    FilesFrame *frame() const { return m_frame; }
    FilesScrollMemory *scroll() const { return m_scroll; }
    FilesBodies *bodies() const { return m_bodies; }
    FilesSelection *selection() const { return m_selection; }
    FilesDrops *drops() const { return m_drops; }
    FilesRowMenus *menus() const { return m_menus; }
    FilesOpener *opener() const { return m_opener; }
    FilesCommands *commands() const { return m_commands; }
    FilesOperations *operations() const { return m_operations; }
    FilesDialogs *dialogs() const { return m_dialogs; }
    FilesSearchFocus *searchField() const { return m_searchField; }

    // ---- screen state and chrome
    // The screen's presentation state: the pane model it shows (replaceable), what the embedder
    // gives, the menu-command observer and keyboard hook, the search history panel's model, and
    // the parts. The texts follow the pane and the environment
    // (chromeChanged).
    Q_PROPERTY(quorvel::FilesViewModel *model READ paneModel WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(bool handlesGlobalCommands READ handlesGlobalCommands WRITE setHandlesGlobalCommands NOTIFY
                   handlesGlobalCommandsChanged FINAL)
    Q_PROPERTY(bool allowsDuplicateLookup MEMBER m_allowsDuplicateLookup NOTIFY embedderChanged FINAL)
    // The embedder's cloud-download model (none: no cloud-download entries).
    Q_PROPERTY(quorvel::CloudDownloadTasks *cloudModel READ cloudModel WRITE setCloudModel NOTIFY embedderChanged FINAL)
    Q_PROPERTY(bool offersCloudDownload READ offersCloudDownload NOTIFY embedderChanged FINAL)
    Q_PROPERTY(quorvel::FilesFrame *frame READ frame CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesScrollMemory *scroll READ scroll CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesBodies *bodies READ bodies CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesSelection *selection READ selection CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesDrops *drops READ drops CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesRowMenus *menus READ menus CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesOpener *opener READ opener CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesCommands *commands READ commands CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesOperations *operations READ operations CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesDialogs *dialogs READ dialogs CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesSearchFocus *searchField READ searchField CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesStatus *status READ status CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesNaming *naming READ naming CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesHostedSheets *sheets READ sheets CONSTANT FINAL)
    Q_PROPERTY(quorvel::FileDetailSidebarModel *details READ details CONSTANT FINAL)
    Q_PROPERTY(quorvel::SortFilterPanelModel *sortFilterModel READ sortFilterModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(quorvel::SearchHistoryPanelModel *searchHistoryModel READ searchHistoryModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(quorvel::FilesPagerBarModel *pagerModel READ pagerModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(quorvel::UploadActivityObserver *uploadObserver READ uploadObserver NOTIFY modelChanged FINAL)
    Q_PROPERTY(quorvel::ShortcutStore *shortcuts READ shortcuts CONSTANT FINAL)
    // The preferences the bodies follow: "showListCheckboxes" and "folderNameClickAction"
    // (0 select, 1 open).
    Q_PROPERTY(bool listCheckboxesPreference READ listCheckboxesPreference NOTIFY modelChanged FINAL)
    Q_PROPERTY(int folderNameClickActionValue READ folderNameClickActionValue NOTIFY modelChanged FINAL)

public:
    // A screen without a pane until `model` is set (QML creates it so).
    explicit FilesView(QObject *parent = nullptr);
    FilesViewModel *paneModel() const { return m_model; }
    // Shows another pane: the old one is unhooked, the scroll memory is bound to the new one
    // and the screen's helpers (sort panel, history panel, pager, upload observer) follow it.
    void setModel(FilesViewModel *model);
    bool handlesGlobalCommands() const { return m_handlesGlobalCommands; }
    void setHandlesGlobalCommands(bool handles);
    CloudDownloadTasks *cloudModel() const { return m_cloudModel; }
    void setCloudModel(CloudDownloadTasks *model);
    bool offersCloudDownload() const { return m_cloudModel != nullptr; }
    bool allowsDuplicateLookup() const { return m_allowsDuplicateLookup; }
    void setAllowsDuplicateLookup(bool allows) { m_allowsDuplicateLookup = allows; }
    bool fullAudioPlayerShown() const override { return m_searchField->fullAudioPlayerShown(); }

    // Lifecycle hooks: the pane came on screen or left it; while on screen and taking global
    // commands, the keys and the file-menu commands (`commands`) are heard.
    Q_INVOKABLE void paneDidAppear();
    Q_INVOKABLE void paneDidDisappear();

    // ---- dialog state (the dialogs part's)
    void setShowMorePanel(bool show) override { m_dialogs->setShowMorePanel(show); }
    // The environment's completed-extraction text becomes a toast; an archive to reopen opens
    // its sheet here. Both values are then cleared.
    void extractToastDidChange();
    void pendingArchiveReopenDidChange();

    // ---- naming, delete and hidden mode
    // The new-folder, rename and batch-rename dialogs, the delete, history-clear and hide
    // confirmations and the hidden-mode screens.
    FilesNaming *naming() const { return m_naming; }
    // What a row's context menu acts on: the selection when the row is in it, else the row.
    QList<czk::FileItem> contextTargets(const czk::FileItem &item) const;
    // The pane's hidden-mode state changed: the shortcuts are listed again.
    void hiddenModeDidChange();

    // ---- search field (the search field part's)
    bool searchFocused() const override { return m_searchField->searchFocused(); }
    void setSearchFocused(bool focused) override { m_searchField->setSearchFocused(focused); }
    void endSearchEditing() override { m_searchField->endSearchEditing(); }

    // The status overlay, the notice, the deletion text, the search paging note and the
    // status line.
    FilesStatus *status() const { return m_status; }

    // ---- selection helpers
    // Whether every item is a folder or previews as video or audio (true for none): the row
    // menu offers cover generation then.
    static bool canGenerateCovers(const QList<czk::FileItem> &items);

    SortFilterPanelModel *sortFilterModel() const { return m_sortFilterModel; }
    SearchHistoryPanelModel *searchHistoryModel() const { return m_searchHistoryModel; }
    FilesPagerBarModel *pagerModel() const { return m_pagerModel; }
    UploadActivityObserver *uploadObserver() const { return m_uploadObserver; }
    ShortcutStore *shortcuts() const { return m_shortcuts.get(); }
    bool listCheckboxesPreference() const;
    int folderNameClickActionValue() const;

signals:
    void modelChanged();
    void handlesGlobalCommandsChanged();
    void embedderChanged();
    void chromeChanged();
    // The pane's screen wants the cloud-download screen, or the list of share links.
    void openCloudDownloadRequested();

private:
    void connectChrome();
    // The row actions the embedder left unset go to the operations and the menus.
    void connectOperations();

    bool m_handlesGlobalCommands = false;
    bool m_onScreen = false;
    bool m_allowsDuplicateLookup = false;
    QPointer<CloudDownloadTasks> m_cloudModel;
    QList<QMetaObject::Connection> m_chromeConnections;
    std::unique_ptr<QObject> m_paneHelpers;
    QPointer<SortFilterPanelModel> m_sortFilterModel;
    QPointer<SearchHistoryPanelModel> m_searchHistoryModel;
    QPointer<FilesPagerBarModel> m_pagerModel;
    QPointer<UploadActivityObserver> m_uploadObserver;
    std::unique_ptr<ShortcutStore> m_shortcuts;
    FilesStatus *m_status = nullptr;
    FilesNaming *m_naming = nullptr;
    FilesHostedSheets *m_sheets = nullptr;
    FileDetailSidebarModel *m_details = nullptr;

public:
    // ---- rows and cells
    // A row or cell with the parts' handlers: clicks (selection), drags and folder drops
    // (drops), opening, downloading and the embedder's actions (the screen).
    VirtualListRow makeListRow(const czk::FileItem &item);
    FileGridCell makeGridCell(const czk::FileItem &item);
    // Cut entries are dimmed (the environment's cut-pending ids unless set).
    std::function<bool(const QString &)> isCutPending;
    // The list's scrolled view appeared or changed: the scroll memory and the marquee's
    // auto-scroller use it.
    void resolveScrollTarget(std::shared_ptr<ScrollTarget> target);

    // A folder's name clicked: opens it, with nothing selected, while the setting is `open` and
    // no modifier is held, otherwise the row click. A click that is the second of a double
    // click whose first opened a folder by its name does nothing (FilesSelection).
    void folderNameClicked(const czk::FileItem &item);
    // Double click and the folder name's `open`: onOpenItem, else the opener's dispatch.
    void openItem(const czk::FileItem &item) override;
    void downloadItem(const czk::FileItem &item);
    // The actions the screen's later parts supply: opening an item (double click, a folder's
    // name), sharing, renaming, the remark editor and the more menu of a row or cell. A folder
    // opens in the pane while no opener is set; the others do nothing unset.
    std::function<void(const czk::FileItem &)> onOpenItem;
    std::function<void(const czk::FileItem &)> onShareItem;
    std::function<void(const czk::FileItem &)> onRenameItem;
    std::function<void(const czk::FileItem &)> onRemarkItem;
    std::function<void(const czk::FileItem &)> onRowMoreMenu;

    // ---- hosted sheets
    // The sheets of other subsystems on chosen files and the pane's own requests.
    FilesHostedSheets *sheets() const { return m_sheets; }
    FileDetailSidebarModel *details() const { return m_details; }
    using FolderPickerMode = FilesHostedSheets::FolderPickerMode;
    using FolderPickerRequest = FilesHostedSheets::FolderPickerRequest;
    using DuplicateLookup = FilesHostedSheets::DuplicateLookup;
    void showRemarkEditor(const czk::FileItem &item) override { m_sheets->showRemarkEditor(item); }
    void showCoverPicker(const czk::FileItem &item) { m_sheets->setCoverPickerTarget(item); }

private:
    QPointer<FilesViewModel> m_model;
    FilesFrame *m_frame = nullptr;
    FilesScrollMemory *m_scroll = nullptr;
    FilesBodies *m_bodies = nullptr;
    FilesSelection *m_selection = nullptr;
    FilesDrops *m_drops = nullptr;
    FilesRowMenus *m_menus = nullptr;
    FilesOpener *m_opener = nullptr;
    FilesCommands *m_commands = nullptr;
    FilesOperations *m_operations = nullptr;
    FilesDialogs *m_dialogs = nullptr;
    FilesSearchFocus *m_searchField = nullptr;

    // What the keys and the file-menu commands reach in the other parts (FilesCommandTarget).
    void copySelection(bool cut) override;
    void paste(bool asMove) override;
    void requestDeleteSelection() override;
    void beginRename(const czk::FileItem &item) override;
    void beginBatchRename(const QList<czk::FileItem> &items) override;
    void requestScrollTo(const QString &id) override;
    void dismissSearchReturn() override;
    void dismissHistoryReturn() override;
    bool cycleWorkspacePane(int step) override;
    void beginNewFolder() override;
    void chooseFilesToUpload(QQuickWindow *window) override;
    void refresh() override;
    void setViewMode(bool grid) override;
    void pickFolderFor(bool copy, const QList<czk::FileItem> &items) override;
    void requestHide(const QList<czk::FileItem> &items, bool toHidden) override;

public:
    // The operations part's, for the keys and the file menu.
    void share(const QList<czk::FileItem> &items) override { m_operations->share(items); }
    void download(const QList<czk::FileItem> &items) override { m_operations->download(items); }
    void toggleStar(const QList<czk::FileItem> &items, bool allStarred) override
    {
        m_operations->toggleStar(items, allStarred);
    }
    void togglePin(const QList<czk::FileItem> &items, bool allPinned) override
    {
        m_operations->togglePin(items, allPinned);
    }
    void createSharedFolder(const czk::FileItem &folder) override { m_operations->createSharedFolder(folder); }
    void showRating(const QList<czk::FileItem> &items) override { m_operations->showRating(items); }
    void showLabels(const QList<czk::FileItem> &items) override { m_operations->showLabels(items); }
    void showProperties(const czk::FileItem &item) override { m_operations->showProperties(item); }
    void toggleShortcuts(const QList<czk::FileItem> &folders, bool allShortcuts) override
    {
        m_operations->toggleShortcuts(folders, allShortcuts);
    }
};

} // namespace quorvel
