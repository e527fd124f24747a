#pragma once

#include "CoreZarnKit/files/BlankDocType.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/MarqueeSelectionSession.h"
#include "Quorvel/chrome/FilesMenuAction.h"
#include "Quorvel/components/ShortcutStore.h"
#include "Quorvel/components/SortFilterPanelModel.h"
#include "Quorvel/files/drops/CrumbDrag.h"
#include "Quorvel/files/drops/FilesPaneDropDelegate.h"
#include "Quorvel/files/intake/UploadActivityObserver.h"
#include "Quorvel/files/list/FileGridCell.h"
#include "Quorvel/files/list/FileListRow.h"
#include "Quorvel/files/list/FilesListWindow.h"
#include "Quorvel/files/list/FilesPagerBarModel.h"
#include "Quorvel/files/list/ScrollTarget.h"
#include "Quorvel/files/model/FileListPreferences.h"
#include "Quorvel/files/model/FilesViewModel.h"
#include "Quorvel/files/screen/FilesHostedSheets.h"
#include "Quorvel/files/screen/FilesNaming.h"
#include "Quorvel/files/screen/FilesStatus.h"
#include "Quorvel/files/screen/RowMenuEntry.h"
#include "Quorvel/files/screen/SelectionBarFit.h"
#include "Quorvel/files/toolbar/SearchHistoryPanelModel.h"
#include "Quorvel/files/workspace/FilesWorkspaceModel.h"
#include "platform/notify/NotificationCenter.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QMimeData;
class QWindow;

namespace quorvel {
class FileChooser;
}

namespace quorvel {

class FilesViewModel;

// The file list screen of one pane: the C++ side of the list and grid over its pane model.
// It builds the rows and cells, and holds the handlers they call (clicks with their modifier
// rules, the checkbox, the drag payload of a row, drops on folder rows and the drop-highlight
// bookkeeping), the per-folder scroll memory with its hooks on the pane model, and the marquee
// selection with its auto-scroller. Its parts own the rest, each with its state and properties,
// given the pane when it changes: the status texts (`status`), the naming, delete and
// hidden-mode dialogs (`naming`) and the hosted sheets (`sheets`). Main thread.
class FilesView : public QObject {
    Q_OBJECT
    // "FilesScreen" in QML: FilesView.qml (which takes the name FilesView) makes one and gives
    // it the pane model and the embedder's values.
    QML_NAMED_ELEMENT(FilesScreen)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted NOTIFY dropStateChanged FINAL)
    Q_PROPERTY(bool isInternalMoveDropTargeted READ isInternalMoveDropTargeted NOTIFY dropStateChanged FINAL)
    Q_PROPERTY(QString activeFolderDropTargetId READ activeFolderDropTargetIdText NOTIFY dropStateChanged FINAL)
    Q_PROPERTY(bool showBackToTop READ showBackToTop NOTIFY showBackToTopChanged FINAL)
    // What the marquee overlay and highlight layer draw (content coordinates): the rectangle
    // (none while idle), the hit rows as {y, height} and the hit cells' frames.
    Q_PROPERTY(bool hasMarqueeRect READ hasMarqueeRect NOTIFY marqueeVisualChanged FINAL)
    Q_PROPERTY(QRectF marqueeRect READ marqueeRect NOTIFY marqueeVisualChanged FINAL)
    Q_PROPERTY(QVariantList marqueeRows READ marqueeRows NOTIFY marqueeVisualChanged FINAL)
    Q_PROPERTY(QVariantList marqueeCells READ marqueeCells NOTIFY marqueeVisualChanged FINAL)
public:
    // Height of a list row; the marquee hits rows of this height.
    static constexpr double kRowHeight = 48;
    // Side of a grid cell's thumbnail.
    static constexpr double kGridThumbSize = 76;
    // Opacity of rows and cells cut and not yet pasted.
    static constexpr double kCutOpacity = 0.45;

    // One row of the list: FileListRow's data and what only the screen knows (cut dimming,
    // backgrounds, clicks, menu, folder drops). Equal rows are not drawn again; the actions take
    // no part in the comparison.
    struct VirtualListRow {
        czk::FileItem item;
        bool selected = false;
        bool cutPending = false;
        bool showCover = false;
        qint64 thumbnailReloadToken = 0;
        QString highlight;
        bool showStarTime = false;
        bool showLocation = false;
        std::optional<QString> locationText;
        bool hasOpenLocation = false;
        bool showReceiveStatus = false;
        std::optional<QDateTime> displayTime;
        std::optional<qint64> videoDurationSeconds;
        std::optional<qint64> watchPercent;
        bool showSelectionCheckbox = false;
        FolderNameClickAction folderNameClickAction = FolderNameClickAction::select;
        bool allowsFolderDrop = false;
        std::function<void()> onToggleSelection;
        std::function<void()> onOpenLocation;
        std::function<void()> onDownload;
        std::function<void()> onShare;
        std::function<void()> onRename;
        std::function<void()> onRemark;
        std::function<void()> onMore;
        std::function<void()> onDoubleClick;
        std::function<void()> onSingleClick;
        std::function<void()> onFolderNameClick;
        std::function<QVariantMap()> dragProvider;
        std::function<bool(const QList<CrumbDrag::DroppedItem> &)> onDropIntoFolder;
        std::function<void()> onDropSessionStarted;
        std::function<void(bool)> onFinderDropTargetChange;
        std::function<void(bool)> onFolderDropTargetChange;

        bool operator==(const VirtualListRow &other) const;
        // The plain row it draws: onOpenLocation only with hasOpenLocation, the folder-name
        // action only for folders while the setting is `open`.
        FileListRow content() const;
        // Whether the row takes internal move drops.
        bool acceptsFolderDrop() const { return item.isFolder && allowsFolderDrop; }
    };

    // The last vertical offset the list reported. Writing it draws nothing again.
    struct ListScrollMetrics {
        double offset = 0;
    };

    class DirectoryScrollMemory;
    class MarqueeAutoScroller;

    explicit FilesView(FilesViewModel &model, QObject *parent = nullptr);
    ~FilesView() override;

    FilesViewModel &model() const;
    // The pane's identity in internal move drags, for the screen's lifetime.
    const QUuid &dragPaneId() const { return m_dragPaneId; }

