#include "Quorvel/features/files/model/FilesViewModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/features/files/model/FilesSearchReturnState.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <QMetaObject>

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
} // namespace

FilesViewModel::FilesViewModel(QObject *parent)
    : QObject(parent), m_itemModel(new FileItemListModel(this)), m_lastLoadedAt(QDateTime::fromSecsSinceEpoch(0, Qt::UTC))
{
    makeParts();
}

FilesViewModel::FilesViewModel(FilesServices services, bool starredOnly, std::optional<HistoryKind> historyKind,
                               bool participatesInUploadCalibration, bool remembersLastDirectory, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_fileService(std::make_shared<czk::FileService>(m_services->screen.api)),
      m_itemModel(new FileItemListModel(this)), m_starredOnly(starredOnly),
      m_participatesInUploadCalibration(participatesInUploadCalibration),
      m_remembersLastDirectory(remembersLastDirectory), m_historyKind(historyKind),
      m_lastLoadedAt(QDateTime::fromSecsSinceEpoch(0, Qt::UTC))
{
    // The program's shutdown ends the list's timers and waits (its parts take the token).
    m_lifetime = m_services->screen.lifetime.child();
    makeParts();
    m_search->history()->load();
    restoreLastDirectory();
    m_sorting->applyRememberedSort(m_currentDirectoryId);
    if (auto stored = czk::FilesViewModePreference::load(userId(), *defaults()))
        m_sorting->setViewMode(*stored);
    m_events->listen();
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
    FilesSortingHost &sortingHost = *this;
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
            return std::shared_ptr<czk::DownloadAddressSource>(service, [](czk::DownloadAddressSource *) {});
        },
        [this]() -> QNetworkAccessManager & { return services()->screen.api.network(); });
    m_uploads = std::make_unique<FilesUploads>(
        *this,
        [this](const QString &folder) -> qint64 {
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
    m_events = std::make_unique<FilesPaneEvents>(
        *this, FilesPaneEvents::Actions{[this](const QString &directoryId) { invalidate(directoryId); },
                                        [this] { startReloadTask(); }});
    m_hiddenMode = std::make_unique<FilesHiddenMode>(
        host, m_fileService,
        [this](std::function<QCoro::Task<void>(czk::FileService &)> call, std::optional<QString> failurePrefix) {
            return changeFiles(std::move(call), std::move(failurePrefix));
        },
        [this] {
            if (auto *cache = listingCache())
                cache->clear();
            return reload(false);
        });
}

FilesViewModel::~FilesViewModel()
{
    m_lifetime.cancel();
    m_search->results()->cancel();
}

// ---- published fields

void FilesViewModel::setSelection(QSet<QString> selection)
{
    publish(m_selection, std::move(selection), &FilesViewModel::selectionChanged);
}

void FilesViewModel::setErrorMessage(std::optional<QString> message)
{
    publish(m_errorMessage, std::move(message), &FilesViewModel::errorMessageChanged);
}

void FilesViewModel::setManageShareRequest(std::optional<ManageShareRequest> request)
{
    publish(m_manageShareRequest, std::move(request), &FilesViewModel::manageShareRequestChanged);
}

void FilesViewModel::setIsHistoryList(bool history)
{
    publish(m_isHistoryList, history, &FilesViewModel::isHistoryListChanged);
}

void FilesViewModel::setHistoryReturnPending(bool pending)
{
    publish(m_historyReturnPending, pending, &FilesViewModel::historyReturnPendingChanged);
}

void FilesViewModel::setItems(QList<czk::FileItem> items)
{
    m_items = std::move(items);
    m_itemModel->apply(m_items);
    emit itemsChanged();
}

void FilesViewModel::appendItems(const QList<czk::FileItem> &chunk)
{
    m_itemModel->append(m_items, chunk);
    emit itemsChanged();
}

void FilesViewModel::updateItemAt(qsizetype row, const czk::FileItem &item)
{
    m_itemModel->update(m_items, row, item);
    emit itemsChanged();
}

void FilesViewModel::setPath(QList<czk::PathNode> path)
{
    // The breadcrumb shows the folders below the root.
    if (!path.isEmpty() && path.first().id == kRoot)
        path.removeFirst();
    publish(m_path, std::move(path), &FilesViewModel::pathChanged);
}

void FilesViewModel::setLoading(bool loading)
{
    publish(m_isLoading, loading, &FilesViewModel::isLoadingChanged);
}

void FilesViewModel::bumpThumbnailReloadToken()
{
    publish(m_thumbnailReloadToken, m_thumbnailReloadToken + 1, &FilesViewModel::thumbnailReloadTokenChanged);
}

void FilesViewModel::setPage(qint64 page)
{
    publish(m_page, page, &FilesViewModel::pageChanged);
}

void FilesViewModel::setCurrentDirectoryId(const QString &id)
{
    publish(m_currentDirectoryId, id, &FilesViewModel::currentDirectoryIdChanged);
}

void FilesViewModel::pruneSelection()
{
    QSet<QString> shown;
    shown.reserve(m_items.size());
    for (const auto &item : std::as_const(m_items))
        shown.insert(item.id);
    QSet<QString> kept = m_selection;
    kept.intersect(shown);
    setSelection(std::move(kept));
}

void FilesViewModel::selectNothing()
{
    setSelection({});
    m_selectionAnchorId.reset();
}

// ---- service helpers

const FilesServices *FilesViewModel::services() const
{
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
    if (AppEvents *events = appEvents())
        emit events->folderContentsChanged(folders, this);
}

QDateTime FilesViewModel::now() const
{
    return clock()->now();
}

void FilesViewModel::logout()
{
    if (services())
        services()->screen.destinations.logout(false);
}

bool FilesViewModel::signOutIfExpired(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        if (e.isLoginExpired()) {
            logout();
            return true;
        }
    } catch (...) {
    }
    return false;
}

