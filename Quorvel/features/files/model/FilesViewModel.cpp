/*
 * Builds the pane's parts, connects them through host interfaces and callbacks, and republishes
 * their signals as the pane's own. A change of folder moves the shared state first, supersedes the
 * listing in flight and then queues a reload that runs only if nothing newer has replaced it.
 * Changes on the service go through one wrapper that reports failures and drops outdated listings;
 * its callers then invalidate and list again. Code that resumes after a wait checks a QPointer
 * where the pane may have gone. Without services the helpers answer null, zero or a system clock,
 * so a detached pane can still be built.
 */
#include "Quorvel/features/files/model/FilesViewModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/features/files/model/FilesSearchReturnState.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"

#include <QMetaObject>

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
} // namespace

// Makes a detached pane: the parts get no file service, and changeFiles then answers false without
// running its call.
FilesViewModel::FilesViewModel(QObject *parent) : QObject(parent)
{
    makeParts();
}

// The file service is built from m_services, so m_services has to be declared before m_fileService
// in the class; members are initialized in declaration order, not in the order written here.
FilesViewModel::FilesViewModel(FilesServices services, bool starredOnly, std::optional<HistoryKind> historyKind,
                               bool participatesInUploadCalibration, bool remembersLastDirectory, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_fileService(std::make_shared<czk::FileService>(m_services->screen.api)), m_starredOnly(starredOnly),
      m_participatesInUploadCalibration(participatesInUploadCalibration),
      m_remembersLastDirectory(remembersLastDirectory), m_historyKind(historyKind)
{
    // The program's shutdown ends the list's timers and waits (its parts take the token).
    m_lifetime = m_services->screen.lifetime.child();
    // The parts copy the lifetime token, so it must be set before they are made. Set later, it
    // would leave them with a token that the destructor's cancel does not reach.
    makeParts();
    m_search->history()->load();
    m_listing->restoreLastDirectory();
    // Runs after the last directory is restored, because the order is looked up for the folder the
    // pane opens on.
    m_sorting->applyRememberedSort(currentDirectoryId());
    if (auto stored = czk::FilesViewModePreference::load(userId(), *defaults()))
        m_sorting->setViewMode(*stored);
    m_events->listen();
    // The fixed orders of the starred and history panes are set after the remembered one, so they
    // win.
    if (m_starredOnly)
        m_sorting->setSort({czk::FileSort::Field::starTime, false});
    if (m_historyKind) {
        setIsHistoryList(true);
        m_sorting->setTimeColumn(FilesSorting::TimeColumn::created);
        m_sorting->setSort({czk::FileSort::Field::createTime, false});
    }
    m_uploads->startCalibration();
}

void FilesViewModel::makeParts()
{
    // m_listing does not exist yet. The callback looks it up at each call, so the parts that hold
    // it must not ask for rows until makeParts has finished.
    auto rows = [this]() -> const QList<czk::FileItem> & { return m_listing->items(); };
    m_selection = std::make_unique<FilesPaneSelection>(rows);
    m_durations = std::make_unique<FilesFolderDurations>(rows, m_fileService);
    FilesSortingHost &sortingHost = *this;
    // The second argument is false for a starred or history pane, which keeps its fixed order out
    // of the per-folder memory.
    m_sorting = std::make_unique<FilesSorting>(sortingHost, !m_starredOnly && !m_historyKind, m_fileService,
                                               [this] { return defaults(); }, [this] { return userId(); },
                                               [this] { return appEvents(); });
    m_toast = std::make_unique<FilesToast>([this] { return clock(); }, m_lifetime);
    FilesSearchHost &searchHost = *this;
    m_search = std::make_unique<FilesSearch>(
        searchHost, std::make_unique<FilesSearchHistory>([this] { return defaults(); },
                                                         [this] { return userScopedKey(QStringLiteral("searchHistory_")); }));
    m_folderNames = std::make_unique<FilesFolderNames>(m_fileService);
    m_history = std::make_unique<FilesHistoryLists>(*this);
    m_fileText = std::make_unique<FilesFileText>(
        *this,
        [this] {
            if (downloadAddressSource)
                return downloadAddressSource;
            // The services' download service, borrowed for the call.
            czk::DownloadService *service = &services()->downloads;
            // The empty deleter matters: the pane does not own the download service, and a normal
            // shared pointer would destroy it when the last copy goes.
            return std::shared_ptr<czk::DownloadAddressSource>(service, [](czk::DownloadAddressSource *) {});
        },
        [this]() -> QNetworkAccessManager & { return services()->screen.api.network(); });
    m_uploads = std::make_unique<FilesUploads>(
        *this,
        [this](const QString &folder) -> qint64 {
            // A count function set on the pane takes the place of the upload engine. The engine
            // branch needs services, which calibrate() checks before it asks for the count.
            return activeUploadCount ? activeUploadCount(folder) : services()->uploadEngine.activeCount(folder);
        },
        [this] { return clock(); }, m_lifetime);
    FilesPaneHost &host = *this;
    m_operations = std::make_unique<FilesOperationRunner>(host, m_fileService, m_lifetime);
    FilesItemEditsHost &editsHost = *this;
    m_edits = std::make_unique<FilesItemEdits>(host, editsHost, m_fileService, m_lifetime);
    m_labels = std::make_unique<FilesLabels>(host, editsHost, m_fileService);
    m_deletion = std::make_unique<FilesDeletion>(host, editsHost, m_fileService,
                                                 [this](const std::exception_ptr &error) { handleError(error); });
    m_hiddenMode = std::make_unique<FilesHiddenMode>(
        host, m_fileService,
        [this](std::function<QCoro::Task<void>(czk::FileService &)> call, std::optional<QString> failurePrefix) {
            return changeFiles(std::move(call), std::move(failurePrefix));
        },
        [this] {
            // Clears the cached listings of all folders, not just the shown one, before the
            // reload.
            if (auto *cache = listingCache())
                cache->clear();
            return m_listing->reload(false);
        });
    FilesListingHost &listingHost = *this;
    // Parts holds references, so the seven objects dereferenced here must already exist. Moving
    // this block up would dereference empty pointers. The search listing, photo pane and others
    // below need m_listing in the same way.
    m_listing = std::make_unique<FilesListing>(
        listingHost,
        FilesListing::Parts{*m_sorting, *m_search, *m_labels, *m_hiddenMode, *m_history, *m_selection, *m_durations},
        m_fileService, FilesListing::Kind{m_starredOnly, m_remembersLastDirectory, m_historyKind.has_value()});
    m_searchListing = std::make_unique<FilesSearchListing>(
        FilesSearchListing::Parts{*m_listing, *m_search, *m_sorting, *m_selection, *m_history},
        FilesSearchListing::Pane{[this]() -> const std::optional<QString> & { return m_errorMessage; },
                                 [this](std::optional<QString> message) { setErrorMessage(std::move(message)); },
                                 [this] {
                                     if (willNavigateDirectory)
                                         willNavigateDirectory(currentDirectoryId());
                                 }},
        m_fileService, m_lifetime, m_starredOnly);
    m_familyShare = std::make_unique<FilesFamilyShare>(
        [this] { return services(); }, host, editsHost, [this](const std::exception_ptr &error) { handleError(error); });
    m_photoPane = std::make_unique<FilesPhotoPane>(*this, *m_listing, *m_deletion, *m_edits);
    // The event part gets only two actions, dropping a folder's cached listing and starting a
    // reload, so it needs no access to the listing itself.
    m_events = std::make_unique<FilesPaneEvents>(
        *this, FilesPaneEvents::Actions{[this](const QString &directoryId) { m_listing->invalidate(directoryId); },
                                        [this] { m_listing->startReloadTask(); }});

    // The pane publishes its parts' fields as its own.
    FilesListing *listing = m_listing.get();
    // Signals are connected to signals: a change in a part is announced by the pane at once, with
    // no handler between. A new published field of a part needs its own line here.
    connect(listing, &FilesListing::itemsChanged, this, &FilesViewModel::itemsChanged);
    connect(listing, &FilesListing::pathChanged, this, &FilesViewModel::pathChanged);
    connect(listing, &FilesListing::isLoadingChanged, this, &FilesViewModel::isLoadingChanged);
    connect(listing, &FilesListing::thumbnailReloadTokenChanged, this, &FilesViewModel::thumbnailReloadTokenChanged);
    connect(listing, &FilesListing::currentDirectoryIdChanged, this, &FilesViewModel::currentDirectoryIdChanged);
    connect(listing, &FilesListing::pageChanged, this, &FilesViewModel::pageChanged);
    connect(listing, &FilesListing::isHistoryListChanged, this, &FilesViewModel::isHistoryListChanged);
    connect(listing, &FilesListing::historyReturnPendingChanged, this, &FilesViewModel::historyReturnPendingChanged);
    connect(m_selection.get(), &FilesPaneSelection::changed, this, &FilesViewModel::selectionChanged);
    connect(m_durations.get(), &FilesFolderDurations::changed, this, &FilesViewModel::folderDurationsChanged);
    connect(m_familyShare.get(), &FilesFamilyShare::requestChanged, this, &FilesViewModel::manageShareRequestChanged);
}

FilesViewModel::~FilesViewModel()
{
    // The members are still alive in the destructor's body, so the waits that hold the token are
    // ended before the parts are destroyed. The search results are cancelled separately.
    m_lifetime.cancel();
    m_search->results()->cancel();
}

// ---- published fields

void FilesViewModel::setErrorMessage(std::optional<QString> message)
{
    publish(m_errorMessage, std::move(message), &FilesViewModel::errorMessageChanged);
}

// ---- service helpers

const FilesServices *FilesViewModel::services() const
{
    // Null for a detached pane and also once the services' owner is gone. The answer can therefore
    // change during a wait, so ask again rather than keep the pointer.
    return m_services && m_services->owner ? &*m_services : nullptr;
}

std::optional<ScreenServices> FilesViewModel::servicesForScreens() const
{
    if (!services())
        return std::nullopt;
    return services()->screen;
}

qint64 FilesViewModel::userId() const
{
    if (!services())
        return 0;
    const auto session = services()->screen.api.sessionStore().session();
    // 0 stands for both no services and no session. Keys built by userScopedKey then end in 0,
    // such as "searchHistory_0".
    return session ? session->userId : 0;
}

platform::UserDefaults *FilesViewModel::defaults() const
{
    return services() ? &services()->screen.defaults : nullptr;
}

czk::FileListCache *FilesViewModel::listingCache() const
{
    return services() ? &services()->listCache : nullptr;
}

std::shared_ptr<platform::Clock> FilesViewModel::clock() const
{
    return services() ? services()->screen.clock : platform::SystemClock::shared();
}

AppEvents *FilesViewModel::appEvents() const
{
    return services() ? &services()->screen.events : nullptr;
}

void FilesViewModel::announceFolderContentsChanged(const QStringList &folders)
{
    // The pane passes itself along as the origin, so that a receiver can tell its own announcement
    // from another pane's.
    if (AppEvents *events = appEvents())
        emit events->folderContentsChanged(folders, this);
}

QDateTime FilesViewModel::now() const
{
    return clock()->now();
}

void FilesViewModel::endExpiredSession()
{
    if (services())
        services()->screen.destinations.endExpiredSession();
}

Destinations::DownloadRefused FilesViewModel::downloadRefusalToast()
{
    return tellDownloadRefusal(this, [this](UiText reason) { showToast(std::move(reason), true); });
}

// Rethrows the error to learn its type, since an exception_ptr cannot be inspected directly. The
// error must not be null, which is why the callers test that first. Other exceptions are swallowed
// and answer false.
bool FilesViewModel::signOutIfExpired(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        if (e.isLoginExpired()) {
            endExpiredSession();
            return true;
        }
    } catch (...) {
    }
    return false;
}

