/*
 * Loads and publishes a pane's item list, taken from search results, a history list, a label's
 * files or a folder, in that order of precedence. reload settles the page number and calls load,
 * which raises m_reloadEpoch; after a wait, results are dropped when the epoch has moved on, so a
 * slow request cannot overwrite a newer list. In scroll mode a plain folder is shown from the
 * cache, then revalidated, and grows by chunks; in paged mode one page replaces another.
 * Background refreshes read the same sources without the loading state.
 */
#include "Quorvel/features/files/model/FilesListing.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/files/CachedFileList.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/features/files/model/FilesFolderDurations.h"
#include "Quorvel/features/files/model/FilesHiddenMode.h"
#include "Quorvel/features/files/model/FilesHistoryLists.h"
#include "Quorvel/features/files/model/FilesLabels.h"
#include "Quorvel/features/files/model/FilesPaneSelection.h"
#include "Quorvel/features/files/model/FilesSearch.h"
#include "Quorvel/features/files/model/FilesSearchResults.h"
#include "Quorvel/features/files/model/FilesSorting.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <QPointer>
#include <QStringList>

namespace quorvel {

namespace {
// Besides naming the top folder, this id in an answer for another folder marks that folder as gone
// (verifyListingPage).
const QString kRoot = QStringLiteral("0");
// A cached list younger than this is revalidated with its last-update time.
constexpr double kRevalidateWithUtimeAge = 2700;
// A shown list older than this is refreshed when the window asks.
constexpr double kStaleAfter = 2700;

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
    // The switch has no default, so compilers can warn about an enumerator left out; this line
    // serves values outside the enumeration.
    return QStringLiteral("all");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The sequence of (id, name) pairs of two lists differs.
bool idsOrNamesDiffer(const QList<czk::FileItem> &a, const QList<czk::FileItem> &b)
{
    if (a.size() != b.size())
        return true;
    // Order counts: the same items sorted differently are a difference. A changed star or score is
    // not.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].name != b[i].name)
            return true;
    }
    return false;
}
} // namespace

FilesListing::FilesListing(FilesListingHost &host, Parts parts, std::shared_ptr<czk::FileService> service, Kind kind,
                           QObject *parent)
    : QObject(parent), m_host(host), m_parts(parts), m_service(std::move(service)), m_kind(kind),
      m_itemModel(new FileItemListModel(this)), m_lastLoadedAt(QDateTime::fromSecsSinceEpoch(0, Qt::UTC))
{
}

// ---- published fields

void FilesListing::setItems(QList<czk::FileItem> items)
{
    m_items = std::move(items);
    m_itemModel->apply(m_items);
    emit itemsChanged();
}

void FilesListing::appendItems(const QList<czk::FileItem> &chunk)
{
    // The model gets m_items together with the chunk; nothing else here adds the new rows to it.
    m_itemModel->append(m_items, chunk);
    emit itemsChanged();
}

void FilesListing::updateItemAt(qsizetype row, const czk::FileItem &item)
{
    m_itemModel->update(m_items, row, item);
    emit itemsChanged();
}

void FilesListing::setPath(QList<czk::PathNode> path)
{
    // The stored path begins below the root: root, A, B becomes A, B, and the root's own path is
    // empty.
    if (!path.isEmpty() && path.first().id == kRoot)
        path.removeFirst();
    publish(m_path, std::move(path), &FilesListing::pathChanged);
}

void FilesListing::setLoading(bool loading)
{
    publish(m_isLoading, loading, &FilesListing::isLoadingChanged);
}

void FilesListing::bumpThumbnailReloadToken()
{
    // The number has no meaning of its own; its change tells views to load thumbnails again.
    publish(m_thumbnailReloadToken, m_thumbnailReloadToken + 1, &FilesListing::thumbnailReloadTokenChanged);
}

void FilesListing::setPage(qint64 page)
{
    publish(m_page, page, &FilesListing::pageChanged);
}

void FilesListing::setCurrentDirectoryId(const QString &id)
{
    publish(m_currentDirectoryId, id, &FilesListing::currentDirectoryIdChanged);
}

