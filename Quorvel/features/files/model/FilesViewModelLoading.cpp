// The pane's listing: the load every refresh goes through, paging, the listing cache and its
// revalidation, load-more, background refreshes and the error reporting of loads; and the
// listing side of the search: clearing the list for a run, loading the results with their
// order and pages, and putting a kept result back.
#include "Quorvel/features/files/model/FilesViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/files/CachedFileList.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/files/model/FilesSearchReturnState.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

namespace {
// Id of the top folder. The star flag and the label filter apply to this folder alone, and a page
// that names it in answer to a request for another folder means that folder is gone.
const QString kRoot = QStringLiteral("0");
// A cached list younger than this is revalidated with its last-update time.
constexpr double kRevalidateWithUtimeAge = 2700;
// A shown list older than this is refreshed when the window asks.
constexpr double kStaleAfter = 2700;

// These names go into pagingContext, so two filters need different names for a switch between them
// to be noticed. The last return covers a value outside the enumerators.
QString typeFilterName(czk::FileTypeFilter filter)
{
    switch (filter) {
    case czk::FileTypeFilter::all:
        return QStringLiteral("all");
    case czk::FileTypeFilter::document:
        return QStringLiteral("document");
    case czk::FileTypeFilter::image:
        return QStringLiteral("image");
    case czk::FileTypeFilter::audio:
        return QStringLiteral("audio");
    case czk::FileTypeFilter::video:
        return QStringLiteral("video");
    case czk::FileTypeFilter::archive:
        return QStringLiteral("archive");
    case czk::FileTypeFilter::application:
        return QStringLiteral("application");
    case czk::FileTypeFilter::book:
        return QStringLiteral("book");
    }
    return QStringLiteral("all");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The sequence of (id, name) pairs of two lists differs.
bool idsOrNamesDiffer(const QList<czk::FileItem> &a, const QList<czk::FileItem> &b)
{
    // Equal sizes keep b[i] in range below. Order counts: the same two entries swapped are a
    // difference, while a change to any other field of an item is not.
    if (a.size() != b.size())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].name != b[i].name)
            return true;
    }
    return false;
}
} // namespace

// ---- derived values

bool FilesViewModel::usesPagedLists() const
{
    // A detached pane has no defaults to read, so services() is checked before the dereference and
    // such a pane counts as paged.
    return services() ? usesPagedFileLists(*defaults()) : true;
}

qint64 FilesViewModel::configuredPageSize() const
{
    return services() ? effectivePageSize(*defaults()) : FileListPreferences::kDefaultPageSize;
}

// Pages count from 1: page 3 with 100 rows a page starts at offset 200. Scroll mode starts at 0,
// and its later chunks pass their own offsets.
qint64 FilesViewModel::pageOffset() const
{
    return usesPagedLists() ? (m_page - 1) * configuredPageSize() : 0;
}

qint64 FilesViewModel::pageCount() const
{
    const qint64 size = configuredPageSize();
    // Rounds up: 201 items at 100 a page give (201 + 99) / 100 = 3 pages. An empty list still has
    // one page, so a page number clamped to this count never falls below 1.
    return std::max<qint64>(1, (m_totalCount + size - 1) / size);
}

std::optional<FilesViewModel::LabelFilter> FilesViewModel::activeLabelFilter() const
{
    // The label lists files only from the top folder. Inside any other folder the label stays set
    // in its part but the folder is listed as usual.
    return m_currentDirectoryId == kRoot ? m_labels->filter() : std::nullopt;
}

czk::FileSort FilesViewModel::listingSort() const
{
    // Below the top folder listFolder sends no star flag, so an order by star time is replaced by
    // newest update first. The chosen sort itself stays untouched and applies again at the top.
    if (m_starredOnly && m_currentDirectoryId != kRoot && m_sorting->sort().field == czk::FileSort::Field::starTime)
        return {czk::FileSort::Field::updateTime, false};
    return m_sorting->sort();
}