void FilesViewModel::showPrefixedError(const QString &prefix, const std::exception_ptr &error)
{
    // The order counts: null and cancellation end silently, and only then is the session looked
    // at. An expired login is signed out and shows no toast.
    if (!error || platform::isCancellation(error) || signOutIfExpired(error))
        return;
    showToast(UiText::key(prefix).followedBy(errorText(error)), true);
}

void FilesViewModel::handleError(const std::exception_ptr &error)
{
    if (!error || platform::isCancellation(error) || signOutIfExpired(error))
        return;
    // The membership guide gets the error before the pane's message is set, and nothing more is
    // shown once it has taken it. showPrefixedError has no such step.
    if (services() && services()->screen.membership.presentSpaceGuideIfNeeded(error))
        return;
    setErrorMessage(errorText(error));
}

QString FilesViewModel::userScopedKey(const QString &prefix) const
{
    return prefix + QString::number(userId());
}

// The wrapper for calls that change files. It answers true only when the call succeeded and the
// pane still exists, so a caller may use the pane right after true; after false the failure has
// been reported or there is no pane to report to. The call is held by value, so its captures live
// until it ends.
QCoro::Task<bool> FilesViewModel::changeFiles(std::function<QCoro::Task<void>(czk::FileService &)> call,
                                              std::optional<QString> failurePrefix)
{
    if (!m_fileService)
        co_return false;
    QPointer<FilesViewModel> self(this);
    // A copy of the shared pointer keeps the service alive through the call even if the pane is
    // destroyed meanwhile.
    auto service = m_fileService;
    const std::exception_ptr failure = co_await attemptCall(call(*service));
    if (!self)
        co_return false;
    if (failure) {
        // With a prefix the failure becomes a toast; without one it goes through handleError and
        // can become the pane's error message.
        if (failurePrefix)
            showPrefixedError(*failurePrefix, failure);
        else
            handleError(failure);
        co_return false;
    }
    // A listing requested before the change may carry the old rows, so its result must not land
    // after it.
    m_listing->supersedeListingInFlight();
    co_return true;
}