void FilesListing::setIsHistoryList(bool history)
{
    publish(m_isHistoryList, history, &FilesListing::isHistoryListChanged);
}

void FilesListing::setHistoryReturnPending(bool pending)
{
    publish(m_historyReturnPending, pending, &FilesListing::historyReturnPendingChanged);
}

QDateTime FilesListing::now() const
{
    return m_host.clock()->now();
}

void FilesListing::markLoaded()
{
    m_lastLoadedAt = now();
}

// ---- reloads

void FilesListing::startReloadTask(std::optional<qint64> epoch, std::function<bool()> condition)
{
    // Both checks run when the queued task starts, not when it is asked for, so a reload made
    // needless in the meantime is dropped.
    startQueuedTask(this, [this, epoch, condition = std::move(condition)]() -> QCoro::Task<void> {
        if (epoch && m_reloadEpoch != *epoch)
            co_return;
        if (condition && !condition())
            co_return;
        co_await reload(false);
    });
}

void FilesListing::supersedeListingInFlight()
{
    if (!m_isLoading && m_revalidatingCount == 0)
        return;
    // The epoch is raised right away, so the running load's result is dropped even before the new
    // one starts. With epoch 4 running, this queues a reload for 5; if another load starts first
    // and makes it 6, the queued one does nothing.
    startReloadTask(++m_reloadEpoch);
}

void FilesListing::invalidate(const QString &directoryId)
{
    if (auto *cache = m_host.listingCache())
        cache->invalidate(directoryId);
}

// ---- last folder

void FilesListing::restoreLastDirectory()
{
    if (!m_host.hasServices() || !m_kind.remembersLastDirectory || m_kind.starredOnly || m_kind.historyList)
        return;
    const auto stored = m_host.defaults()->string(m_host.userScopedKey(QStringLiteral("lastDirectory_")));
    if (stored && !stored->isEmpty() && *stored != kRoot) {
        setCurrentDirectoryId(*stored);
        // Until a listing succeeds, a failure leads back to the root instead of being shown
        // (handleLoadFailure), since the remembered folder may no longer be reachable.
        m_restoringLastDirectory = true;
    }
}

void FilesListing::saveLastDirectory()
{
    if (!m_host.hasServices() || !m_kind.remembersLastDirectory || m_kind.starredOnly || m_kind.historyList)
        return;
    m_host.defaults()->set(m_host.userScopedKey(QStringLiteral("lastDirectory_")), m_currentDirectoryId);
}

// Takes the id by value because a caller passes m_currentDirectoryId itself, which is overwritten
// below.
QCoro::Task<void> FilesListing::recoverFromGoneDirectory(QString directoryId)
{
    invalidate(directoryId);
    m_restoringLastDirectory = false;
    setCurrentDirectoryId(kRoot);
    // Saved after the switch to the root, so the gone folder is not restored next time. The root's
    // sort must also be in place before the reload, which lists by it.
    saveLastDirectory();
    m_parts.sorting.applyRememberedSort(kRoot);
    m_parts.selection.clear();
    co_await reload(false);
}

// ---- derived values

bool FilesListing::usesPagedLists() const
{
    return m_host.hasServices() ? usesPagedFileLists(*m_host.defaults()) : true;
}

qint64 FilesListing::configuredPageSize() const
{
    return m_host.hasServices() ? effectivePageSize(*m_host.defaults()) : FileListPreferences::kDefaultPageSize;
}

qint64 FilesListing::pageOffset() const
{
    // Page 3 with 50 items a page starts at offset 100; scroll mode loads from the start.
    return usesPagedLists() ? (m_page - 1) * configuredPageSize() : 0;
}

qint64 FilesListing::pageCount() const
{
    const qint64 size = configuredPageSize();
    // Rounds up: 101 items at 50 a page give (101 + 49) / 50 = 3. An empty list still has one
    // page, so page 1 stays valid.
    return std::max<qint64>(1, (m_totalCount + size - 1) / size);
}

std::optional<LabelFilter> FilesListing::activeLabelFilter() const
{
    // A folder opened from the label's files is listed as a folder while the filter stays set, so
    // going back to the root shows the label again.
    return m_currentDirectoryId == kRoot ? m_parts.labels.filter() : std::nullopt;
}

