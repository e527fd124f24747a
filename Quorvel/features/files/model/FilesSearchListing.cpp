/*
 * Runs a pane's search on the same listing that shows its folders. A run empties the list and
 * starts a reload task; performSearch() hands the hits to the search's results,
 * resortSearchResults() orders them, and showSearchPage() copies the visible part into the
 * listing, so paging and sorting need no new request. The listing's epoch and isSearchResult()
 * decide whether a late answer still counts. makeReturnState() and returnToSearchResult() save and
 * put back a shown result without asking the service.
 */
#include "Quorvel/features/files/model/FilesSearchListing.h"

#include "CoreZarnKit/files/FileSearchResults.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/features/files/model/FilesHistoryLists.h"
#include "Quorvel/features/files/model/FilesListing.h"
#include "Quorvel/features/files/model/FilesPaneSelection.h"
#include "Quorvel/features/files/model/FilesSearch.h"
#include "Quorvel/features/files/model/FilesSearchResults.h"
#include "Quorvel/features/files/model/FilesSorting.h"

#include <QHash>
#include <QSet>
#include <QPointer>

namespace quorvel {

FilesSearchListing::FilesSearchListing(Parts parts, Pane pane, std::shared_ptr<czk::FileService> service,
                                       platform::CancelToken lifetime, bool starredOnly, QObject *parent)
    : QObject(parent), m_parts(parts), m_pane(std::move(pane)), m_service(std::move(service)),
      m_lifetime(std::move(lifetime)), m_starredOnly(starredOnly)
{
}

// ---- what the search asks of the listing

void FilesSearchListing::willLeaveListing()
{
    m_pane.willLeaveListing();
}

void FilesSearchListing::supersedeListing()
{
    m_parts.listing.supersede();
}

void FilesSearchListing::searchWillStart()
{
    m_parts.sorting.leaveOpenedTime();
}

void FilesSearchListing::searchRunDidStart()
{
    FilesListing &listing = m_parts.listing;
    listing.setPage(1);
    listing.setItems({});
    listing.setTotalCount(0);
    m_parts.selection.clear();
    m_pane.setErrorMessage(std::nullopt);
    listing.rememberPagingContext();
    listing.setLoading(true);
    const qint64 epoch = listing.reloadEpoch();
    listing.startReloadTask(epoch, [this] { return m_parts.search.isSearchResult(); });
}

void FilesSearchListing::searchDidClear()
{
    // The folder's order comes back before the reload, which would otherwise start with the order
    // used for the search.
    m_parts.sorting.applyRememberedSort(m_parts.listing.currentDirectoryId());
    m_parts.listing.startReloadTask(m_parts.listing.reloadEpoch(), [this] { return !m_parts.search.isSearchResult(); });
}

// ---- the results

QCoro::Task<void> FilesSearchListing::performSearch(qint64 epoch, std::optional<qint64> visibleCount, bool firstChunk)
{
    if (!m_service)
        co_return;
    // The object may be destroyed while the coroutine waits, so this pointer is checked after each
    // co_await before a member is touched. The local copy of the service keeps it alive during the
    // call.
    QPointer<FilesSearchListing> self(this);
    FilesSearch &search = m_parts.search;
    const platform::CancelToken token = search.results()->begin(m_lifetime);
    auto service = m_service;
    // Held back until the object is known to exist. The error then goes to the caller even if the
    // epoch has moved on, while a destroyed object ends the task without one.
    std::exception_ptr failure;
    czk::FileSearchResults results;
    try {
        results = co_await service->searchAll(search.activeSearchKeyword(), search.searchDirectoryId(),
                                              m_parts.sorting.typeFilter(), m_parts.sorting.extFilter(),
                                              FilesSearchResults::kMaxResults, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure && m_parts.listing.reloadEpoch() == epoch && search.isSearchResult()) {
        QList<czk::FileItem> items = co_await fillStarTimes(std::move(results.items));
        if (!self)
            co_return;
        // Asked again because fillStarTimes() may have waited too, and a newer listing must not be
        // overwritten.
        if (m_parts.listing.reloadEpoch() == epoch && search.isSearchResult()) {
            const qint64 available = items.size();
            search.results()->setItems(std::move(items));
            m_pane.setErrorMessage(std::nullopt);
            // With 12000 matches and 10000 received, the counts are 12000 and 10000, and
            // isTruncated() turns true.
            search.results()->setCounts(results.totalCount, available);
            resortSearchResults(false, visibleCount.value_or(0), firstChunk);
            m_parts.listing.markLoaded();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void FilesSearchListing::showSearchPage(qint64 visibleCount, bool firstChunk)
{
    if (!m_parts.search.results()->items())
        return;
    FilesListing &listing = m_parts.listing;
    const QList<czk::FileItem> &all = *m_parts.search.results()->items();
    // The total goes in before the page is clamped: page 7 of a list that now has 5 pages becomes
    // page 5.
    listing.setTotalCount(all.size());
    listing.setPage(std::min(listing.page(), listing.pageCount()));
    QList<czk::FileItem> shown;
    // mid() stops at the end of the list: 95 hits at offset 80 with a page size of 20 give 15
    // rows. In scroll mode visibleCount matters only when firstChunk is false.
    if (listing.usesPagedLists()) {
        shown = all.mid(listing.pageOffset(), listing.configuredPageSize());
    } else {
        const qint64 count = firstChunk ? FilesListing::kChunkSize : visibleCount;
        shown = all.mid(0, std::min<qint64>(count, all.size()));
    }
    listing.setItems(std::move(shown));
    m_parts.selection.prune();
    m_parts.history.resolveParentNames();
}

void FilesSearchListing::resortSearchResults(bool resetPage, qint64 visibleCount, bool firstChunk)
{
    if (resetPage) {
        m_parts.listing.setPage(1);
        m_parts.selection.clear();
    }
    m_parts.listing.rememberPagingContext();
    if (!m_parts.search.results()->items())
        return;
    m_parts.search.results()->resort(m_parts.sorting.folderPin(), m_parts.sorting.sort());
    showSearchPage(visibleCount, firstChunk);
}

QCoro::Task<QList<czk::FileItem>> FilesSearchListing::fillStarTimes(QList<czk::FileItem> items)
{
    if (!m_starredOnly || !m_service)
        co_return items;
    // Times already on the listed rows are reused, so the service is asked just for starred items
    // that still have none.
    QHash<QString, QDateTime> known;
    for (const auto &item : m_parts.listing.items()) {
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
    auto service = m_service;
    // After this wait only locals are used, so no check that the object still exists is needed
    // here.
    const QHash<QString, QDateTime> found = co_await service->fetchStarTimes(missing, m_lifetime);
    for (auto &item : items) {
        if (!item.starTime && found.contains(item.id))
            item.starTime = found.value(item.id);
    }
    co_return items;
}

FilesSearchReturnState FilesSearchListing::makeReturnState() const
{
    const FilesSearch &search = m_parts.search;
    const FilesSearchResults &results = *search.results();
    const FilesListing &listing = m_parts.listing;
    const FilesPaneSelection &selection = m_parts.selection;
    // Filled by position, so the order must match the fields of FilesSearchReturnState. Neighbours
    // share types: swapping the reported, available and total counts would compile and go
    // unnoticed.
    return FilesSearchReturnState{
        search.activeSearchKeyword(), search.searchText(), search.searchScope(), listing.currentDirectoryId(),
        listing.path(), results.items(), listing.items(), results.reportedCount(), results.availableCount(),
        listing.totalCount(), m_parts.sorting.snapshot(), listing.page(), selection.ids(), selection.anchorId(),
        listing.isHistoryList(), listing.historyReturnPending(), m_pane.errorMessage(), results.scrollID(),
    };
}

void FilesSearchListing::returnToSearchResult()
{
    if (!m_parts.search.returnState())
        return;
    willLeaveListing();
    // Taking the snapshot gives it up, so a second call stops at the check above. kept owns it for
    // as long as state refers to it.
    const std::unique_ptr<FilesSearchReturnState> kept = m_parts.search.takeReturnState();
    const FilesSearchReturnState &state = *kept;
    FilesListing &listing = m_parts.listing;
    listing.supersede();
    listing.setCurrentDirectoryId(state.directoryId);
    listing.saveLastDirectory();
    m_parts.search.restoreQuery(state);
    listing.setPath(state.path);
    listing.setItems(state.visibleItems);
    listing.setTotalCount(state.totalCount);
    // restore() holds back the handling of a new order, so the rows just put back are not sorted
    // or loaded again.
    m_parts.sorting.restore(state.order);
    listing.setPage(state.page);
    m_parts.selection.set(state.selection);
    m_parts.selection.setAnchorId(state.selectionAnchorId);
    listing.setIsHistoryList(state.isHistoryList);
    listing.setHistoryReturnPending(state.historyReturnPending);
    m_pane.setErrorMessage(state.errorMessage);
    // Raised once rows, order, page and selection are back, so whatever reacts to isSearchResult
    // finds them in place.
    m_parts.search.raiseResult(state);
    listing.rememberPagingContext();
    listing.setLoading(false);
    listing.markLoaded();
}

} // namespace quorvel