void FilesViewModel::startTask(std::function<QCoro::Task<void>()> body)
{
    startQueuedTask(this, std::move(body));
}

// ---- navigation

void FilesViewModel::navigate(const QString &requested)
{
    // A copy: the caller's string can belong to a row or crumb that the change of folder replaces.
    const QString directoryId = requested;
    // Read before leave() below, since the flag is needed again after the search state is kept.
    // The return state must also be made while the search is still shown.
    const bool wasSearch = m_search->isSearchResult();
    if (wasSearch)
        m_search->keepForReturn(m_searchListing->makeReturnState());
    if (m_listing->isHistoryList()) {
        setHistoryReturnPending(true);
        setIsHistoryList(false);
    }
    // The hook gets the folder being left, so it runs before the id changes. Leaving a search
    // counts even if the folder stays the same: from a search in folder "5", navigate("5") calls
    // it, but from the plain listing of "5" it does not.
    if ((directoryId != currentDirectoryId() || wasSearch) && willNavigateDirectory)
        willNavigateDirectory(currentDirectoryId());
    // The id changes first because saveLastDirectory takes no folder and the queued reload
    // compares against it.
    m_listing->setCurrentDirectoryId(directoryId);
    m_listing->saveLastDirectory();
    m_sorting->applyRememberedSort(directoryId);
    m_selection->clear();
    m_search->leave();
    const qint64 epoch = m_listing->supersede();
    startTask([this, epoch, directoryId]() -> QCoro::Task<void> {
        // The task runs later, and the user may have moved on. If "5" and then "8" are opened
        // before the queue runs, the task for "5" finds a newer epoch and does nothing, so only
        // "8" is loaded.
        if (m_listing->reloadEpoch() != epoch || currentDirectoryId() != directoryId || m_search->isSearchResult())
            co_return;
        co_await m_listing->reload(true);
    });
}