    // ---- screen state and chrome
    // The screen's presentation state and the rules of its frame: the pane model it shows
    // (replaceable), what the embedder gives, the dialog flags, the menu-command observer and
    // keyboard hook, the search field and its history panel, the toolbar layout by width,
    // filter title, content state, return bars, status overlay, notice, status line and item
    // summary. The texts follow the pane and the environment (chromeChanged).
    Q_PROPERTY(quorvel::FilesViewModel *model READ paneModel WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(bool handlesGlobalCommands READ handlesGlobalCommands WRITE setHandlesGlobalCommands NOTIFY
                   handlesGlobalCommandsChanged FINAL)
    Q_PROPERTY(bool allowsDuplicateLookup MEMBER m_allowsDuplicateLookup NOTIFY embedderChanged FINAL)
    // The embedder's cloud-download model (none: no cloud-download entries).
    Q_PROPERTY(QObject *cloudModel READ cloudModel WRITE setCloudModel NOTIFY embedderChanged FINAL)
    Q_PROPERTY(bool offersCloudDownload READ offersCloudDownload NOTIFY embedderChanged FINAL)
    Q_PROPERTY(bool fullAudioPlayerShown READ fullAudioPlayerShown WRITE setFullAudioPlayerShown NOTIFY
                   searchStateChanged FINAL)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchStateChanged FINAL)
    Q_PROPERTY(bool showSearchHistory READ showSearchHistory WRITE setShowSearchHistory NOTIFY searchStateChanged FINAL)
    Q_PROPERTY(bool showMorePanel READ showMorePanel WRITE setShowMorePanel NOTIFY dialogStateChanged FINAL)
    Q_PROPERTY(bool showCloudAdd READ showCloudAdd WRITE setShowCloudAdd NOTIFY dialogStateChanged FINAL)
    Q_PROPERTY(QString cloudAddText MEMBER m_cloudAddText NOTIFY dialogStateChanged FINAL)
    Q_PROPERTY(bool showBackgroundExtractPanel READ showBackgroundExtractPanel WRITE setShowBackgroundExtractPanel
                   NOTIFY dialogStateChanged FINAL)
    // The hosted sheets: whether each is open and the names of its items.
    Q_PROPERTY(bool showsShareSheet READ showsShareSheet NOTIFY dialogStateChanged FINAL)
    Q_PROPERTY(QString shareSheetNames READ shareSheetNames NOTIFY dialogStateChanged FINAL)
    Q_PROPERTY(bool showsArchiveSheet READ showsArchiveSheet NOTIFY dialogStateChanged FINAL)
    Q_PROPERTY(QString archiveSheetName READ archiveSheetName NOTIFY dialogStateChanged FINAL)
    Q_PROPERTY(QString backgroundExtractName READ backgroundExtractName NOTIFY chromeChanged FINAL)
    Q_PROPERTY(QString activeFilterTitle READ activeFilterTitle NOTIFY chromeChanged FINAL)
    Q_PROPERTY(bool typeFilterDot READ typeFilterDot NOTIFY chromeChanged FINAL)
    Q_PROPERTY(bool isGrid READ isGrid NOTIFY chromeChanged FINAL)
    Q_PROPERTY(int contentState READ contentState NOTIFY chromeChanged FINAL)
    Q_PROPERTY(QString emptyStateTitle READ emptyStateTitle NOTIFY chromeChanged FINAL)
    Q_PROPERTY(bool showsSearchReturnBar READ showsSearchReturnBar NOTIFY chromeChanged FINAL)
    Q_PROPERTY(QString searchReturnText READ searchReturnText NOTIFY chromeChanged FINAL)
    Q_PROPERTY(bool showsHistoryReturnBar READ showsHistoryReturnBar NOTIFY chromeChanged FINAL)
    Q_PROPERTY(QString historyReturnText READ historyReturnText NOTIFY chromeChanged FINAL)
    Q_PROPERTY(bool showsShortcutPills READ showsShortcutPills NOTIFY chromeChanged FINAL)
    Q_PROPERTY(QString uploadFolderId READ uploadFolderId NOTIFY chromeChanged FINAL)
    Q_PROPERTY(bool pagedMode READ pagedMode NOTIFY chromeChanged FINAL)
    Q_PROPERTY(quorvel::FilesStatus *status READ status CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesNaming *naming READ naming CONSTANT FINAL)
    Q_PROPERTY(quorvel::FilesHostedSheets *sheets READ sheets CONSTANT FINAL)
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
    enum ToolbarLayout { FullToolbar, CompactWithViewSwitch, CompactToolbar };
    Q_ENUM(ToolbarLayout)
    enum ContentState { LoadingContent, ItemsContent, EmptyContent };
    Q_ENUM(ContentState)

    // A screen without a pane until `model` is set (QML creates it so).
    explicit FilesView(QObject *parent = nullptr);
    FilesViewModel *paneModel() const { return m_model; }
    // Shows another pane: the old one is unhooked, the scroll memory is bound to the new one
    // and the screen's helpers (sort panel, history panel, pager, upload observer) follow it.
    void setModel(FilesViewModel *model);
    bool handlesGlobalCommands() const { return m_handlesGlobalCommands; }
    void setHandlesGlobalCommands(bool handles);
    QObject *cloudModel() const { return m_cloudModel; }
    void setCloudModel(QObject *model);
    bool offersCloudDownload() const { return m_cloudModel != nullptr; }
    bool allowsDuplicateLookup() const { return m_allowsDuplicateLookup; }
    void setAllowsDuplicateLookup(bool allows) { m_allowsDuplicateLookup = allows; }
    bool fullAudioPlayerShown() const { return m_fullAudioPlayerShown; }
    void setFullAudioPlayerShown(bool shown);

    // Where "Quorvel.filesMenuAction" is observed (the default centre unless set before the
    // screen appears).
    platform::NotificationCenter *menuCenter = nullptr;
    // Installs the keyboard handling and answers its removal; unset: none.
    std::function<std::function<void()>()> installKeyMonitor;
    bool hasKeyMonitor() const { return bool(m_removeKeyMonitor); }
    bool hasMenuActionObserver() const { return m_menuActionObserver.isActive(); }

    // Lifecycle hooks: the pane came on screen, left it, or changed whether it takes the
    // keyboard and file-menu commands.
    Q_INVOKABLE void paneDidAppear();
    Q_INVOKABLE void paneDidDisappear();
    void globalCommandsDidChange(bool handles);
    void installMenuActionObserver();
    void removeMenuActionObserver();
    void menuActionReceived(const platform::Notification &notification);
    // One file-menu command for this pane (announced as menuActionHandled once carried out;
    // ignored under a sheet or the full audio player).
    void handleMenuAction(FilesMenuAction action);

