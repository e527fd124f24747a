#pragma once

#include "Quorvel/foundation/ui/ScreenModel.h"
#include "Quorvel/features/transfers/TransferActions.h"
#include "Quorvel/features/transfers/TransferListModel.h"
#include "Quorvel/features/transfers/TransferRowOrder.h"
#include "Quorvel/features/transfers/TransferRowSource.h"
#include "Quorvel/features/transfers/TransferRows.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QQuickItem>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace czk {
class UploadEngine;
class DownloadEngine;
} // namespace czk

namespace quorvel {

class DriveDownloads;
class Workspace;

// What the transfer manager uses: the screens' services, both engines, the folder downloads
// whose file lists the shell enumerates, the folder uploads the user paused, and the desktop's
// handling of local files (none in tests that give none). The shell fills it.
struct TransferServices {
    ScreenServices screen;
    czk::UploadEngine &uploads;
    czk::DownloadEngine &downloads;
    DriveDownloads &driveDownloads;
    QSet<QString> &suspendedUploadFolders;
    std::shared_ptr<Workspace> workspace;
};

// The transfer manager's model: which tab, sub-list, search, selection, hovered row and sort
// order the page shows, and the visible rows cut from its parts: the rows of both engines, built
// lazily and cached until the next coalesced refresh (TransferRowSource), their order
// (TransferRowOrder), the user's actions on the engine of the current tab (TransferActions) and
// the texts that follow the tab (TransferTexts). Engine notices only arm one delayed refresh,
// whose delay grows with the work queued. Main thread.
class TransferViewModel : public quorvel::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // Unfinished uploads plus unfinished downloads (each unfinished folder counts once), as of
    // the last refresh.
    Q_PROPERTY(int badgeCount READ badgeCount NOTIFY countsChanged FINAL)
    // ---- what the page binds
    // The visible rows, kept in step while the page is shown.
    Q_PROPERTY(quorvel::TransferListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY stateChanged FINAL)
    // A KindTab.
    Q_PROPERTY(int kindIndex READ kindIndex WRITE setKindIndex NOTIFY stateChanged FINAL)
    // A GroupTab.
    Q_PROPERTY(int groupIndex READ groupIndex WRITE setGroupIndex NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString searchText READ search WRITE setSearch NOTIFY stateChanged FINAL)
    Q_PROPERTY(QStringList selectedIds READ selectedIds WRITE setSelectedIds NOTIFY stateChanged FINAL)
    // The first sort key: its field (0 name, 1 added, 2 status, 3 size) and direction.
    Q_PROPERTY(int sortField READ sortField NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY stateChanged FINAL)
    // Bumped at every announced change, for bindings that read the derived values.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged FINAL)
    // Members see no membership hint and no speed-up buttons.
    Q_PROPERTY(bool vip READ isVIP NOTIFY stateChanged FINAL)
public:
    enum class Kind { upload, download };
    // The page's tabs: the kind and the group shown, as the page names them.
    enum KindTab { UploadsTab, DownloadsTab };
    Q_ENUM(KindTab)
    enum GroupTab { ActiveTab, FailedTab, CompletedTab };
    Q_ENUM(GroupTab)

    using SortKey = TransferSortKey;
    using SortOrder = TransferSortOrder;

