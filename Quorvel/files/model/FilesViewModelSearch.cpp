// Search: starting, running, re-running and leaving it, the received results with their order
// and pages, and the snapshot to return to.
#include "Quorvel/files/model/FilesViewModel.h"
#include "Quorvel/files/model/FilesSearchReturnState.h"

#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/files/FileService.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/app/AppEnvironment.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
} // namespace

bool FilesViewModel::isSearchTruncated() const
{
    return m_isSearchResult && m_searchResults->isTruncated();
}

QString FilesViewModel::searchDirectoryId() const
{
    return m_searchScope == czk::FileSearchScope::currentDirectory ? m_currentDirectoryId : kRoot;
}

void FilesViewModel::submitSearch()
{
    const QString keyword = czk::trimmedBlanks(m_searchText).toString();
    if (keyword.isEmpty())
        return;
    czk::FileSearchScope scope = m_searchScope;
    if (!m_isSearchResult)
        scope = m_currentDirectoryId == kRoot ? czk::FileSearchScope::allFiles : czk::FileSearchScope::currentDirectory;
    startSearch(keyword, scope);
}

void FilesViewModel::startSearch(const QString &keyword, czk::FileSearchScope scope)
{
    if (!m_isSearchResult && willNavigateDirectory)
        willNavigateDirectory(m_currentDirectoryId);
    m_searchHistory->record(keyword);
    m_searchReturnState.reset();
    setSearchReturnKeyword(QString());
    setSearchScopeValue(scope);
    setActiveSearchKeyword(keyword);
    setIsSearchResult(true);
    if (m_timeColumn == TimeColumn::opened)
        setTimeColumn(TimeColumn::modified);
    if (m_sort.field == czk::FileSort::Field::openTime)
        setSort({czk::FileSort::Field::updateTime, m_sort.ascending});
    runSearch();
}

void FilesViewModel::runSearch()
{
    if (willNavigateDirectory)
        willNavigateDirectory(m_currentDirectoryId);
    resetSearch();
    m_searchResults->setScrollID(QUuid::createUuid());
    setPage(1);
    setItems({});
    m_totalCount = 0;
    selectNothing();
    setErrorMessage(std::nullopt);
    m_lastPagingContext = pagingContext();
    setLoading(true);
    const qint64 epoch = m_reloadEpoch;
    startReloadTask(epoch, [this] { return m_isSearchResult; });
}

void FilesViewModel::setSearchScope(czk::FileSearchScope scope)
{
    if (scope == m_searchScope)
        return;
    setSearchScopeValue(scope);
    if (m_isSearchResult)
        runSearch();
}

void FilesViewModel::resetSearch()
{
    m_searchResults->reset();
    ++m_reloadEpoch;
}