    // ---- dialog state
    bool showMorePanel() const { return m_showMorePanel; }
    void setShowMorePanel(bool show);
    bool showCloudAdd() const { return m_showCloudAdd; }
    void setShowCloudAdd(bool show);
    QString cloudAddText() const { return m_cloudAddText; }
    bool showBackgroundExtractPanel() const { return m_showBackgroundExtractPanel; }
    void setShowBackgroundExtractPanel(bool show);
    const std::optional<QList<czk::FileItem>> &shareRequest() const { return m_shareRequest; }
    void setShareRequest(std::optional<QList<czk::FileItem>> items);
    bool showsShareSheet() const { return m_shareRequest.has_value(); }
    // One name a line.
    QString shareSheetNames() const;
    const std::optional<czk::FileItem> &archivePreview() const { return m_archivePreview; }
    void setArchivePreview(std::optional<czk::FileItem> item);
    bool showsArchiveSheet() const { return m_archivePreview.has_value(); }
    QString archiveSheetName() const { return m_archivePreview ? m_archivePreview->name : QString(); }
    QString backgroundExtractName() const;
    Q_INVOKABLE void closeShareSheet() { setShareRequest(std::nullopt); }
    Q_INVOKABLE void closeArchiveSheet() { setArchivePreview(std::nullopt); }
    // The create menu: empty links for the add-link sheet.
    Q_INVOKABLE void beginCloudAdd();
    // The environment's completed-extraction text becomes a toast; an archive to reopen opens
    // its sheet here. Both values are then cleared.
    void extractToastDidChange();
    void pendingArchiveReopenDidChange();
    // The suffix filter dialog, presented in `window` while the pane asks for it.
    Q_INVOKABLE void presentSuffixFilterDialog(QQuickWindow *window);
    Q_INVOKABLE void applySuffixFilter(const QString &text);
    Q_INVOKABLE void cancelSuffixFilter();

    // ---- naming, delete and hidden mode
    // The new-folder, rename and batch-rename dialogs, the delete, history-clear and hide
    // confirmations and the hidden-mode screens.
    FilesNaming *naming() const { return m_naming; }
    // What a row's context menu acts on: the selection when the row is in it, else the row.
    QList<czk::FileItem> contextTargets(const czk::FileItem &item) const;
    // The pane's hidden-mode state changed: the shortcuts are listed again.
    void hiddenModeDidChange();

    // ---- search field
    bool searchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused);
    bool showSearchHistory() const { return m_showSearchHistory; }
    void setShowSearchHistory(bool show);
    Q_INVOKABLE void hideSearchHistory() { setShowSearchHistory(false); }
    Q_INVOKABLE void searchFieldMouseDown();
    Q_INVOKABLE void searchFieldMouseDownOutside();
    Q_INVOKABLE void submitSearchFromField();
    Q_INVOKABLE void clearSearchField();
    Q_INVOKABLE void searchTextDidChange(const QString &text);
    void fullAudioPlayerShownDidChange(bool shown);
    // Selecting items ends typing in the field.
    void endSearchEditing();

    // ---- toolbar and bars
    // The first toolbar whose width fits: the full one, the compact one with the list/grid
    // switch, else the compact one.
    Q_INVOKABLE static int toolbarLayoutFor(double available, double fullWidth, double compactWithSwitchWidth);
    Q_INVOKABLE void setViewMode(bool grid);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void clearFilter();
    // The title of the suffix filter, else of the type filter; empty for none.
    QString activeFilterTitle() const;
    static QString filterTitle(czk::FileTypeFilter filter);
    bool typeFilterDot() const;
    bool isGrid() const;
    int contentState() const;
    QString emptyStateTitle() const;
    bool showsSearchReturnBar() const;
    QString searchReturnText() const;
    Q_INVOKABLE void returnToSearch();
    Q_INVOKABLE void dismissSearchReturn();
    bool showsHistoryReturnBar() const;
    QString historyReturnText() const;
    Q_INVOKABLE void returnToHistory();
    Q_INVOKABLE void dismissHistoryReturn();
    bool showsShortcutPills() const;
    Q_INVOKABLE void openShortcut(const QString &id);
    Q_INVOKABLE void removeShortcut(const QString &id);
    QString uploadFolderId() const;
    bool pagedMode() const;

    // The status overlay, the notice, the deletion text, the search paging note and the
    // status line.
    FilesStatus *status() const { return m_status; }

    // ---- selection helpers
    // The selection bar's duplicate-lookup candidate: the one selected item when the embedder
    // allows the lookup and it is a file; nothing otherwise.
    std::optional<czk::FileItem> duplicateLookupCandidate() const;
    // Whether every item is a folder or previews as video or audio (true for none): the row
    // menu offers cover generation then.
    static bool canGenerateCovers(const QList<czk::FileItem> &items);

    Q_INVOKABLE void openBackgroundExtractPanel() { setShowBackgroundExtractPanel(true); }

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
    void searchStateChanged();
    void dialogStateChanged();
    void chromeChanged();
    void menuActionHandled(quorvel::FilesMenuAction action);
    // The pane's screen wants the cloud-download screen, or the list of share links.
    void openCloudDownloadRequested();

private:
    void connectChrome();

    bool m_handlesGlobalCommands = false;
    bool m_onScreen = false;
    bool m_allowsDuplicateLookup = false;
    QPointer<QObject> m_cloudModel;
    bool m_fullAudioPlayerShown = false;
    platform::NotificationCenter::Observation m_menuActionObserver;
    std::function<void()> m_removeKeyMonitor;
    bool m_searchFocused = false;
    bool m_showSearchHistory = false;
    bool m_showMorePanel = false;
    bool m_showCloudAdd = false;
    QString m_cloudAddText;
    bool m_showBackgroundExtractPanel = false;
    bool m_suffixDialogShown = false;
    std::optional<QList<czk::FileItem>> m_shareRequest;
    std::optional<czk::FileItem> m_archivePreview;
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

