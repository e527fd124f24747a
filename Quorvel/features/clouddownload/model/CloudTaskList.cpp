/*
 * Loads the cloud tasks of one tab, either page by page or as a growing scroll list, and keeps
 * their counts current. Changes of tab, page or page size set the state first and then call
 * startLoad; load() reads that state, replaces the tasks and announces them through the model.
 * Each load takes a new generation number and cancels the one before, so after every wait it
 * checks that it is still the current one. Two timers run beside this: one reloads the downloading
 * tab while tasks run, the other reads the counts until no download is left.
 */
#include "Quorvel/features/clouddownload/model/CloudTaskList.h"

#include "CoreZarnKit/clouddownload/CloudDownloadService.h"
#include "CoreZarnKit/clouddownload/CloudPageStrip.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/model/CloudCallOutcome.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quorvel {

namespace {

using czk::AppLanguageBundle;
using cloudcalls::failureOf;

// The page size of paged lists: the stored one when it is among the options, else the default.
qint64 storedPageSize(const platform::UserDefaults &defaults)
{
    const qint64 stored = defaults.integer(FileListPreferences::kPageSizeKey);
    const auto &options = FileListPreferences::kPageSizeOptions;
    return std::find(options.begin(), options.end(), stored) != options.end() ? stored
                                                                               : FileListPreferences::kDefaultPageSize;
}

// Failure is logged and becomes an empty result, so unreadable counts never fail a task load.
// Service and token are taken by value because the coroutine may outlast its caller.
QCoro::Task<std::optional<CloudTaskCounts>> quietCounts(std::shared_ptr<czk::CloudDownloadService> service,
                                                        platform::CancelToken token)
{
    try {
        co_return co_await service->fetchCounts(token);
    } catch (...) {
        platform::logCaught("CloudTaskList：读取任务数");
        co_return std::nullopt;
    }
}

bool isRunning(const czk::CloudTask &task)
{
    return task.displayStatus == u"downloading" || task.displayStatus == u"waiting";
}

} // namespace

CloudTaskList::CloudTaskList(CloudDownloadViewModel &model) : m_model(model)
{
    const platform::UserDefaults &defaults = model.services().screen.defaults;
    m_pageSize = storedPageSize(defaults);
    // Remembered so that applyPagingSettings can tell whether the mode has changed since.
    m_appliedPagingMode = usesPagedFileLists(defaults);
}

// ---- published fields

void CloudTaskList::setLoading(bool loading)
{
    if (setIfChanged(m_isLoading, loading))
        emit m_model.loadingChanged();
}

void CloudTaskList::setLoadingMore(bool loading)
{
    if (setIfChanged(m_isLoadingMore, loading))
        emit m_model.loadingChanged();
}

void CloudTaskList::setCounts(const CloudTaskCounts &counts)
{
    if (setIfChanged(m_counts, counts))
        emit m_model.countsChanged();
}

void CloudTaskList::setTasks(QList<czk::CloudTask> tasks)
{
    // Announced without comparing, so each load refreshes the rows even if the tasks are the same.
    m_tasks = std::move(tasks);
    emit m_model.tasksChanged();
}

void CloudTaskList::applyPageAnswer(const czk::CloudTaskPage &page, bool withQuota)
{
    m_totalCount = page.totalCount;
    // At least one page, even for an empty list, so page 1 stays within range.
    m_pageCount = std::max<qint64>(1, page.pageCount);
    emit m_model.pagingChanged();
    if (withQuota)
        m_model.quota().applyPageQuota(page.quotaRemaining, page.quotaTotal);
}

qint64 CloudTaskList::count(CloudTab tab) const
{
    switch (tab) {
    case CloudTab::downloading:
        return m_counts.downloading;
    case CloudTab::failed:
        return m_counts.failed;
    case CloudTab::completed:
        return m_counts.finished;
    }
    return 0;
}

QList<czk::CloudTask> CloudTaskList::sortedTasks() const
{
    return czk::sortCloudTasks(m_tasks, m_sort);
}

// ---- the table's header and bar

QString CloudTaskList::sortFieldName() const
{
    if (!m_sort.field)
        return {};
    switch (*m_sort.field) {
    case czk::CloudSortField::name:
        return QStringLiteral("name");
    case czk::CloudSortField::size:
        return QStringLiteral("size");
    case czk::CloudSortField::addTime:
        return QStringLiteral("addTime");
    case czk::CloudSortField::percent:
        return QStringLiteral("percent");
    }
    return {};
}