czk::FileSort FilesListing::listingSort() const
{
    // Star time orders the starred list itself; inside a folder opened from it, update time in
    // descending order is used instead.
    if (m_kind.starredOnly && m_currentDirectoryId != kRoot && m_parts.sorting.sort().field == czk::FileSort::Field::starTime)
        return {czk::FileSort::Field::updateTime, false};
    return m_parts.sorting.sort();
}

QString FilesListing::pagingContext() const
{
    // Identifies the list being paged: when one of these values differs, reload goes back to page
    // 1. The page number is left out on purpose, or turning a page would count as a new list.
    const QStringList parts{
        m_currentDirectoryId,
        m_parts.search.isSearchResult() ? m_parts.search.activeSearchKeyword() : QString(),
        m_parts.labels.filter() ? m_parts.labels.filter()->id : QString(),
        m_parts.search.isSearchResult() ? m_parts.search.searchDirectoryId() : m_currentDirectoryId,
        boolText(m_isHistoryList),
        czk::FileSort::toRaw(m_parts.sorting.sort().field),
        boolText(m_parts.sorting.sort().ascending),
        boolText(m_parts.sorting.folderPin()),
        typeFilterName(m_parts.sorting.typeFilter()),
        m_parts.sorting.extFilter(),
    };
    return parts.join(u'|');
}

czk::FileListCacheKey FilesListing::currentCacheKey() const
{
    // Holds the folder and its order but no filter, label or search, so lists narrowed by those
    // must be kept out of the cache (cachesListing).
    return {m_currentDirectoryId, czk::FileSort::toRaw(m_parts.sorting.sort().field), m_parts.sorting.sort().ascending, m_parts.sorting.folderPin()};
}

const czk::FilePage &FilesListing::verifyListingPage(const czk::FilePage &page, const QString &requested)
{
    // The service may answer for the root when the requested folder no longer exists; without this
    // check the root's items would appear under the old folder. An answer without a folder id is
    // accepted.
    if (requested != kRoot && page.directoryId && *page.directoryId == kRoot)
        throw DirectoryGoneError(requested);
    return page;
}

QList<czk::FileItem> FilesListing::withoutFoldersWhenFiltered(const QList<czk::FileItem> &items) const
{
    if (!m_parts.sorting.hasActiveFilter())
        return items;
    QList<czk::FileItem> files;
    files.reserve(items.size());
    for (const auto &item : items) {
        if (!item.isFolder)
            files.append(item);
    }
    return files;
}

QCoro::Task<czk::FilePage> FilesListing::listFolder(QString directoryId, qint64 offset, qint64 limit,
                                                      czk::FileSort sort, bool filtered, bool recordOpenTime,
                                                      qint64 lastUtime, bool serverOrder)
{
    auto service = m_service;
    // Stars narrow the top level alone; a folder opened from the starred list shows its whole
    // content.
    const bool star = m_kind.starredOnly && directoryId == kRoot;
    const czk::FileTypeFilter type = filtered ? m_parts.sorting.typeFilter() : czk::FileTypeFilter::all;
    const QString suffix = filtered ? m_parts.sorting.extFilter() : QString();
    czk::FilePage page = co_await service->listDirectory(directoryId, offset, limit, sort, type, suffix, star, m_parts.sorting.folderPin(),
                                                         recordOpenTime, lastUtime, serverOrder);
    // Throws before a caller can take over the wrong folder's items, which sends the load into the
    // recovery for a gone folder.
    verifyListingPage(page, directoryId);
    co_return page;
}

// ---- the load

QCoro::Task<void> FilesListing::reload(bool recordOpenTime)
{
    if (!m_host.hasServices())
        co_return;
    QPointer<FilesListing> self(this);
    if (usesPagedLists()) {
        const QString context = pagingContext();
        if (context != m_lastPagingContext) {
            setPage(1);
            m_lastPagingContext = context;
        }
    }
    // load raises the epoch by one, so finding this value afterwards means that no other load
    // started meanwhile and the page may be corrected here.
    const qint64 expected = m_reloadEpoch + 1;
    co_await load(recordOpenTime);
    if (!self)
        co_return;
    if (m_reloadEpoch == expected && usesPagedLists() && pageCount() < m_page) {
        // The list can shrink under the shown page: on page 5 with 180 items left at 50 a page,
        // page 4 is loaded instead. The opening was recorded by the first load, so it is not
        // recorded again.
        setPage(pageCount());
        co_await load(false);
    }
}