public:

    // ---- rows and cells
    VirtualListRow makeListRow(const czk::FileItem &item);
    FileGridCell makeGridCell(const czk::FileItem &item);
    // Cut entries are dimmed (the environment's cut-pending ids unless set).
    std::function<bool(const QString &)> isCutPending;
    // The pane's folder-name setting (the stored preference unless set).
    std::function<FolderNameClickAction()> folderNameClickAction;
    // The keys held now (the application's state unless set).
    std::function<Qt::KeyboardModifiers()> modifierState;

    // The watch percentage of a video file with a play length and watched seconds; 0 is
    // raised to 1; nothing otherwise.
    static std::optional<qint64> watchPercent(const czk::FileItem &item);

    // The selection bar's operations that fit its width, the rest going to its overflow.
    static SelectionBarFit fitSelectionBarOps(const QList<SelOp> &ops, double width, double reserve)
    {
        return quorvel::fitSelectionBarOps(ops, width, reserve);
    }

    // ---- row handlers
    // Shift extends from the anchor, Control toggles, a plain click selects only the item.
    void handleRowClick(const czk::FileItem &item);
    // Control-click's toggle, whatever keys are held.
    void toggleRowSelection(const czk::FileItem &item);
    // The drag of a row: the selection when the item is in it, else the item; records the
    // dragged ids in the pane model and answers the drag's MIME data.
    QVariantMap rowDragProvider(const czk::FileItem &item);
    // A drop on a folder row: files from the file manager upload into the shown folder; an
    // internal move goes into the row's folder. Whether the drop is taken.
    bool dropIntoFolder(const czk::FileItem &item, const QList<CrumbDrag::DroppedItem> &items);
    void setFinderDropTargeted(bool targeted);
    void setFolderDropTarget(const czk::FileItem &item, bool targeted);
    // Files from the file manager dropped on the pane: uploaded into the shown folder.
    bool handleFinderDrop(const QList<CrumbDrag::DroppedItem> &items);
    // An internal payload dropped on a folder row: moved there at the next turn.
    void moveDroppedItems(const CrumbDrag::Payload &payload, const czk::FileItem &folder);
    // Whether the shown folder may take the internal move drag over the pane.
    bool acceptsInternalMoveHere() const;

    bool isDropTargeted() const { return m_isDropTargeted; }
    bool isInternalMoveDropTargeted() const { return m_isInternalMoveDropTargeted; }
    void setInternalMoveDropTargeted(bool targeted);
    const std::optional<QString> &activeFolderDropTargetId() const { return m_activeFolderDropTargetId; }
    QString activeFolderDropTargetIdText() const { return m_activeFolderDropTargetId.value_or(QString()); }
    bool suppressDropOverlayUntilNextEntry() const { return m_suppressDropOverlayUntilNextEntry; }

    // ---- scroll memory
    ListScrollMetrics &listMetrics() { return m_listMetrics; }
    DirectoryScrollMemory &directoryScrollMemory() { return *m_directoryScrollMemory; }
    FilesViewModel *directoryCaptureOwner() const;
    // Sets the pane model's hooks (leaving a folder captures its offset, a changed folder is
    // forgotten) once per model.
    void installDirectoryScrollHooks();
    // The memory's key of a folder of the pane.
    struct ScrollKey;
    ScrollKey scrollMemoryKey(const QString &directoryId) const;
    // The list's scrolled view appeared or changed: the memory and the auto-scroller use it.
    void resolveScrollTarget(std::shared_ptr<ScrollTarget> target);
    // The list reported an offset.
    void reportOffset(double offset);
    // The shown folder or the loading state changed.
    void activateScrollMemory();
    bool showBackToTop() const { return m_showBackToTop; }
    void setShowBackToTop(bool show);

    // ---- marquee
    czk::MarqueeSelectionSession &marquee() { return m_marquee; }
    MarqueeAutoScroller &marqueeScroller() { return *m_marqueeScroller; }
    using MarqueeApply = std::function<void(const QSet<QString> &base, const QRectF &rect)>;
    // A change of the marquee drag from `start` to `current` (content coordinates).
    void marqueeChanged(QPointF start, QPointF current, const MarqueeApply &apply);
    void marqueeEnded();
    // For QML: the list's or the grid's drag (the grid passes its cells' frames by id).
    Q_INVOKABLE void listMarqueeChanged(QPointF start, QPointF current);
    Q_INVOKABLE void gridMarqueeChanged(QPointF start, QPointF current, const QVariantMap &frames);
    Q_INVOKABLE void endMarquee() { marqueeEnded(); }
    bool hasMarqueeRect() const { return m_marquee.visual().rect.has_value(); }
    // At least 1 by 1.
    QRectF marqueeRect() const;
    QVariantList marqueeRows() const;
    QVariantList marqueeCells() const;
    // The list's apply function: rows of kRowHeight.
    void applyListMarquee(const QSet<QString> &base, const QRectF &rect);
    // The grid's apply function over the cells' frames.
    void applyGridMarquee(const QSet<QString> &base, const QRectF &rect, const QHash<QString, QRectF> &frames);

    // ---- list and grid bodies
    // The window of list rows built, and the grid's cells built (lower inclusive, upper not).
    Q_PROPERTY(int listLower READ listLower NOTIFY listVisibleRangeChanged FINAL)
    Q_PROPERTY(int listUpper READ listUpper NOTIFY listVisibleRangeChanged FINAL)
    Q_PROPERTY(int gridLower READ gridLower NOTIFY gridVisibleRangeChanged FINAL)
    Q_PROPERTY(int gridUpper READ gridUpper NOTIFY gridVisibleRangeChanged FINAL)
    // The grid's geometry for the width it was given.
    Q_PROPERTY(int gridColumns READ gridColumns NOTIFY gridLayoutChanged FINAL)
    Q_PROPERTY(double gridCellWidth READ gridCellWidth NOTIFY gridLayoutChanged FINAL)
    Q_PROPERTY(double gridContentHeight READ gridContentHeight NOTIFY gridLayoutChanged FINAL)
    // The position of the keyboard's scroll target among the shown items, -1 without one.
    Q_PROPERTY(int scrollTargetRow READ scrollTargetRow NOTIFY scrollTargetChanged FINAL)
    // The settings the bodies are given: checkboxes in the list, what a folder's name does
    // (FolderNameClickAction as a number).
    Q_PROPERTY(bool showListCheckboxes READ showListCheckboxes WRITE setShowListCheckboxes NOTIFY
                   bodySettingsChanged FINAL)
    Q_PROPERTY(int folderNameClickSetting READ folderNameClickSetting WRITE setFolderNameClickSetting NOTIFY
                   bodySettingsChanged FINAL)
