#pragma once

#include "CoreZarnKit/files/CachedFileList.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileListCacheKey.h"
#include "CoreZarnKit/files/FilePage.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/PathNode.h"
#include "Quorvel/features/files/model/FileItemListModel.h"
#include "Quorvel/features/files/model/FilesListingRecords.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class UserDefaults;
} // namespace platform

namespace czk {
class FileListCache;
class FileService;
} // namespace czk

namespace quorvel {

class FilesFolderDurations;
class FilesHiddenMode;
class FilesHistoryLists;
class FilesLabels;
class FilesPaneSelection;
class FilesSearch;
class FilesSorting;

// What a pane's listing asks of the pane beyond its parts: its services, the search results'
// loading and pages, and how a failure or a changed folder is shown. The pane outlives its
// listing. Main thread.
class FilesListingHost {
public:
    virtual ~FilesListingHost() = default;
    // False for a detached pane and once its services have gone: it lists nothing then.
    virtual bool hasServices() const = 0;
    virtual platform::UserDefaults *defaults() const = 0;
    virtual czk::FileListCache *listingCache() const = 0;
    virtual std::shared_ptr<platform::Clock> clock() const = 0;
    // The key of a setting of the signed-in user.
    virtual QString userScopedKey(const QString &prefix) const = 0;
    // Loads the search's results into the list while `epoch` holds; throws the service's error.
    virtual QCoro::Task<void> loadSearchResults(qint64 epoch, std::optional<qint64> visibleCount, bool firstChunk) = 0;
    // Shows a page of the loaded results (nothing when none are loaded).
    virtual void showSearchPage(qint64 visibleCount, bool firstChunk) = 0;
    // Shows a failure as the pane's error (a sign-out for an expired login, nothing for a
    // cancellation).
    virtual void handleError(const std::exception_ptr &error) = 0;
    // A revalidation found the folder's content other than the shown one.
    virtual void contentDidChange(const QString &directoryId) = 0;
};

// A pane's listing: the folder it shows and its path, the rows in paged or scroll mode, the
// load every refresh goes through, the per-user listing cache and its revalidation, load-more,
// background refreshes, the last folder remembered, and the reload epoch. Every published
// field announces every assignment. Answers are applied only while `reloadEpoch` still has the
// value their load took; later loads, navigation and search runs move it on. Main thread.
class FilesListing : public QObject {
    Q_OBJECT

public:
    // Requests of scroll mode, revalidations and background refreshes.
    static constexpr qint64 kChunkSize = 200;

    // The pane's other parts the listing reads and moves; they outlive it.
    struct Parts {
        FilesSorting &sorting;
        FilesSearch &search;
        FilesLabels &labels;
        FilesHiddenMode &hiddenMode;
        FilesHistoryLists &history;
        FilesPaneSelection &selection;
        FilesFolderDurations &durations;
    };
    // What kind of pane lists: the starred files, a history list, one that reopens its last
    // folder.
    struct Kind {
        bool starredOnly = false;
        bool remembersLastDirectory = false;
        bool historyList = false;
    };

    FilesListing(FilesListingHost &host, Parts parts, std::shared_ptr<czk::FileService> service, Kind kind,
                 QObject *parent = nullptr);

    // ---- the published state
    const QList<czk::FileItem> &items() const { return m_items; }
    FileItemListModel *itemModel() const { return m_itemModel; }
    const QList<czk::PathNode> &path() const { return m_path; }
    bool isLoading() const { return m_isLoading; }
    int thumbnailReloadToken() const { return m_thumbnailReloadToken; }
    const QString &currentDirectoryId() const { return m_currentDirectoryId; }
    qint64 page() const { return m_page; }
    bool isHistoryList() const { return m_isHistoryList; }
    bool historyReturnPending() const { return m_historyReturnPending; }
    void setItems(QList<czk::FileItem> items);
    void appendItems(const QList<czk::FileItem> &chunk);
    void updateItemAt(qsizetype row, const czk::FileItem &item);
    // The breadcrumb's path: the folders below the root.
    void setPath(QList<czk::PathNode> path);
    void setLoading(bool loading);
    void setPage(qint64 page);
    void setCurrentDirectoryId(const QString &id);
    void setIsHistoryList(bool history);
    void setHistoryReturnPending(bool pending);