void FilesViewModel::showPrefixedError(const QString &prefix, const std::exception_ptr &error)
{
    if (!error || platform::isCancellation(error) || signOutIfExpired(error))
        return;
    showToast(UiText::key(prefix).followedBy(errorText(error)), true);
}

void FilesViewModel::handleError(const std::exception_ptr &error)
{
    if (!error || platform::isCancellation(error) || signOutIfExpired(error))
        return;
    if (services() && services()->screen.membership.presentSpaceGuideIfNeeded(error))
        return;
    setErrorMessage(errorText(error));
}

void FilesViewModel::invalidate(const QString &directoryId)
{
    if (auto *cache = listingCache())
        cache->invalidate(directoryId);
}

QString FilesViewModel::userScopedKey(const QString &prefix) const
{
    return prefix + QString::number(userId());
}

QCoro::Task<bool> FilesViewModel::changeFiles(std::function<QCoro::Task<void>(czk::FileService &)> call,
                                              std::optional<QString> failurePrefix)
{
    if (!m_fileService)
        co_return false;
    QPointer<FilesViewModel> self(this);
    auto service = m_fileService;
    const std::exception_ptr failure = co_await attemptCall(call(*service));
    if (!self)
        co_return false;
    if (failure) {
        if (failurePrefix)
            showPrefixedError(*failurePrefix, failure);
        else
            handleError(failure);
        co_return false;
    }
    supersedeListingInFlight();
    co_return true;
}

void FilesViewModel::supersedeListingInFlight()
{
    // A listing asked for before this change would land after it and put the old state back
    // (a flag just set, play durations just shown). It is dropped and the list read again.
    if (!m_isLoading && m_revalidatingCount == 0)
        return;
    startReloadTask(++m_reloadEpoch);
}

void FilesViewModel::startTask(std::function<QCoro::Task<void>()> body)
{
    startQueuedTask(this, std::move(body));
}

void FilesViewModel::startReloadTask(std::optional<qint64> epoch, std::function<bool()> condition)
{
    startTask([this, epoch, condition = std::move(condition)]() -> QCoro::Task<void> {
        if (epoch && m_reloadEpoch != *epoch)
            co_return;
        if (condition && !condition())
            co_return;
        co_await reload(false);
    });
}

// ---- navigation

