#include "Quorvel/files/model/FilesViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/files/FileService.h"
#include "CoreZarnKit/files/FolderSortMemory.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/app/AppNotifications.h"
#include "Quorvel/files/model/FilesSearchReturnState.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"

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

FilesViewModel::FilesViewModel(AppEnvironment &env, bool starredOnly, std::optional<HistoryKind> historyKind,
                               bool participatesInUploadCalibration, bool remembersLastDirectory, QObject *parent)
    : QObject(parent), m_env(&env), m_fileService(std::make_shared<czk::FileService>(env.apiClient())),
      m_itemModel(new FileItemListModel(this)), m_starredOnly(starredOnly),
      m_participatesInUploadCalibration(participatesInUploadCalibration),
      m_remembersLastDirectory(remembersLastDirectory), m_historyKind(historyKind),
      m_lastLoadedAt(QDateTime::fromSecsSinceEpoch(0, Qt::UTC))
{
    // The environment's shutdown ends the list's timers and waits (its parts take the token).
    m_lifetime = env.lifetime().child();
    makeParts();
    m_searchHistory->load();
    restoreLastDirectory();
    applyRememberedSort(m_currentDirectoryId);
    if (auto stored = czk::FilesViewModePreference::load(userId(), *defaults()))
        setViewMode(*stored);
    m_events->listen();
    if (m_starredOnly)
        setSort({czk::FileSort::Field::starTime, false});
    if (m_historyKind) {
        setIsHistoryList(true);
        setTimeColumn(TimeColumn::created);
        setSort({czk::FileSort::Field::createTime, false});
    }
    startUploadCalibration();
}

void FilesViewModel::makeParts()
{
    m_toast = std::make_unique<FilesToast>([this] { return clock(); }, m_lifetime);
    m_searchHistory = std::make_unique<FilesSearchHistory>(
        [this] { return defaults(); }, [this] { return userScopedKey(QStringLiteral("searchHistory_")); });
    m_folderNames = std::make_unique<FilesFolderNames>(m_fileService);
    m_searchResults = std::make_unique<FilesSearchResults>();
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
    m_searchResults->cancel();
}

// ---- published fields

void FilesViewModel::setViewMode(czk::FileListViewMode mode)
{
    const auto old = m_viewMode;
    publish(m_viewMode, mode, &FilesViewModel::viewModeChanged);
    viewModeDidChange(old);
}

void FilesViewModel::setFolderPin(bool pin)
{
    const bool old = m_folderPin;
    publish(m_folderPin, pin, &FilesViewModel::folderPinChanged);
    folderPinDidChange(old);
}

void FilesViewModel::setShowCover(bool show)
{
    publish(m_showCover, show, &FilesViewModel::showCoverChanged);
}

void FilesViewModel::setSort(const czk::FileSort &sort)
{
    const auto old = m_sort;
    publish(m_sort, sort, &FilesViewModel::sortChanged);
    sortDidChange(old);
}

void FilesViewModel::setTimeColumn(TimeColumn column)
{
    publish(m_timeColumn, column, &FilesViewModel::timeColumnChanged);
}

void FilesViewModel::setTypeFilter(czk::FileTypeFilter filter)
{
    publish(m_typeFilter, filter, &FilesViewModel::typeFilterChanged);
}

void FilesViewModel::setExtFilter(const QString &filter)
{
    publish(m_extFilter, filter, &FilesViewModel::extFilterChanged);
}

void FilesViewModel::setRequestExtFilterDialog(bool request)
{
    publish(m_requestExtFilterDialog, request, &FilesViewModel::requestExtFilterDialogChanged);
}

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

void FilesViewModel::setSearchText(const QString &text)
{
    publish(m_searchText, text, &FilesViewModel::searchTextChanged);
}

void FilesViewModel::setIsSearchResult(bool search)
{
    const bool was = m_isSearchResult;
    publish(m_isSearchResult, search, &FilesViewModel::isSearchResultChanged);
    if (was && !search)
        resetSearch();
}