public:
    // A request to bring an item into view; a new nonce repeats a request for the same item.
    struct KeyboardScrollTarget {
        QString id;
        QUuid nonce;
        bool operator==(const KeyboardScrollTarget &) const = default;
    };

    std::pair<qsizetype, qsizetype> listVisibleRange() const { return m_listVisibleRange; }
    int listLower() const { return int(m_listVisibleRange.first); }
    int listUpper() const { return int(m_listVisibleRange.second); }
    // The rows of the window that the viewport shows (at least partly); the whole window until
    // the list reported its viewport. Rows of the window outside it are kept but not drawn.
    std::pair<qsizetype, qsizetype> listShownRange() const { return m_listShownRange; }
    // Recomputes the list's window for an offset (stored unless `keepOffset`) and a viewport
    // height; switches back-to-top and asks the pane for more near the end.
    void updateListWindow(double offset, bool keepOffset, double viewportHeight);
    // The scroll hooks of the two bodies: the memory records the offset, the list's window or
    // the grid's back-to-top follows.
    void listScrollOffsetDidChange(double offset, double viewportHeight);
    void gridScrollOffsetDidChange(double offset, double viewportHeight);
    // The shown items, their folder or loading changed: the memory binds the current key again
    // while its list is still shown, and the list's window or the grid's cells follow.
    void rebindListScrollMemory();
    void rebindGridScrollMemory();

    // The grid.
    int gridLower() const { return int(m_gridVisibleRange.first); }
    int gridUpper() const { return int(m_gridVisibleRange.second); }
    const FilesGridLayout &gridLayout() const { return m_gridLayout; }
    int gridColumns() const { return m_gridLayout.columns; }
    double gridCellWidth() const { return m_gridLayout.cellWidth; }
    double gridContentHeight() const;
    // The grid's width: its columns, and the frame of every cell in the grid's coordinates.
    Q_INVOKABLE void setGridWidth(double width);
    const QHash<QString, QRectF> &gridCellFrames() const { return m_gridCellFrames; }
    std::optional<QRectF> gridCellFrame(const QString &id) const;
    // Merges frame reports: for an id in both, the next one's frame wins.
    static QHash<QString, QRectF> reduceGridCellFrames(QHash<QString, QRectF> value,
                                                       const QHash<QString, QRectF> &next);
    void storeGridCellFrames(const QHash<QString, QRectF> &frames);
    // A grid cell came on screen: the pane may load its next page after it.
    Q_INVOKABLE void gridCellAppeared(int position);
    // The grid's marquee drag over the cells' frames.
    Q_INVOKABLE void gridLayoutMarqueeChanged(QPointF start, QPointF current);

    // The keyboard's scroll target.
    const std::optional<KeyboardScrollTarget> &scrollTarget() const { return m_keyboardTarget; }
    void setScrollTarget(std::optional<KeyboardScrollTarget> target);
    // A new target for the item (a fresh nonce).
    void requestScrollTo(const QString &id);
    int scrollTargetRow() const;
    // The least scroll that shows the target's row or cell whole; a target not shown is ignored.
    void scrollListToTarget();
    void scrollGridToTarget();

    // Item rules of rows and cells.
    std::optional<qsizetype> indexOfItem(const QString &id) const;
    std::optional<QString> itemID(qsizetype position) const;
    // The source folder of a selected item: its parent, or the shown folder when it has none.
    std::optional<QString> dragSourceDirectory(const czk::FileItem &item, const QSet<QString> &selection) const;
    // What a row shows as its time: the time column's time, else the modification time; an
    // entry never opened shows none in the opened column.
    static std::optional<QDateTime> displayTime(const czk::FileItem &item, int timeColumn);
    // A folder's name clicked: opens it while the setting is `open` and no modifier is held,
    // otherwise the row click.
    void folderNameClicked(const czk::FileItem &item);
    // Double click and the folder name's `open`: the screen's opener, else a folder opens here.
    void openItem(const czk::FileItem &item);
    void downloadItem(const czk::FileItem &item);
    // A click on the empty area.
    Q_INVOKABLE void clearSelection();
    // A click at a point of the list's or grid's content: outside every row or cell it clears
    // the selection. Whether it did.
    Q_INVOKABLE bool clickEmptyArea(QPointF point, bool grid);
    Q_INVOKABLE bool isEmptyArea(QPointF point, bool grid) const;
    // The actions the screen's later parts supply: opening an item (double click, a folder's
    // name), sharing, renaming, the remark editor and the more menu of a row or cell. A folder
    // opens in the pane while no opener is set; the others do nothing unset.
    std::function<void(const czk::FileItem &)> onOpenItem;
    std::function<void(const czk::FileItem &)> onShareItem;
    std::function<void(const czk::FileItem &)> onRenameItem;
    std::function<void(const czk::FileItem &)> onRemarkItem;
    std::function<void(const czk::FileItem &)> onRowMoreMenu;

    bool showListCheckboxes() const { return m_showListCheckboxes; }
    void setShowListCheckboxes(bool show);
    int folderNameClickSetting() const;
    void setFolderNameClickSetting(int action);

Q_SIGNALS:
    void listVisibleRangeChanged();
    void listShownRangeChanged();
    void gridVisibleRangeChanged();
    void gridLayoutChanged();
    void scrollTargetChanged();
    void bodySettingsChanged();

private:
    void connectBodies();
    void updateGridWindow(double offset, double viewportHeight);
    void loadMoreAfterLast();
    std::pair<qsizetype, qsizetype> m_listVisibleRange{0, FilesListWindow::kInitialUpper};
    std::pair<qsizetype, qsizetype> m_listShownRange{0, FilesListWindow::kInitialUpper};
    std::pair<qsizetype, qsizetype> m_gridVisibleRange{0, 0};
    double m_listViewportHeight = 0;
    double m_gridOffset = 0;
    double m_gridViewportHeight = 0;
    FilesGridLayout m_gridLayout;
    double m_gridWidth = 0;
    QHash<QString, QRectF> m_gridCellFrames;
    std::optional<KeyboardScrollTarget> m_keyboardTarget;
    bool m_showListCheckboxes = false;

