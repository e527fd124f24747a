/*
 * Holds the loaded part of the recycle bin and derives from it the sorted, filtered list that is
 * shown. Fetched pages and local removals go through setListState, which re-derives the shown list
 * and, when lists scroll rather than page, may start loading more. A generation number, raised by
 * each reload, marks answers to earlier requests as overtaken, while the loading and restoring
 * flags keep a second load-more or restore from starting beside the first. Restoring works in
 * batches that leave the list as they land; deleting and emptying change it after the call
 * succeeds. Coroutines hold a guarded pointer and test it after waiting, since the model can be
 * destroyed meanwhile.
 */
#include "Quorvel/features/recycle/RecycleBinViewModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/files/FileNameRule.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <utility>

namespace quorvel {

namespace {

using czk::FileTypeFilter;

// Extensions are lower case and without a dot, the form lowerExtension's result is looked up in;
// an upper-case entry would match nothing.
struct Category {
    FileTypeFilter filter;
    QSet<QString> extensions;
};

const std::array<Category, 7> &categories()
{
    // Built at the first call and shared from then on. typeCategory takes the first category
    // holding an extension, so one listed twice would count for the earlier row.
    static const std::array<Category, 7> table{{
        {FileTypeFilter::video, {"mp4", "mkv", "avi", "mov", "wmv", "flv", "m4v", "mpg", "mpeg", "rmvb", "rm", "ts",
                                 "webm", "3gp", "3g2", "vob", "f4v", "ogv", "mxf"}},
        {FileTypeFilter::audio, {"mp3", "wav", "flac", "aac", "ogg", "wma", "m4a", "ape", "m4b", "opus", "aiff", "mid",
                                 "amr", "mka", "ac3"}},
        {FileTypeFilter::image, {"jpg", "jpeg", "png", "gif", "bmp", "webp", "tiff", "tif", "heic", "heif", "svg",
                                 "ico", "raw", "dng", "psd", "jfif", "avif", "tga"}},
        {FileTypeFilter::document, {"doc", "docx", "xls", "xlsx", "ppt", "pptx", "pdf", "txt", "md", "rtf", "csv",
                                    "pages", "numbers", "key", "odt", "wps", "html", "htm"}},
        {FileTypeFilter::archive, {"zip", "rar", "7z", "tar", "gz", "tgz", "bz2", "xz", "iso", "cab", "z"}},
        {FileTypeFilter::application, {"exe", "dmg", "app", "apk", "msi", "pkg", "deb", "rpm", "ipa", "appimage"}},
        {FileTypeFilter::book, {"epub", "mobi", "azw", "azw3", "fb2", "lit", "prc", "pdb", "chm"}},
    }};
    return table;
}

QString lowerExtension(const QString &fileName)
{
    return czk::medialibrary::pathExtension(fileName).toLower();
}

// Sort keys compare; a missing time is the most distant past.
int compareBy(RecycleBinViewModel::SortField field, const czk::RecycleBinItem &a, const czk::RecycleBinItem &b)
{
    switch (field) {
    case RecycleBinViewModel::SortField::name:
        return czk::naturalCompare(a.fileName, b.fileName);
    case RecycleBinViewModel::SortField::size:
        // Compared rather than subtracted: a difference of two large sizes need not fit the int
        // returned.
        return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    case RecycleBinViewModel::SortField::time:
        // With one time missing, the entry that has a time is the greater: undated entries come
        // first ascending and last descending. Two undated ones are equal and keep their loaded
        // order.
        if (!a.deletedTime || !b.deletedTime)
            return a.deletedTime ? 1 : (b.deletedTime ? -1 : 0);
        return *a.deletedTime < *b.deletedTime ? -1 : (*b.deletedTime < *a.deletedTime ? 1 : 0);
    }
    return 0;
}

// Rethrows the stored exception to get at its type, and runs the test on an APIError; any other
// exception gives false. The pointer must not be null, as rethrowing a null one is undefined.
template<typename Test>
bool apiErrorIs(const std::exception_ptr &error, Test test)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return test(e);
    } catch (...) {
    }
    return false;
}