// Identifies the list that a page number belongs to: reload goes back to page 1 when this text
// differs from the last one. The top folder without search or label begins "0|||0|false|". A new
// setting that changes which rows are listed, or their order, has to be added here, or the pane
// stays on a page number of the former list.
QString FilesViewModel::pagingContext() const
{
    const QStringList parts{
        m_currentDirectoryId,
        m_search->isSearchResult() ? m_search->activeSearchKeyword() : QString(),
        m_labels->filter() ? m_labels->filter()->id : QString(),
        m_search->isSearchResult() ? m_search->searchDirectoryId() : m_currentDirectoryId,
        boolText(m_isHistoryList),
        czk::FileSort::toRaw(m_sorting->sort().field),
        boolText(m_sorting->sort().ascending),
        boolText(m_sorting->folderPin()),
        typeFilterName(m_sorting->typeFilter()),
        m_sorting->extFilter(),
    };
    return parts.join(u'|');
}

// The key holds the folder and the order only. Lists narrowed by a filter, label, search or star
// would share a key with the plain folder, which is why cachesListing keeps them out.
czk::FileListCacheKey FilesViewModel::currentCacheKey() const
{
    return {m_currentDirectoryId, czk::FileSort::toRaw(m_sorting->sort().field), m_sorting->sort().ascending, m_sorting->folderPin()};
}

// Throws when a folder other than the top one was asked for and the answer names the top folder,
// so that the top folder's rows are not shown under the requested id. A page that names no folder
// passes.
const czk::FilePage &FilesViewModel::verifyListingPage(const czk::FilePage &page, const QString &requested)
{
    if (requested != kRoot && page.directoryId && *page.directoryId == kRoot)
        throw DirectoryGoneError(requested);
    return page;
}

// Drops folders only while a filter is active and keeps the order of the rest. Callers take the
// total from the page, not from this shortened list.
QList<czk::FileItem> FilesViewModel::withoutFoldersWhenFiltered(const QList<czk::FileItem> &items) const
{
    if (!m_sorting->hasActiveFilter())
        return items;
    QList<czk::FileItem> files;
    files.reserve(items.size());
    for (const auto &item : items) {
        if (!item.isFolder)
            files.append(item);
    }
    return files;
}

QCoro::Task<czk::FilePage> FilesViewModel::listFolder(QString directoryId, qint64 offset, qint64 limit,
                                                      czk::FileSort sort, bool filtered, bool recordOpenTime,
                                                      qint64 lastUtime, bool serverOrder)
{
    // The local pointer keeps the service alive for the whole request, even when the pane goes in
    // the meantime.
    auto service = m_fileService;
    // A starred pane asks for starred entries at the top only; a folder opened from it lists all
    // its content.
    const bool star = m_starredOnly && directoryId == kRoot;
    const czk::FileTypeFilter type = filtered ? m_sorting->typeFilter() : czk::FileTypeFilter::all;
    const QString suffix = filtered ? m_sorting->extFilter() : QString();
    czk::FilePage page = co_await service->listDirectory(directoryId, offset, limit, sort, type, suffix, star, m_sorting->folderPin(),
                                                         recordOpenTime, lastUtime, serverOrder);
    // Thrown inside the coroutine, DirectoryGoneError reaches whoever awaits this call, so each
    // caller has to be ready for it.
    verifyListingPage(page, directoryId);
    co_return page;
}

// ---- the load

QCoro::Task<void> FilesViewModel::reload(bool recordOpenTime)
{
    if (!services())
        co_return;
    QPointer<FilesViewModel> self(this);
    if (usesPagedLists()) {
        const QString context = pagingContext();
        // A different list starts on its first page; the same list reloads on the page shown.
        if (context != m_lastPagingContext) {
            setPage(1);
            m_lastPagingContext = context;
        }
    }
    // load takes the next epoch. Any other value afterwards means that another load or a recovery
    // has taken over, and the page correction below is then no longer this call's business.
    const qint64 expected = m_reloadEpoch + 1;
    co_await load(recordOpenTime);
    if (!self)
        co_return;
    // The list may have shrunk: on page 5, with 201 items left at 100 a page, pageCount is 3, so
    // page 3 is loaded instead. The second load does not ask for the open time to be recorded
    // again.
    if (m_reloadEpoch == expected && usesPagedLists() && pageCount() < m_page) {
        setPage(pageCount());
        co_await load(false);
    }
}