void FilesViewModel::navigate(const QString &requested)
{
    // A copy: the caller's string can belong to a row or crumb that the change of folder replaces.
    const QString directoryId = requested;
    const bool wasSearch = m_search->isSearchResult();
    if (wasSearch)
        m_search->keepForReturn(makeSearchReturnState());
    if (m_isHistoryList) {
        setHistoryReturnPending(true);
        setIsHistoryList(false);
    }
    if ((directoryId != m_currentDirectoryId || wasSearch) && willNavigateDirectory)
        willNavigateDirectory(m_currentDirectoryId);
    setCurrentDirectoryId(directoryId);
    saveLastDirectory();
    m_sorting->applyRememberedSort(directoryId);
    selectNothing();
    m_search->leave();
    const qint64 epoch = ++m_reloadEpoch;
    startTask([this, epoch, directoryId]() -> QCoro::Task<void> {
        if (m_reloadEpoch != epoch || m_currentDirectoryId != directoryId || m_search->isSearchResult())
            co_return;
        co_await reload(true);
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
    if (folderId != kRoot && page.directoryId == kRoot)
        co_return {};
    QList<czk::FileItem> folders;
    for (const auto &item : page.items) {
        if (item.isFolder)
            folders.append(item);
    }
    std::stable_sort(folders.begin(), folders.end(), [](const czk::FileItem &a, const czk::FileItem &b) {
        return czk::naturalCompare(a.name, b.name) < 0;
    });
    co_return folders;
}

// ---- selection and toasts

void FilesViewModel::selectAll()
{
    QSet<QString> all;
    all.reserve(m_items.size());
    for (const auto &item : std::as_const(m_items))
        all.insert(item.id);
    setSelection(std::move(all));
}

QList<czk::FileItem> FilesViewModel::selectedItems() const
{
    QList<czk::FileItem> selected;
    for (const auto &item : std::as_const(m_items)) {
        if (m_selection.contains(item.id))
            selected.append(item);
    }
    return selected;
}

std::optional<QString> FilesViewModel::moveSelection(int step, bool extending)
{
    if (m_items.isEmpty() || step == 0)
        return std::nullopt;
    const qsizetype count = m_items.size();
    auto rowOf = [&](const std::optional<QString> &id) -> std::optional<qsizetype> {
        if (!id)
            return std::nullopt;
        for (qsizetype i = 0; i < count; ++i) {
            if (m_items.at(i).id == *id)
                return i;
        }
        return std::nullopt;
    };
    if (m_selection.isEmpty()) {
        const QString target = step < 0 ? m_items.constLast().id : m_items.constFirst().id;
        setSelection({target});
        m_selectionAnchorId = target;
        return target;
    }
    const auto anchorRow = rowOf(m_selectionAnchorId);
    qsizetype start = 0;
    if (!extending && anchorRow) {
        start = *anchorRow;
    } else {
        std::optional<qsizetype> edge;
        for (qsizetype i = 0; i < count; ++i) {
            if (!m_selection.contains(m_items.at(i).id))
                continue;
            if (!edge || (step < 0 ? i < *edge : i > *edge))
                edge = i;
        }
        start = edge.value_or(0);
    }
    const qsizetype target = std::clamp<qsizetype>(start + step, 0, count - 1);
    if (!extending) {
        setSelection({m_items.at(target).id});
        m_selectionAnchorId = m_items.at(target).id;
        return m_items.at(target).id;
    }
    qsizetype rangeStart = start;
    if (anchorRow) {
        rangeStart = *anchorRow;
    } else if (!m_selectionAnchorId) {
        m_selectionAnchorId = m_items.at(start).id;
    }
    QSet<QString> range;
    for (qsizetype i = std::min(rangeStart, target); i <= std::max(rangeStart, target); ++i)
        range.insert(m_items.at(i).id);
    setSelection(std::move(range));
    return m_items.at(target).id;
}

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
    return !m_search->isSearchResult() && !m_isHistoryList && !activeLabelFilter();
}

void FilesViewModel::orderDidChange()
{
    if (m_search->isSearchResult())
        resortSearchResults(true, 0, true);
    else if (services())
        startReloadTask();
}

void FilesViewModel::filterDidChange()
{
    if (m_search->isSearchResult())
        m_search->runSearch();
    else if (services())
        startReloadTask();
}

void FilesViewModel::resortSearchResults(bool resetPage, qint64 visibleCount, bool firstChunk)
{
    if (resetPage) {
        setPage(1);
        selectNothing();
    }
    m_lastPagingContext = pagingContext();
    if (!m_search->results()->items())
        return;
    m_search->results()->resort(m_sorting->folderPin(), m_sorting->sort());
    showSearchPage(visibleCount, firstChunk);
}

// ---- last folder

void FilesViewModel::restoreLastDirectory()
{
    if (!services() || !m_remembersLastDirectory || m_starredOnly || m_historyKind)
        return;
    const auto stored = defaults()->string(userScopedKey(QStringLiteral("lastDirectory_")));
    if (stored && !stored->isEmpty() && *stored != kRoot) {
        setCurrentDirectoryId(*stored);
        m_restoringLastDirectory = true;
    }
}

void FilesViewModel::saveLastDirectory()
{
    if (!services() || !m_remembersLastDirectory || m_starredOnly || m_historyKind)
        return;
    defaults()->set(userScopedKey(QStringLiteral("lastDirectory_")), m_currentDirectoryId);
}

QCoro::Task<void> FilesViewModel::recoverFromGoneDirectory(QString directoryId)
{
    invalidate(directoryId);
    m_restoringLastDirectory = false;
    setCurrentDirectoryId(kRoot);
    saveLastDirectory();
    m_sorting->applyRememberedSort(kRoot);
    selectNothing();
    co_await reload(false);
}

// ---- folder creation and rename

QCoro::Task<void> FilesViewModel::createFolder(QString name)
{
    const QString parent = m_currentDirectoryId;
    QString created;
    if (!co_await changeFiles([&](czk::FileService &service) -> QCoro::Task<void> {
            created = co_await service.createFolder(parent, name);
        }))
        co_return;
    invalidate(parent);
    emit services()->screen.events.folderContentsChanged({parent}, this);
    navigate(created);
}

QCoro::Task<void> FilesViewModel::rename(czk::FileItem item, QString newName)
{
    if (!co_await changeFiles([&](czk::FileService &service) { return service.rename(item.id, newName); }))
        co_return;
    QPointer<FilesViewModel> self(this);
    co_await refresh({item.parentId});
    if (!self)
        co_return;
    emit services()->screen.events.fileRenamed(item.parentId, this);
}

// ---- moves and files landing

QCoro::Task<void> FilesViewModel::movesDidLand(QStringList folders, QStringList ids)
{
    QPointer<FilesViewModel> self(this);
    setSelection({});
    co_await refresh(folders);
    if (!self)
        co_return;
    if (AppEvents *events = appEvents())
        emit events->filesMoved(folders, ids, this);
}

QCoro::Task<void> FilesViewModel::fileDidLand(QString folderId)
{
    invalidate(folderId);
    if (!isSpecialListing() && m_currentDirectoryId == folderId)
        co_await reload(false);
}

// ---- directory-tree export

bool FilesViewModel::isSpecialListing() const
{
    return m_starredOnly || m_search->isSearchResult() || m_isHistoryList || m_labels->filter().has_value();
}

void FilesViewModel::requestTreeExport(const QList<czk::FileItem> &items)
{
    if (m_operations->exportingTree() || items.isEmpty() || (items.size() == 1 && !items.first().isFolder))
        return;
    if (!isSpecialListing()) {
        m_operations->setTreeExportRequest(TreeExportRequest{QUuid::createUuid(), items, m_currentDirectoryId, currentFolderName()});
        return;
    }
    QSet<QString> parents;
    for (const auto &item : items) {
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
    czk::FileService::BlankDocument document;
    if (!co_await changeFiles(
            [&](czk::FileService &service) -> QCoro::Task<void> {
                document = co_await service.createBlankDocument(m_currentDirectoryId, name, kind);
            },
            QStringLiteral("新建失败：")))
        co_return std::nullopt;
    QPointer<FilesViewModel> self(this);
    co_await refresh({});
    if (!self)
        co_return std::nullopt;
    showToast(UiText::format(QStringLiteral("已新建「%@」"), document.fileName), false);
    co_return CreatedDocument{document.fileId, document.pickCode, ext, document.fileName};
}

void FilesViewModel::shareFolderWithFamily(const czk::FileItem &folder)
{
    if (!services())
        return;
    if (!services()->screen.account.isVIP()) {
        services()->screen.membership.setMembershipGuide(MembershipGuideConfig::sharedFolder());
        return;
    }
    startTask([this, folder]() -> QCoro::Task<void> {
        QPointer<FilesViewModel> self(this);
        czk::FamilyShareService service(services()->screen.api);
        AppEvents &events = services()->screen.events;
        std::exception_ptr failure;
        QString shareId;
        try {
            shareId = co_await service.createShare(folder.id, czk::FamilyShareService::kShareFolder, true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            // The folder's row now shows it shared, in every pane on its parent.
            emit events.folderContentsChanged({folder.parentId});
            if (self)
                setManageShareRequest(ManageShareRequest{shareId, folder.name, folder.id});
            co_return;
        }
        // The folder may be shared already: open the share it has.
        QString existing;
        try {
            existing = (co_await service.fetchShareInfo(std::nullopt, folder.id)).shareId;
        } catch (...) {
            platform::logCaught("FilesViewModel：读取文件夹分享");
        }
        if (!self)
            co_return;
        if (!existing.isEmpty())
            setManageShareRequest(ManageShareRequest{existing, folder.name, folder.id});
        else
            handleError(failure);
    });
}

std::optional<QString> FilesViewModel::parentDirectoryId() const
{
    if (m_search->isSearchResult() || m_isHistoryList || m_currentDirectoryId == kRoot)
        return std::nullopt;
    if (m_path.size() < 2)
        return kRoot;
    return m_path[m_path.size() - 2].id;
}

QString FilesViewModel::currentFolderName() const
{
    if (m_path.isEmpty())
        return czk::AppLanguageBundle::localized(QStringLiteral("根目录"));
    return m_path.last().name;
}

QCoro::Task<void> FilesViewModel::refresh(QStringList invalidating)
{
    invalidate(m_currentDirectoryId);
    for (const auto &id : invalidating) {
        if (id != m_currentDirectoryId)
            invalidate(id);
    }
    co_await reload(false);
}

// ---- the label's listing

void FilesViewModel::showLabel(const QString &id, const QString &name)
{
    m_labels->setFilter(LabelFilter{id, name});
    setCurrentDirectoryId(kRoot);
    setSelection({});
    m_search->leave();
    startReloadTask();
}

void FilesViewModel::clearLabelFilter()
{
    m_labels->setFilter(std::nullopt);
    setCurrentDirectoryId(kRoot);
    m_sorting->applyRememberedSort(kRoot);
    selectNothing();
    startReloadTask();
}

// ---- family share

QCoro::Task<void> FilesViewModel::cancelFamilyShare(czk::FileItem folder)
{
    if (!services())
        co_return;
    QPointer<FilesViewModel> self(this);
    czk::FamilyShareService service(services()->screen.api);
    std::exception_ptr failure;
    try {
        co_await service.createShare(folder.id, czk::FamilyShareService::kEndShare, true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        handleError(failure);
        co_return;
    }
    showToast(UiText::key(QStringLiteral("已取消家庭共享")), false);
    co_await refresh(folder.parentId.isEmpty() ? QStringList() : QStringList{folder.parentId});
}

// ---- rows changed in place

QString FilesViewModel::itemDirectory(const czk::FileItem &item) const
{
    return item.parentId.isEmpty() ? m_currentDirectoryId : item.parentId;
}

void FilesViewModel::updateItemEverywhere(const czk::FileItem &item, const std::function<void(czk::FileItem &)> &change)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == item.id) {
            czk::FileItem changed = m_items.at(i);
            change(changed);
            updateItemAt(i, changed);
            break;
        }
    }
    if (auto *cache = listingCache())
        cache->updateItem(itemDirectory(item), item.id, change);
}

void FilesViewModel::playDurationShownDidChange(const QString &folderId, bool shown)
{
    if (shown) {
        refreshFolderDurations();
        return;
    }
    QMap<QString, qint64> durations = m_folderDurations;
    durations.remove(folderId);
    publish(m_folderDurations, durations, &FilesViewModel::folderDurationsChanged);
}

// ---- the text of a file

QCoro::Task<std::optional<QString>> FilesViewModel::downloadText(QString pickCode, bool *tooLarge)
{
    return m_fileText->download(std::move(pickCode), tooLarge);
}

} // namespace quorvel