QCoro::Task<void> FilesViewModel::performSearch(qint64 epoch, std::optional<qint64> visibleCount, bool firstChunk)
{
    if (!m_fileService)
        co_return;
    QPointer<FilesViewModel> self(this);
    const platform::CancelToken token = m_searchResults->begin(m_lifetime);
    auto service = m_fileService;
    std::exception_ptr failure;
    czk::FileSearchResults results;
    try {
        results = co_await service->searchAll(m_activeSearchKeyword, searchDirectoryId(), m_typeFilter, m_extFilter,
                                              FilesSearchResults::kMaxResults, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure && m_reloadEpoch == epoch && m_isSearchResult) {
        QList<czk::FileItem> items = co_await fillStarTimes(std::move(results.items));
        if (!self)
            co_return;
        if (m_reloadEpoch == epoch && m_isSearchResult) {
            const qint64 available = items.size();
            m_searchResults->setItems(std::move(items));
            setErrorMessage(std::nullopt);
            m_searchResults->setCounts(results.totalCount, available);
            resortSearchResults(false, visibleCount.value_or(0), firstChunk);
            m_lastLoadedAt = now();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void FilesViewModel::showSearchPage(qint64 visibleCount, bool firstChunk)
{
    if (!m_searchResults->items())
        return;
    const QList<czk::FileItem> &all = *m_searchResults->items();
    m_totalCount = all.size();
    setPage(std::min(m_page, pageCount()));
    QList<czk::FileItem> shown;
    if (usesPagedLists()) {
        shown = all.mid(pageOffset(), configuredPageSize());
    } else {
        const qint64 count = firstChunk ? kChunkSize : visibleCount;
        shown = all.mid(0, std::min<qint64>(count, all.size()));
    }
    setItems(std::move(shown));
    pruneSelection();
    resolveHistoryParentNames();
}

QCoro::Task<QList<czk::FileItem>> FilesViewModel::fillStarTimes(QList<czk::FileItem> items)
{
    if (!m_starredOnly || !m_fileService)
        co_return items;
    QHash<QString, QDateTime> known;
    for (const auto &item : m_items) {
        if (item.starTime)
            known.insert(item.id, *item.starTime);
    }
    QSet<QString> missing;
    for (auto &item : items) {
        if (!item.isStarred || item.starTime)
            continue;
        if (known.contains(item.id))
            item.starTime = known.value(item.id);
        else
            missing.insert(item.id);
    }
    if (missing.isEmpty())
        co_return items;
    auto service = m_fileService;
    const QHash<QString, QDateTime> found = co_await service->fetchStarTimes(missing, m_lifetime);
    for (auto &item : items) {
        if (!item.starTime && found.contains(item.id))
            item.starTime = found.value(item.id);
    }
    co_return items;
}

FilesViewModel::SearchReturnState FilesViewModel::makeSearchReturnState() const
{
    return SearchReturnState{
        m_activeSearchKeyword, m_searchText, m_searchScope, m_currentDirectoryId, m_path,
        m_searchResults->items(), m_items, m_searchResults->reportedCount(), m_searchResults->availableCount(),
        m_totalCount, m_sort, m_folderPin, m_timeColumn, m_typeFilter, m_extFilter, m_page, m_selection,
        m_selectionAnchorId, m_isHistoryList, m_historyReturnPending, m_errorMessage, m_searchResults->scrollID(),
    };
}

void FilesViewModel::searchReturnKeywordDidChange()
{
    if (m_searchReturnKeyword.isEmpty())
        m_searchReturnState.reset();
}

void FilesViewModel::returnToSearchResult()
{
    if (!m_searchReturnState)
        return;
    if (willNavigateDirectory)
        willNavigateDirectory(m_currentDirectoryId);
    SearchReturnState state = std::move(*m_searchReturnState);
    m_searchReturnState.reset();
    setSearchReturnKeyword(QString());
    m_searchResults->cancel();
    ++m_reloadEpoch;
    setCurrentDirectoryId(state.directoryId);
    saveLastDirectory();
    setSearchScopeValue(state.scope);
    setPath(state.path);
    setSearchText(state.draftKeyword);
    setActiveSearchKeyword(state.keyword);
    m_searchResults->setItems(state.allItems);
    setItems(state.visibleItems);
    m_searchResults->setCounts(state.reportedCount, state.availableCount);
    m_totalCount = state.totalCount;
    m_applyingRememberedSort = true;
    setSort(state.sort);
    setFolderPin(state.folderPin);
    m_applyingRememberedSort = false;
    setTimeColumn(state.timeColumn);
    setTypeFilter(state.typeFilter);
    setExtFilter(state.extFilter);
    setPage(state.page);
    setSelection(state.selection);
    m_selectionAnchorId = state.selectionAnchorId;
    setIsHistoryList(state.isHistoryList);
    setHistoryReturnPending(state.historyReturnPending);
    setErrorMessage(state.errorMessage);
    // Raised directly: turning the flag on must not forget the restored results.
    publish(m_isSearchResult, true, &FilesViewModel::isSearchResultChanged);
    m_searchResults->setScrollID(state.scrollID);
    m_lastPagingContext = pagingContext();
    setLoading(false);
    m_lastLoadedAt = now();
}

void FilesViewModel::clearSearch()
{
    if (!m_isSearchResult)
        return;
    if (willNavigateDirectory)
        willNavigateDirectory(m_currentDirectoryId);
    m_searchReturnState.reset();
    setSearchReturnKeyword(QString());
    setSearchText(QString());
    setActiveSearchKeyword(QString());
    setIsSearchResult(false);
    applyRememberedSort(m_currentDirectoryId);
    startReloadTask(m_reloadEpoch, [this] { return !m_isSearchResult; });
}

} // namespace quorvel