void CloudTaskList::toggleSortNamed(const QString &field)
{
    static const QHash<QString, czk::CloudSortField> fields = {{QStringLiteral("name"), czk::CloudSortField::name},
                                                               {QStringLiteral("size"), czk::CloudSortField::size},
                                                               {QStringLiteral("addTime"), czk::CloudSortField::addTime},
                                                               {QStringLiteral("percent"), czk::CloudSortField::percent}};
    if (const auto it = fields.find(field); it != fields.end())
        toggleSort(*it);
}

QVariantList CloudTaskList::pageItems() const
{
    QVariantList items;
    const int pages = pageCountForView();
    // A single page needs no strip, and the empty list says so.
    if (pages < 2)
        return items;
    const QList<int> strip = czk::CloudPageStrip::items(pages, int(m_page));
    for (qsizetype i = 0; i < strip.size(); ++i) {
        // The jump field stands just before the last page.
        if (pages >= 6 && i == strip.size() - 1)
            items.append(int(CloudDownloadViewModel::PageJump));
        // The strip's own gap mark is translated into the value the view model uses for gaps.
        items.append(strip[i] == czk::CloudPageStrip::kGap ? int(CloudDownloadViewModel::PageGap) : strip[i]);
    }
    return items;
}

// Gives 0 for text that is no whole number, which goToPage ignores. Numbers out of range are
// pulled to the nearest page: with 12 pages, "99" gives 12 and "-3" gives 1.
int CloudTaskList::jumpTarget(const QString &text) const
{
    bool ok = false;
    const qlonglong typed = text.trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    return int(std::clamp<qlonglong>(typed, 1, std::max(1, pageCountForView())));
}

QString CloudTaskList::pageSizeTitle() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("每页%lld个"), m_pageSize);
}

QString CloudTaskList::totalText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 个"), m_totalCount);
}

QVariantList CloudTaskList::pageSizeOptions()
{
    QVariantList sizes;
    for (qint64 size : FileListPreferences::kPageSizeOptions)
        sizes.append(int(size));
    return sizes;
}

// ---- paging settings

void CloudTaskList::applyPagingSettings()
{
    const platform::UserDefaults &defaults = m_model.services().screen.defaults;
    const qint64 size = storedPageSize(defaults);
    const bool paged = usesPagedFileLists(defaults);
    // Nothing relevant changed, so the list keeps its page and makes no request.
    if (size == m_pageSize && paged == m_appliedPagingMode)
        return;
    m_pageSize = size;
    m_appliedPagingMode = paged;
    // Positions counted in the old page size or mode mean nothing in the new one, so both start
    // over.
    m_page = 1;
    m_loadedScrollPages = 1;
    emit m_model.pagingChanged();
    // A list that has loaded nothing only takes over the settings; its first load will use them.
    if (!m_tasks.isEmpty() || m_totalCount > 0)
        startLoad();
}

// ---- loading

void CloudTaskList::startLoad()
{
    // The coroutine starts running in this call and goes on after the task object is dropped, so
    // the result need not be kept.
    auto task = load();
    Q_UNUSED(task);
}

