#pragma once

#include "CoreZarnKit/fileops/DuplicateFile.h"
#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/fileops/MoveConflictAction.h"
#include "CoreZarnKit/files/BlankDocType.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSearchResults.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/FileTypeFilter.h"
#include "CoreZarnKit/files/FilesViewModePreference.h"
#include "CoreZarnKit/files/PathNode.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/features/files/model/FilesDeletion.h"
#include "Quorvel/features/files/model/FilesFamilyShare.h"
#include "Quorvel/features/files/model/FilesFolderDurations.h"
#include "Quorvel/features/files/model/FilesFileText.h"
#include "Quorvel/features/files/model/FilesFolderNames.h"
#include "Quorvel/features/files/model/FilesHiddenMode.h"
#include "Quorvel/features/files/model/FilesHistoryLists.h"
#include "Quorvel/features/files/model/FilesItemEdits.h"
#include "Quorvel/features/files/model/FilesLabels.h"
#include "Quorvel/features/files/model/FilesListing.h"
#include "Quorvel/features/files/model/FilesListingRecords.h"
#include "Quorvel/features/files/model/FilesOperationRunner.h"
#include "Quorvel/features/files/model/FilesPaneEvents.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"
#include "Quorvel/features/files/model/FilesPaneRequests.h"
#include "Quorvel/features/files/model/FilesPaneSelection.h"
#include "Quorvel/features/files/model/FilesPhotoPane.h"
#include "Quorvel/features/files/model/FilesSearch.h"
#include "Quorvel/features/files/model/FilesSearchListing.h"
#include "Quorvel/features/files/model/FilesServices.h"
#include "Quorvel/features/files/model/FilesSorting.h"
#include "Quorvel/features/files/model/FilesUploads.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/LabelDialogHost.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/ScreenServicesSource.h"
#include "platform/async/CancelToken.h"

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