public:
    // ---- end of list and grid bodies

    // ---- opening files and uploading
    // The one road from the list into the viewers: openItem (declared with the bodies) runs
    // dispatchOpen unless the bodies' onOpenItem is set. A folder is entered; a disc image or a
    // video plays (members only), an image opens the photo viewer, audio the audio player, an
    // ebook the reader (members only), an archive its sheet (monthly members and above), a web
    // page or an office document the document window, a torrent the cloud-download flow, PDF
    // and text the preview window; other files get "暂不支持预览该类型文件". A refused member
    // sees the prompt and nothing opens.
    void dispatchOpen(const czk::FileItem &item);
    void openEbook(const czk::FileItem &item);
    void openArchive(const czk::FileItem &item);
    // The file's location page in the document window (nothing without a pick code).
    void openOfficeDocument(const czk::FileItem &item);
    // An existing document for editing (the row menu's "编辑", a new document).
    void openWebEditor(const czk::FileItem &item);
    // Fetches the file's text and shows it in the document window's safe form.
    QCoro::Task<void> openHTMLFile(czk::FileItem item);
    // A new blank document (members only; the user information is refreshed first when it is
    // missing), opened for editing once made. The toolbar passes the kind as 1, 2 or 3.
    QCoro::Task<void> createOnlineDocument(czk::BlankDocType kind);
    Q_INVOKABLE void createOnlineDocumentOfKind(int kind);
    // The watched share of a video, 1 to 100 (watchPercent).
    static std::optional<qint64> watchPercentFor(const czk::FileItem &item) { return watchPercent(item); }

    // What a location page is opened for: an office document shown, a document edited
    // ("&from=fileEdit"), an HTML file (its pick code may be empty).
    enum class LocationUse { view, edit, html };
    // "https://<main site>/?ct=preview&ac=location&pickcode=…&ico=…" with "&sha1=…" (view and
    // html, when the file has a digest) or "&from=fileEdit" (edit); the pick code, the
    // lower-cased extension and the digest are percent-encoded as query values. Nothing without
    // a pick code (but for html) or when the text makes no valid address.
    static std::optional<QUrl> locationURL(const czk::FileItem &item, LocationUse use, const QString &mainSite);

    // The upload picker: asks whether to choose files or folders (the desktop's dialog cannot
    // choose both at once), then lets the user choose them; what is chosen is uploaded into the
    // shown folder. Cancelling either question does nothing.
    Q_INVOKABLE void chooseFilesToUpload(QQuickWindow *window);
    QCoro::Task<void> runUploadPicker(QQuickWindow *window);
    // The two questions (an alert and the desktop's chooser unless set; tests): the answer 0
    // for files, 1 for folders, none when cancelled.
    std::function<QCoro::Task<std::optional<int>>(QQuickWindow *)> askUploadKind;
    std::function<std::unique_ptr<FileChooser>(QQuickWindow *)> makeUploadChooser;

    // ---- hosted sheets
    // The sheets of other subsystems on chosen files and the pane's own requests.
    FilesHostedSheets *sheets() const { return m_sheets; }
    using FolderPickerMode = FilesHostedSheets::FolderPickerMode;
    using FolderPickerRequest = FilesHostedSheets::FolderPickerRequest;
    using DuplicateLookup = FilesHostedSheets::DuplicateLookup;
    void showRemarkEditor(const czk::FileItem &item) { m_sheets->setRemarkTarget(item); }
    void showCoverPicker(const czk::FileItem &item) { m_sheets->setCoverPickerTarget(item); }

public:
    // ---- clipboard and drops
    // Cut, copy and paste of cloud files through the environment's clipboard (files copied in
    // the file manager are pasted as uploads), the drop bookkeeping of the pane's receivers
    // (the window's file drop zone, the pane's drop delegate, the folder rows) and the drop
    // overlay that names the target folder.
    Q_PROPERTY(quorvel::FilesWorkspaceModel *paneLayout READ paneLayout WRITE setPaneLayout NOTIFY
                   paneLayoutChanged FINAL)
    Q_PROPERTY(quorvel::FilesPaneDropDelegate *paneDropDelegate READ paneDropDelegate CONSTANT FINAL)
    Q_PROPERTY(bool showsDropOverlay READ showsDropOverlay NOTIFY dropOverlayChanged FINAL)
    Q_PROPERTY(bool dropOverlayIsMove READ dropOverlayIsMove NOTIFY dropOverlayChanged FINAL)
    Q_PROPERTY(QString dropOverlayText READ dropOverlayText NOTIFY dropOverlayChanged FINAL)
public:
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

    // The workspace the pane sits in (none outside it): in a layout of several panes folder
    // rows take no drops.
    FilesWorkspaceModel *paneLayout() const { return m_paneLayout; }
    void setPaneLayout(FilesWorkspaceModel *layout);
    bool inMultiPaneLayout() const { return m_paneLayout && !m_paneLayout->isSingle(); }
    FilesPaneDropDelegate *paneDropDelegate();

    // A drag entered one of the pane's receivers: the overlay may show again.
    Q_INVOKABLE void beginDropSession();
    // Every drop ends so: targets cleared and the overlay held back until the next drag
    // enters; repeated at the next turn of the event loop.
    void finishDropSession();
    void clearDropTargets();
    // The drop zone's and the pane delegate's file targeting.
    Q_INVOKABLE void setDropTargeted(bool targeted);
    // Files dropped on the window's drop zone: uploaded into the shown folder. False without
    // local files.
    Q_INVOKABLE bool handleNativeFinderDrop(const QList<QUrl> &urls);
    // An internal move payload dropped on the pane's background: moved into the shown folder
    // at the next turn. False when no item carries the payload.
    bool handleInternalMoveDrop(const QList<CrumbDrag::DroppedItem> &items);
    void moveDroppedItemsHere(const QStringList &ids, const QStringList &sourceDirectoryIds);
    bool showsDropOverlay() const;
    bool dropOverlayIsMove() const { return m_isInternalMoveDropTargeted; }
    QString dropOverlayText() const;

Q_SIGNALS:
    void paneLayoutChanged();
    void dropOverlayChanged();

private:
    // Follows the clipboard's cut marks and the workspace's layout (rows drawn again).
    void connectClipboardAndDrops();
    QPointer<FilesWorkspaceModel> m_paneLayout;
    QMetaObject::Connection m_paneLayoutConnection;
    QMetaObject::Connection m_clipboardConnection;
    QPointer<FilesPaneDropDelegate> m_paneDropDelegate;

public:
    // ---- end of clipboard and drops

    // ---- keyboard and menu commands
    // The keyboard commands of the pane that takes global commands, read from its window before
    // any item sees the key (Ctrl stands for the command key, Alt for the option key), and the
    // file-menu commands. Keys are left alone in other windows, while a sheet or dialog is open,
    // while the full audio player is shown or while text is typed into the search field; while
    // a delete runs they are swallowed. Menu commands are ignored under a sheet or the full
    // audio player.
    Q_PROPERTY(QQuickWindow *keyWindow READ keyWindow WRITE setKeyWindow NOTIFY keyWindowChanged FINAL)