    // ---- plain state
    qint64 totalCount() const { return m_totalCount; }
    void setTotalCount(qint64 count) { m_totalCount = count; }
    const QString &lastPagingContext() const { return m_lastPagingContext; }
    // The list is what the current order and filters define from now on.
    void rememberPagingContext() { m_lastPagingContext = pagingContext(); }
    const QDateTime &lastLoadedAt() const { return m_lastLoadedAt; }
    void markLoaded();
    int revalidatingCount() const { return m_revalidatingCount; }
    qint64 reloadEpoch() const { return m_reloadEpoch; }
    // Moves the epoch on: answers of earlier loads are dropped. The new epoch.
    qint64 supersede() { return ++m_reloadEpoch; }
    bool restoringLastDirectory() const { return m_restoringLastDirectory; }

    // ---- the load
    QCoro::Task<void> reload(bool recordOpenTime);
    QCoro::Task<void> load(bool recordOpenTime);
    // A reload started at the next turn; it does nothing once reloadEpoch moved past `epoch`
    // (when given) or `condition` (when given) answers false.
    void startReloadTask(std::optional<qint64> epoch = std::nullopt, std::function<bool()> condition = {});
    // A listing asked for before a change would land after it and put the old state back (a
    // flag just set, play durations just shown): it is dropped and the list read again.
    void supersedeListingInFlight();
    void loadMoreIfNeeded(const QString &itemId);
    QCoro::Task<void> loadNextChunk(qint64 epoch);
    void goToPage(qint64 page);
    qint64 pageCount() const;
    void handlePagingSettingsDidChange();
    QCoro::Task<void> revalidateIfStale();
    QCoro::Task<void> refreshInBackground();
    QCoro::Task<ListingChunk> fetchListingChunk(qint64 offset);
    QCoro::Task<void> recoverFromGoneDirectory(QString directoryId);
    void bumpThumbnailReloadToken();

    // ---- the cache and the last folder
    bool cachesListing() const;
    void saveToCache(qint64 serverUtime);
    void saveChunkToCache(const QList<czk::FileItem> &chunk, qint64 serverUtime);
    // Drops a folder's cached listing.
    void invalidate(const QString &directoryId);
    void restoreLastDirectory();
    void saveLastDirectory();

    // ---- derived values
    // The page, or DirectoryGoneError when a folder other than the root was answered with the
    // root's listing.
    static const czk::FilePage &verifyListingPage(const czk::FilePage &page, const QString &requested);
    bool usesPagedLists() const;
    qint64 configuredPageSize() const;
    qint64 pageOffset() const;
    std::optional<LabelFilter> activeLabelFilter() const;
    czk::FileSort listingSort() const;
    QString pagingContext() const;
    czk::FileListCacheKey currentCacheKey() const;
    QList<czk::FileItem> withoutFoldersWhenFiltered(const QList<czk::FileItem> &items) const;

signals:
    void itemsChanged();
    void pathChanged();
    void isLoadingChanged();
    void thumbnailReloadTokenChanged();
    void currentDirectoryIdChanged();
    void pageChanged();
    void isHistoryListChanged();
    void historyReturnPendingChanged();

private:
    template<typename T>
    void publish(T &field, T value, void (FilesListing::*signal)())
    {
        field = std::move(value);
        emit(this->*signal)();
    }
    QDateTime now() const;
    QCoro::Task<czk::FilePage> listFolder(QString directoryId, qint64 offset, qint64 limit, czk::FileSort sort,
                                          bool filtered, bool recordOpenTime, qint64 lastUtime, bool serverOrder);
    QCoro::Task<void> directListing(qint64 epoch, bool recordOpenTime, bool serverOrder);
    QCoro::Task<void> cachedListing(qint64 epoch, bool recordOpenTime, czk::CachedFileList cached);
    QCoro::Task<void> handleLoadFailure(qint64 epoch, std::exception_ptr error);

    FilesListingHost &m_host;
    Parts m_parts;
    std::shared_ptr<czk::FileService> m_service;
    Kind m_kind;
    FileItemListModel *m_itemModel = nullptr;

    QList<czk::FileItem> m_items;
    QList<czk::PathNode> m_path;
    bool m_isLoading = false;
    int m_thumbnailReloadToken = 0;
    QString m_currentDirectoryId = QStringLiteral("0");
    bool m_isHistoryList = false;
    bool m_historyReturnPending = false;
    qint64 m_totalCount = 0;
    qint64 m_page = 1;
    QString m_lastPagingContext;
    QDateTime m_lastLoadedAt;
    int m_revalidatingCount = 0;
    qint64 m_reloadEpoch = 0;
    bool m_restoringLastDirectory = false;
};

} // namespace quorvel
