// The listing side of the search: clearing the list for a run, loading the results with their
// order and pages, and putting a kept result back.
#include "Quorvel/files/model/FilesViewModel.h"
#include "Quorvel/files/model/FilesSearchReturnState.h"

#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/app/AppEnvironment.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

// ---- what the search asks of the listing

void FilesViewModel::willLeaveListing()
{
    // The hook gets the id of the folder being left, so this has to run before the directory
    // changes.
    if (willNavigateDirectory)
        willNavigateDirectory(m_currentDirectoryId);
}

void FilesViewModel::supersedeListing()
{
    // performSearch() compares its epoch with this counter after its awaits, so raising it makes
    // results of an earlier run go unused.
    ++m_reloadEpoch;
}

void FilesViewModel::searchWillStart()
{
    m_sorting->leaveOpenedTime();
}

// Empties the list at once, so the previous folder's rows do not stand under the new search while
// it loads. The selection goes with them.
void FilesViewModel::searchRunDidStart()
{
    setPage(1);
    setItems({});
    m_totalCount = 0;
    selectNothing();
    setErrorMessage(std::nullopt);
    m_lastPagingContext = pagingContext();
    setLoading(true);
    const qint64 epoch = m_reloadEpoch;
    // The task carries the epoch as it is now and a condition: it is meant only for a pane still
    // showing a search result.
    startReloadTask(epoch, [this] { return m_search->isSearchResult(); });
}

void FilesViewModel::searchDidClear()
{
    // The order used for the search gives way to the folder's remembered one before the listing is
    // read again.
    m_sorting->applyRememberedSort(m_currentDirectoryId);
    startReloadTask(m_reloadEpoch, [this] { return !m_search->isSearchResult(); });
}

// ---- the results

QCoro::Task<void> FilesViewModel::performSearch(qint64 epoch, std::optional<qint64> visibleCount, bool firstChunk)
{
    if (!m_fileService)
        co_return;
    QPointer<FilesViewModel> self(this);
    // Bound to the pane's lifetime and obtained anew for each run.
    const platform::CancelToken token = m_search->results()->begin(m_lifetime);
    auto service = m_fileService;
    std::exception_ptr failure;
    czk::FileSearchResults results;
    try {
        results = co_await service->searchAll(m_search->activeSearchKeyword(), m_search->searchDirectoryId(), m_sorting->typeFilter(), m_sorting->extFilter(),
                                              FilesSearchResults::kMaxResults, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Results are taken only if no newer load has started and the search has not been left while
    // the request ran.
    if (!failure && m_reloadEpoch == epoch && m_search->isSearchResult()) {
        QList<czk::FileItem> items = co_await fillStarTimes(std::move(results.items));
        if (!self)
            co_return;
        // Asked again because fillStarTimes() can suspend as well, and the listing may have
        // changed during that time.
        if (m_reloadEpoch == epoch && m_search->isSearchResult()) {
            // Counted before the list is moved away, as a moved-from list can no longer be relied
            // on for its size. It can be lower than the service's totalCount, since kMaxResults
            // bounds the request.
            const qint64 available = items.size();
            m_search->results()->setItems(std::move(items));
            setErrorMessage(std::nullopt);
            m_search->results()->setCounts(results.totalCount, available);
            resortSearchResults(false, visibleCount.value_or(0), firstChunk);
            m_lastLoadedAt = now();
        }
    }
    // Thrown on for the caller to handle, but only if the pane still exists.
    if (failure)
        std::rethrow_exception(failure);
}

void FilesViewModel::showSearchPage(qint64 visibleCount, bool firstChunk)
{
    if (!m_search->results()->items())
        return;
    const QList<czk::FileItem> &all = *m_search->results()->items();
    // The number of results held, not the total the service reported: paging can only reach rows
    // that are here.
    m_totalCount = all.size();
    // Clamped before pageOffset() is read, so a shortened result does not leave the pager behind
    // its last page. With 3 pages left, page 5 becomes 3.
    setPage(std::min(m_page, pageCount()));
    QList<czk::FileItem> shown;
    if (usesPagedLists()) {
        shown = all.mid(pageOffset(), configuredPageSize());
    } else {
        // Scroll mode shows a prefix of the results: the first chunk, or as many rows as asked
        // for, cut to the size of the list.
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
    // Star times of the rows now shown are reused, so only ids without a known time are requested.
    QHash<QString, QDateTime> known;
    for (const auto &item : std::as_const(m_items)) {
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
        // Items absent from the answer simply stay without a star time.
        if (!item.starTime && found.contains(item.id))
            item.starTime = found.value(item.id);
    }
    co_return items;
}

FilesSearchReturnState FilesViewModel::makeSearchReturnState() const
{
    const FilesSearchResults &results = *m_search->results();
    // Initialised by position, so the order here must follow the fields of FilesSearchReturnState.
    // Both the full result and the visible rows are kept, which lets returnToSearchResult() work
    // without a request.
    return FilesSearchReturnState{
        m_search->activeSearchKeyword(), m_search->searchText(), m_search->searchScope(), m_currentDirectoryId,
        m_path, results.items(), m_items, results.reportedCount(), results.availableCount(), m_totalCount,
        m_sorting->snapshot(), m_page, m_selection, m_selectionAnchorId, m_isHistoryList, m_historyReturnPending,
        m_errorMessage, results.scrollID(),
    };
}

void FilesViewModel::returnToSearchResult()
{
    if (!m_search->returnState())
        return;
    // Called while m_currentDirectoryId still names the folder being left, which is what the hook
    // is given.
    willLeaveListing();
    // Taking the state hands its ownership to this function; the reference below stays valid until
    // the end, and a second call finds nothing to restore.
    const std::unique_ptr<FilesSearchReturnState> kept = m_search->takeReturnState();
    const FilesSearchReturnState &state = *kept;
    // Loads started for the folder being left become outdated here, before the kept rows go in, so
    // a late answer does not replace them.
    ++m_reloadEpoch;
    setCurrentDirectoryId(state.directoryId);
    saveLastDirectory();
    m_search->restoreQuery(state);
    setPath(state.path);
    setItems(state.visibleItems);
    m_totalCount = state.totalCount;
    m_sorting->restore(state.order);
    setPage(state.page);
    setSelection(state.selection);
    m_selectionAnchorId = state.selectionAnchorId;
    setIsHistoryList(state.isHistoryList);
    setHistoryReturnPending(state.historyReturnPending);
    setErrorMessage(state.errorMessage);
    m_search->raiseResult(state);
    m_lastPagingContext = pagingContext();
    // The rows are already in place, so a loading state left by the superseded load is ended here.
    setLoading(false);
    m_lastLoadedAt = now();
}

} // namespace quorvel