QCoro::Task<QList<czk::FileItem>> FilesViewModel::fetchSubfolders(QString folderId)
{
    if (!m_fileService)
        co_return {};
    auto service = m_fileService;
    const czk::FilePage page =
        co_await service->listDirectory(folderId, 0, kChunkSize, {czk::FileSort::Field::updateTime, false},
                                        czk::FileTypeFilter::all, QString(), false, true, false, 0, false);
    // The service can answer with the root in place of the folder asked for. Asked for "7" and
    // told "0", this returns no subfolders; otherwise the root's folders would appear as children
    // of "7".
    if (folderId != kRoot && page.directoryId == kRoot)
        co_return {};
    QList<czk::FileItem> folders;
    for (const auto &item : page.items) {
        if (item.isFolder)
            folders.append(item);
    }
    // The sort is stable, so folders whose names compare equal keep the order of the page.
    std::stable_sort(folders.begin(), folders.end(), [](const czk::FileItem &a, const czk::FileItem &b) {
        return czk::naturalCompare(a.name, b.name) < 0;
    });
    co_return folders;
}

// ---- selection and toasts

void FilesViewModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

// ---- the order's effects on the shown list

bool FilesViewModel::isSearchResult() const
{
    return m_search->isSearchResult();
}

bool FilesViewModel::showsFolderListing() const
{
    // Unlike isSpecialListing, this does not look at m_starredOnly, so the two are not opposites
    // of each other.
    return !m_search->isSearchResult() && !m_listing->isHistoryList() && !m_listing->activeLabelFilter();
}

