#pragma once

#include "CoreZarnKit/fileops/DuplicateFile.h"
#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/fileops/MoveConflictAction.h"
#include "CoreZarnKit/files/BlankDocType.h"
#include "CoreZarnKit/files/CachedFileList.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileListCacheKey.h"
#include "CoreZarnKit/files/FilePage.h"
#include "CoreZarnKit/files/FileSearchResults.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/files/FilesViewModePreference.h"
#include "CoreZarnKit/files/PathNode.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/features/files/model/FileItemListModel.h"
#include "Quorvel/features/files/model/FilesDeletion.h"
#include "Quorvel/features/files/model/FilesFileText.h"
#include "Quorvel/features/files/model/FilesFolderNames.h"
#include "Quorvel/features/files/model/FilesHiddenMode.h"
#include "Quorvel/features/files/model/FilesHistoryLists.h"
#include "Quorvel/features/files/model/FilesItemEdits.h"
#include "Quorvel/features/files/model/FilesLabels.h"
#include "Quorvel/features/files/model/FilesListingRecords.h"
#include "Quorvel/features/files/model/FilesOperationRunner.h"
#include "Quorvel/features/files/model/FilesPaneEvents.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"
#include "Quorvel/features/files/model/FilesPaneRequests.h"
#include "Quorvel/features/files/model/FilesSearch.h"
#include "Quorvel/features/files/model/FilesServices.h"
#include "Quorvel/features/files/model/FilesSorting.h"
#include "Quorvel/features/files/model/FilesUploads.h"
#include "Quorvel/foundation/ui/LabelDialogHost.h"
#include "Quorvel/foundation/ui/PhotoPane.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/ScreenServicesSource.h"
#include "platform/async/CancelToken.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class Clock;
class UserDefaults;
} // namespace platform

namespace czk {
class DownloadAddressSource;
class FileListCache;
class FileService;
} // namespace czk