QStringList idsOf(const QList<czk::RecycleBinItem> &items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const auto &item : items)
        ids.append(item.id);
    return ids;
}

} // namespace

RecycleBinViewModel::RecycleBinViewModel(ScreenServices services, QObject *parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_service(m_services.api,
                [clock = m_services.clock](double seconds, platform::CancelToken token) {
                    // A negative wait becomes zero, so the clock is not asked to sleep for less
                    // than no time.
                    return clock->sleep(std::max(0.0, seconds), std::move(token));
                }),
      m_toast(std::make_unique<FilesToast>([clock = m_services.clock] { return clock; }, m_lifetime))
{
    connect(m_toast.get(), &FilesToast::changed, this, &RecycleBinViewModel::toastChanged);
    QPointer<RecycleBinViewModel> self = this;
    // The signal goes out at once, so readers of the paging settings refresh; the page reset and
    // the reload follow in a queued task, which tests self again because the model may be gone
    // when it runs.
    connect(&m_services.events, &AppEvents::filesPagingSettingsChanged, this, [self] {
        if (!self)
            return;
        emit self->stateChanged();
        startQueuedTask(self, [self]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            // The old page number means another place under a new size: page 3 starts at entry 100
            // with 50 to a page, but at 200 with 100.
            self->m_page = 1;
            emit self->stateChanged();
            if (!self->m_listState.items.isEmpty())
                co_await self->reload();
        });
    });
}

RecycleBinViewModel::~RecycleBinViewModel()
{
    // Ends the page fetches and restores that carry this token. The delete and empty calls are
    // given no token; they rely on their check of self after the wait.
    m_lifetime.cancel();
}

// Unknown or absent extensions give `all`. applyDisplay calls this while a narrower filter is set,
// so such files match none of the type filters.
FileTypeFilter RecycleBinViewModel::typeCategory(const QString &fileName)
{
    const QString ext = lowerExtension(fileName);
    for (const auto &category : categories()) {
        if (category.extensions.contains(ext))
            return category.filter;
    }
    return FileTypeFilter::all;
}

// ---- published state

void RecycleBinViewModel::setHasPassword(bool on)
{
    if (setIfChanged(m_hasPassword, on))
        emit stateChanged();
}

// Signals even when the text is unchanged, so the same failure twice in a row is announced twice.
void RecycleBinViewModel::setErrorMessage(std::optional<QString> text)
{
    m_errorMessage = std::move(text);
    emit stateChanged();
}