void FilesViewModel::orderDidChange()
{
    // A search result is reordered from the rows already held; a folder has to be listed again,
    // which needs services.
    if (m_search->isSearchResult())
        m_searchListing->resortSearchResults(true, 0, true);
    else if (services())
        m_listing->startReloadTask();
}

void FilesViewModel::filterDidChange()
{
    // A filter changes which files match, so here the search itself runs again instead of being
    // reordered.
    if (m_search->isSearchResult())
        m_search->runSearch();
    else if (services())
        m_listing->startReloadTask();
}

// ---- folder creation and rename

QCoro::Task<void> FilesViewModel::createFolder(QString name)
{
    // Kept before the wait: the user may open another folder while the request runs, and the
    // parent is what must be invalidated and announced.
    const QString parent = currentDirectoryId();
    QString created;
    // The lambda writes to locals by reference. That holds because this coroutine's frame stays
    // suspended until the call is done.
    if (!co_await changeFiles([&](czk::FileService &service) -> QCoro::Task<void> {
            created = co_await service.createFolder(parent, name);
        }))
        co_return;
    m_listing->invalidate(parent);
    emit services()->screen.events.folderContentsChanged({parent}, this);
    navigate(created);
}

QCoro::Task<void> FilesViewModel::rename(czk::FileItem item, QString newName)
{
    if (!co_await changeFiles([&](czk::FileService &service) { return service.rename(item.id, newName); }))
        co_return;
    // Made only after changeFiles answered true, when the pane is known to exist; the relisting is
    // the next wait that can outlive it.
    QPointer<FilesViewModel> self(this);
    co_await relist({item.parentId});
    if (!self)
        co_return;
    emit services()->screen.events.fileRenamed(item.parentId, this);
}

// ---- moves and files landing

QCoro::Task<void> FilesViewModel::movesDidLand(QStringList folders, QStringList ids)
{
    QPointer<FilesViewModel> self(this);
    // The moved rows may no longer be in the list, so the selection is dropped before the folders
    // are read again.
    setSelection({});
    co_await relist(folders);
    if (!self)
        co_return;
    if (AppEvents *events = appEvents())
        emit events->filesMoved(folders, ids, this);
}