void FilesViewModel::setIsHistoryList(bool history)
{
    publish(m_isHistoryList, history, &FilesViewModel::isHistoryListChanged);
}

void FilesViewModel::setHistoryReturnPending(bool pending)
{
    publish(m_historyReturnPending, pending, &FilesViewModel::historyReturnPendingChanged);
}

void FilesViewModel::setSearchReturnKeyword(const QString &keyword)
{
    publish(m_searchReturnKeyword, keyword, &FilesViewModel::searchReturnKeywordChanged);
    searchReturnKeywordDidChange();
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
    m_items[row] = item;
    m_itemModel->update(row, item);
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

void FilesViewModel::setActiveSearchKeyword(const QString &keyword)
{
    publish(m_activeSearchKeyword, keyword, &FilesViewModel::activeSearchKeywordChanged);
}

void FilesViewModel::setSearchScopeValue(czk::FileSearchScope scope)
{
    publish(m_searchScope, scope, &FilesViewModel::searchScopeChanged);
}

void FilesViewModel::pruneSelection()
{
    QSet<QString> shown;
    shown.reserve(m_items.size());
    for (const auto &item : m_items)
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

// ---- environment helpers

AppEnvironment *FilesViewModel::env() const
{
    return m_env;
}

qint64 FilesViewModel::userId() const
{
    if (!m_env)
        return 0;
    const auto session = m_env->apiClient().sessionStore().session();
    return session ? session->userId : 0;
}

platform::UserDefaults *FilesViewModel::defaults() const
{
    return m_env ? &m_env->defaults() : nullptr;
}

czk::FileListCache *FilesViewModel::listingCache() const
{
    return m_env ? &m_env->fileListCache() : nullptr;
}

std::shared_ptr<platform::Clock> FilesViewModel::clock() const
{
    return m_env ? m_env->clock() : platform::SystemClock::shared();
}

QDateTime FilesViewModel::now() const
{
    return clock()->now();
}

void FilesViewModel::logout()
{
    if (m_env)
        m_env->logout(false);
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
    showToast(czk::AppLanguageBundle::localized(prefix) + paneErrorText(error), true);
}

void FilesViewModel::handleError(const std::exception_ptr &error)
{
    if (!error || platform::isCancellation(error) || signOutIfExpired(error))
        return;
    if (m_env && m_env->presentSpaceGuideIfNeeded(error))
        return;
    setErrorMessage(paneErrorText(error));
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
    const bool wasSearch = m_isSearchResult;
    if (wasSearch) {
        m_searchReturnState = std::make_unique<SearchReturnState>(makeSearchReturnState());
        setSearchReturnKeyword(m_activeSearchKeyword);
    }
    if (m_isHistoryList) {
        setHistoryReturnPending(true);
        setIsHistoryList(false);
    }
    if ((directoryId != m_currentDirectoryId || wasSearch) && willNavigateDirectory)
        willNavigateDirectory(m_currentDirectoryId);
    setCurrentDirectoryId(directoryId);
    saveLastDirectory();
    applyRememberedSort(directoryId);
    selectNothing();
    setIsSearchResult(false);
    setSearchText(QString());
    setActiveSearchKeyword(QString());
    const qint64 epoch = ++m_reloadEpoch;
    startTask([this, epoch, directoryId]() -> QCoro::Task<void> {
        if (m_reloadEpoch != epoch || m_currentDirectoryId != directoryId || m_isSearchResult)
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
    for (const auto &item : m_items)
        all.insert(item.id);
    setSelection(std::move(all));
}

QList<czk::FileItem> FilesViewModel::selectedItems() const
{
    QList<czk::FileItem> selected;
    for (const auto &item : m_items) {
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
            if (m_items[i].id == *id)
                return i;
        }
        return std::nullopt;
    };
    if (m_selection.isEmpty()) {
        const QString target = step < 0 ? m_items.last().id : m_items.first().id;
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
            if (!m_selection.contains(m_items[i].id))
                continue;
            if (!edge || (step < 0 ? i < *edge : i > *edge))
                edge = i;
        }
        start = edge.value_or(0);
    }
    const qsizetype target = std::clamp<qsizetype>(start + step, 0, count - 1);
    if (!extending) {
        setSelection({m_items[target].id});
        m_selectionAnchorId = m_items[target].id;
        return m_items[target].id;
    }
    qsizetype rangeStart = start;
    if (anchorRow) {
        rangeStart = *anchorRow;
    } else if (!m_selectionAnchorId) {
        m_selectionAnchorId = m_items[start].id;
    }
    QSet<QString> range;
    for (qsizetype i = std::min(rangeStart, target); i <= std::max(rangeStart, target); ++i)
        range.insert(m_items[i].id);
    setSelection(std::move(range));
    return m_items[target].id;
}

void FilesViewModel::showToast(const QString &text, bool isError)
{
    m_toast->show(text, isError);
}

// ---- sorting, view mode, time column, filters

czk::FileSort::Field FilesViewModel::sortField(TimeColumn column)
{
    switch (column) {
    case TimeColumn::created:
        return czk::FileSort::Field::createTime;
    case TimeColumn::opened:
        return czk::FileSort::Field::openTime;
    case TimeColumn::modified:
        break;
    }
    return czk::FileSort::Field::updateTime;
}

QString FilesViewModel::title(TimeColumn column)
{
    switch (column) {
    case TimeColumn::created:
        return czk::AppLanguageBundle::localized(QStringLiteral("创建时间"));
    case TimeColumn::opened:
        return czk::AppLanguageBundle::localized(QStringLiteral("上一次打开时间"));
    case TimeColumn::modified:
        break;
    }
    return czk::AppLanguageBundle::localized(QStringLiteral("修改时间"));
}

void FilesViewModel::sortDidChange(const czk::FileSort &oldValue)
{
    if (m_sortSeen == m_sort)
        return;
    m_sortSeen = m_sort;
    if (!m_applyingRememberedSort && m_sort != oldValue)
        applyOrderChange();
}

void FilesViewModel::folderPinDidChange(bool oldValue)
{
    if (m_folderPinSeen == m_folderPin)
        return;
    m_folderPinSeen = m_folderPin;
    if (!m_applyingRememberedSort && m_folderPin != oldValue)
        applyOrderChange();
}

// A new order chosen by the user: search results re-sort in place; a folder remembers it and
// lists again.
void FilesViewModel::applyOrderChange()
{
    if (m_isSearchResult) {
        resortSearchResults(true, 0, true);
        return;
    }
    rememberFolderSort();
    if (m_env)
        startReloadTask();
}

void FilesViewModel::viewModeDidChange(czk::FileListViewMode oldValue)
{
    if (m_viewModeSeen == m_viewMode)
        return;
    m_viewModeSeen = m_viewMode;
    if (m_events->applyingSharedViewMode() || m_viewMode == oldValue || !m_env)
        return;
    czk::FilesViewModePreference::save(m_viewMode, userId(), *defaults());
    platform::NotificationCenter::defaultCenter().post(AppNotification::filesViewModeDidChange,
                                                       {{QStringLiteral("mode"), czk::toRaw(m_viewMode)}}, this);
}

QList<FilesViewModel::TimeColumn> FilesViewModel::availableTimeColumns() const
{
    if (m_isSearchResult)
        return {TimeColumn::modified, TimeColumn::created};
    return {TimeColumn::modified, TimeColumn::created, TimeColumn::opened};
}

void FilesViewModel::selectTimeColumn(TimeColumn column)
{
    if (!availableTimeColumns().contains(column))
        return;
    setTimeColumn(column);
    setSort({sortField(column), m_sort.ascending});
}

void FilesViewModel::toggleTimeSort()
{
    if (isSortedByTimeColumn())
        setSort({m_sort.field, !m_sort.ascending});
    else
        setSort({sortField(m_timeColumn), false});
}

bool FilesViewModel::isSortedByTimeColumn() const
{
    return m_sort.field == sortField(m_timeColumn);
}

void FilesViewModel::applyTypeFilter(czk::FileTypeFilter type)
{
    setTypeFilter(type);
    setExtFilter(QString());
    if (m_isSearchResult)
        runSearch();
    else if (m_env)
        startReloadTask();
}

void FilesViewModel::applyExtFilter(const QString &text)
{
    const QStringView blanksTrimmed = czk::trimmedBlanks(text);
    const QStringView trimmed = czk::trimmedWhere(blanksTrimmed, [](QChar c) { return c == u'.'; });
    if (trimmed.isEmpty())
        return;
    setTypeFilter(czk::FileTypeFilter::all);
    setExtFilter(trimmed.toString());
    if (m_isSearchResult)
        runSearch();
    else if (m_env)
        startReloadTask();
}

void FilesViewModel::rememberFolderSort()
{
    if (!m_env || m_starredOnly || m_historyKind || m_isSearchResult || m_isHistoryList || activeLabelFilter())
        return;
    if (m_sort.field == czk::FileSort::Field::starTime)
        return;
    czk::FolderSortMemory::save(userId(), m_currentDirectoryId, {m_sort, m_folderPin}, *defaults());
    m_pendingServerSortFetch = false;
    auto service = m_fileService;
    const QString folder = m_currentDirectoryId;
    const czk::FileSort sort = m_sort;
    const bool pin = m_folderPin;
    // Sent on its own; the folder's order stays remembered here whatever the answer.
    auto task = [](std::shared_ptr<czk::FileService> service, QString folder, czk::FileSort sort,
                   bool pin) -> QCoro::Task<void> {
        try {
            co_await service->setServerSort(folder, sort, pin);
        } catch (...) {
        }
    }(service, folder, sort, pin);
    Q_UNUSED(task);
}

void FilesViewModel::applyRememberedSort(const QString &folderId)
{
    if (!m_env || m_starredOnly || m_historyKind)
        return;
    if (const auto remembered = czk::FolderSortMemory::load(userId(), folderId, *defaults())) {
        applySort(remembered->sort, remembered->folderFirst);
        m_pendingServerSortFetch = false;
    } else {
        m_pendingServerSortFetch = true;
    }
}

void FilesViewModel::applySort(const czk::FileSort &sort, bool folderPin)
{
    for (TimeColumn column : {TimeColumn::modified, TimeColumn::created, TimeColumn::opened}) {
        if (sortField(column) == sort.field) {
            setTimeColumn(column);
            break;
        }
    }
    if (sort == m_sort && folderPin == m_folderPin)
        return;
    m_applyingRememberedSort = true;
    setSort(sort);
    setFolderPin(folderPin);
    m_applyingRememberedSort = false;
}

bool FilesViewModel::applyServerSort(const czk::FilePage &page)
{
    m_pendingServerSortFetch = false;
    if (page.serverSort) {
        const bool pin = page.serverFolderFirst.value_or(m_folderPin);
        applySort(*page.serverSort, pin);
        if (m_env)
            czk::FolderSortMemory::save(userId(), m_currentDirectoryId, {*page.serverSort, pin}, *defaults());
        return true;
    }
    if (m_env)
        czk::FolderSortMemory::save(userId(), m_currentDirectoryId, {m_sort, m_folderPin}, *defaults());
    return false;
}

void FilesViewModel::resortSearchResults(bool resetPage, qint64 visibleCount, bool firstChunk)
{
    if (resetPage) {
        setPage(1);
        selectNothing();
    }
    m_lastPagingContext = pagingContext();
    if (!m_searchResults->items())
        return;
    m_searchResults->resort(m_folderPin, m_sort);
    showSearchPage(visibleCount, firstChunk);
}

} // namespace quorvel