QCoro::Task<void> CloudTaskList::load()
{
    // The list lives as long as its model.
    QPointer<CloudDownloadViewModel> model(&m_model);
    // A newer load supersedes this one: its requests end and its answers are dropped.
    const quint64 generation = ++m_loadGeneration;
    m_loadToken.cancel();
    m_loadToken = m_model.lifetime().child();
    const platform::CancelToken token = m_loadToken;
    const auto service = m_model.service();
    const czk::CloudTaskStat stat = statOf(m_tab);
    setLoading(true);
    // Starts the counts request now, so it runs beside the task request; its answer is awaited
    // further down.
    auto counts = quietCounts(service, token);

    std::exception_ptr failure;
    try {
        if (usesPagedFileLists(m_model.services().screen.defaults)) {
            const qint64 size = m_pageSize;
            const czk::CloudTaskPage answer = co_await service->fetchTasks(m_page, size, stat, token);
            // A superseded load leaves without clearing the loading flag, which now belongs to the
            // newer load.
            if (!model || !isCurrentLoad(generation))
                co_return;
            applyPageAnswer(answer, true);
            setTasks(answer.tasks);
            // If page 5 is asked for and only 3 remain, page 3 is fetched in a second request and
            // replaces the first answer.
            if (m_pageCount < m_page) {
                // The page vanished (tasks were deleted): show the last one.
                m_page = m_pageCount;
                emit m_model.pagingChanged();
                const czk::CloudTaskPage last = co_await service->fetchTasks(m_page, size, stat, token);
                if (!model || !isCurrentLoad(generation))
                    co_return;
                setTasks(last.tasks);
            }
        } else {
            // Fetches again as many chunks as were showing, so a refresh does not shorten the list
            // under the user. With 3 wanted but only 2 pages left, it stops after the second and
            // remembers 2. An empty answer also ends the loop, whatever page count it reports.
            const qint64 wanted = m_loadedScrollPages;
            QList<czk::CloudTask> loadedTasks;
            qint64 loaded = 0;
            while (true) {
                const czk::CloudTaskPage answer = co_await service->fetchTasks(
                    loaded + 1, FileListPreferences::kScrollChunkSize, stat, token);
                if (!model || !isCurrentLoad(generation))
                    co_return;
                ++loaded;
                loadedTasks += answer.tasks;
                applyPageAnswer(answer, true);
                if (loaded >= m_pageCount || answer.tasks.isEmpty() || loaded >= wanted)
                    break;
            }
            m_loadedScrollPages = std::max<qint64>(1, loaded);
            // Published once, after the last chunk, so the list does not shrink to its first chunk
            // and grow again.
            setTasks(std::move(loadedTasks));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!model || !isCurrentLoad(generation))
        co_return;
    // The tasks already shown stay after a failure, and the counts below are still applied.
    if (failure)
        m_model.handleError(failure);
    const std::optional<CloudTaskCounts> fetched = co_await std::move(counts);
    if (!model || !isCurrentLoad(generation))
        co_return;
    if (fetched)
        setCounts(*fetched);
    setLoading(false);
}

// Asks for the next chunk when the given task is the last one shown. Does nothing in paged mode,
// during another load, or once the page count or the total says that everything is here.
void CloudTaskList::loadMoreIfNeeded(const QString &infoHash)
{
    if (usesPagedFileLists(m_model.services().screen.defaults) || m_isLoading || m_isLoadingMore)
        return;
    if (m_loadedScrollPages >= m_pageCount || m_tasks.size() >= m_totalCount)
        return;
    // Compared in sorted order, because the last row on screen need not be the last task in
    // m_tasks.
    const QList<czk::CloudTask> shown = sortedTasks();
    if (shown.isEmpty() || shown.last().infoHash != infoHash)
        return;
    // Set before the request starts, so further calls for the same row do not ask for the chunk
    // twice.
    setLoadingMore(true);
    auto task = loadNextScrollPage(m_loadGeneration);
    Q_UNUSED(task);
}

QCoro::Task<void> CloudTaskList::loadNextScrollPage(quint64 generation)
{
    QPointer<CloudDownloadViewModel> model(&m_model);
    const auto service = m_model.service();
    const qint64 next = m_loadedScrollPages + 1;
    std::optional<czk::CloudTaskPage> answer;
    // Uses the token of the current load, so a newer load also cancels this request.
    const std::exception_ptr failure = co_await failureOf(
        service->fetchTasks(next, FileListPreferences::kScrollChunkSize, statOf(m_tab), m_loadToken), answer);
    if (!model)
        co_return;
    // Cleared before the generation check, because load() does not reset this flag and an outdated
    // request would otherwise block later ones.
    setLoadingMore(false);
    // A load started meanwhile rebuilt the list (perhaps for another tab).
    if (!isCurrentLoad(generation))
        co_return;
    if (failure) {
        m_model.handleError(failure);
        co_return;
    }
    // Chunks can overlap when the service's list shifts between requests: if a new task pushes the
    // others down by one, the last task of the previous chunk comes again. Tasks already known by
    // their info hash are skipped.
    QSet<QString> known;
    for (const czk::CloudTask &task : std::as_const(m_tasks))
        known.insert(task.infoHash);
    QList<czk::CloudTask> tasks = m_tasks;
    for (const czk::CloudTask &task : std::as_const(answer->tasks)) {
        if (!known.contains(task.infoHash)) {
            known.insert(task.infoHash);
            tasks.append(task);
        }
    }
    // Updates the totals but leaves the quota as the last full load gave it.
    applyPageAnswer(*answer, false);
    m_loadedScrollPages = next;
    setTasks(std::move(tasks));
}

void CloudTaskList::selectTab(CloudTab tab)
{
    if (!setIfChanged(m_tab, tab))
        return;
    // Page and tab must be set before startLoad, since load() reads them as soon as it is called.
    // The selection is cleared because its tasks are about to leave the list.
    m_page = 1;
    m_loadedScrollPages = 1;
    emit m_model.tabChanged();
    emit m_model.pagingChanged();
    m_model.taskSelection().clear();
    startLoad();
}

void CloudTaskList::goToPage(qint64 page)
{
    // Also drops the 0 that jumpTarget gives for unreadable text.
    if (page < 1 || page > m_pageCount || page == m_page)
        return;
    m_page = page;
    emit m_model.pagingChanged();
    m_model.taskSelection().clear();
    startLoad();
}

void CloudTaskList::setPageSize(qint64 size)
{
    if (!setIfChanged(m_pageSize, size))
        return;
    m_page = 1;
    emit m_model.pagingChanged();
    // Only sizes among the options are stored for the file lists. As m_pageSize is already set, an
    // applyPagingSettings call after the store finds the same size and does not load again.
    const auto &options = FileListPreferences::kPageSizeOptions;
    if (std::find(options.begin(), options.end(), size) != options.end())
        setFilesPageSize(size, m_model.services().screen.defaults, m_model.services().screen.events);
    startLoad();
}

void CloudTaskList::showFirstDownloadingPage()
{
    if (m_tab != CloudTab::downloading) {
        m_tab = CloudTab::downloading;
        emit m_model.tabChanged();
    }
    // Unlike selectTab, this loads even when the tab was already chosen. The count timer starts
    // too, as it ends by itself once no download is left.
    m_page = 1;
    emit m_model.pagingChanged();
    startLoad();
    startCountTimer();
}

// ---- sort

void CloudTaskList::toggleSort(czk::CloudSortField field)
{
    // Sorts only what is loaded and sends no request; the tasks are announced because sortedTasks
    // now gives another order.
    m_sort = m_sort.toggled(field);
    emit m_model.sortChanged();
    emit m_model.tasksChanged();
}

// ---- timers

void CloudTaskList::startRefreshTimer()
{
    // Ends the earlier loop first, so two never run side by side.
    stopRefreshTimer();
    m_refreshTimer = m_model.lifetime().child();
    auto task = runRefresh(QPointer<CloudDownloadViewModel>(&m_model), *m_refreshTimer);
    Q_UNUSED(task);
}

void CloudTaskList::stopRefreshTimer()
{
    if (m_refreshTimer)
        m_refreshTimer->cancel();
    m_refreshTimer.reset();
}

// Waits, reloads if the downloading tab has a running or waiting task, and waits again. As the
// reload is awaited, the next interval begins only after it ends. Static with a guarded pointer,
// because the model may go during a wait.
QCoro::Task<void> CloudTaskList::runRefresh(QPointer<CloudDownloadViewModel> model, platform::CancelToken token)
{
    const std::shared_ptr<platform::Clock> clock = model->services().screen.clock;
    while (true) {
        try {
            co_await clock->sleep(CloudDownloadViewModel::kRefreshInterval, token);
        } catch (...) {
            // Cancelling the token also ends the sleep by an exception, so this is the usual way
            // out when the timer stops.
            platform::logCaught("CloudTaskList：等待下次刷新");
            co_return;
        }
        if (!model || token.isCancelled())
            co_return;
        const CloudTaskList &list = model->taskList();
        // Other tabs and idle lists skip the request, but the loop goes on, so reloading resumes
        // once a task runs again.
        if (list.m_tab == CloudTab::downloading && std::any_of(list.m_tasks.begin(), list.m_tasks.end(), isRunning))
            co_await model->taskList().load();
        if (!model || token.isCancelled())
            co_return;
    }
}

void CloudTaskList::startCountTimer()
{
    if (m_countTimer)
        m_countTimer->cancel();
    m_countTimer = m_model.lifetime().child();
    auto task = runCounts(QPointer<CloudDownloadViewModel>(&m_model), *m_countTimer);
    Q_UNUSED(task);
}

QCoro::Task<void> CloudTaskList::runCounts(QPointer<CloudDownloadViewModel> model, platform::CancelToken token)
{
    const std::shared_ptr<platform::Clock> clock = model->services().screen.clock;
    // Reads the counts at once, without waiting an interval, because the loop condition depends on
    // them.
    co_await model->taskList().refreshCounts();
    while (model && !token.isCancelled() && model->taskList().m_counts.downloading > 0) {
        try {
            co_await clock->sleep(CloudDownloadViewModel::kCountInterval, token);
        } catch (...) {
            platform::logCaught("CloudTaskList：等待下次读取任务数");
            co_return;
        }
        if (!model || token.isCancelled())
            co_return;
        co_await model->taskList().refreshCounts();
    }
}

QCoro::Task<void> CloudTaskList::refreshCounts()
{
    QPointer<CloudDownloadViewModel> model(&m_model);
    const std::optional<CloudTaskCounts> counts = co_await quietCounts(m_model.service(), m_model.lifetime());
    if (!model || !counts)
        co_return;
    // A rise in finished tasks means the drive's used space may have grown. The first reading only
    // sets the mark; after that 4 to 5 sends the event, while 5 to 3 just lowers the mark.
    if (m_lastFinishedCount && *m_lastFinishedCount < counts->finished)
        emit m_model.services().screen.events.spaceUsageChanged();
    m_lastFinishedCount = counts->finished;
    setCounts(*counts);
}

} // namespace quorvel