void RecycleBinViewModel::setErrorMessageText(const QString &text)
{
    setErrorMessage(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

const std::optional<ToastMessage> &RecycleBinViewModel::toast() const
{
    return m_toast->current();
}

QString RecycleBinViewModel::toastText() const
{
    return toast() ? toast()->text() : QString();
}

bool RecycleBinViewModel::toastIsError() const
{
    return toast() && toast()->isError;
}

void RecycleBinViewModel::setViewMode(ViewMode mode)
{
    if (setIfChanged(m_viewMode, mode))
        emit stateChanged();
}

// stateChanged comes before the list is derived: a listener then reads the new text beside the old
// shown entries, and displayChanged tells when both agree. The other filter setters and setSort
// keep this order too.
void RecycleBinViewModel::setSearchText(const QString &text)
{
    if (!setIfChanged(m_searchText, text))
        return;
    emit stateChanged();
    applyDisplay();
}

void RecycleBinViewModel::setExtFilter(const QString &ext)
{
    if (!setIfChanged(m_extFilter, ext))
        return;
    emit stateChanged();
    applyDisplay();
}

void RecycleBinViewModel::setTypeFilter(FileTypeFilter filter)
{
    if (!setIfChanged(m_typeFilter, filter))
        return;
    emit stateChanged();
    applyDisplay();
}

void RecycleBinViewModel::setTypeFilterRaw(int raw)
{
    // A number that stands for no filter turns filtering by type off.
    setTypeFilter(czk::fileTypeFilterFromRaw(raw).value_or(FileTypeFilter::all));
}

void RecycleBinViewModel::setSort(Sort sort)
{
    if (!setIfChanged(m_sort, sort))
        return;
    emit stateChanged();
    applyDisplay();
}

void RecycleBinViewModel::setRequestExtFilterDialog(bool on)
{
    if (setIfChanged(m_requestExtFilterDialog, on))
        emit stateChanged();
}

// Ids are taken as given, not checked against the loaded or shown entries. Filtering leaves the
// selection alone, so a selected entry can be hidden.
void RecycleBinViewModel::setSelection(QSet<QString> ids)
{
    if (m_selection == ids)
        return;
    m_selection = std::move(ids);
    emit selectionChanged();
}

// Goes through the loaded entries, not the shown ones: the result is in loaded order, includes
// selected entries a filter hides, and leaves out ids no longer loaded.
QList<czk::RecycleBinItem> RecycleBinViewModel::selectedItems() const
{
    QList<czk::RecycleBinItem> chosen;
    for (const auto &item : m_listState.items) {
        if (m_selection.contains(item.id))
            chosen.append(item);
    }
    return chosen;
}

void RecycleBinViewModel::setListState(czk::RecycleBinListState state)
{
    m_listState = std::move(state);
    // applyDisplay otherwise compares just the sort and the count. Replacing 50 entries with 50
    // others would pass both tests and leave m_order describing the old list.
    m_orderSort.reset();
    emit stateChanged();
    applyDisplay();
}

void RecycleBinViewModel::setIsLoading(bool on)
{
    if (setIfChanged(m_isLoading, on))
        emit stateChanged();
}

void RecycleBinViewModel::setIsLoadingMore(bool on)
{
    if (setIfChanged(m_isLoadingMore, on))
        emit stateChanged();
}

// ---- display

void RecycleBinViewModel::sortAll()
{
    const QList<czk::RecycleBinItem> &all = m_listState.items;
    // m_order holds positions in the loaded list rather than entries, so sorting moves numbers and
    // leaves the items where they are.
    m_order.resize(size_t(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i)
        m_order[size_t(i)] = i;
    const Sort sort = m_sort;
    if (sort.field == SortField::name) {
        // Keys once per entry; comparing them is a byte comparison.
        for (const czk::RecycleBinItem &item : all) {
            // Keys are kept by entry id across sorts and reloads, so an entry seen before costs a
            // lookup. This relies on an id keeping its file name.
            if (!m_nameKeys.contains(item.id))
                m_nameKeys.insert(item.id, czk::naturalSortKey(item.fileName));
        }
        // Pointers only once the table no longer grows.
        std::vector<const QByteArray *> keys(size_t(all.size()), nullptr);
        for (qsizetype i = 0; i < all.size(); ++i)
            keys[size_t(i)] = &*m_nameKeys.constFind(all[i].id);
        // Descending swaps the operands instead of negating the result: equal names must compare
        // as "not before" both ways, or the comparison would be invalid for the sort. Equal names
        // thus keep their loaded order in either direction.
        std::stable_sort(m_order.begin(), m_order.end(), [&](qsizetype a, qsizetype b) {
            return sort.ascending ? *keys[size_t(a)] < *keys[size_t(b)] : *keys[size_t(b)] < *keys[size_t(a)];
        });
    } else {
        // Ties keep their loaded order both ways: sizes 5, 9, 5 give positions 0, 2, 1 ascending
        // and 1, 0, 2 descending.
        std::stable_sort(m_order.begin(), m_order.end(), [&](qsizetype a, qsizetype b) {
            const int order = compareBy(sort.field, all[a], all[b]);
            return sort.ascending ? order < 0 : order > 0;
        });
    }
}

void RecycleBinViewModel::applyDisplay()
{
    const QList<czk::RecycleBinItem> &all = m_listState.items;
    // A changed search or filter reuses the last order; sorting again is needed when the sort
    // changed or setListState dropped the order.
    if (m_orderSort != m_sort || m_order.size() != size_t(all.size())) {
        sortAll();
        m_orderSort = m_sort;
    }
    std::vector<qsizetype> shown;
    shown.reserve(m_order.size());
    const QString needle = m_searchText.trimmed();
    const QString ext = m_extFilter.toLower();
    for (qsizetype i : m_order) {
        const czk::RecycleBinItem &item = all[i];
        if (!needle.isEmpty() && !item.fileName.contains(needle, Qt::CaseInsensitive))
            continue;
        // A suffix filter takes precedence, and the type filter is then not looked at. The suffix
        // test goes by name alone, so a folder whose name ends in that suffix passes; the type
        // filter leaves folders out.
        if (!ext.isEmpty()) {
            if (lowerExtension(item.fileName) != ext)
                continue;
        } else if (m_typeFilter != FileTypeFilter::all) {
            if (item.isFolder || typeCategory(item.fileName) != m_typeFilter)
                continue;
        }
        shown.push_back(i);
    }
    QList<czk::RecycleBinItem> display;
    display.reserve(qsizetype(shown.size()));
    for (qsizetype i : shown)
        display.append(all[i]);
    // The finished list is put in place before the signal, so listeners see no half-built one. The
    // fill check comes last because it measures this list.
    m_displayItems = std::move(display);
    emit displayChanged();
    fillIfShort();
}

bool RecycleBinViewModel::isFiltering() const
{
    // Must agree with the tests in applyDisplay: a search of blanks is trimmed to nothing there
    // and so does not count as filtering here.
    return !m_searchText.trimmed().isEmpty() || !m_extFilter.isEmpty() || m_typeFilter != FileTypeFilter::all;
}

qint64 RecycleBinViewModel::shownCount() const
{
    // While filtering, counts matches among the loaded entries. With 300 in the bin and 100
    // loaded, the count is 300 unfiltered, but 7 if a filter matches 7 of those 100.
    return isFiltering() ? m_displayItems.size() : m_listState.totalCount;
}

void RecycleBinViewModel::fillIfShort()
{
    // Held back during a restore, since each landed batch comes through here by way of
    // setListState; finishRestore runs the check once the batches are over. During a reload
    // loadMore itself declines.
    if (!pagedLists() && !m_isRestoring && m_listState.canLoadMore() && m_displayItems.size() < kScrollChunk)
        loadMore();
}

// ---- paging

bool RecycleBinViewModel::pagedLists() const
{
    return usesPagedFileLists(m_services.defaults);
}

qint64 RecycleBinViewModel::pageSize() const
{
    const qint64 stored = m_services.defaults.integer(FileListPreferences::kPageSizeKey);
    const auto &options = FileListPreferences::kPageSizeOptions;
    // A stored size is used if it is one of the offered options, else the default, so the page
    // arithmetic does not divide by a stray value.
    return std::find(options.begin(), options.end(), stored) != options.end() ? stored
                                                                              : FileListPreferences::kDefaultPageSize;
}

QVariantList RecycleBinViewModel::pageSizeOptions()
{
    QVariantList sizes;
    for (qint64 size : FileListPreferences::kPageSizeOptions)
        sizes.append(int(size));
    return sizes;
}

void RecycleBinViewModel::storePageSize(int size)
{
    // Leaves m_page and the list alone; the handler of filesPagingSettingsChanged in the
    // constructor goes back to page 1 and reloads.
    setFilesPageSize(size, m_services.defaults, m_services.events);
}

int RecycleBinViewModel::totalPages() const
{
    const qint64 size = pageSize();
    // Rounds up: 101 entries at 50 to a page give 150 / 50 = 3 pages. An empty bin gives 49 / 50 =
    // 0, raised to 1 so that goToPage has a valid range to clamp to.
    return int(std::max<qint64>(1, (m_listState.totalCount + size - 1) / size));
}

void RecycleBinViewModel::goToPage(int requested)
{
    if (!pagedLists())
        return;
    // A request past the end lands on the last page; if that is the current page, nothing is
    // reloaded and the selection stays.
    const int target = std::clamp(requested, 1, totalPages());
    if (!setIfChanged(m_page, target))
        return;
    emit stateChanged();
    // The selected ids belong to the page being left, and selectedItems would not find them among
    // the new page's entries.
    setSelection({});
    QPointer<RecycleBinViewModel> self = this;
    startQueuedTask(this, [self]() -> QCoro::Task<void> {
        if (self)
            co_await self->reload();
    });
}

QCoro::Task<void> RecycleBinViewModel::reload()
{
    QPointer<RecycleBinViewModel> self = this;
    setIsLoading(true);
    // From here on, answers to earlier reloads and load-mores no longer match and are dropped by
    // fetchCurrent.
    const int generation = ++m_loadGeneration;
    const bool paged = pagedLists();
    const qint64 limit = paged ? pageSize() : kScrollChunk;
    // Page 3 with a limit of 50 starts at offset 100; a scrolling list starts over from its first
    // chunk.
    qint64 offset = paged ? (m_page - 1) * limit : 0;
    bool movedBack = false;
    for (;;) {
        const std::optional<czk::RecycleBinPage> fetched =
            co_await fetchCurrent(generation, offset, limit, &RecycleBinViewModel::setIsLoading);
        // Without an answer there is nothing to clear here: fetchCurrent has already reported the
        // failure and settled the loading flag.
        if (!self || !fetched)
            co_return;
        const czk::RecycleBinPage &answer = *fetched;
        // Entries vanished and the page now lies past the end: once back to the last page.
        if (paged && !movedBack && answer.items.isEmpty() && answer.totalCount > 0 && m_page > 1) {
            // Allows one step back per reload, so a bin that keeps shrinking cannot hold the loop.
            // On page 5 with 120 entries left and a limit of 50, 169 / 50 gives page 3 and offset
            // 100.
            movedBack = true;
            m_page = int(std::max<qint64>(1, (answer.totalCount + limit - 1) / limit));
            emit stateChanged();
            offset = (m_page - 1) * limit;
            continue;
        }
        czk::RecycleBinListState state;
        state.reset(answer.items, answer.totalCount);
        // Still loading: the fill rule waits for the next change or the last row.
        setListState(std::move(state));
        setHasPassword(answer.hasPassword);
        setIsLoading(false);
        co_return;
    }
}

// Shared by reload and load-more; endLoad is the setter of the caller's own loading flag. An empty
// result means the caller must stop: the model is gone, the fetch failed, or a newer reload
// overtook it.
QCoro::Task<std::optional<czk::RecycleBinPage>> RecycleBinViewModel::fetchCurrent(int generation, qint64 offset,
                                                                                  qint64 limit,
                                                                                  void (RecycleBinViewModel::*endLoad)(bool))
{
    QPointer<RecycleBinViewModel> self = this;
    std::optional<czk::RecycleBinPage> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_service.fetchPage(offset, limit, m_lifetime);
    } catch (...) {
        // The exception is kept rather than handled on the spot, so that self is tested before any
        // member is used.
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    // Failures are reported whatever their generation; an overtaken answer is dropped.
    if (failure)
        handleError(failure);
    // An overtaken load-more still has to clear its own flag, since the newer reload does not:
    // left set, it would make loadMore return early from then on.
    if (failure || generation != m_loadGeneration) {
        // An overtaken reload leaves the loading state to the reload that overtook it: the
        // page keeps its loading view rather than showing the bin empty in between.
        if (generation == m_loadGeneration || endLoad != &RecycleBinViewModel::setIsLoading)
            (this->*endLoad)(false);
        co_return std::nullopt;
    }
    co_return answer;
}

void RecycleBinViewModel::loadMore()
{
    if (pagedLists() || !m_listState.canLoadMore() || m_isLoadingMore || m_isLoading)
        return;
    // Set before the coroutine is made, because a QCoro task runs at once up to its first wait. It
    // also keeps running after the task object here is dropped.
    setIsLoadingMore(true);
    auto task = runLoadMore(m_loadGeneration);
    Q_UNUSED(task);
}

// Fetches chunk after chunk until enough entries are shown or no more can be loaded, so a filter
// matching few entries does not leave a short list that cannot be scrolled. The generation is
// fixed at the start, so a reload ends the loop at its next answer.
QCoro::Task<void> RecycleBinViewModel::runLoadMore(int generation)
{
    QPointer<RecycleBinViewModel> self = this;
    for (;;) {
        const std::optional<czk::RecycleBinPage> fetched = co_await fetchCurrent(
            generation, m_listState.nextOffset, kScrollChunk, &RecycleBinViewModel::setIsLoadingMore);
        if (!self || !fetched)
            co_return;
        const czk::RecycleBinPage &answer = *fetched;
        czk::RecycleBinListState state = m_listState;
        state.append(answer.items, answer.totalCount);
        // isLoadingMore is still set, so this re-derivation starts no second loop.
        setListState(std::move(state));
        setHasPassword(answer.hasPassword);
        // The paging setting is read again because it may have changed during the wait.
        if (pagedLists() || !m_listState.canLoadMore() || m_displayItems.size() >= kScrollChunk) {
            setIsLoadingMore(false);
            co_return;
        }
    }
}

void RecycleBinViewModel::loadMoreIfNeeded(int currentIndex)
{
    // The empty test matters: with no entries the last index works out as -1, which a view's "no
    // current row" would match.
    if (!m_displayItems.isEmpty() && currentIndex == m_displayItems.size() - 1)
        loadMore();
}

// ---- restore, delete, empty

void RecycleBinViewModel::restore(const QList<czk::RecycleBinItem> &items)
{
    if (m_isRestoring)
        return;
    const QStringList ids = idsOf(items);
    if (ids.isEmpty())
        return;
    // Two entries of one name deleted from one folder cannot both go back there: the service
    // refuses the whole restore, so it is not sent and the user is told which name clashes.
    QSet<QPair<QString, QString>> coming;
    // The key is the pair of folder and name, so equal names from different folders may be
    // restored together. The check comes before any state changes, and a refusal leaves just the
    // message.
    for (const auto &item : items) {
        const QPair<QString, QString> place{item.parentId, item.fileName};
        if (coming.contains(place)) {
            setErrorMessage(czk::AppLanguageBundle::localizedFormat(
                QStringLiteral("“%@”：%@"), item.fileName, czk::FileNameRule::message(czk::FileNameProblem::taken)));
            return;
        }
        coming.insert(place);
    }
    // Batches are reported by id alone; this map gives runRestore the folder each id goes back to.
    QHash<QString, QString> parents;
    for (const auto &item : items)
        parents.insert(item.id, item.parentId);
    // Set before the coroutine starts, so a second restore is refused and the shrinking list
    // triggers no loading while batches land.
    m_isRestoring = true;
    m_revertedCount = 0;
    m_revertTotalCount = int(ids.size());
    emit stateChanged();
    auto task = runRestore(ids, std::move(parents));
    Q_UNUSED(task);
}

QCoro::Task<void> RecycleBinViewModel::runRestore(QStringList ids, QHash<QString, QString> parents)
{
    QPointer<RecycleBinViewModel> self = this;
    // Every batch that lands is back in its folders at once: the panes showing them list them
    // again, whatever becomes of the batches after it.
    const auto progress = [self, parents, &events = m_services.events](const QStringList &batch) {
        QStringList folders;
        for (const QString &id : batch) {
            const QString folder = parents.value(id);
            if (!folder.isEmpty() && !folders.contains(folder))
                folders << folder;
        }
        if (!folders.isEmpty())
            emit events.folderContentsChanged(folders);
        if (!self)
            return;
        const QSet<QString> done(batch.begin(), batch.end());
        // Landed entries leave both the list and the selection, so a later failure leaves just the
        // entries not reported as restored.
        czk::RecycleBinListState state = self->m_listState;
        state.remove(done);
        self->setListState(std::move(state));
        QSet<QString> selection = self->m_selection;
        selection.subtract(done);
        self->setSelection(std::move(selection));
        self->m_revertedCount += int(done.size());
        emit self->stateChanged();
    };
    try {
        co_await m_service.revert(ids, progress, m_lifetime);
        if (!self)
            co_return;
        showToast(UiText::format(QStringLiteral("已还原 %lld 项"), qint64(ids.size())), false);
    } catch (...) {
        if (!self)
            co_return;
        handleError(std::current_exception());
    }
    // Reached after success and failure alike; without it the restoring flag would stay set and
    // block later restores.
    finishRestore();
}

void RecycleBinViewModel::finishRestore()
{
    m_isRestoring = false;
    m_revertedCount = 0;
    m_revertTotalCount = 0;
    emit stateChanged();
    // Must follow the clearing of m_isRestoring, which fillIfShort tests.
    fillIfShort();
}

// Returns the text to show on failure, and nothing on success or when the model is gone. The
// arguments are taken by value because the coroutine outlives the caller's own copies.
QCoro::Task<std::optional<QString>> RecycleBinViewModel::deleteItems(QList<czk::RecycleBinItem> items,
                                                                     QString password)
{
    QPointer<RecycleBinViewModel> self = this;
    const QStringList ids = idsOf(items);
    const std::exception_ptr failure = co_await attemptCall(m_service.clean(ids, password));
    if (!self)
        co_return std::nullopt;
    if (failure)
        co_return deleteErrorText(failure);
    // The list as it is now, after the wait, is what gets reduced, so changes made during the call
    // are kept.
    czk::RecycleBinListState state = m_listState;
    state.remove(QSet<QString>(ids.begin(), ids.end()));
    setListState(std::move(state));
    // Clears the whole selection, including entries that were not among those deleted.
    setSelection({});
    showToast(UiText::format(QStringLiteral("已彻底删除 %lld 项"), qint64(items.size())),
              false);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> RecycleBinViewModel::cleanAll(QString password)
{
    QPointer<RecycleBinViewModel> self = this;
    const std::exception_ptr failure = co_await attemptCall(m_service.cleanAll(password));
    if (!self)
        co_return std::nullopt;
    if (failure)
        co_return deleteErrorText(failure);
    // The emptied list is set locally, without fetching the bin again.
    czk::RecycleBinListState state;
    state.clear();
    setListState(std::move(state));
    setSelection({});
    showToast(UiText::key(QStringLiteral("回收站已清空")), false);
    co_return std::nullopt;
}

// ---- messages

void RecycleBinViewModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

void RecycleBinViewModel::handleError(const std::exception_ptr &error)
{
    // A cancelled call is not a failure to report. A missing login ends the session without a
    // message; whatever else goes wrong becomes the error message.
    if (platform::isCancellation(error))
        return;
    if (apiErrorIs(error, [](const czk::APIError &e) { return e.kind() == czk::APIError::Case::notLoggedIn; })) {
        m_services.destinations.endExpiredSession();
        return;
    }
    setErrorMessage(errorText(error));
}

// Unlike handleError, gives a text in every case, because the callers of deleteItems and cleanAll
// read an empty result as success. An expired login ends the session as well.
std::optional<QString> RecycleBinViewModel::deleteErrorText(const std::exception_ptr &error)
{
    if (apiErrorIs(error, [](const czk::APIError &e) { return e.isLoginExpired(); })) {
        m_services.destinations.endExpiredSession();
        return czk::AppLanguageBundle::localized(QStringLiteral("登录已失效"));
    }
    return errorText(error);
}

} // namespace quorvel