public:
    // The window the screen is shown in; while no one else installed the keyboard hook, the
    // screen reads its keys there.
    QQuickWindow *keyWindow() const { return m_keyWindow; }
    void setKeyWindow(QQuickWindow *window);
    // A key pressed in `window`: whether the screen used it (it then goes no further). Only the
    // keys of the screen's own window count.
    bool handleKeyDown(const QKeyEvent &event, QWindow *window);
    // An arrow key's move: by rows (a row of the grid is its columns) and columns, extending
    // the selection from its anchor when asked; brings the item reached into view.
    void moveSelection(int rows, int columns, bool extending);
    // The cells in the top row of the grid as laid out; at least 1.
    int gridColumnCount() const;
    // Tab: moves the active pane of the workspace by +1 or -1; whether it did. Unset: the
    // workspace the pane sits in (none: nothing).
    std::function<bool(int)> onCycleActivePane;
    bool cycleActivePane(int step);
    // Whether a sheet, dialog or other modal popup is open over the window.
    static bool windowHasSheet(QQuickWindow *window);

    // The file menu's shortcut toggle: selected folders only (nothing with a file among them).
    void toggleShortcutPin(const QList<czk::FileItem> &items);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void keyWindowChanged();

private:
    // The command of one carried-out file-menu command.
    void runMenuAction(FilesMenuAction action);
    // One step of the Escape cascade; whether one applied.
    bool escapeOneLayer();
    // Home and End: the first or last shown item, selected and brought into view.
    void selectEdgeItem(bool last);
    std::function<void()> installWindowKeyFilter();
    QPointer<QQuickWindow> m_keyWindow;
    bool m_keyHookIsWindowFilter = false;

public:
    // ---- end of keyboard and menu commands

    // ---- row and selection operations
    // The operations a file's context menu, a row's more button, the selection bar and its
    // "更多" menu offer (the keys and the file menu call them too), the two menus and the bar.
    // Each operation sets the state that opens its sheet or confirmation, or asks the pane,
    // which reports the outcome as a toast; operations given no items do nothing. The menus
    // are entry lists rebuilt for each showing, so their titles follow the state of that
    // moment; QML draws them (rowMenuEntries, the bar's properties) and runs their entries
    // back through the screen.
    Q_PROPERTY(QString duplicateLookupTargetId READ duplicateLookupTargetIdText NOTIFY operationsStateChanged FINAL)
    // The folder whose family share is asked to end ({name}), null while none is.
    Q_PROPERTY(QVariant cancelShareTarget READ cancelShareTargetValue NOTIFY operationsStateChanged FINAL)
    // The row menu last built: {kind ("button", "submenu", "divider"), title, icon,
    // destructive, children} per entry.
    Q_PROPERTY(QVariantList rowMenuEntries READ rowMenuEntries NOTIFY rowMenuChanged FINAL)
    // The selection bar, shown in the header row while items are selected.
    Q_PROPERTY(bool showsSelectionBar READ showsSelectionBar NOTIFY selectionBarChanged FINAL)
    Q_PROPERTY(double selectionBarWidth READ selectionBarWidth WRITE setSelectionBarWidth NOTIFY selectionBarChanged
                   FINAL)
    Q_PROPERTY(QString selectionCountText READ selectionCountText NOTIFY selectionBarChanged FINAL)
    // The operations shown as buttons at the bar's width: {id, title, icon}.
    Q_PROPERTY(QVariantList selectionBarButtons READ selectionBarButtons NOTIFY selectionBarChanged FINAL)
    Q_PROPERTY(bool showsDuplicateButton READ showsDuplicateButton NOTIFY selectionBarChanged FINAL)
    Q_PROPERTY(QString duplicateButtonTitle READ duplicateButtonTitle NOTIFY selectionBarChanged FINAL)
    Q_PROPERTY(QString barDeleteTitle READ barDeleteTitle NOTIFY selectionBarChanged FINAL)
public:
    // Reserved for the duplicate button in the bar.
    static constexpr double kDuplicateButtonReserve = kSelectionBarDuplicateLookupReserve;

    // The operations.
    void openFolder(const czk::FileItem &item);
    void openEnclosingFolder(const czk::FileItem &item);
    void share(const QList<czk::FileItem> &items);
    void shareItem(const czk::FileItem &item) { share({item}); }
    void download(const QList<czk::FileItem> &items);
    // Stars the items unless all are starred, which unstars them.
    void toggleStar(const QList<czk::FileItem> &items, bool allStarred);
    void togglePin(const QList<czk::FileItem> &items, bool allPinned);
    void createSharedFolder(const czk::FileItem &folder);
    void requestCancelFamilyShare(const czk::FileItem &folder);
    const std::optional<czk::FileItem> &cancelShareConfirm() const { return m_cancelShareConfirm; }
    Q_INVOKABLE void confirmCancelFamilyShare();
    Q_INVOKABLE void dismissCancelFamilyShare();
    void presentFolderPicker(FolderPickerMode mode, const QList<czk::FileItem> &items);
    void showRating(const QList<czk::FileItem> &items);
    void showLabels(const QList<czk::FileItem> &items);
    void showProperties(const czk::FileItem &item);
    void addShortcut(const czk::FileItem &folder);
    // Only while the store can reach the service; the entry goes at once.
    void removeShortcut(const czk::FileItem &folder);
    // Adds the folders that are not shortcuts yet, or removes all when all are.
    void toggleShortcuts(const QList<czk::FileItem> &folders, bool allShortcuts);
    void enableCovers(const QList<czk::FileItem> &items);
    void togglePlayDurationDisplay(const czk::FileItem &folder);
    // One lookup at a time per screen, for files only and where the embedder allows it: the
    // copies open the duplicates sheet; an expired login signs out, a cancellation shows
    // nothing, other failures the alert "查找重复文件失败".
    void lookUpDuplicates(const czk::FileItem &item);
    const std::optional<QString> &duplicateLookupTargetID() const { return m_duplicateLookupTargetID; }
    QString duplicateLookupTargetIdText() const { return m_duplicateLookupTargetID.value_or(QString()); }
    void requestDelete(const QList<czk::FileItem> &items);
    void requestRecordDelete(const QList<czk::FileItem> &items);
    // The bar's delete: records in a history list, else files; whether a delete runs or not.
    void requestBarDelete(const QList<czk::FileItem> &items);

    // The row menu of an item (the selection's when the item is in it).
    QList<RowMenuEntry> rowContextMenu(const czk::FileItem &item);
    // Builds the item's menu and asks the view to show it at `scenePos` (window coordinates),
    // or at the pointer.
    void showRowMenu(const czk::FileItem &item, std::optional<QPointF> scenePos);
    void showRowMoreMenu(const czk::FileItem &item) { showRowMenu(item, std::nullopt); }
    Q_INVOKABLE void openRowMenu(const QString &itemId, QPointF scenePos);
    const QList<RowMenuEntry> &rowMenu() const { return m_rowMenu; }
    QVariantList rowMenuEntries() const { return menuData(m_rowMenu); }
    // Runs the entry at `path` (indices through submenus) of the menu last built.
    Q_INVOKABLE void triggerRowMenuEntry(const QVariantList &path);
    static QVariantList menuData(const QList<RowMenuEntry> &entries);
    static void trigger(const QList<RowMenuEntry> &entries, const QVariantList &path);

    // The selection bar.
    QList<SelOp> selectionOperations(const QList<czk::FileItem> &items);
    QList<RowMenuEntry> selectionMoreMenu(const QList<SelOp> &core, const QList<SelOp> &info,
                                          const QList<czk::FileItem> &items);
    bool showsSelectionBar() const;
    double selectionBarWidth() const { return m_selectionBarWidth; }
    void setSelectionBarWidth(double width);
    QString selectionCountText() const;
    // The operations of the selection split at the bar's width.
    SelectionBarFit selectionBarFit();
    QVariantList selectionBarButtons();
    bool showsDuplicateButton() const { return duplicateLookupCandidate().has_value(); }
    QString duplicateButtonTitle() const;
    QString barDeleteTitle() const;
    Q_INVOKABLE void runSelectionOperation(const QString &id);
    Q_INVOKABLE void lookUpCandidateDuplicates();
    Q_INVOKABLE void deleteSelectionFromBar();
    // Builds the "更多" menu for the bar's width and answers it as rowMenuEntries does.
    Q_INVOKABLE QVariantList openSelectionMoreMenu();
    Q_INVOKABLE void triggerMoreMenuEntry(const QVariantList &path);