// The model of one file-list pane, a coordinator over the parts that own its state: the listing
// (the folder shown and its path, the rows in paged or scroll mode, the per-user listing cache
// and its revalidation, the reload epoch), the selection, the order and filters (sorting), the
// search and its listing side, toasts, hidden mode, item edits, labels, deletion, moves, the
// history lists (history), the text of files (fileText), uploads (uploads), folder play
// durations, family sharing with the shared folder to manage, the pane a photo viewer reads
// (photoPane), and the reactions to changes made elsewhere. The pane itself holds its error,
// navigation and the pane's own actions, and wires its parts. Main thread only.
//
// Every published field announces every assignment. Every wait goes through the environment's
// clock.
//
// A pane made without an environment is detached: it publishes and sorts but reaches no
// service, store or event.
class FilesViewModel : public QObject,
                       public StaleThumbRefreshable,
                       private FilesPaneHost,
                       private FilesSortingHost,
                       private FilesSearchHost,
                       private FilesItemEditsHost,
                       private FilesListingHost,
                       public ScreenServicesSource {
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
    static constexpr qint64 kChunkSize = FilesListing::kChunkSize;

    // A detached pane (no services).
    explicit FilesViewModel(QObject *parent = nullptr);
    FilesViewModel(FilesServices services, bool starredOnly, std::optional<HistoryKind> historyKind,
                   bool participatesInUploadCalibration, bool remembersLastDirectory, QObject *parent = nullptr);
    ~FilesViewModel() override;

    // ---- published state (the listing's and the selection's, and what the pane's sheets show)
    const QList<czk::FileItem> &items() const override { return m_listing->items(); }
    QAbstractItemModel *itemModel() const { return m_listing->itemModel(); }
    const QList<czk::PathNode> &path() const { return m_listing->path(); }
    bool isLoading() const { return m_listing->isLoading(); }
    int thumbnailReloadToken() const { return m_listing->thumbnailReloadToken(); }
    const QSet<QString> &selection() const { return m_selection->ids(); }
    void setSelection(QSet<QString> selection) override { m_selection->set(std::move(selection)); }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(std::optional<QString> message);
    // The shared folder whose management the screen opens (the family share's).
    const std::optional<ManageShareRequest> &manageShareRequest() const { return m_familyShare->request(); }
    void setManageShareRequest(std::optional<ManageShareRequest> request) { m_familyShare->setRequest(std::move(request)); }
    bool isHistoryList() const { return m_listing->isHistoryList(); }
    void setIsHistoryList(bool history) { m_listing->setIsHistoryList(history); }
    bool historyReturnPending() const { return m_listing->historyReturnPending(); }
    void setHistoryReturnPending(bool pending) { m_listing->setHistoryReturnPending(pending); }
    const QString &currentDirectoryId() const override { return m_listing->currentDirectoryId(); }
    int page() const { return int(m_listing->page()); }
    const QMap<QString, qint64> &folderDurations() const { return m_durations->durations(); }

    // ---- the parts the pane owns: callers reach their state, requests and signals there
    // The folder shown, its rows, their loading, pages and cache.
    FilesListing *listing() const { return m_listing.get(); }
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
    // What a photo viewer opened from the pane reads and does through it.
    PhotoPane *photoPane() const { return m_photoPane.get(); }

    // ---- plain state
    bool starredOnly() const { return m_starredOnly; }
    bool participatesInUploadCalibration() const { return m_participatesInUploadCalibration; }
    bool remembersLastDirectory() const { return m_remembersLastDirectory; }
    const std::optional<HistoryKind> &historyKind() const { return m_historyKind; }
    const QStringList &draggingIds() const { return m_selection->draggingIds(); }
    void setDraggingIds(QStringList ids) { m_selection->setDraggingIds(std::move(ids)); }
    const std::optional<QString> &selectionAnchorId() const { return m_selection->anchorId(); }
    void setSelectionAnchorId(std::optional<QString> id) { m_selection->setAnchorId(std::move(id)); }
    qint64 totalCount() const { return m_listing->totalCount(); }
    // The pane's services, for its parts and its screen; none for a detached pane and once they
    // have gone.
    const FilesServices *services() const;
    // The screens' services, for the screen and the sheets QML makes over the pane; none once
    // the services are gone.
    std::optional<ScreenServices> servicesForScreens() const override;
    // The service no longer accepts the session: the signed-in user's state goes and the login
    // screen says why (nothing without services).
    void endExpiredSession();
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

    // ---- loading, paging, revalidation (the listing's)
    QCoro::Task<void> reload(bool recordOpenTime) { return m_listing->reload(recordOpenTime); }
    void loadMoreIfNeeded(const QString &itemId) { m_listing->loadMoreIfNeeded(itemId); }
    void goToPage(qint64 page) { m_listing->goToPage(page); }
    qint64 pageCount() const { return m_listing->pageCount(); }
    bool usesPagedLists() const { return m_listing->usesPagedLists(); }
    QCoro::Task<void> revalidateIfStale() { return m_listing->revalidateIfStale(); }
    QCoro::Task<void> refreshInBackground() override { return m_listing->refreshInBackground(); }
    QCoro::Task<void> refreshStaleThumbnails() override { return m_listing->refreshInBackground(); }
    void handlePagingSettingsDidChange() { m_listing->handlePagingSettingsDidChange(); }
    void handleError(const std::exception_ptr &error) override;
    QCoro::Task<std::optional<qint64>> fetchFolderPlayDuration(QString folderId) { return m_durations->fetch(std::move(folderId)); }

    // ---- selection (the selection's) and toasts
    void selectAll() { m_selection->selectAll(); }
    QList<czk::FileItem> selectedItems() const { return m_selection->selectedItems(); }
    std::optional<QString> moveSelection(int step, bool extending) { return m_selection->move(step, extending); }
    void showToast(UiText text, bool isError) override;
    // A download asked for here that is refused before it starts says why in the pane's error
    // toast (nothing once the pane is gone).
    Destinations::DownloadRefused downloadRefusalToast();

    // ---- opening files and pane actions
    QCoro::Task<std::optional<CreatedDocument>> createBlankDocument(czk::BlankDocType kind);
    void shareFolderWithFamily(const czk::FileItem &folder) { m_familyShare->shareFolder(folder); }
    std::optional<QString> parentDirectoryId() const;
    QString currentFolderName() const;
    QCoro::Task<void> refresh(QStringList invalidating) override;

    // ---- the way back to a search result
    void returnToSearchResult() { m_searchListing->returnToSearchResult(); }
    QString userScopedKey(const QString &prefix) const override;

    // ---- folder creation and rename; uploads (the uploads part's)
    bool canUploadHere() const { return m_uploads->canUploadHere(); }
    void uploadLocalItems(const QList<QUrl> &urls, std::optional<QString> directoryId = std::nullopt)
    {
        m_uploads->uploadLocalItems(urls, std::move(directoryId));
    }
    QCoro::Task<void> createFolder(QString name);
    QCoro::Task<void> rename(czk::FileItem item, QString newName);

    // ---- the label's listing, family share
    void showLabel(const QString &id, const QString &name);
    void clearLabelFilter();
    QCoro::Task<void> cancelFamilyShare(czk::FileItem folder) { return m_familyShare->cancelShare(std::move(folder)); }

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

    qint64 userId() const;
    bool hasServices() const override { return services() != nullptr; }
    platform::UserDefaults *defaults() const override;
    czk::FileListCache *listingCache() const override;
    std::shared_ptr<platform::Clock> clock() const override;
    AppEvents *appEvents() const override;
    void announceFolderContentsChanged(const QStringList &folders) override;
    QDateTime now() const;
    // Signs out for an expired login (true), else nothing (false).
    bool signOutIfExpired(const std::exception_ptr &error) override;
    // "prefix" followed by the error's user text; signs out instead for an expired login and
    // stays silent for a cancellation.
    void showPrefixedError(const QString &prefix, const std::exception_ptr &error);
    QCoro::Task<std::optional<QString>> downloadText(QString pickCode, bool *tooLarge) override;
    QCoro::Task<void> movesDidLand(QStringList folders, QStringList ids) override;
    QCoro::Task<void> fileDidLand(QString folderId) override;
    // As `refresh`, without telling the other panes: for a change that tells them by its own
    // event (a rename, a move).
    QCoro::Task<void> relist(QStringList invalidating);
    bool isSearchResult() const override;
    bool showsFolderListing() const override;
    void orderDidChange() override;
    void filterDidChange() override;
    // What the search asks of the listing, its listing side's.
    void willLeaveListing() override { m_searchListing->willLeaveListing(); }
    void supersedeListing() override { m_searchListing->supersedeListing(); }
    void searchWillStart() override { m_searchListing->searchWillStart(); }
    void searchRunDidStart() override { m_searchListing->searchRunDidStart(); }
    void searchDidClear() override { m_searchListing->searchDidClear(); }
    QCoro::Task<void> loadSearchResults(qint64 epoch, std::optional<qint64> visibleCount, bool firstChunk) override
    {
        return m_searchListing->performSearch(epoch, visibleCount, firstChunk);
    }
    void showSearchPage(qint64 visibleCount, bool firstChunk) override { m_searchListing->showSearchPage(visibleCount, firstChunk); }
    void contentDidChange(const QString &directoryId) override;
    // Makes the parts and wires them.
    void makeParts();
    // The cached pages changed are those of the item's folder (the shown folder for an item
    // that does not name its own).
    void updateItemEverywhere(const czk::FileItem &item, const std::function<void(czk::FileItem &)> &change) override;
    void playDurationShownDidChange(const QString &folderId, bool shown) override { m_durations->shownDidChange(folderId, shown); }
    QString itemDirectory(const czk::FileItem &item) const;

    std::optional<FilesServices> m_services;
    std::shared_ptr<czk::FileService> m_fileService;

    std::optional<QString> m_errorMessage;
    bool m_starredOnly = false;
    bool m_participatesInUploadCalibration = false;
    bool m_remembersLastDirectory = false;
    std::optional<HistoryKind> m_historyKind;

    // Cancelled when the pane goes: every wait of its tasks ends.
    platform::CancelToken m_lifetime;

    // The parts, made by both constructors. Declared last, they go first when the pane goes;
    // the listing and the selection, which the others read, go last of them.
    std::unique_ptr<FilesPaneSelection> m_selection;
    std::unique_ptr<FilesListing> m_listing;
    std::unique_ptr<FilesFolderDurations> m_durations;
    std::unique_ptr<FilesSorting> m_sorting;
    std::unique_ptr<FilesToast> m_toast;
    std::unique_ptr<FilesSearch> m_search;
    std::unique_ptr<FilesSearchListing> m_searchListing;
    std::unique_ptr<FilesFolderNames> m_folderNames;
    std::unique_ptr<FilesOperationRunner> m_operations;
    std::unique_ptr<FilesHiddenMode> m_hiddenMode;
    std::unique_ptr<FilesItemEdits> m_edits;
    std::unique_ptr<FilesLabels> m_labels;
    std::unique_ptr<FilesDeletion> m_deletion;
    std::unique_ptr<FilesHistoryLists> m_history;
    std::unique_ptr<FilesFileText> m_fileText;
    std::unique_ptr<FilesUploads> m_uploads;
    std::unique_ptr<FilesFamilyShare> m_familyShare;
    std::unique_ptr<FilesPhotoPane> m_photoPane;
    std::unique_ptr<FilesPaneEvents> m_events;
};

} // namespace quorvel