    // Without services (screens tested alone) the model has no rows and its badge numbers
    // are whatever setUnfinishedCounts publishes.
    explicit TransferViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
    TransferViewModel(TransferServices services, std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
    ~TransferViewModel() override;

    // ---- badge numbers
    int unfinishedCount(Kind kind) const { return kind == Kind::upload ? m_uploads : m_downloads; }
    int badgeCount() const { return m_uploads + m_downloads; }
    void setUnfinishedCounts(int uploads, int downloads);

    // ---- page state
    TransferKind kind() const { return m_kind; }
    // Clears the selection and the visible list, also when the tab is unchanged.
    void setKind(TransferKind kind);
    TransferGroup group() const { return m_group; }
    // A different sub-list clears the selection and restores that sub-list's sort order.
    void setGroup(TransferGroup group);
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    const QSet<QString> &selection() const { return m_selection; }
    void setSelection(const QSet<QString> &selection);
    const SortOrder &sortOrder() const { return m_sortOrder; }
    void setSortOrder(const SortOrder &order);
    const std::optional<QString> &hoveredTaskId() const { return m_hoveredTaskId; }
    void setHoveredTaskId(const std::optional<QString> &id);
    static SortOrder defaultSortOrder(TransferGroup group) { return defaultTransferSortOrder(group); }

    // ---- derived values
    // The visible rows: current tab and sub-list, searched, sorted, the hovered one marked.
    const QList<TransferItem> &items();
    qint64 count(TransferGroup group);
    qint64 activeCount(bool isDownload) const;
    qint64 currentTotalSpeed() const;
    QStringList selectedVisibleIds();
    bool allCompleted(const QStringList &ids) const;
    std::optional<TransferGroup> group(const QString &id, bool isDownload) const;
    bool refreshScheduled() const { return m_refreshScheduled; }
    std::optional<double> progressFloor(const QString &groupId) const;

    // ---- actions on the current tab's engine (an empty list does nothing)
    void pause(const QStringList &ids);
    void resume(const QStringList &ids);
    void remove(const QStringList &ids);
    void pauseAll();
    void resumeAll();
    void clearCompleted();

    // ---- rows with blocks, for the detail sheet
    std::optional<TransferItem> item(const QString &id, TransferKind kind);
    // A folder's member rows, running ones first, at most `limit`; else the blocks of the single
    // task of that id (all of them); else none.
    QList<TransferBlock> detailBlocks(const QString &id, TransferKind kind, qint64 limit);
    // Segment requests in flight for a download.
    qint64 activeRequestCount(const QString &taskId) const;
    bool isVIP() const;
    QString directory(const QString &path);

    // ---- the page's calls
    TransferListModel *rows() const { return m_rows; }
    int revision() const { return m_revision; }
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    int kindIndex() const { return int(m_kind); }
    void setKindIndex(int index);
    int groupIndex() const { return int(m_group); }
    void setGroupIndex(int index);
    QStringList selectedIds() const;
    void setSelectedIds(const QStringList &ids);
    int sortField() const;
    bool sortAscending() const;
    Q_INVOKABLE void sortBy(int field, bool ascending);
    Q_INVOKABLE int countOf(int groupIndex);
    Q_INVOKABLE int activeCountOf(bool isDownload) const { return int(activeCount(isDownload)); }
    Q_INVOKABLE qint64 totalSpeed() const { return currentTotalSpeed(); }
    // The id of the row at an index of the rows; empty outside them.
    Q_INVOKABLE QString rowIdAt(int index) const;
    // The row under the pointer by its index in the rows; outside them, none.
    Q_INVOKABLE void hoverRow(int index);
    Q_INVOKABLE void pauseRows(const QStringList &ids) { pause(ids); }
    Q_INVOKABLE void resumeRows(const QStringList &ids) { resume(ids); }
    Q_INVOKABLE void deleteRows(const QStringList &ids) { remove(ids); }
    Q_INVOKABLE void startAll() { resumeAll(); }
    Q_INVOKABLE void stopAll() { pauseAll(); }
    Q_INVOKABLE void clearCompletedRecords() { clearCompleted(); }
    Q_INVOKABLE bool allRowsCompleted(const QStringList &ids) const { return allCompleted(ids); }
    Q_INVOKABLE QStringList selectedVisible() { return selectedVisibleIds(); }
    // The delete confirmation's title and text for these ids on the current tab.
    Q_INVOKABLE QString deleteTitle(const QStringList &ids) const;
    Q_INVOKABLE QString deleteMessage(const QStringList &ids) const;
    Q_INVOKABLE QString clearCompletedMessage() const;
    // The delete and clear-completed confirmations, as alerts of the window of the page `from`:
    // "删除" deletes these rows, "清空" the completed records. One asks at a time; a question
    // asked meanwhile is dropped.
    Q_INVOKABLE void confirmDelete(QQuickItem *from, const QStringList &ids);
    Q_INVOKABLE void confirmClearCompleted(QQuickItem *from);
    bool isConfirming() const { return m_confirming; }
    // The finished row's way out: an upload's cloud folder is asked for by openUploadedDirectory,
    // a download is shown in the file manager. Anything else does nothing.
    Q_INVOKABLE void openRow(const QString &id);
    // A double-clicked finished download opens through the safe opener (executables and
    // scripts are only shown, never run); true when it did.
    Q_INVOKABLE bool openFinishedRow(const QString &id);
    // Shows the detail sheet of a row of the current tab over the window of `from`.
    Q_INVOKABLE void showDetail(QQuickItem *from, const QString &id);
    // Opens a local folder in the file manager; an empty path opens nothing.
    void openDirectory(const QString &path);
    // The key of a sub-list's title for the current tab.
    Q_INVOKABLE QString groupTitle(int groupIndex) const;
    // The text of the empty page, translated.
    Q_INVOKABLE QString emptyTitle() const;
    // The current tab's speed, as "1.25MB/s".
    Q_INVOKABLE QString speedText() const;
    Q_INVOKABLE static QString sizeText(qint64 bytes);
    // Whole percent, rounded down: 0.999 shows 99.
    Q_INVOKABLE static int percent(double fraction);
    // Posts the notification that opens the membership purchase.
    Q_INVOKABLE void openVIPPurchase();

    // Arms one delayed refresh unless one is pending.
    void scheduleRefresh();
    // The delay (seconds) of a refresh with this many pending tasks.
    static double refreshDelay(qint64 pending);

signals:
    void countsChanged();
    void openUploadedDirectory(const QString &directoryId);
    // The visible list must be read again.
    void itemsChanged();
    // A refresh was applied: rows and counts must be read again.
    void refreshed();
    void stateChanged();
    void revisionChanged();

private:
    // The wait ends with the model: none is left suspended on the clock after it.
    static QCoro::Task<void> runRefresh(QPointer<TransferViewModel> self, std::shared_ptr<platform::Clock> clock,
                                        double delay, platform::CancelToken lifetime);
    void applyRefresh();
    void dropVisible();
    QList<TransferItem> computeItems();
    bool isDownloadTab() const { return m_kind == TransferKind::download; }
    // Brings the rows in step at the next turn, once however many changes come.
    void scheduleRowSync();
    void confirm(QQuickItem *from, const UiText &title, const UiText &message, const UiText &action,
                 std::function<void()> confirmed);

    std::optional<TransferServices> m_services;
    // Both made with the services; none without them.
    std::unique_ptr<TransferRowSource> m_source;
    std::unique_ptr<TransferActions> m_actions;
    int m_uploads = 0;
    int m_downloads = 0;

    TransferKind m_kind = TransferKind::upload;
    TransferGroup m_group = TransferGroup::active;
    QString m_search;
    QSet<QString> m_selection;
    std::optional<QString> m_hoveredTaskId;
    SortOrder m_sortOrder = defaultSortOrder(TransferGroup::active);
    std::map<TransferGroup, SortOrder> m_sortOrders;

    std::optional<QList<TransferItem>> m_cachedItems;
    bool m_refreshScheduled = false;
    // Cancelled when the model goes: ends a refresh's wait.
    platform::CancelToken m_lifetime;

    TransferListModel *m_rows = nullptr;
    bool m_shown = false;
    bool m_rowSyncScheduled = false;
    bool m_confirming = false;
    int m_revision = 0;
};

} // namespace quorvel
