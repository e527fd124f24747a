#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/MarqueeSelectionSession.h"
#include "Quorvel/files/CrumbDrag.h"
#include "Quorvel/files/FileGridCell.h"
#include "Quorvel/files/FileListPreferences.h"
#include "Quorvel/files/FileListRow.h"
#include "Quorvel/files/FilesListWindow.h"
#include "Quorvel/files/ScrollTarget.h"
#include "Quorvel/files/SelectionBarFit.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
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

namespace quorvel {

class FilesViewModel;

// The file list screen of one pane: the C++ side of the list and grid over its pane model.
// It builds the rows and cells, and holds the handlers they call (clicks with their modifier
// rules, the checkbox, the drag payload of a row, drops on folder rows and the drop-highlight
// bookkeeping), the per-folder scroll memory with its hooks on the pane model, and the marquee
// selection with its auto-scroller. Main thread.
class FilesView : public QObject {
    Q_OBJECT
    // Named in QML by the screen's own view; its items take it as a plain object.
    QML_ANONYMOUS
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
    void endDropHighlight();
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
    void gridVisibleRangeChanged();
    void gridLayoutChanged();
    void scrollTargetChanged();
    void bodySettingsChanged();

private:
    void connectBodies();
    void updateGridWindow(double offset, double viewportHeight);
    void loadMoreAfterLast();
    std::pair<qsizetype, qsizetype> m_listVisibleRange{0, FilesListWindow::kInitialUpper};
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