QCoro::Task<void> FilesViewModel::fileDidLand(QString folderId)
{
    announceFolderContentsChanged({folderId});
    m_listing->invalidate(folderId);
    // A search, history, label or starred list is not re-read here, even when currentDirectoryId()
    // matches the folder.
    if (!isSpecialListing() && currentDirectoryId() == folderId)
        co_await m_listing->reload(false);
}

// ---- directory-tree export

bool FilesViewModel::isSpecialListing() const
{
    // In these lists the rows can come from different folders, so currentDirectoryId() does not
    // tell where an item lies. requestTreeExport relies on this.
    return m_starredOnly || m_search->isSearchResult() || m_listing->isHistoryList() || m_labels->filter().has_value();
}

void FilesViewModel::requestTreeExport(const QList<czk::FileItem> &items)
{
    // One export at a time. A single file is refused, while a single folder or two files go on.
    if (m_operations->exportingTree() || items.isEmpty() || (items.size() == 1 && !items.first().isFolder))
        return;
    if (!isSpecialListing()) {
        m_operations->setTreeExportRequest(TreeExportRequest{QUuid::createUuid(), items, currentDirectoryId(), currentFolderName()});
        return;
    }
    QSet<QString> parents;
    for (const auto &item : items) {
        // Items without a parent id are left out of the comparison. Parents "5", "5" and none give
        // one folder and pass; "5" and "8" give two and are refused, and so is a selection in
        // which no item has a parent.
        if (!item.parentId.isEmpty())
            parents.insert(item.parentId);
    }
    if (parents.size() != 1) {
        showToast(UiText::key(QStringLiteral("请选择同一目录下的项目导出")), true);
        return;
    }
    const QString folder = *parents.cbegin();
    QString name;
    if (folder == kRoot)
        name = czk::AppLanguageBundle::localized(QStringLiteral("根目录"));
    else
        name = m_folderNames->name(folder).value_or(czk::AppLanguageBundle::localized(QStringLiteral("所在目录")));
    m_operations->setTreeExportRequest(TreeExportRequest{QUuid::createUuid(), items, folder, name});
}

// ---- blank documents, shared folders, the way up

QCoro::Task<std::optional<CreatedDocument>> FilesViewModel::createBlankDocument(czk::BlankDocType kind)
{
    // Without a file service the answer is empty and no toast is shown.
    if (!m_fileService)
        co_return std::nullopt;
    QString name, ext;
    switch (kind) {
    case czk::BlankDocType::word:
        name = QStringLiteral("新建文档");
        ext = QStringLiteral("docx");
        break;
    case czk::BlankDocType::excel:
        name = QStringLiteral("新建表格");
        ext = QStringLiteral("xlsx");
        break;
    case czk::BlankDocType::ppt:
        name = QStringLiteral("新建演示");
        ext = QStringLiteral("pptx");
        break;
    }
    // Filled by the lambda below through a reference; it is read only after changeFiles answers
    // true.
    czk::FileService::BlankDocument document;
    if (!co_await changeFiles(
            [&](czk::FileService &service) -> QCoro::Task<void> {
                document = co_await service.createBlankDocument(currentDirectoryId(), name, kind);
            },
            QStringLiteral("新建失败：")))
        co_return std::nullopt;
    QPointer<FilesViewModel> self(this);
    // The empty list is enough, because relisting invalidates the shown folder anyway. The toast
    // waits until the new file can be in the list.
    co_await refresh({});
    if (!self)
        co_return std::nullopt;
    showToast(UiText::format(QStringLiteral("已新建「%@」"), document.fileName), false);
    co_return CreatedDocument{document.fileId, document.pickCode, ext, document.fileName};
}