QCoro::Task<void> FilesListing::load(bool recordOpenTime)
{
    if (!m_host.hasServices())
        co_return;
    QPointer<FilesListing> self(this);
    setLoading(true);
    // Taken before the first wait; from here on, results of earlier loads no longer match and are
    // discarded.
    const qint64 epoch = ++m_reloadEpoch;
    // co_await is not allowed inside a catch block, so the exception is kept and handled after it.
    std::exception_ptr failure;
    try {
        if (m_parts.search.isSearchResult()) {
            co_await m_host.loadSearchResults(epoch, std::nullopt, true);
        } else if (m_isHistoryList) {
            const HistoryPage page = co_await m_parts.history.fetchPage(pageOffset());
            if (self && m_reloadEpoch == epoch) {
                setItems(page.items);
                m_totalCount = page.totalCount;
                setPath({});
                // The records shown are replaced as a whole, so a selection from the previous list
                // is dropped with them.
                m_parts.selection.set({});
                m_parts.history.resolveParentNames();
                m_lastLoadedAt = now();
            }
        } else if (const auto label = activeLabelFilter()) {
            auto service = m_service;
            const czk::FilePage page = co_await service->filesWithLabel(label->id, pageOffset(), configuredPageSize());
            if (self && m_reloadEpoch == epoch) {
                setItems(page.items);
                m_totalCount = page.totalCount;
                setPath({});
                m_lastLoadedAt = now();
            }
        } else {
            const bool serverOrder = m_parts.sorting.needsServerSortFetch();
            std::optional<czk::CachedFileList> cached;
            // The cache is asked just for lists its key describes in full, and not when the
            // folder's own order has yet to come from the server.
            if (!serverOrder && !usesPagedLists() && !m_kind.starredOnly && !m_parts.sorting.hasActiveFilter())
                cached = m_host.listingCache()->get(currentCacheKey());
            // An empty cached list counts as a miss, so the folder is loaded with the loading
            // state rather than shown as empty first.
            if (cached && !cached->items.isEmpty())
                co_await cachedListing(epoch, recordOpenTime, std::move(*cached));
            else
                co_await directListing(epoch, recordOpenTime, serverOrder);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        co_await handleLoadFailure(epoch, failure);
    // Failure handling may have run a reload of its own, which raised the epoch; the loading flag
    // then belongs to that one.
    if (self && m_reloadEpoch == epoch) {
        setLoading(false);
        bumpThumbnailReloadToken();
    }
}

QCoro::Task<void> FilesListing::directListing(qint64 epoch, bool recordOpenTime, bool serverOrder)
{
    QPointer<FilesListing> self(this);
    const QString directory = m_currentDirectoryId;
    czk::FilePage page = co_await listFolder(directory, pageOffset(), configuredPageSize(), listingSort(), true,
                                             recordOpenTime, 0, serverOrder);
    // Changing the folder does not raise the epoch by itself, so the folder is compared too;
    // otherwise the old folder's items could land in the new one.
    if (!self || m_reloadEpoch != epoch || m_currentDirectoryId != directory)
        co_return;
    if (serverOrder) {
        const bool ordered = m_parts.sorting.applyServerSort(page);
        // The folder's own order defines the shown list from now on: a later reload must not
        // take it for a new list and go back to the first page.
        m_lastPagingContext = pagingContext();
        // The page came in another order than the one now adopted, so it is read again with
        // listingSort(), which by now returns that order. The opening is not recorded a second
        // time.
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
    m_restoringLastDirectory = false;
    // Comes after the items, count and path are set, because the cache entry is built from those
    // members.
    saveToCache(page.serverUtime);
    m_parts.durations.refresh();
}

QCoro::Task<void> FilesListing::cachedListing(qint64 epoch, bool recordOpenTime, czk::CachedFileList cached)
{
    QPointer<FilesListing> self(this);
    const QString directory = m_currentDirectoryId;
    setItems(cached.items);
    m_totalCount = cached.totalCount;
    setPath(cached.path);
    // The age counts from when the cached list was saved, so a failed revalidation does not make
    // it look fresh.
    m_lastLoadedAt = cached.savedAt;
    // The cached rows can be used already, so the loading state ends here. The revalidation count
    // takes its place in holding back loading more and stale checks until the service has
    // answered.
    setLoading(false);
    ++m_revalidatingCount;
    m_parts.durations.refresh();

    // Every way out of the revalidation gives its count back once.
    bool counted = true;
    // The flag makes a second call harmless: an exception thrown after a release reaches the catch
    // below, which releases again.
    auto release = [&] {
        if (counted && self) {
            counted = false;
            --m_revalidatingCount;
        }
    };
    try {
        const double age = double(cached.savedAt.msecsTo(now())) / 1000;
        // A list saved 600 seconds ago sends its last-update time, so the service can answer that
        // nothing changed; one saved 3000 seconds ago sends 0 and is fetched anew.
        const qint64 lastUtime = age < kRevalidateWithUtimeAge ? cached.serverUtime : 0;
        const czk::FilePage first =
            co_await listFolder(directory, 0, kChunkSize, m_parts.sorting.sort(), false, recordOpenTime, lastUtime, false);
        if (!self)
            co_return;
        if (m_reloadEpoch != epoch) {
            release();
            co_return;
        }
        m_restoringLastDirectory = false;
        // The shown rows are still current, so they stay, with no new save and no message to the
        // host.
        if (first.usedCache) {
            release();
            co_return;
        }
        QList<czk::FileItem> gathered = first.items;
        qint64 total = first.totalCount;
        QList<czk::PathNode> path = first.path;
        qint64 utime = first.serverUtime;
        // Reads at least as many rows as the cached list showed, so a list scrolled far down does
        // not shrink. With two and a half chunks cached and enough items left, three chunks are
        // read.
        const qint64 wanted = std::max<qint64>(kChunkSize, cached.items.size());
        qint64 loaded = first.items.size();
        while (loaded < total && loaded < wanted) {
            const czk::FilePage chunk = co_await listFolder(directory, loaded, kChunkSize, m_parts.sorting.sort(), false, false, 0, false);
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
            // A short chunk is taken as the end of the folder even if the total claims more; an
            // empty one would otherwise repeat requests for nothing.
            if (chunk.items.size() < kChunkSize)
                break;
            loaded += kChunkSize;
        }
        // Compared before gathered is moved away. The host hears of a change in the count, ids,
        // names or order, not of an unchanged list.
        const bool changed = total != cached.totalCount || idsOrNamesDiffer(gathered, cached.items);
        setItems(std::move(gathered));
        m_totalCount = total;
        setPath(std::move(path));
        // Pruned rather than cleared, because the user may have selected rows of the cached list
        // while this was running.
        m_parts.selection.prune();
        m_lastLoadedAt = now();
        m_parts.durations.refresh();
        saveToCache(utime);
        release();
        if (changed)
            m_host.contentDidChange(directory);
    } catch (...) {
        release();
        // Passed on to load, whose failure handling covers a gone folder found during revalidation
        // too.
        throw;
    }
}

QCoro::Task<void> FilesListing::handleLoadFailure(qint64 epoch, std::exception_ptr error)
{
    // A failure of a superseded load says nothing about the list now being loaded, so it stays
    // silent.
    if (m_reloadEpoch != epoch)
        co_return;
    std::optional<QString> goneDirectory;
    // Rethrown just to learn its type; the id is copied out because the recovery has to co_await,
    // which a catch block does not allow.
    try {
        std::rethrow_exception(error);
    } catch (const DirectoryGoneError &gone) {
        goneDirectory = gone.directoryId;
    } catch (...) {
    }
    // An error about a folder the pane has already left must not move it to the root.
    if (goneDirectory && *goneDirectory == m_currentDirectoryId) {
        co_await recoverFromGoneDirectory(*goneDirectory);
        co_return;
    }
    // Comes before the fallback to the root: a cancelled load does not mean that the remembered
    // folder is unreachable.
    if (platform::isCancellation(error)) {
        m_host.handleError(error);
        co_return;
    }
    if (m_restoringLastDirectory && m_currentDirectoryId != kRoot) {
        // Cleared before the reload, so a failure at the root is reported instead of starting
        // another fallback.
        m_restoringLastDirectory = false;
        setCurrentDirectoryId(kRoot);
        saveLastDirectory();
        m_parts.sorting.applyRememberedSort(kRoot);
        co_await reload(false);
        co_return;
    }
    m_host.handleError(error);
}

// ---- scroll mode: load more

void FilesListing::loadMoreIfNeeded(const QString &itemId)
{
    // Loads more when the last row is reached in scroll mode, with rows still outstanding and no
    // load or revalidation running, since either of those may replace the list.
    if (!m_host.hasServices() || usesPagedLists() || m_items.size() >= m_totalCount || m_isLoading || m_revalidatingCount != 0
        || m_items.isEmpty() || m_items.constLast().id != itemId)
        return;
    if (m_parts.search.isSearchResult()) {
        m_host.showSearchPage(m_items.size() + kChunkSize, false);
        return;
    }
    // Set before the task is queued, so further calls for the same last row return above instead
    // of queuing the chunk twice.
    setLoading(true);
    // Read but not raised: the chunk continues the current list, and a reload that starts
    // meanwhile makes it obsolete.
    const qint64 epoch = m_reloadEpoch;
    startQueuedTask(this, [this, epoch]() -> QCoro::Task<void> { co_await loadNextChunk(epoch); });
}

QCoro::Task<void> FilesListing::loadNextChunk(qint64 epoch)
{
    QPointer<FilesListing> self(this);
    // The rows already held set the offset: with 200 shown, the chunk starts at offset 200.
    const qint64 offset = m_items.size();
    const QString directory = m_currentDirectoryId;
    std::exception_ptr failure;
    try {
        if (m_isHistoryList) {
            const HistoryPage page = co_await m_parts.history.fetchPage(offset);
            if (self && m_reloadEpoch == epoch) {
                appendItems(page.items);
                m_totalCount = page.totalCount;
                m_parts.history.resolveParentNames();
            }
        } else if (const auto label = activeLabelFilter()) {
            auto service = m_service;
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
                // The chunk and total are in the members by now, which the cache update relies on.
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
            m_host.handleError(failure);
    }
    // After a recovery the epoch has moved on and the reload there has seen to the flag, so it is
    // left alone.
    if (self && m_reloadEpoch == epoch)
        setLoading(false);
}

// ---- paged mode

void FilesListing::goToPage(qint64 page)
{
    if (!usesPagedLists())
        return;
    // Out-of-range pages are clamped: with 4 pages, 9 becomes 4 and 0 becomes 1.
    const qint64 target = std::max<qint64>(1, std::min(page, pageCount()));
    if (target == m_page)
        return;
    setPage(target);
    m_parts.selection.set({});
    // Search results that already hold their items go through showSearchPage; other lists are read
    // again.
    if (m_parts.search.isSearchResult() && m_parts.search.results()->items())
        m_host.showSearchPage(0, true);
    else if (m_host.hasServices())
        startReloadTask();
}

void FilesListing::handlePagingSettingsDidChange()
{
    // A page number has no fixed meaning under another page size, so paging starts over. The
    // context is stored with it, so the next reload sees an unchanged list.
    setPage(1);
    m_lastPagingContext = pagingContext();
    if (m_parts.search.isSearchResult() && m_parts.search.results()->items())
        m_host.showSearchPage(0, true);
    else if (!m_items.isEmpty())
        startReloadTask();
}

// ---- background refresh

QCoro::Task<void> FilesListing::revalidateIfStale()
{
    if (!m_host.hasServices() || m_items.isEmpty() || m_isLoading || m_revalidatingCount != 0)
        co_return;
    // A list aged exactly 2700 seconds still counts as fresh.
    if (double(m_lastLoadedAt.msecsTo(now())) / 1000 <= kStaleAfter)
        co_return;
    co_await refreshInBackground();
}

QCoro::Task<ListingChunk> FilesListing::fetchListingChunk(qint64 offset)
{
    if (m_isHistoryList) {
        HistoryPage page = co_await m_parts.history.fetchPage(offset);
        // A history or label list has no folder path and no update time; the missing path tells
        // the refresh to keep the one it has.
        co_return ListingChunk{std::move(page.items), page.totalCount, std::nullopt, 0};
    }
    if (const auto label = activeLabelFilter()) {
        auto service = m_service;
        czk::FilePage page = co_await service->filesWithLabel(label->id, offset, configuredPageSize());
        co_return ListingChunk{std::move(page.items), page.totalCount, std::nullopt, 0};
    }
    czk::FilePage page =
        co_await listFolder(m_currentDirectoryId, offset, configuredPageSize(), listingSort(), true, false, 0, false);
    co_return ListingChunk{std::move(page.items), page.totalCount, std::move(page.path), page.serverUtime};
}

QCoro::Task<void> FilesListing::refreshInBackground()
{
    if (!m_host.hasServices())
        co_return;
    QPointer<FilesListing> self(this);
    if (m_parts.search.isSearchResult()) {
        // A search refresh takes an epoch of its own and thereby supersedes a load in flight,
        // unlike the folder refresh below. It asks for as many rows as are shown now.
        const qint64 epoch = ++m_reloadEpoch;
        ++m_revalidatingCount;
        try {
            co_await m_host.loadSearchResults(epoch, m_items.size(), false);
        } catch (...) {
            platform::logCaught("FilesViewModel：后台刷新搜索");
        }
        if (self)
            --m_revalidatingCount;
        co_return;
    }
    // Not raised, so a load that starts during the refresh wins and the rows gathered here are
    // dropped.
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
            // As many rows as are shown are read again, at least one chunk, so a scrolled list
            // keeps its length.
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
                // Stops at a short chunk, at the reported total or once the wanted rows are there;
                // an empty chunk counts as short, so the loop always ends.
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
        m_parts.selection.prune();
        if (history)
            m_parts.history.resolveParentNames();
        else
            m_parts.durations.refresh();
        m_lastLoadedAt = now();
        if (!usesPagedLists())
            saveToCache(utime);
    } catch (const DirectoryGoneError &gone) {
        // Kept for after the catch block, where the recovery can be awaited.
        goneDirectory = gone.directoryId;
    } catch (...) {
        platform::logCaught("FilesViewModel：后台刷新");
        // Background refreshes stay silent.
    }
    // The one failure acted on: the pane cannot stay in a folder that is gone, unless it has moved
    // on meanwhile.
    if (self && goneDirectory && m_reloadEpoch == epoch && *goneDirectory == m_currentDirectoryId)
        co_await recoverFromGoneDirectory(*goneDirectory);
}

// What the listing cache keeps: plain folder listings of the normal mode.
bool FilesListing::cachesListing() const
{
    // The cache key carries no filter, label, search or star, so storing such a list would later
    // show it as the folder's whole content.
    return m_host.hasServices() && !m_kind.starredOnly && !m_parts.sorting.hasActiveFilter() && !m_parts.search.isSearchResult() && !m_isHistoryList && !m_parts.labels.filter()
           && !usesPagedLists() && m_parts.hiddenMode.show() != 1;
}

void FilesListing::saveToCache(qint64 serverUtime)
{
    if (!cachesListing())
        return;
    m_host.listingCache()->put(currentCacheKey(), czk::CachedFileList{m_items, m_totalCount, m_path, serverUtime, now()});
}

// The cached list grows by the chunk alone: storing the whole list again would share it with
// the pane, whose next chunk would then copy every entry.
void FilesListing::saveChunkToCache(const QList<czk::FileItem> &chunk, qint64 serverUtime)
{
    if (!cachesListing())
        return;
    // When the cache could not extend an entry, the whole list is stored instead; m_items already
    // contains the chunk.
    if (!m_host.listingCache()->append(currentCacheKey(), chunk, m_totalCount, m_path, serverUtime, now()))
        saveToCache(serverUtime);
}

} // namespace quorvel