Q_SIGNALS:
    void operationsStateChanged();
    void rowMenuChanged();
    void selectionBarChanged();
    // Show the row menu at the point (window coordinates), or at the pointer.
    void rowMenuRequested(QPointF scenePos, bool atPointer);

private:
    void connectOperations();
    void setDuplicateLookupTargetID(std::optional<QString> id);
    QCoro::Task<void> runDuplicateLookup(czk::FileItem item);
    QVariant cancelShareTargetValue() const;
    std::optional<QString> m_duplicateLookupTargetID;
    std::optional<czk::FileItem> m_cancelShareConfirm;
    QList<RowMenuEntry> m_rowMenu;
    QList<RowMenuEntry> m_moreMenu;
    double m_selectionBarWidth = 0;

public:
    // ---- end of row and selection operations

signals:
    void dropStateChanged();
    void showBackToTopChanged();
    void marqueeVisualChanged();

private:
    QPointer<FilesViewModel> m_model;
    QUuid m_dragPaneId = QUuid::createUuid();
    bool m_isDropTargeted = false;
    bool m_isInternalMoveDropTargeted = false;
    std::optional<QString> m_activeFolderDropTargetId;
    bool m_suppressDropOverlayUntilNextEntry = false;
    ListScrollMetrics m_listMetrics;
    std::shared_ptr<DirectoryScrollMemory> m_directoryScrollMemory;
    QPointer<FilesViewModel> m_directoryCaptureOwner;
    std::shared_ptr<ScrollTarget> m_scrollTarget;
    bool m_showBackToTop = false;
    czk::MarqueeSelectionSession m_marquee;
    std::unique_ptr<MarqueeAutoScroller> m_marqueeScroller;
};

// The memory's key: pane model, folder, view mode and, while a search result is shown, its
// identity and page.
struct FilesView::ScrollKey {
    const void *modelID = nullptr;
    QString directoryID;
    QString viewMode;
    std::optional<QUuid> searchID;
    std::optional<qint64> searchPage;

    bool operator==(const ScrollKey &) const = default;
    friend size_t qHash(const ScrollKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, quintptr(key.modelID), key.directoryID, key.viewMode,
                          key.searchID.value_or(QUuid()), key.searchPage.value_or(-1));
    }
};

// Where the list was scrolled, per folder, view mode and search page, restored when the key is
// shown again, also when the rows below the first page load only later. Restore passes run on
// the next turn of the event loop, a settle pass `settleDelay` later; queued passes hold the
// memory and the list weakly. Offsets live as long as the screen.
class FilesView::DirectoryScrollMemory : public std::enable_shared_from_this<DirectoryScrollMemory> {
public:
    using Key = ScrollKey;

    QHash<Key, double> offsets;
    std::weak_ptr<ScrollTarget> scrollView;
    std::optional<Key> activeKey;
    std::optional<Key> pendingRestoreKey;
    bool isLoading = false;
    bool hasMore = false;
    bool restoreScheduled = false;
    bool settleRestoreScheduled = false;
    std::optional<Key> frozenKey;
    std::chrono::milliseconds settleDelay{150};

    void recordOffset(double offset, const Key &key);
    void activate(const std::shared_ptr<ScrollTarget> &view, const Key &key, bool loading, bool more);
    void captureOffset(const Key &key);
    void forgetDirectory(const void *modelID, const QString &directoryID);
    void scheduleRestore();
    void performRestore(const Key &key, const std::weak_ptr<ScrollTarget> &view);
    void scheduleSettle(const Key &key, const std::weak_ptr<ScrollTarget> &view, double target);
    void performSettle(const Key &key, const std::weak_ptr<ScrollTarget> &view, double target);

private:
    // Step 2 of both passes: whether a pass for the key may go on now.
    bool mayRun(const Key &key, const std::shared_ptr<ScrollTarget> &view) const;
};

// Scrolls the list while the pointer is held in or beyond the 30-point band at its top or
// bottom during a marquee drag, and grows the marquee with the scrolled content. Ticks every
// 1/60 s from the first change of the drag to its end, reading the pointer each time.
class FilesView::MarqueeAutoScroller {
public:
    static constexpr double kEdgeBand = 30;
    static constexpr double kMaxStep = 28;
    static constexpr std::chrono::milliseconds kInterval{16};

    std::weak_ptr<ScrollTarget> scrollView;
    std::unique_ptr<QTimer> timer;
    QPointF start;
    std::function<void(const QRectF &)> apply;
    // The pointer in content coordinates; nothing while it cannot be read.
    std::function<std::optional<QPointF>()> pointer;

    ~MarqueeAutoScroller();
    void begin(QPointF from, std::function<void(const QRectF &)> applyRect);
    void stop();
    void tick();
    // The scroll of one tick for a pointer at y over a visible band from top to top + height:
    // downwards (positive) near or past the bottom, upwards near or past the top, else 0.
    static double step(double pointerY, double top, double height);
};

} // namespace quorvel