// Chooses the source in a fixed order: search, history list, label, then folder. The search comes
// first because it can be active whatever the folder or label is.
QCoro::Task<void> FilesViewModel::load(bool recordOpenTime)
{
    if (!services())
        co_return;
    QPointer<FilesViewModel> self(this);
    setLoading(true);
    // The epoch is this load's ticket. Whoever raises it later makes the comparisons below fail,
    // so a late answer is dropped instead of replacing newer rows.
    const qint64 epoch = ++m_reloadEpoch;
    std::exception_ptr failure;
    try {
        if (m_search->isSearchResult()) {
            co_await performSearch(epoch, std::nullopt, true);
        } else if (m_isHistoryList) {
            const HistoryPage page = co_await m_history->fetchPage(pageOffset());
            if (self && m_reloadEpoch == epoch) {
                setItems(page.items);
                m_totalCount = page.totalCount;
                setPath({});
                setSelection({});
                m_history->resolveParentNames();
                m_lastLoadedAt = now();
            }
        } else if (const auto label = activeLabelFilter()) {
            auto service = m_fileService;
            const czk::FilePage page = co_await service->filesWithLabel(label->id, pageOffset(), configuredPageSize());
            if (self && m_reloadEpoch == epoch) {
                setItems(page.items);
                m_totalCount = page.totalCount;
                setPath({});
                m_lastLoadedAt = now();
            }
        } else {
            const bool serverOrder = m_sorting->needsServerSortFetch();
            std::optional<czk::CachedFileList> cached;
            // Only the plain folder in scroll mode may start from the cache. An order still to be
            // learned from the server rules it out too, since the cache key needs the order
            // beforehand.
            if (!serverOrder && !usesPagedLists() && !m_starredOnly && !m_sorting->hasActiveFilter())
                cached = listingCache()->get(currentCacheKey());
            // An empty cached list goes the direct way: cachedListing ends the loading state at
            // once and would show an empty folder before the server has answered.
            if (cached && !cached->items.isEmpty())
                co_await cachedListing(epoch, recordOpenTime, std::move(*cached));
            else
                co_await directListing(epoch, recordOpenTime, serverOrder);
        }
    } catch (...) {
        // C++ allows no co_await inside a handler, so the exception is carried out and dealt with
        // below.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        co_await handleLoadFailure(epoch, failure);
    // Checked again because the failure handling may have started a reload, or the pane may have
    // gone. A superseded load leaves the loading flag to its successor.
    if (self && m_reloadEpoch == epoch) {
        setLoading(false);
        bumpThumbnailReloadToken();
    }
}

QCoro::Task<void> FilesViewModel::directListing(qint64 epoch, bool recordOpenTime, bool serverOrder)
{
    QPointer<FilesViewModel> self(this);
    const QString directory = m_currentDirectoryId;
    czk::FilePage page = co_await listFolder(directory, pageOffset(), configuredPageSize(), listingSort(), true,
                                             recordOpenTime, 0, serverOrder);
    // After every wait the pane, the epoch and the folder are checked, in that order, since the
    // first check guards the members read by the others.
    if (!self || m_reloadEpoch != epoch || m_currentDirectoryId != directory)
        co_return;
    if (serverOrder) {
        const bool ordered = m_sorting->applyServerSort(page);
        // The folder's own order defines the shown list from now on: a later reload must not
        // take it for a new list and go back to the first page.
        m_lastPagingContext = pagingContext();
        // The page could not be used to settle the order, so it is requested again with the
        // explicit sort. The first request already carried the open time, hence false here.
        if (!ordered) {
            page = co_await listFolder(directory, pageOffset(), configuredPageSize(), listingSort(), true, false, 0,
                                       false);
            if (!self || m_reloadEpoch != epoch || m_currentDirectoryId != directory)
                co_return;
        }
    }
    setItems(withoutFoldersWhenFiltered(page.items));
    m_totalCount = page.totalCount;
    setPath(page.path);
    m_lastLoadedAt = now();
    // The folder has proved to load, so a later failure is reported instead of sending the pane
    // back to the top folder.
    m_restoringLastDirectory = false;
    // Comes after rows, total and path are set, because the cache entry is built from those
    // members.
    saveToCache(page.serverUtime);
    refreshFolderDurations();
}

// Shows the cached rows at once, then asks the server and replaces them if needed. While the
// revalidating count is above zero, loadMoreIfNeeded and revalidateIfStale do nothing, so no chunk
// is appended to rows about to be replaced.
QCoro::Task<void> FilesViewModel::cachedListing(qint64 epoch, bool recordOpenTime, czk::CachedFileList cached)
{
    QPointer<FilesViewModel> self(this);
    const QString directory = m_currentDirectoryId;
    setItems(cached.items);
    m_totalCount = cached.totalCount;
    setPath(cached.path);
    // The time of the cached copy, not of now, so the rows keep counting as old until the server
    // has delivered new ones.
    m_lastLoadedAt = cached.savedAt;
    setLoading(false);
    ++m_revalidatingCount;
    refreshFolderDurations();

    // Every way out of the revalidation gives its count back once.
    bool counted = true;
    // The flag makes a second call harmless, as when something throws after the normal release.
    // When the pane is gone, its counter went with it and must not be touched.
    auto release = [&] {
        if (counted && self) {
            counted = false;
            --m_revalidatingCount;
        }
    };
    try {
        const double age = double(cached.savedAt.msecsTo(now())) / 1000;
        // A list saved 600 seconds ago sends its serverUtime, which lets the server confirm the
        // copy through usedCache. One saved 3600 seconds ago is past the 2700 limit and sends 0.
        const qint64 lastUtime = age < kRevalidateWithUtimeAge ? cached.serverUtime : 0;
        const czk::FilePage first =
            co_await listFolder(directory, 0, kChunkSize, m_sorting->sort(), false, recordOpenTime, lastUtime, false);
        if (!self)
            co_return;
        if (m_reloadEpoch != epoch) {
            release();
            co_return;
        }
        m_restoringLastDirectory = false;
        // The shown rows still hold, so items, path, selection and cache entry are left as they
        // are.
        if (first.usedCache) {
            release();
            co_return;
        }
        QList<czk::FileItem> gathered = first.items;
        qint64 total = first.totalCount;
        QList<czk::PathNode> path = first.path;
        qint64 utime = first.serverUtime;
        // Fetches at least as many rows as were cached, where the server has them, so the list
        // does not shrink under the reader. A cache of two and a half chunks leads to three
        // requests: the loop goes on at one and two chunks and stops at three.
        const qint64 wanted = std::max<qint64>(kChunkSize, cached.items.size());
        qint64 loaded = first.items.size();
        while (loaded < total && loaded < wanted) {
            const czk::FilePage chunk = co_await listFolder(directory, loaded, kChunkSize, m_sorting->sort(), false, false, 0, false);
            if (!self)
                co_return;
            if (m_reloadEpoch != epoch) {
                release();
                co_return;
            }
            gathered.append(chunk.items);
            total = chunk.totalCount;
            path = chunk.path;
            utime = chunk.serverUtime;
            // A short chunk is the last one, even if the total promises more; without this the
            // loop could keep asking. It also makes the full step added below exact.
            if (chunk.items.size() < kChunkSize)
                break;
            loaded += kChunkSize;
        }
        // Has to be worked out before gathered is moved into the pane on the next line.
        const bool changed = total != cached.totalCount || idsOrNamesDiffer(gathered, cached.items);
        setItems(std::move(gathered));
        m_totalCount = total;
        setPath(std::move(path));
        pruneSelection();
        m_lastLoadedAt = now();
        refreshFolderDurations();
        saveToCache(utime);
        release();
        // Called last, when rows, total, path and cache entry already agree, so the callback sees
        // the finished state.
        if (changed && directoryContentDidChange)
            directoryContentDidChange(directory);
    } catch (...) {
        release();
        throw;
    }
}

// The order of the cases matters: a vanished folder is recovered from, a cancellation must not
// trigger the fallback to the top, and only then does a failed restore of the last folder count. A
// failure of a superseded load is dropped.
QCoro::Task<void> FilesViewModel::handleLoadFailure(qint64 epoch, std::exception_ptr error)
{
    if (m_reloadEpoch != epoch)
        co_return;
    std::optional<QString> goneDirectory;
    try {
        std::rethrow_exception(error);
    } catch (const DirectoryGoneError &gone) {
        goneDirectory = gone.directoryId;
    } catch (...) {
    }
    // The folder must still be the one shown; leaving it for another needs no recovery.
    if (goneDirectory && *goneDirectory == m_currentDirectoryId) {
        co_await recoverFromGoneDirectory(*goneDirectory);
        co_return;
    }
    if (platform::isCancellation(error)) {
        handleError(error);
        co_return;
    }
    if (m_restoringLastDirectory && m_currentDirectoryId != kRoot) {
        // Cleared before the reload, so a failure at the top folder is reported instead of
        // starting the fallback again.
        m_restoringLastDirectory = false;
        setCurrentDirectoryId(kRoot);
        saveLastDirectory();
        m_sorting->applyRememberedSort(kRoot);
        co_await reload(false);
        co_return;
    }
    handleError(error);
}

// ---- scroll mode: load more

void FilesViewModel::loadMoreIfNeeded(const QString &itemId)
{
    // Only the last row's id asks for more, and only when nothing is loading or revalidating.
    // setLoading(true) below keeps a second call for the same row from fetching the same chunk
    // twice.
    if (!services() || usesPagedLists() || m_items.size() >= m_totalCount || m_isLoading || m_revalidatingCount != 0
        || m_items.isEmpty() || m_items.constLast().id != itemId)
        return;
    if (m_search->isSearchResult()) {
        // The search already holds its results, so more rows are shown from memory without a
        // request.
        showSearchPage(m_items.size() + kChunkSize, false);
        return;
    }
    setLoading(true);
    // The epoch is read, not raised: a chunk extends the current list, and any reload started
    // meanwhile makes it void.
    const qint64 epoch = m_reloadEpoch;
    startTask([this, epoch]() -> QCoro::Task<void> { co_await loadNextChunk(epoch); });
}

QCoro::Task<void> FilesViewModel::loadNextChunk(qint64 epoch)
{
    QPointer<FilesViewModel> self(this);
    // The row count is the offset of the next chunk. It is read before the first wait, together
    // with the folder, so the request matches the list it will be appended to.
    const qint64 offset = m_items.size();
    const QString directory = m_currentDirectoryId;
    std::exception_ptr failure;
    try {
        if (m_isHistoryList) {
            const HistoryPage page = co_await m_history->fetchPage(offset);
            if (self && m_reloadEpoch == epoch) {
                appendItems(page.items);
                m_totalCount = page.totalCount;
                m_history->resolveParentNames();
            }
        } else if (const auto label = activeLabelFilter()) {
            auto service = m_fileService;
            const czk::FilePage page = co_await service->filesWithLabel(label->id, offset, kChunkSize);
            if (self && m_reloadEpoch == epoch) {
                appendItems(page.items);
                m_totalCount = page.totalCount;
            }
        } else {
            const czk::FilePage page =
                co_await listFolder(directory, offset, kChunkSize, listingSort(), true, false, 0, false);
            if (self && m_reloadEpoch == epoch) {
                const QList<czk::FileItem> chunk = withoutFoldersWhenFiltered(page.items);
                appendItems(chunk);
                m_totalCount = page.totalCount;
                // Runs after the rows and total are updated, since it passes on the new total and
                // may fall back to storing the whole list.
                saveChunkToCache(chunk, page.serverUtime);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure && m_reloadEpoch == epoch) {
        bool gone = false;
        try {
            std::rethrow_exception(failure);
        } catch (const DirectoryGoneError &e) {
            gone = e.directoryId == m_currentDirectoryId;
        } catch (...) {
        }
        if (gone)
            co_await recoverFromGoneDirectory(m_currentDirectoryId);
        else
            handleError(failure);
    }
    if (self && m_reloadEpoch == epoch)
        setLoading(false);
}

// ---- paged mode

void FilesViewModel::goToPage(qint64 page)
{
    if (!usesPagedLists())
        return;
    // Clamps to the existing pages: with 3 pages, 9 becomes 3 and 0 becomes 1. A request for the
    // page already shown ends below without a reload.
    const qint64 target = std::max<qint64>(1, std::min(page, pageCount()));
    if (target == m_page)
        return;
    setPage(target);
    setSelection({});
    // Held search results are cut into pages locally; other lists need the server.
    if (m_search->isSearchResult() && m_search->results()->items())
        showSearchPage(0, true);
    else if (services())
        startReloadTask();
}

// A page number means other rows once the page size changes, and pagingContext does not contain
// the size. So the return to page 1 is made here, not left to reload.
void FilesViewModel::handlePagingSettingsDidChange()
{
    setPage(1);
    m_lastPagingContext = pagingContext();
    if (m_search->isSearchResult() && m_search->results()->items())
        showSearchPage(0, true);
    else if (!m_items.isEmpty())
        startReloadTask();
}

// ---- background refresh

QCoro::Task<void> FilesViewModel::revalidateIfStale()
{
    if (!services() || m_items.isEmpty() || m_isLoading || m_revalidatingCount != 0)
        co_return;
    // Exactly 2700 seconds still counts as fresh.
    if (double(m_lastLoadedAt.msecsTo(now())) / 1000 <= kStaleAfter)
        co_return;
    co_await refreshInBackground();
}

QCoro::Task<void> FilesViewModel::refreshStaleThumbnails()
{
    co_await refreshInBackground();
}

// Fetches rows of whichever list is shown, without touching the pane's state. History and label
// lists return no path, which tells refreshInBackground to leave the path alone.
QCoro::Task<FilesViewModel::ListingChunk> FilesViewModel::fetchListingChunk(qint64 offset)
{
    if (m_isHistoryList) {
        HistoryPage page = co_await m_history->fetchPage(offset);
        co_return ListingChunk{std::move(page.items), page.totalCount, std::nullopt, 0};
    }
    if (const auto label = activeLabelFilter()) {
        auto service = m_fileService;
        czk::FilePage page = co_await service->filesWithLabel(label->id, offset, configuredPageSize());
        co_return ListingChunk{std::move(page.items), page.totalCount, std::nullopt, 0};
    }
    czk::FilePage page =
        co_await listFolder(m_currentDirectoryId, offset, configuredPageSize(), listingSort(), true, false, 0, false);
    co_return ListingChunk{std::move(page.items), page.totalCount, std::move(page.path), page.serverUtime};
}

// Refreshes the rows while the old ones stay visible and without the loading flag. Failures are
// logged, not shown; only a vanished folder leads to a visible change.
QCoro::Task<void> FilesViewModel::refreshInBackground()
{
    if (!services())
        co_return;
    QPointer<FilesViewModel> self(this);
    if (m_search->isSearchResult()) {
        // A search refresh takes a new epoch, so an earlier run still under way cannot overwrite
        // it.
        const qint64 epoch = ++m_reloadEpoch;
        ++m_revalidatingCount;
        try {
            // Passing the current row count keeps as many results visible as before in scroll
            // mode.
            co_await performSearch(epoch, m_items.size(), false);
        } catch (...) {
            platform::logCaught("FilesViewModel：后台刷新搜索");
        }
        if (self)
            --m_revalidatingCount;
        co_return;
    }
    // Unlike the search above, a listing refresh leaves the epoch as it is, so any reload started
    // meanwhile wins and this answer is dropped.
    const qint64 epoch = m_reloadEpoch;
    const bool history = m_isHistoryList;
    std::optional<QString> goneDirectory;
    try {
        QList<czk::FileItem> gathered;
        qint64 total = 0;
        std::optional<QList<czk::PathNode>> path;
        qint64 utime = 0;
        if (usesPagedLists()) {
            ListingChunk chunk = co_await fetchListingChunk(pageOffset());
            gathered = std::move(chunk.items);
            total = chunk.totalCount;
            path = std::move(chunk.path);
        } else {
            // Gathers as many rows as are shown, but at least one chunk, so the scroll position
            // keeps its rows.
            const qint64 wanted = std::max<qint64>(kChunkSize, m_items.size());
            path = m_path;
            qint64 offset = 0;
            for (;;) {
                ListingChunk chunk = co_await fetchListingChunk(offset);
                if (!self)
                    co_return;
                const qint64 received = chunk.items.size();
                gathered.append(chunk.items);
                total = chunk.totalCount;
                if (chunk.path)
                    path = std::move(chunk.path);
                utime = chunk.serverUtime;
                offset += received;
                if (received < kChunkSize || offset >= total || offset >= wanted)
                    break;
            }
        }
        if (!self || m_reloadEpoch != epoch)
            co_return;
        setItems(history ? gathered : withoutFoldersWhenFiltered(gathered));
        m_totalCount = total;
        if (path)
            setPath(*path);
        // The new rows may lack selected entries, so this has to follow setItems.
        pruneSelection();
        if (history)
            m_history->resolveParentNames();
        else
            refreshFolderDurations();
        m_lastLoadedAt = now();
        if (!usesPagedLists())
            saveToCache(utime);
    } catch (const DirectoryGoneError &gone) {
        // The id is carried out of the handler, because the recovery has to be awaited.
        goneDirectory = gone.directoryId;
    } catch (...) {
        platform::logCaught("FilesViewModel：后台刷新");
        // Background refreshes stay silent.
    }
    if (self && goneDirectory && m_reloadEpoch == epoch && *goneDirectory == m_currentDirectoryId)
        co_await recoverFromGoneDirectory(*goneDirectory);
}

// What the listing cache keeps: plain folder listings of the normal mode.
bool FilesViewModel::cachesListing() const
{
    // Any other list would overwrite the plain folder's entry under the same key. In paged mode
    // the rows are a single page, which would later pass for the start of the whole folder.
    return services() && !m_starredOnly && !m_sorting->hasActiveFilter() && !m_search->isSearchResult() && !m_isHistoryList && !m_labels->filter()
           && !usesPagedLists() && m_hiddenMode->show() != 1;
}

void FilesViewModel::saveToCache(qint64 serverUtime)
{
    if (!cachesListing())
        return;
    listingCache()->put(currentCacheKey(), czk::CachedFileList{m_items, m_totalCount, m_path, serverUtime, now()});
}

// The cached list grows by the chunk alone: storing the whole list again would share it with
// the pane, whose next chunk would then copy every entry.
void FilesViewModel::saveChunkToCache(const QList<czk::FileItem> &chunk, qint64 serverUtime)
{
    if (!cachesListing())
        return;
    // When append answers false, the whole list, which already contains the chunk, is stored
    // instead.
    if (!listingCache()->append(currentCacheKey(), chunk, m_totalCount, m_path, serverUtime, now()))
        saveToCache(serverUtime);
}

// ---- play durations

void FilesViewModel::refreshFolderDurations()
{
    QStringList folders;
    for (const auto &item : std::as_const(m_items)) {
        if (item.isFolder && item.showsPlayDuration)
            folders.append(item.id);
    }
    if (folders.isEmpty()) {
        // Without such folders the map is emptied, so durations of a folder shown earlier do not
        // linger.
        publish(m_folderDurations, {}, &FilesViewModel::folderDurationsChanged);
        return;
    }
    if (!m_fileService)
        return;
    auto service = m_fileService;
    QPointer<FilesViewModel> self(this);
    // The lambda captures nothing and takes its data as parameters, which live in the coroutine's
    // frame. Captures would die with the temporary lambda at the first wait.
    auto task = [](QPointer<FilesViewModel> self, std::shared_ptr<czk::FileService> service,
                   QStringList folders) -> QCoro::Task<void> {
        try {
            const QMap<QString, qint64> durations = co_await service->folderPlayLengths(folders);
            if (self)
                self->publish(self->m_folderDurations, durations, &FilesViewModel::folderDurationsChanged);
        } catch (...) {
            platform::logCaught("FilesViewModel：读取各文件夹播放时长");
        }
    }(self, service, folders);
    // A QCoro task runs on after its handle is dropped, so the listing does not wait for the
    // durations.
    Q_UNUSED(task);
}

// No service, a failed request and a reply without this folder all give an empty result; the
// caller cannot tell them apart.
QCoro::Task<std::optional<qint64>> FilesViewModel::fetchFolderPlayDuration(QString folderId)
{
    if (!m_fileService)
        co_return std::nullopt;
    auto service = m_fileService;
    try {
        const QMap<QString, qint64> durations = co_await service->folderPlayLengths({folderId});
        if (durations.contains(folderId))
            co_return durations.value(folderId);
    } catch (...) {
        platform::logCaught("FilesViewModel：读取文件夹播放时长");
    }
    co_return std::nullopt;
}

// ---- what the search asks of the listing

void FilesViewModel::willLeaveListing()
{
    // Has to run before the current folder changes, since the callback is given the folder being
    // left.
    if (willNavigateDirectory)
        willNavigateDirectory(m_currentDirectoryId);
}

void FilesViewModel::supersedeListing()
{
    // Voids every answer still under way without starting a load.
    ++m_reloadEpoch;
}

void FilesViewModel::searchWillStart()
{
    m_sorting->leaveOpenedTime();
}

// Empties the list at once, so rows of the former list are not taken for results while the search
// runs.
void FilesViewModel::searchRunDidStart()
{
    setPage(1);
    setItems({});
    m_totalCount = 0;
    selectNothing();
    setErrorMessage(std::nullopt);
    // Recorded after the page and rows are reset, so the reload that follows sees no change of
    // list.
    m_lastPagingContext = pagingContext();
    setLoading(true);
    const qint64 epoch = m_reloadEpoch;
    // The condition is the opposite of the one in searchDidClear: this reload makes sense only
    // while a search is shown, that one only when none is.
    startReloadTask(epoch, [this] { return m_search->isSearchResult(); });
}

void FilesViewModel::searchDidClear()
{
    m_sorting->applyRememberedSort(m_currentDirectoryId);
    startReloadTask(m_reloadEpoch, [this] { return !m_search->isSearchResult(); });
}

// ---- the results

QCoro::Task<void> FilesViewModel::performSearch(qint64 epoch, std::optional<qint64> visibleCount, bool firstChunk)
{
    if (!m_fileService)
        co_return;
    QPointer<FilesViewModel> self(this);
    // The token is tied to the pane's lifetime token and goes with the request below.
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
    if (!failure && m_reloadEpoch == epoch && m_search->isSearchResult()) {
        QList<czk::FileItem> items = co_await fillStarTimes(std::move(results.items));
        if (!self)
            co_return;
        // Filling in the star times was another wait, so the epoch and the search are checked a
        // second time before anything is stored.
        if (m_reloadEpoch == epoch && m_search->isSearchResult()) {
            // Counted before the items are moved away on the next line.
            const qint64 available = items.size();
            m_search->results()->setItems(std::move(items));
            setErrorMessage(std::nullopt);
            m_search->results()->setCounts(results.totalCount, available);
            resortSearchResults(false, visibleCount.value_or(0), firstChunk);
            m_lastLoadedAt = now();
        }
    }
    // Passed on even when the run is superseded; load hands it to handleLoadFailure, which
    // compares the epoch.
    if (failure)
        std::rethrow_exception(failure);
}

void FilesViewModel::showSearchPage(qint64 visibleCount, bool firstChunk)
{
    if (!m_search->results()->items())
        return;
    const QList<czk::FileItem> &all = *m_search->results()->items();
    m_totalCount = all.size();
    // Needs the new total first, since pageCount is worked out from it. On page 4, with 201
    // results at 100 a page, the pane goes to page 3.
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
    m_history->resolveParentNames();
}

// Completes starred results that lack a star time, first from the rows on display, then with one
// request for the rest. Panes not limited to starred entries return the items unchanged.
QCoro::Task<QList<czk::FileItem>> FilesViewModel::fillStarTimes(QList<czk::FileItem> items)
{
    if (!m_starredOnly || !m_fileService)
        co_return items;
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
    // After this wait only local values are used, because the pane may be gone; performSearch
    // checks that when it resumes.
    const QHash<QString, QDateTime> found = co_await service->fetchStarTimes(missing, m_lifetime);
    for (auto &item : items) {
        if (!item.starTime && found.contains(item.id))
            item.starTime = found.value(item.id);
    }
    co_return items;
}

// Takes down what returnToSearchResult puts back, both the full results and the rows visible at
// the time. The values are matched by position, so their order must follow the type's.
FilesSearchReturnState FilesViewModel::makeSearchReturnState() const
{
    const FilesSearchResults &results = *m_search->results();
    return FilesSearchReturnState{
        m_search->activeSearchKeyword(), m_search->searchText(), m_search->searchScope(), m_currentDirectoryId,
        m_path, results.items(), m_items, results.reportedCount(), results.availableCount(), m_totalCount,
        m_sorting->snapshot(), m_page, m_selection, m_selectionAnchorId, m_isHistoryList, m_historyReturnPending,
        m_errorMessage, results.scrollID(),
    };
}

// Puts a kept search back from memory without a request. Does nothing when no state is kept, and
// taking the state uses it up.
void FilesViewModel::returnToSearchResult()
{
    if (!m_search->returnState())
        return;
    willLeaveListing();
    // This pointer owns the state until the end of the method; the reference below looks into it.
    const std::unique_ptr<FilesSearchReturnState> kept = m_search->takeReturnState();
    const FilesSearchReturnState &state = *kept;
    // Drops the answers of the folder being left, which would otherwise replace the restored rows.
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
    // Worked out after query, folder and order are restored, so the next reload recognises the
    // list and stays on the restored page.
    m_lastPagingContext = pagingContext();
    // The load voided above will not reset the flag itself, since its epoch no longer matches.
    setLoading(false);
    m_lastLoadedAt = now();
}

} // namespace quorvel