namespace quorvel {

// The model of one file-list pane: the folder it shows and its path, the listing in paged or
// scroll mode with the per-user listing cache and its revalidation, selection, the history
// lists, and the parts it owns: the order and filters (sorting), the search (search), toasts,
// hidden mode, item edits, labels, deletion, moves, the history lists (history), the text of
// files (fileText), uploads (uploads), and the reactions to changes made elsewhere. Main
// thread only.
//
// Every published field announces every assignment. Answers are applied only while `reloadEpoch` still has
// the value their load took; later loads, navigation and search runs move it on. Every wait
// goes through the environment's clock.
//
// A pane made without an environment is detached: it publishes and sorts but reaches no
// service, store or event.
class FilesViewModel : public QObject,
                       public StaleThumbRefreshable,
                       private FilesPaneHost,
                       private FilesSortingHost,
                       private FilesSearchHost,
                       private FilesItemEditsHost,
                       public ScreenServicesSource,
                       public PhotoPane {
    Q_OBJECT
    Q_INTERFACES(quorvel::ScreenServicesSource)
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ for its pane")
    // The order, view mode, time column and filters of the list.
    Q_PROPERTY(quorvel::FilesSorting *sorting READ sorting CONSTANT FINAL)
    // The search: its text, keyword, results and the way back to a result.
    Q_PROPERTY(quorvel::FilesSearch *search READ search CONSTANT FINAL)
    Q_PROPERTY(bool isHistoryList READ isHistoryList WRITE setIsHistoryList NOTIFY isHistoryListChanged FINAL)
    // The rows, for the views.
    Q_PROPERTY(QAbstractItemModel *itemModel READ itemModel CONSTANT FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(int thumbnailReloadToken READ thumbnailReloadToken NOTIFY thumbnailReloadTokenChanged FINAL)
    Q_PROPERTY(QString currentDirectoryId READ currentDirectoryId NOTIFY currentDirectoryIdChanged FINAL)
    Q_PROPERTY(int page READ page NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool historyReturnPending READ historyReturnPending NOTIFY historyReturnPendingChanged FINAL)

public:
    enum class HistoryKind { upload, receive };
    Q_ENUM(HistoryKind)

    using TreeExportRequest = quorvel::TreeExportRequest;
    using TreeExportResult = quorvel::TreeExportResult;
    using DirectoryGoneError = quorvel::DirectoryGoneError;
    using LabelFilter = quorvel::LabelFilter;
    using HistoryPage = quorvel::HistoryPage;
    using ListingChunk = quorvel::ListingChunk;

    // Requests of scroll mode, revalidations and background refreshes.
    static constexpr qint64 kChunkSize = 200;

    // A detached pane (no services).
    explicit FilesViewModel(QObject *parent = nullptr);
    FilesViewModel(FilesServices services, bool starredOnly, std::optional<HistoryKind> historyKind,
                   bool participatesInUploadCalibration, bool remembersLastDirectory, QObject *parent = nullptr);
    ~FilesViewModel() override;

    // ---- published state
    const QList<czk::FileItem> &items() const override { return m_items; }
    QAbstractItemModel *itemModel() const { return m_itemModel; }
    const QList<czk::PathNode> &path() const override { return m_path; }
    bool isLoading() const { return m_isLoading; }
    int thumbnailReloadToken() const { return m_thumbnailReloadToken; }
    const QSet<QString> &selection() const { return m_selection; }
    void setSelection(QSet<QString> selection) override;
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(std::optional<QString> message);
    const std::optional<ManageShareRequest> &manageShareRequest() const { return m_manageShareRequest; }
    void setManageShareRequest(std::optional<ManageShareRequest> request);
    bool isHistoryList() const { return m_isHistoryList; }
    void setIsHistoryList(bool history);
    bool historyReturnPending() const { return m_historyReturnPending; }
    void setHistoryReturnPending(bool pending);
    const QString &currentDirectoryId() const override { return m_currentDirectoryId; }
    int page() const { return int(m_page); }
    const QMap<QString, qint64> &folderDurations() const { return m_folderDurations; }

    // ---- the parts the pane owns: callers reach their state, requests and signals there
    FilesSorting *sorting() const { return m_sorting.get(); }
    // Moves with their confirmation, conflicts and progress; tree exports.
    FilesOperationRunner *operations() const { return m_operations.get(); }
    FilesSearch *search() const { return m_search.get(); }
    // The names of the folders that hold a history list's records.
    FilesFolderNames *folderNames() const { return m_folderNames.get(); }
    FilesToast *toasts() const { return m_toast.get(); }
    FilesHiddenMode *hiddenMode() const { return m_hiddenMode.get(); }
    // Copies, stars, pins, ratings, remarks, hiding, covers and play durations of items.
    FilesItemEdits *edits() const { return m_edits.get(); }
    // Every label, adding and removing them, and the label whose files the pane lists.
    FilesLabels *labels() const { return m_labels.get(); }
    // Deleting items with the shared-file warning, and duplicate copies.
    FilesDeletion *deletion() const { return m_deletion.get(); }
    // The upload and receive history lists: their pages, records and clearing.
    FilesHistoryLists *history() const { return m_history.get(); }
    // The text of a cloud file, for previews and exported trees.
    FilesFileText *fileText() const { return m_fileText.get(); }
    // Where the pane takes uploads, the local items handed to it, and the re-reads while they run.
    FilesUploads *uploads() const { return m_uploads.get(); }

    // ---- what a photo viewer opened from the pane does through it
    bool deleteFromViewer(const czk::FileItem &item) override
    {
        if (!m_deletion || m_deletion->isDeleting())
            return false;
        m_deletion->deleteItems({item}, false);
        return m_deletion->isDeleting();
    }
    void showStarred(const QString &id, bool starred) override
    {
        if (m_edits)
            m_edits->applyStarredLocally(id, starred);
    }
    QMetaObject::Connection onItemsChanged(QObject *context, std::function<void()> changed) override
    {
        return connect(this, &FilesViewModel::itemsChanged, context, std::move(changed), Qt::QueuedConnection);
    }
    QObject *paneObject() override { return this; }

    // ---- plain state
    bool starredOnly() const { return m_starredOnly; }
    bool participatesInUploadCalibration() const { return m_participatesInUploadCalibration; }
    bool remembersLastDirectory() const { return m_remembersLastDirectory; }
    const std::optional<HistoryKind> &historyKind() const { return m_historyKind; }
    const QStringList &draggingIds() const { return m_draggingIds; }
    void setDraggingIds(QStringList ids) { m_draggingIds = std::move(ids); }
    const std::optional<QString> &selectionAnchorId() const { return m_selectionAnchorId; }
    void setSelectionAnchorId(std::optional<QString> id) { m_selectionAnchorId = std::move(id); }
    qint64 totalCount() const override { return m_totalCount; }
    const QString &lastPagingContext() const { return m_lastPagingContext; }
    const QDateTime &lastLoadedAt() const { return m_lastLoadedAt; }
    int revalidatingCount() const { return m_revalidatingCount; }
    qint64 reloadEpoch() const { return m_reloadEpoch; }
    bool restoringLastDirectory() const { return m_restoringLastDirectory; }
    // The pane's services, for its parts and its screen; none for a detached pane and once they
    // have gone.
    const FilesServices *services() const;
    // The screens' services, for the screen and the sheets QML makes over the pane; none once
    // the services are gone.
    std::optional<ScreenServices> servicesForScreens() const override;
    // Forgets the signed-in user's state and shows the login screen (nothing without services).
    void logout();
    czk::FileService *fileService() const { return m_fileService.get(); }
    // For a request that may outlive the pane: the coroutine holds the service it runs on.
    std::shared_ptr<czk::FileService> sharedFileService() const { return m_fileService; }

    // Set by the screen while it shows the pane: the folder about to be left, and a folder
    // whose revalidated content differs from what was shown.
    std::function<void(const QString &)> willNavigateDirectory;
    std::function<void(const QString &)> directoryContentDidChange;
    // Where one file's address and headers come from (the services' download service unless
    // set).
    std::shared_ptr<czk::DownloadAddressSource> downloadAddressSource;
    // How many uploads run into a folder (the services' upload engine unless set).
    std::function<qint64(const QString &)> activeUploadCount;

    // ---- navigation
    void navigate(const QString &directoryId);
    QCoro::Task<QList<czk::FileItem>> fetchSubfolders(QString folderId);

    // ---- loading, paging, revalidation
    QCoro::Task<void> reload(bool recordOpenTime);
    QCoro::Task<void> load(bool recordOpenTime);
    void loadMoreIfNeeded(const QString &itemId) override;
    QCoro::Task<void> loadNextChunk(qint64 epoch);
    void goToPage(qint64 page);
    qint64 pageCount() const;
    QCoro::Task<void> revalidateIfStale();
    QCoro::Task<void> refreshInBackground() override;
    QCoro::Task<ListingChunk> fetchListingChunk(qint64 offset);
    void handlePagingSettingsDidChange();
    void saveToCache(qint64 serverUtime);
    void saveChunkToCache(const QList<czk::FileItem> &chunk, qint64 serverUtime);
    bool cachesListing() const;
    void handleError(const std::exception_ptr &error);
    void refreshFolderDurations();
    QCoro::Task<std::optional<qint64>> fetchFolderPlayDuration(QString folderId);
    QCoro::Task<void> refreshStaleThumbnails() override;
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

    // ---- selection and toasts
    void selectAll();
    QList<czk::FileItem> selectedItems() const;
    std::optional<QString> moveSelection(int step, bool extending);
    void showToast(UiText text, bool isError) override;

    // ---- the order's effects on the shown list
    void resortSearchResults(bool resetPage, qint64 visibleCount, bool firstChunk);

    // ---- opening files and pane actions
    QCoro::Task<std::optional<CreatedDocument>> createBlankDocument(czk::BlankDocType kind);
    void shareFolderWithFamily(const czk::FileItem &folder);
    std::optional<QString> parentDirectoryId() const;
    QString currentFolderName() const;
    QCoro::Task<void> refresh(QStringList invalidating) override;

    // ---- the search's results: loading them, their pages and the way back to a result
    QCoro::Task<void> performSearch(qint64 epoch, std::optional<qint64> visibleCount, bool firstChunk);
    void showSearchPage(qint64 visibleCount, bool firstChunk);
    void returnToSearchResult();
    QString userScopedKey(const QString &prefix) const;

    // ---- directory events, last folder, folder creation and rename; uploads (the uploads part's)
    bool canUploadHere() const { return m_uploads->canUploadHere(); }
    void restoreLastDirectory();
    void saveLastDirectory();
    QCoro::Task<void> recoverFromGoneDirectory(QString directoryId);
    void uploadLocalItems(const QList<QUrl> &urls, std::optional<QString> directoryId = std::nullopt)
    {
        m_uploads->uploadLocalItems(urls, std::move(directoryId));
    }
    QCoro::Task<void> createFolder(QString name);
    QCoro::Task<void> rename(czk::FileItem item, QString newName);

    // ---- the label's listing, family share
    void showLabel(const QString &id, const QString &name);
    void clearLabelFilter();
    QCoro::Task<void> cancelFamilyShare(czk::FileItem folder);

    // ---- tree export
    void requestTreeExport(const QList<czk::FileItem> &items);
    bool isSpecialListing() const;

signals:
    void itemsChanged();
    void pathChanged();
    void isLoadingChanged();
    void thumbnailReloadTokenChanged();
    void selectionChanged();
    void errorMessageChanged();
    void manageShareRequestChanged();
    void isHistoryListChanged();
    void historyReturnPendingChanged();
    void currentDirectoryIdChanged();
    void pageChanged();
    void folderDurationsChanged();

private:
    // The benchmark's way to hand a pane a page without the service.
    friend struct FilesViewModelBenchAccess;
    // Parts that read and move the pane's listing.
    friend class FilesHistoryLists;
    friend class FilesFileText;

    template<typename T>
    void publish(T &field, T value, void (FilesViewModel::*signal)())
    {
        field = std::move(value);
        emit(this->*signal)();
    }
    // Runs one change through the file service: true when it succeeded and the pane is still
    // there. A failure answers false and is shown: as a toast after `failurePrefix` when one is
    // given (showPrefixedError), else as the pane's error (handleError). A pane without service
    // answers false.
    QCoro::Task<bool> changeFiles(std::function<QCoro::Task<void>(czk::FileService &)> call,
                                  std::optional<QString> failurePrefix = std::nullopt) override;
    // Starts the body at the next turn of the event loop, unless the pane is gone by then.
    void startTask(std::function<QCoro::Task<void>()> body);
    // A reload started at the next turn; it does nothing once reloadEpoch moved past `epoch`
    // (when given) or `condition` (when given) answers false.
    void startReloadTask(std::optional<qint64> epoch = std::nullopt, std::function<bool()> condition = {});

    void setItems(QList<czk::FileItem> items);
    void appendItems(const QList<czk::FileItem> &chunk);
    void updateItemAt(qsizetype row, const czk::FileItem &item);
    void setPath(QList<czk::PathNode> path);
    void setLoading(bool loading);
    void supersedeListingInFlight();
    void bumpThumbnailReloadToken();
    void setPage(qint64 page);
    void setCurrentDirectoryId(const QString &id);
    void pruneSelection();
    void selectNothing();

    qint64 userId() const;
    platform::UserDefaults *defaults() const;
    czk::FileListCache *listingCache() const;
    std::shared_ptr<platform::Clock> clock() const override;
    AppEvents *appEvents() const override;
    void announceFolderContentsChanged(const QStringList &folders) override;
    QDateTime now() const;
    // Signs out for an expired login (true), else nothing (false).
    bool signOutIfExpired(const std::exception_ptr &error) override;
    // "prefix" followed by the error's user text; signs out instead for an expired login and
    // stays silent for a cancellation.
    void showPrefixedError(const QString &prefix, const std::exception_ptr &error);
    void invalidate(const QString &directoryId);
    QCoro::Task<czk::FilePage> listFolder(QString directoryId, qint64 offset, qint64 limit, czk::FileSort sort,
                                          bool filtered, bool recordOpenTime, qint64 lastUtime, bool serverOrder);
    QCoro::Task<void> directListing(qint64 epoch, bool recordOpenTime, bool serverOrder);
    QCoro::Task<void> cachedListing(qint64 epoch, bool recordOpenTime, czk::CachedFileList cached);
    QCoro::Task<void> handleLoadFailure(qint64 epoch, std::exception_ptr error);
    QCoro::Task<std::optional<QString>> downloadText(QString pickCode, bool *tooLarge) override;
    QCoro::Task<void> movesDidLand(QStringList folders, QStringList ids) override;
    QCoro::Task<void> fileDidLand(QString folderId) override;
    bool isSearchResult() const override;
    bool showsFolderListing() const override;
    void orderDidChange() override;
    void filterDidChange() override;
    void willLeaveListing() override;
    void supersedeListing() override;
    void searchWillStart() override;
    void searchRunDidStart() override;
    void searchDidClear() override;
    // Makes the parts.
    void makeParts();
    QList<czk::FileItem> withoutFoldersWhenFiltered(const QList<czk::FileItem> &items) const;
    QCoro::Task<QList<czk::FileItem>> fillStarTimes(QList<czk::FileItem> items);
    FilesSearchReturnState makeSearchReturnState() const;
    // The cached pages changed are those of the item's folder (the shown folder for an item
    // that does not name its own).
    void updateItemEverywhere(const czk::FileItem &item, const std::function<void(czk::FileItem &)> &change) override;
    void playDurationShownDidChange(const QString &folderId, bool shown) override;
    QString itemDirectory(const czk::FileItem &item) const;

    std::optional<FilesServices> m_services;
    std::shared_ptr<czk::FileService> m_fileService;
    FileItemListModel *m_itemModel = nullptr;

    QList<czk::FileItem> m_items;
    QList<czk::PathNode> m_path;
    bool m_isLoading = false;
    int m_thumbnailReloadToken = 0;
    QSet<QString> m_selection;
    std::optional<QString> m_errorMessage;
    std::optional<ManageShareRequest> m_manageShareRequest;
    QStringList m_draggingIds;
    bool m_starredOnly = false;
    bool m_participatesInUploadCalibration = false;
    bool m_remembersLastDirectory = false;
    std::optional<HistoryKind> m_historyKind;
    bool m_isHistoryList = false;
    bool m_historyReturnPending = false;
    QString m_currentDirectoryId = QStringLiteral("0");
    qint64 m_totalCount = 0;
    qint64 m_page = 1;
    QString m_lastPagingContext;
    QDateTime m_lastLoadedAt;
    int m_revalidatingCount = 0;
    qint64 m_reloadEpoch = 0;
    bool m_restoringLastDirectory = false;
    QMap<QString, qint64> m_folderDurations;
    std::optional<QString> m_selectionAnchorId;

    // Cancelled when the pane goes: every wait of its tasks ends.
    platform::CancelToken m_lifetime;

    // The parts, made by both constructors. Declared last, they go first when the pane goes.
    std::unique_ptr<FilesSorting> m_sorting;
    std::unique_ptr<FilesToast> m_toast;
    std::unique_ptr<FilesSearch> m_search;
    std::unique_ptr<FilesFolderNames> m_folderNames;
    std::unique_ptr<FilesOperationRunner> m_operations;
    std::unique_ptr<FilesHiddenMode> m_hiddenMode;
    std::unique_ptr<FilesItemEdits> m_edits;
    std::unique_ptr<FilesLabels> m_labels;
    std::unique_ptr<FilesDeletion> m_deletion;
    std::unique_ptr<FilesHistoryLists> m_history;
    std::unique_ptr<FilesFileText> m_fileText;
    std::unique_ptr<FilesUploads> m_uploads;
    std::unique_ptr<FilesPaneEvents> m_events;
};

} // namespace quorvel