// Empty means there is no way up: the root, a search result or a history list.
std::optional<QString> FilesViewModel::parentDirectoryId() const
{
    if (m_search->isSearchResult() || m_listing->isHistoryList() || currentDirectoryId() == kRoot)
        return std::nullopt;
    // The path does not need to hold the root. With one entry the parent is the root; with entries
    // A and B, shown folder B, the index is 2 - 2 = 0 and the parent is A.
    if (path().size() < 2)
        return kRoot;
    return path()[path().size() - 2].id;
}

QString FilesViewModel::currentFolderName() const
{
    if (path().isEmpty())
        return czk::AppLanguageBundle::localized(QStringLiteral("根目录"));
    return path().last().name;
}

QCoro::Task<void> FilesViewModel::refresh(QStringList invalidating)
{
    // The other panes on these folders list them again too; this pane does so itself.
    QStringList changed;
    if (showsFolderListing())
        changed << currentDirectoryId();
    // Empty ids and repeats are dropped. With "5" shown and "5", "" and "8" passed in, the
    // announcement names "5" and "8". In a special list the shown folder is not added by itself.
    for (const auto &id : invalidating) {
        if (!id.isEmpty() && !changed.contains(id))
            changed << id;
    }
    if (!changed.isEmpty())
        announceFolderContentsChanged(changed);
    co_await relist(std::move(invalidating));
}

QCoro::Task<void> FilesViewModel::relist(QStringList invalidating)
{
    // The shown folder's cached listing is dropped even if the caller did not name it, so the
    // reload does not find the old one there.
    m_listing->invalidate(currentDirectoryId());
    for (const auto &id : invalidating) {
        if (id != currentDirectoryId())
            m_listing->invalidate(id);
    }
    co_await m_listing->reload(false);
}

// ---- the label's listing

void FilesViewModel::showLabel(const QString &id, const QString &name)
{
    // The filter is set before the reload starts, because the listing reads it to know what to
    // fetch. The current folder goes to the root, so the folder shown before is not kept.
    m_labels->setFilter(LabelFilter{id, name});
    m_listing->setCurrentDirectoryId(kRoot);
    setSelection({});
    m_search->leave();
    m_listing->startReloadTask();
}

void FilesViewModel::clearLabelFilter()
{
    m_labels->setFilter(std::nullopt);
    m_listing->setCurrentDirectoryId(kRoot);
    // The root's remembered order comes back with its listing; showLabel leaves the order as it
    // is.
    m_sorting->applyRememberedSort(kRoot);
    m_selection->clear();
    m_listing->startReloadTask();
}

// ---- rows changed in place

QString FilesViewModel::itemDirectory(const czk::FileItem &item) const
{
    // An item without a parent id is taken to lie in the shown folder, which decides the cache
    // entry to update.
    return item.parentId.isEmpty() ? currentDirectoryId() : item.parentId;
}

// The same change is applied to the shown row and handed to the cache, so that a later return to
// the folder does not bring back the old value. It can run more than once and should depend only
// on the item it is given.
void FilesViewModel::updateItemEverywhere(const czk::FileItem &item, const std::function<void(czk::FileItem &)> &change)
{
    const QList<czk::FileItem> &rows = m_listing->items();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id == item.id) {
            // The rows are a const view of the listing's own list, so the change is made on a copy
            // and handed back through updateItemAt. Only the first row with the id is touched.
            czk::FileItem changed = rows.at(i);
            change(changed);
            m_listing->updateItemAt(i, changed);
            break;
        }
    }
    if (auto *cache = listingCache())
        cache->updateItem(itemDirectory(item), item.id, change);
}

void FilesViewModel::contentDidChange(const QString &directoryId)
{
    // The hook is optional; with none set, the call does nothing.
    if (directoryContentDidChange)
        directoryContentDidChange(directoryId);
}

// ---- the text of a file

QCoro::Task<std::optional<QString>> FilesViewModel::downloadText(QString pickCode, bool *tooLarge)
{
    // The pointer is passed on as it is, so what it points to must live until the task has
    // finished.
    return m_fileText->download(std::move(pickCode), tooLarge);
}

} // namespace quorvel
