/*
 * Holds a pane's order, time column, view mode and filters, and decides what a change sets off.
 * The setters for order and view mode publish the field and then run a handler that stores the
 * value and passes the news on; filters reach the host only through applyTypeFilter() and
 * applyExtFilter(). Two flags mark values taken over rather than chosen here, so that they are not
 * stored or announced as a choice. When applyRememberedSort() finds no stored order for a folder,
 * a server fetch stays pending until applyServerSort() or a remembered choice settles it.
 */
#include "Quorvel/features/files/model/FilesSorting.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/files/FolderSortMemory.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/foundation/components/filelist/ListTimeColumn.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <qcoro/qcorotask.h>

namespace quorvel {

FilesSorting::FilesSorting(FilesSortingHost &host, bool keepsFolderOrders, std::shared_ptr<czk::FileService> service,
                           std::function<platform::UserDefaults *()> defaults, std::function<qint64()> userId,
                           std::function<AppEvents *()> events, QObject *parent)
    : QObject(parent), m_host(host), m_keepsFolderOrders(keepsFolderOrders), m_service(std::move(service)),
      m_defaults(std::move(defaults)), m_events(std::move(events)), m_userId(std::move(userId))
{
}

// ---- published fields

void FilesSorting::setViewMode(czk::FileListViewMode mode)
{
    const auto old = m_viewMode;
    publishField(this, m_viewMode, mode, &FilesSorting::viewModeChanged);
    viewModeDidChange(old);
}

void FilesSorting::setFolderPin(bool pin)
{
    const bool old = m_folderPin;
    publishField(this, m_folderPin, pin, &FilesSorting::folderPinChanged);
    folderPinDidChange(old);
}

void FilesSorting::setShowCover(bool show)
{
    publishField(this, m_showCover, show, &FilesSorting::showCoverChanged);
}

void FilesSorting::setSort(const czk::FileSort &sort)
{
    const auto old = m_sort;
    publishField(this, m_sort, sort, &FilesSorting::sortChanged);
    sortDidChange(old);
}

void FilesSorting::setTimeColumn(TimeColumn column)
{
    publishField(this, m_timeColumn, column, &FilesSorting::timeColumnChanged);
}

void FilesSorting::setTypeFilter(czk::FileTypeFilter filter)
{
    publishField(this, m_typeFilter, filter, &FilesSorting::typeFilterChanged);
}

void FilesSorting::setExtFilter(const QString &filter)
{
    publishField(this, m_extFilter, filter, &FilesSorting::extFilterChanged);
}

void FilesSorting::setRequestExtFilterDialog(bool request)
{
    publishField(this, m_requestExtFilterDialog, request, &FilesSorting::requestExtFilterDialogChanged);
}

bool FilesSorting::hasActiveFilter() const
{
    return m_typeFilter != czk::FileTypeFilter::all || !m_extFilter.isEmpty();
}

// ---- change handlers

void FilesSorting::sortDidChange(const czk::FileSort &oldValue)
{
    // m_sortSeen is the last order handled. If a slot on sortChanged sets another order, the inner
    // call handles it and the outer one stops here instead of handling it twice.
    if (!setIfChanged(m_sortSeen, m_sort))
        return;
    if (!m_applyingRememberedSort && m_sort != oldValue)
        applyOrderChange();
}

void FilesSorting::folderPinDidChange(bool oldValue)
{
    if (!setIfChanged(m_folderPinSeen, m_folderPin))
        return;
    if (!m_applyingRememberedSort && m_folderPin != oldValue)
        applyOrderChange();
}

// A new order chosen by the user: search results re-sort in place; a folder remembers it and
// lists again.
void FilesSorting::applyOrderChange()
{
    // Comes before the host is told: remembering also clears the pending server fetch, so the
    // server's order is not asked for over the one just chosen.
    if (!m_host.isSearchResult())
        rememberFolderSort();
    m_host.orderDidChange();
}

void FilesSorting::viewModeDidChange(czk::FileListViewMode oldValue)
{
    if (!setIfChanged(m_viewModeSeen, m_viewMode))
        return;
    platform::UserDefaults *defaults = m_defaults();
    // A mode taken from another pane must not be announced again, or the event would go back and
    // forth between panes. Without defaults the mode is neither saved nor announced.
    if (m_applyingSharedViewMode || m_viewMode == oldValue || !defaults)
        return;
    czk::FilesViewModePreference::save(m_viewMode, m_userId(), *defaults);
    if (AppEvents *events = m_events())
        emit events->filesViewModeChanged(czk::toRaw(m_viewMode), this);
}

void FilesSorting::takeSharedViewMode(czk::FileListViewMode mode)
{
    m_applyingSharedViewMode = true;
    setViewMode(mode);
    m_applyingSharedViewMode = false;
}

// ---- the time column

// The published column is the shared one, value for value.
static_assert(int(FilesSorting::TimeColumn::modified) == int(ListTimeColumn::modified)
              && int(FilesSorting::TimeColumn::created) == int(ListTimeColumn::created)
              && int(FilesSorting::TimeColumn::opened) == int(ListTimeColumn::opened));

czk::FileSort::Field FilesSorting::sortField(TimeColumn column)
{
    return timeColumnSortField(ListTimeColumn(int(column)));
}

QString FilesSorting::title(TimeColumn column)
{
    return timeColumnTitle(ListTimeColumn(int(column)));
}

QList<FilesSorting::TimeColumn> FilesSorting::availableTimeColumns() const
{
    // Opening time is left out because results do not carry it; selectTimeColumn() refuses it then
    // for the same reason.
    if (m_host.isSearchResult())
        return {TimeColumn::modified, TimeColumn::created};
    return {TimeColumn::modified, TimeColumn::created, TimeColumn::opened};
}

void FilesSorting::selectTimeColumn(TimeColumn column)
{
    if (!availableTimeColumns().contains(column))
        return;
    setTimeColumn(column);
    setSort({sortField(column), m_sort.ascending});
}

void FilesSorting::toggleTimeSort()
{
    // From an order by another field, the first call puts the newest first and the next one flips
    // to the oldest first.
    if (isSortedByTimeColumn())
        setSort({m_sort.field, !m_sort.ascending});
    else
        setSort({sortField(m_timeColumn), false});
}

bool FilesSorting::isSortedByTimeColumn() const
{
    return m_sort.field == sortField(m_timeColumn);
}

void FilesSorting::leaveOpenedTime()
{
    // Column and order are checked apart, as the list may show opening times while sorted by
    // another field. The direction is kept.
    if (m_timeColumn == TimeColumn::opened)
        setTimeColumn(TimeColumn::modified);
    if (m_sort.field == czk::FileSort::Field::openTime)
        setSort({czk::FileSort::Field::updateTime, m_sort.ascending});
}

// ---- filters

void FilesSorting::applyTypeFilter(czk::FileTypeFilter type)
{
    // Type and extension filters exclude each other, so setting one clears the other. The host
    // hears of it once, when both are in place.
    setTypeFilter(type);
    setExtFilter(QString());
    m_host.filterDidChange();
}

void FilesSorting::applyExtFilter(const QString &text)
{
    // Blanks go first, then dots: " .pdf " becomes ".pdf" and then "pdf". Input such as "." leaves
    // nothing, and the filters stay as they were.
    const QStringView blanksTrimmed = czk::trimmedBlanks(text);
    const QStringView trimmed = czk::trimmedWhere(blanksTrimmed, [](QChar c) { return c == u'.'; });
    if (trimmed.isEmpty())
        return;
    setTypeFilter(czk::FileTypeFilter::all);
    setExtFilter(trimmed.toString());
    m_host.filterDidChange();
}

// ---- the folders' orders

void FilesSorting::rememberFolderSort()
{
    platform::UserDefaults *defaults = m_defaults();
    if (!defaults || !m_keepsFolderOrders || !m_host.showsFolderListing())
        return;
    if (m_sort.field == czk::FileSort::Field::starTime)
        return;
    czk::FolderSortMemory::save(m_userId(), m_host.currentDirectoryId(), {m_sort, m_folderPin}, *defaults);
    m_pendingServerSortFetch = false;
    // Sent on its own; the folder's order stays remembered here whatever the answer.
    auto task = [](std::shared_ptr<czk::FileService> service, QString folder, czk::FileSort sort,
                   bool pin) -> QCoro::Task<void> {
        // The lambda captures nothing: its arguments are copied into the coroutine frame and so
        // outlast the lambda, which captures would not. A failure ends in the log because nobody
        // awaits the task.
        try {
            co_await service->setServerSort(folder, sort, pin);
        } catch (...) {
            platform::logCaught("FilesSorting：发送文件夹排序");
        }
    }(m_service, m_host.currentDirectoryId(), m_sort, m_folderPin);
    Q_UNUSED(task);
}

void FilesSorting::applyRememberedSort(const QString &folderId)
{
    platform::UserDefaults *defaults = m_defaults();
    if (!defaults || !m_keepsFolderOrders)
        return;
    if (const auto remembered = czk::FolderSortMemory::load(m_userId(), folderId, *defaults)) {
        applySort(remembered->sort, remembered->folderFirst);
        m_pendingServerSortFetch = false;
    } else {
        // The list keeps its present order for now; applyServerSort() settles it when a page
        // arrives.
        m_pendingServerSortFetch = true;
    }
}

void FilesSorting::applySort(const czk::FileSort &sort, bool folderPin)
{
    // The column follows the sort field even when the order itself is unchanged. A field that no
    // column stands for leaves it alone.
    for (TimeColumn column : {TimeColumn::modified, TimeColumn::created, TimeColumn::opened}) {
        if (sortField(column) == sort.field) {
            setTimeColumn(column);
            break;
        }
    }
    if (sort == m_sort && folderPin == m_folderPin)
        return;
    // Set around both setters: each could otherwise run applyOrderChange(), storing a half-applied
    // order and telling the host twice.
    m_applyingRememberedSort = true;
    setSort(sort);
    setFolderPin(folderPin);
    m_applyingRememberedSort = false;
}

bool FilesSorting::applyServerSort(const czk::FilePage &page)
{
    m_pendingServerSortFetch = false;
    platform::UserDefaults *defaults = m_defaults();
    if (page.serverSort) {
        const bool pin = page.serverFolderFirst.value_or(m_folderPin);
        applySort(*page.serverSort, pin);
        if (defaults)
            czk::FolderSortMemory::save(m_userId(), m_host.currentDirectoryId(), {*page.serverSort, pin}, *defaults);
        return true;
    }
    // Without an order from the server the current one is stored, so the next visit finds it and
    // does not ask again. The return value tells whether the server's order was taken.
    if (defaults)
        czk::FolderSortMemory::save(m_userId(), m_host.currentDirectoryId(), {m_sort, m_folderPin}, *defaults);
    return false;
}

bool FilesSorting::needsServerSortFetch() const
{
    return m_pendingServerSortFetch && m_keepsFolderOrders && m_host.showsFolderListing();
}

// ---- a search result's return

FilesSorting::Snapshot FilesSorting::snapshot() const
{
    return {m_sort, m_folderPin, m_timeColumn, m_typeFilter, m_extFilter};
}

void FilesSorting::restore(const Snapshot &snapshot)
{
    // As in applySort(), the flag lets the order return without being remembered for a folder or
    // reported to the host. The column comes from the snapshot because it can differ from the sort
    // field.
    m_applyingRememberedSort = true;
    setSort(snapshot.sort);
    setFolderPin(snapshot.folderPin);
    m_applyingRememberedSort = false;
    setTimeColumn(snapshot.timeColumn);
    setTypeFilter(snapshot.typeFilter);
    setExtFilter(snapshot.extFilter);
}

} // namespace quorvel
