/*
 * Holds the state behind the cloud download list and turns user actions into coroutine calls on
 * the shared service. Most changes run through load(), which reads the current tab, page and
 * paging mode, asks the service and stores the answer through setters that emit the matching
 * signals. Coroutines guard themselves with a QPointer after awaits, and a load generation drops
 * answers that a newer load has overtaken. Timers, requests and loads take tokens made from
 * m_lifetime, so the destructor ends them together. Failures end either in handleError(), as a
 * message or a logout, or in applyUpsell(), which turns certain service codes into purchase or
 * upgrade prompts.
 */
#include "Quorvel/clouddownload/CloudDownloadViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/clouddownload/CloudDownloadService.h"
#include "CoreZarnKit/clouddownload/CloudPageStrip.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "Quorvel/components/FilesToast.h"
#include "Quorvel/components/filelist/FileListPreferences.h"
#include "Quorvel/membership/AccountState.h"
#include "Quorvel/membership/MembershipGuideConfig.h"
#include "Quorvel/membership/MembershipPrompts.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/ShareReceiveContext.h"
#include "Quorvel/ui/AppNotifications.h"
#include "Quorvel/ui/CallHelpers.h"
#include "Quorvel/ui/Destinations.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/PasteboardChangeCounter.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace quorvel {

namespace {

using czk::AppLanguageBundle;

QString localized(const QString &key)
{
    return AppLanguageBundle::localized(key);
}

// The page size of paged lists: the stored one when it is among the options, else the default.
qint64 storedPageSize(const platform::UserDefaults &defaults)
{
    // A stored number outside the option list is ignored, so m_pageSize starts with a value the
    // page size menu can show.
    const qint64 stored = defaults.integer(FileListPreferences::kPageSizeKey);
    const auto &options = FileListPreferences::kPageSizeOptions;
    return std::find(options.begin(), options.end(), stored) != options.end() ? stored
                                                                               : FileListPreferences::kDefaultPageSize;
}

// The code of a refusal by the service; none for other failures and for an expired login,
// which are reported as errors.
std::optional<qint64> refusalCode(const std::exception_ptr &error)
{
    // Rethrowing is the way to look inside an exception_ptr. An expired login gives no code on
    // purpose: callers then pass the error to handleError(), which logs out instead of showing a
    // refusal.
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        if (e.isBusinessFailure() && !e.isLoginExpired())
            return e.serverCode();
    } catch (...) {
    }
    return std::nullopt;
}

// The service's own wording for any APIError, or an empty string for other exceptions. Callers
// replace the empty string with a general text of their own.
QString refusalText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        return e.text();
    } catch (...) {
    }
    return {};
}

// Reads the counts without ever throwing: a failure, cancellation included, is logged and becomes
// nullopt. Callers then keep the counts they had, so a failed count read does not disturb the list
// or raise an error message.
QCoro::Task<std::optional<CloudTaskCounts>> quietCounts(std::shared_ptr<czk::CloudDownloadService> service,
                                                        platform::CancelToken token)
{
    try {
        co_return co_await service->fetchCounts(token);
    } catch (...) {
        platform::logCaught("CloudDownloadViewModel：读取任务数");
        co_return std::nullopt;
    }
}

// What an awaited call threw, if anything; a typed call's answer lands in `result`.
template<typename T>
QCoro::Task<CallOutcome> failureOf(QCoro::Task<T> call, std::optional<T> &result)
{
    // `result` is filled only when the call succeeds, so callers must look at the failure before
    // they dereference it. It is a reference into the caller's coroutine frame and stays valid
    // because the caller awaits this task at once.
    try {
        result = co_await std::move(call);
    } catch (...) {
        co_return CallOutcome{std::current_exception()};
    }
    co_return CallOutcome{};
}

// The form for calls without an answer, so that both kinds are checked the same way by their
// callers.
QCoro::Task<CallOutcome> failureOf(QCoro::Task<void> call)
{
    return attemptCall(std::move(call));
}

// Waiting tasks count as running too: the refresh loop has to keep polling until they have started
// and finished.
bool isRunning(const czk::CloudTask &task)
{
    return task.displayStatus == u"downloading" || task.displayStatus == u"waiting";
}

} // namespace

// Page size and paging mode are read here and remembered, so that applyPagingSettings() can later
// tell a real change from a notification that changes nothing for this list. No request is sent
// yet; the first load comes from a later call.
CloudDownloadViewModel::CloudDownloadViewModel(CloudDownloadServices services, QObject *parent)
    : CloudDownloadTasks(parent),
      m_services(services),
      m_service(std::make_shared<czk::CloudDownloadService>(services.screen.api)),
      m_lifetime(services.screen.lifetime.child())
{
    m_toast = new FilesToast([clock = services.screen.clock] { return clock; }, m_lifetime, this);
    connect(m_toast, &FilesToast::changed, this, &CloudDownloadViewModel::toastChanged);
    m_pageSize = storedPageSize(services.screen.defaults);
    m_appliedPagingMode = usesPagedFileLists(services.screen.defaults);
    // The texts made from it (the selection and pager titles, the tabs' counts, the quota, the
    // rows' times) are read again in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit tasksChanged();
        emit countsChanged();
        emit quotaChanged();
        emit pagingChanged();
        emit selectionChanged();
    });
    m_pagingObserver = platform::NotificationCenter::defaultCenter().addObserver(
        AppNotification::filesPagingSettingsDidChange, [this](const platform::Notification &) {
            // The change is queued to this object's thread instead of being applied inside the
            // notification. Qt drops the queued call if the object is destroyed before it runs.
            QMetaObject::invokeMethod(this, [this] { applyPagingSettings(); }, Qt::QueuedConnection);
        });
}

CloudDownloadViewModel::~CloudDownloadViewModel()
{
    // The observer goes first, so no further notification can reach an object that is being torn
    // down. Cancelling the lifetime then ends the requests and timer sleeps that hold it or a
    // child of it.
    m_pagingObserver.reset();
    m_lifetime.cancel();
}

const std::optional<ToastMessage> &CloudDownloadViewModel::toast() const
{
    return m_toast->current();
}

// ---- published fields

void CloudDownloadViewModel::setLoading(bool loading)
{
    if (setIfChanged(m_isLoading, loading))
        emit loadingChanged();
}

void CloudDownloadViewModel::setLoadingMore(bool loading)
{
    if (setIfChanged(m_isLoadingMore, loading))
        emit loadingChanged();
}

// Every selection change passes through here, so setting an equal set (clearing an empty selection
// on a tab change, for example) emits nothing.
void CloudDownloadViewModel::setSelection(QSet<QString> selection)
{
    if (m_selection == selection)
        return;
    m_selection = std::move(selection);
    emit selectionChanged();
}

// Emits even when the text is the same, so the same failure happening twice is reported twice.
void CloudDownloadViewModel::setErrorMessage(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void CloudDownloadViewModel::clearErrorMessage()
{
    if (m_errorMessage)
        setErrorMessage(std::nullopt);
}

void CloudDownloadViewModel::setCounts(const CloudTaskCounts &counts)
{
    if (setIfChanged(m_counts, counts))
        emit countsChanged();
}

// Stores the tasks in the order they were given. Sorting happens on reading, in sortedTasks(), so
// a new sort needs no new request.
void CloudDownloadViewModel::setTasks(QList<czk::CloudTask> tasks)
{
    m_tasks = std::move(tasks);
    emit tasksChanged();
}

// Takes the totals from a page answer; the rows are set separately by the caller. `withQuota` is
// false when a further scroll page is appended, which leaves the quota of the last full load in
// place.
void CloudDownloadViewModel::applyPageAnswer(const czk::CloudTaskPage &page, bool withQuota)
{
    m_totalCount = page.totalCount;
    // At least one page even for an empty list, so page 1 stays valid and load() falls back to
    // page 1, not page 0, when the last task is gone.
    m_pageCount = std::max<qint64>(1, page.pageCount);
    emit pagingChanged();
    if (withQuota) {
        m_quotaRemaining = page.quotaRemaining;
        m_quotaTotal = page.quotaTotal;
        emit quotaChanged();
    }
}

qint64 CloudDownloadViewModel::count(CloudTab tab) const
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

QList<czk::CloudTask> CloudDownloadViewModel::sortedTasks() const
{
    return czk::sortCloudTasks(m_tasks, m_sort);
}

// ---- the table's header and bar

QString CloudDownloadViewModel::sortFieldName() const
{
    // An empty name means that no column is sorted and the tasks keep the service's order as far
    // as sortCloudTasks() leaves it.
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

void CloudDownloadViewModel::toggleSortNamed(const QString &field)
{
    static const QHash<QString, czk::CloudSortField> fields = {{QStringLiteral("name"), czk::CloudSortField::name},
                                                               {QStringLiteral("size"), czk::CloudSortField::size},
                                                               {QStringLiteral("addTime"), czk::CloudSortField::addTime},
                                                               {QStringLiteral("percent"), czk::CloudSortField::percent}};
    // Names outside the table are ignored, which leaves the sort as it is.
    if (const auto it = fields.find(field); it != fields.end())
        toggleSort(*it);
}

// The entries of the pager: page numbers, with PageGap for a skipped range and PageJump for the
// jump field. A single page gives an empty list, so no pager is needed. The strip's own gap mark
// is translated to PageGap so that readers of the list see one set of special values.
QVariantList CloudDownloadViewModel::pageItems() const
{
    QVariantList items;
    const int pages = pageCountForView();
    if (pages < 2)
        return items;
    const QList<int> strip = czk::CloudPageStrip::items(pages, int(m_page));
    for (qsizetype i = 0; i < strip.size(); ++i) {
        // The jump field stands just before the last page.
        if (pages >= 6 && i == strip.size() - 1)
            items.append(int(PageJump));
        items.append(strip[i] == czk::CloudPageStrip::kGap ? int(PageGap) : strip[i]);
    }
    return items;
}

// The page meant by what was typed, or 0 when it is no whole number. Numbers out of range are
// moved to the nearest page: with 8 pages, "12" gives 8, "-3" gives 1, " 5 " gives 5 and an empty
// field gives 0.
int CloudDownloadViewModel::jumpTarget(const QString &text) const
{
    bool ok = false;
    const qlonglong typed = text.trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    return int(std::clamp<qlonglong>(typed, 1, std::max(1, pageCountForView())));
}

QString CloudDownloadViewModel::pageSizeTitle() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("每页%lld个"), m_pageSize);
}

QString CloudDownloadViewModel::totalText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 个"), m_totalCount);
}

QString CloudDownloadViewModel::selectionTitle() const
{
    return m_selection.isEmpty() ? localized(QStringLiteral("选择"))
                                 : AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld"), m_selection.size());
}

QVariantList CloudDownloadViewModel::pageSizeOptions()
{
    QVariantList sizes;
    for (qint64 size : FileListPreferences::kPageSizeOptions)
        sizes.append(int(size));
    return sizes;
}

QDateTime CloudDownloadViewModel::now() const
{
    return m_services.screen.clock->now();
}

// ---- paging settings

void CloudDownloadViewModel::applyPagingSettings()
{
    // Both settings are read again from the defaults because the notification's content is not
    // used. If neither differs from what is applied, as after setPageSize() has already stored the
    // new size, nothing is reloaded.
    const qint64 size = storedPageSize(m_services.screen.defaults);
    const bool paged = usesPagedFileLists(m_services.screen.defaults);
    if (size == m_pageSize && paged == m_appliedPagingMode)
        return;
    m_pageSize = size;
    m_appliedPagingMode = paged;
    // Page numbers and scroll chunks of the old mode or size mean nothing in the new one, so both
    // positions start over.
    m_page = 1;
    m_loadedScrollPages = 1;
    emit pagingChanged();
    // Reloads only if something had been loaded. Otherwise the first load picks up the new
    // settings by itself.
    if (!m_tasks.isEmpty() || m_totalCount > 0)
        startLoad();
}

// ---- loading

void CloudDownloadViewModel::startLoad()
{
    // A QCoro task starts running at the call and goes on when its Task object is dropped, so the
    // load continues after this method returns.
    auto task = load();
    Q_UNUSED(task);
}

// Loads the current tab again, in paged or scroll mode, then its counts. It reads m_tab, m_page
// and m_loadedScrollPages at the start, so callers must set these before calling. The loading flag
// is switched off only by the newest load; an overtaken one returns early and leaves the flag to
// its successor.
QCoro::Task<void> CloudDownloadViewModel::load()
{
    // The object may be deleted during any co_await below, so members are reached through `self`
    // and only after it has been checked again.
    QPointer<CloudDownloadViewModel> self(this);
    // A newer load supersedes this one: its requests end and its answers are dropped.
    const quint64 generation = ++m_loadGeneration;
    // The old token is cancelled before it is replaced; afterwards there would be no handle left
    // to stop the earlier requests. A fresh child is needed because a cancelled token cannot serve
    // the new load.
    m_loadToken.cancel();
    m_loadToken = m_lifetime.child();
    const platform::CancelToken token = m_loadToken;
    const auto service = m_service;
    const czk::CloudTaskStat stat = statOf(m_tab);
    setLoading(true);
    // Starts now and runs beside the list request; it is awaited only after the list is in place,
    // so slow counts do not hold back the rows.
    auto counts = quietCounts(service, token);

    std::exception_ptr failure;
    try {
        if (usesPagedFileLists(m_services.screen.defaults)) {
            // Copied so that both requests below use one page size, even if the setting changes
            // while the first is under way.
            const qint64 size = m_pageSize;
            const czk::CloudTaskPage answer = co_await service->fetchTasks(m_page, size, stat, token);
            if (!self || !self->isCurrentLoad(generation))
                co_return;
            self->applyPageAnswer(answer, true);
            self->setTasks(answer.tasks);
            // Example: page 5 was shown and deletions left 3 pages. The first answer reports
            // pageCount 3, so m_page becomes 3 and that page is fetched. The check after the await
            // is repeated because another load may have started meanwhile.
            if (self->m_pageCount < self->m_page) {
                // The page vanished (tasks were deleted): show the last one.
                self->m_page = self->m_pageCount;
                emit self->pagingChanged();
                const czk::CloudTaskPage last = co_await service->fetchTasks(self->m_page, size, stat, token);
                if (!self || !self->isCurrentLoad(generation))
                    co_return;
                self->setTasks(last.tasks);
            }
        } else {
            // Scroll mode fetches again as many chunks as were already shown, so a refresh does
            // not shorten the list under the user. With 3 chunks loaded, it asks for 1, 2 and 3
            // and replaces the rows once, after the last.
            const qint64 wanted = m_loadedScrollPages;
            QList<czk::CloudTask> loadedTasks;
            qint64 loaded = 0;
            while (true) {
                const czk::CloudTaskPage answer = co_await service->fetchTasks(
                    loaded + 1, FileListPreferences::kScrollChunkSize, stat, token);
                if (!self || !self->isCurrentLoad(generation))
                    co_return;
                ++loaded;
                loadedTasks += answer.tasks;
                self->applyPageAnswer(answer, true);
                // Stops at the service's last page, at an empty answer or at the wanted number of
                // chunks. The empty answer matters when tasks disappear between requests: without
                // it the loop would go on asking for chunks that hold nothing.
                if (loaded >= self->m_pageCount || answer.tasks.isEmpty() || loaded >= wanted)
                    break;
            }
            // Records what was really loaded, which can be less than wanted if the list shrank.
            // The minimum of 1 keeps the next load asking for at least the first chunk.
            self->m_loadedScrollPages = std::max<qint64>(1, loaded);
            self->setTasks(std::move(loadedTasks));
        }
    } catch (...) {
        // Kept for later instead of handled here, because a superseded load also ends up here
        // through its cancelled token. The generation check below drops that case before anything
        // is shown.
        failure = std::current_exception();
    }
    if (!self || !self->isCurrentLoad(generation))
        co_return;
    // After a failure the old rows stay, unless an answer had already replaced them, and the
    // counts are still applied below.
    if (failure)
        self->handleError(failure);
    const std::optional<CloudTaskCounts> fetched = co_await std::move(counts);
    if (!self || !self->isCurrentLoad(generation))
        co_return;
    if (fetched)
        self->setCounts(*fetched);
    self->setLoading(false);
}

// Called with the row that came into view; only the last row in the shown, sorted order asks for
// more. Does nothing in paged mode, during another load, or when the page or task totals say that
// the list is complete.
void CloudDownloadViewModel::loadMoreIfNeeded(const QString &infoHash)
{
    if (usesPagedFileLists(m_services.screen.defaults) || m_isLoading || m_isLoadingMore)
        return;
    if (m_loadedScrollPages >= m_pageCount || m_tasks.size() >= m_totalCount)
        return;
    const QList<czk::CloudTask> shown = sortedTasks();
    if (shown.isEmpty() || shown.last().infoHash != infoHash)
        return;
    // Set before the coroutine starts, so that another call for the same last row finds the flag
    // and returns.
    setLoadingMore(true);
    auto task = loadNextScrollPage(m_loadGeneration);
    Q_UNUSED(task);
}

// Fetches one more chunk and appends it. `generation` is the load the list belonged to when the
// request began; if a newer load has rebuilt the list by the time the answer comes, the chunk is
// dropped.
QCoro::Task<void> CloudDownloadViewModel::loadNextScrollPage(quint64 generation)
{
    QPointer<CloudDownloadViewModel> self(this);
    const auto service = m_service;
    const qint64 next = m_loadedScrollPages + 1;
    std::optional<czk::CloudTaskPage> answer;
    const std::exception_ptr failure = co_await failureOf(
        service->fetchTasks(next, FileListPreferences::kScrollChunkSize, statOf(m_tab), m_loadToken), answer);
    if (!self)
        co_return;
    // Must come before the generation check: if an overtaken request returned without clearing the
    // flag, loadMoreIfNeeded() would refuse every later chunk.
    self->setLoadingMore(false);
    // A load started meanwhile rebuilt the list (perhaps for another tab).
    if (!self->isCurrentLoad(generation))
        co_return;
    if (failure) {
        self->handleError(failure);
        co_return;
    }
    // If the service's list shifted since the last chunk, the next one can repeat rows already
    // shown. Filtering by infoHash keeps one row per task, also when the answer itself holds a
    // hash twice.
    QSet<QString> known;
    for (const czk::CloudTask &task : std::as_const(self->m_tasks))
        known.insert(task.infoHash);
    QList<czk::CloudTask> tasks = self->m_tasks;
    for (const czk::CloudTask &task : std::as_const(answer->tasks)) {
        if (!known.contains(task.infoHash)) {
            known.insert(task.infoHash);
            tasks.append(task);
        }
    }
    self->applyPageAnswer(*answer, false);
    // Counts the chunk only now that it has arrived, so after a failure the next attempt asks for
    // the same one again.
    self->m_loadedScrollPages = next;
    self->setTasks(std::move(tasks));
}

// Positions and selection belong to the old tab, so they are reset before the load reads them.
// Choosing the current tab again does nothing.
void CloudDownloadViewModel::selectTab(CloudTab tab)
{
    if (!setIfChanged(m_tab, tab))
        return;
    m_page = 1;
    m_loadedScrollPages = 1;
    emit tabChanged();
    emit pagingChanged();
    setSelection({});
    startLoad();
}

void CloudDownloadViewModel::goToPage(qint64 page)
{
    // Pages outside 1 to m_pageCount and the page already shown are refused, so a refused call
    // leaves the selection and the running load alone.
    if (page < 1 || page > m_pageCount || page == m_page)
        return;
    m_page = page;
    emit pagingChanged();
    // The selection holds hashes of rows that are about to leave the list; keeping them would let
    // an action reach tasks that are no longer visible.
    setSelection({});
    startLoad();
}

void CloudDownloadViewModel::setPageSize(qint64 size)
{
    if (!setIfChanged(m_pageSize, size))
        return;
    m_page = 1;
    emit pagingChanged();
    const auto &options = FileListPreferences::kPageSizeOptions;
    // Only sizes from the option list are written to the shared setting; another size applies to
    // this list alone. m_pageSize is already updated at this point, so a settings notification
    // caused by the write finds no change.
    if (std::find(options.begin(), options.end(), size) != options.end())
        setFilesPageSize(size, m_services.screen.defaults);
    startLoad();
}

// ---- sort and selection

void CloudDownloadViewModel::toggleSort(czk::CloudSortField field)
{
    // tasksChanged is emitted although m_tasks is untouched, because readers get the rows through
    // sortedTasks(), whose order has just changed.
    m_sort = m_sort.toggled(field);
    emit sortChanged();
    emit tasksChanged();
}

void CloudDownloadViewModel::toggleSelected(const QString &infoHash)
{
    QSet<QString> selection = m_selection;
    // remove() returns false when the hash was not selected, and only then is it added; one lookup
    // decides both cases.
    if (!selection.remove(infoHash))
        selection.insert(infoHash);
    setSelection(std::move(selection));
}

// Covers the tasks loaded so far: the current page, or the chunks fetched by scrolling, not the
// service's whole list.
void CloudDownloadViewModel::selectAll()
{
    QSet<QString> all;
    for (const czk::CloudTask &task : std::as_const(m_tasks))
        all.insert(task.infoHash);
    setSelection(std::move(all));
}

void CloudDownloadViewModel::invertSelection()
{
    // Built from the loaded tasks, so selected hashes that are no longer in the list drop out
    // instead of staying selected unseen.
    QSet<QString> inverted;
    for (const czk::CloudTask &task : std::as_const(m_tasks)) {
        if (!m_selection.contains(task.infoHash))
            inverted.insert(task.infoHash);
    }
    setSelection(std::move(inverted));
}

// ---- timers

void CloudDownloadViewModel::startRefreshTimer()
{
    // Ends an earlier loop first; two loops would reload the list twice per interval.
    stopRefreshTimer();
    m_refreshTimer = m_lifetime.child();
    auto task = runRefresh(QPointer<CloudDownloadViewModel>(this), *m_refreshTimer);
    Q_UNUSED(task);
}

void CloudDownloadViewModel::stopRefreshTimer()
{
    if (m_refreshTimer)
        m_refreshTimer->cancel();
    m_refreshTimer.reset();
}

// Reloads the list at intervals until `token` is cancelled or the object is gone. It takes the
// QPointer as a parameter, so the loop does not keep the object alive, and the clock is copied out
// because it is used while the object may already be deleted.
QCoro::Task<void> CloudDownloadViewModel::runRefresh(QPointer<CloudDownloadViewModel> self,
                                                     platform::CancelToken token)
{
    const std::shared_ptr<platform::Clock> clock = self->m_services.screen.clock;
    while (true) {
        try {
            co_await clock->sleep(kRefreshInterval, token);
        } catch (...) {
            // Cancelling the token ends the sleep with an exception, so this is the usual way out
            // when the timer is stopped.
            platform::logCaught("CloudDownloadViewModel：等待下次刷新");
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        // Asks the service only while the downloading tab shows a task that can still progress.
        // The load is awaited, so the next interval starts after it ends and this loop does not
        // overlap its own loads.
        if (self->m_tab == CloudTab::downloading && std::any_of(self->m_tasks.begin(), self->m_tasks.end(), isRunning))
            co_await self->load();
        if (!self || token.isCancelled())
            co_return;
    }
}

// Called after each add. A loop still running from an earlier add is cancelled and replaced, so
// one loop polls at a time.
void CloudDownloadViewModel::startCountTimer()
{
    if (m_countTimer)
        m_countTimer->cancel();
    m_countTimer = m_lifetime.child();
    auto task = runCounts(QPointer<CloudDownloadViewModel>(this), *m_countTimer);
    Q_UNUSED(task);
}

QCoro::Task<void> CloudDownloadViewModel::runCounts(QPointer<CloudDownloadViewModel> self, platform::CancelToken token)
{
    const std::shared_ptr<platform::Clock> clock = self->m_services.screen.clock;
    // Reads once before the condition is tested; otherwise old counts with 0 downloads would end
    // the loop right after a task was added.
    co_await self->refreshCounts();
    // Runs until the service reports no downloading task. A failed read leaves m_counts as it was,
    // so a short outage does not end the polling.
    while (self && !token.isCancelled() && self->m_counts.downloading > 0) {
        try {
            co_await clock->sleep(kCountInterval, token);
        } catch (...) {
            platform::logCaught("CloudDownloadViewModel：等待下次读取任务数");
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        co_await self->refreshCounts();
    }
}

QCoro::Task<void> CloudDownloadViewModel::refreshCounts()
{
    QPointer<CloudDownloadViewModel> self(this);
    const std::optional<CloudTaskCounts> counts = co_await quietCounts(m_service, m_lifetime);
    if (!self || !counts)
        co_return;
    // A higher finished count means new files took up space, so whoever shows the space usage is
    // told. The first read only sets the starting point: with no earlier value, then 4, then 5,
    // the notification is posted once, at 5.
    if (self->m_lastFinishedCount && *self->m_lastFinishedCount < counts->finished)
        platform::NotificationCenter::defaultCenter().post(AppNotification::spaceUsageDidChange);
    // Stored also when the count fell, after finished tasks were cleared for instance, so the next
    // finished task is noticed from the lower number.
    self->m_lastFinishedCount = counts->finished;
    self->setCounts(*counts);
}

// ---- task actions

QCoro::Task<void> CloudDownloadViewModel::runAction(std::function<QCoro::Task<void>()> call, QString doneText,
                                                    std::function<void()> onSuccess)
{
    QPointer<CloudDownloadViewModel> self(this);
    const auto service = m_service; // alive while the call runs
    const std::exception_ptr failure = co_await failureOf(call());
    if (!self)
        co_return;
    if (failure) {
        self->handleError(failure);
        co_return;
    }
    // Runs after the check of `self` and before the reload, so the callbacks may use a captured
    // `this`, and the selection is right before the new rows arrive.
    if (onSuccess)
        onSuccess();
    self->showToast(UiText::key(doneText), false);
    co_await self->load();
}

// The task is taken by value because the list it came from may be replaced while the coroutine
// waits.
QCoro::Task<void> CloudDownloadViewModel::pause(czk::CloudTask task)
{
    auto service = m_service;
    co_await runAction([service, hash = task.infoHash] { return service->pauseTask(hash); }, QStringLiteral("已暂停"));
}

QCoro::Task<void> CloudDownloadViewModel::resume(czk::CloudTask task)
{
    auto service = m_service;
    co_await runAction([service, hash = task.infoHash] { return service->resumeTask(hash); },
                       QStringLiteral("已继续下载"));
}

QCoro::Task<void> CloudDownloadViewModel::retry(czk::CloudTask task)
{
    auto service = m_service;
    co_await runAction([service, hash = task.infoHash] { return service->restartTask(hash); }, QStringLiteral("已重试"));
}

QCoro::Task<void> CloudDownloadViewModel::deleteTasks(QStringList hashes, bool deleteFiles)
{
    auto service = m_service;
    // After success only the deleted hashes leave the selection; other selected tasks stay
    // selected. After a failure the selection is untouched, so the action can be tried again.
    co_await runAction([service, hashes, deleteFiles] { return service->deleteTasks(hashes, deleteFiles); },
                       QStringLiteral("已删除"), [this, hashes] {
                           QSet<QString> selection = m_selection;
                           for (const QString &hash : hashes)
                               selection.remove(hash);
                           setSelection(std::move(selection));
                       });
}

QCoro::Task<void> CloudDownloadViewModel::clear(czk::CloudClearFlag flag)
{
    auto service = m_service;
    co_await runAction([service, flag] { return service->clearTasks(flag); }, QStringLiteral("已清空"),
                       [this] { setSelection({}); });
}

void CloudDownloadViewModel::copySourceLink(const czk::CloudTask &task)
{
    if (!task.sourceURL)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(*task.sourceURL);
    // Read after the text was written, so the remembered count already includes this copy.
    ownPasteboardChangeCount() = PasteboardChangeCounter::general().changeCount();
    showToast(UiText::key(QStringLiteral("链接已复制")), false);
}

// Fetches the detailed quota, apart from the two totals that come with each list load. On failure
// the detail shown before stays and the error is reported.
QCoro::Task<void> CloudDownloadViewModel::loadQuotaDetail()
{
    QPointer<CloudDownloadViewModel> self(this);
    const auto service = m_service;
    std::optional<czk::CloudQuotaInfo> quota;
    const std::exception_ptr failure = co_await failureOf(service->fetchQuota(m_lifetime), quota);
    if (!self)
        co_return;
    if (failure) {
        self->handleError(failure);
        co_return;
    }
    self->m_quotaDetail = std::move(quota);
    emit self->quotaChanged();
}

// ---- save folders

QCoro::Task<void> CloudDownloadViewModel::loadSavePaths()
{
    QPointer<CloudDownloadViewModel> self(this);
    const auto service = m_service;
    std::optional<QList<czk::CloudSavePath>> paths;
    const std::exception_ptr failure = co_await failureOf(service->fetchSavePaths(kSavePathLimit, m_lifetime), paths);
    // A failure is passed over silently: the folders known so far and the current choice remain
    // usable.
    if (!self || failure)
        co_return;
    self->m_savePaths = std::move(*paths);
    // The first folder marked by the service becomes the choice. If none is marked, the previous
    // id and name stay.
    for (const czk::CloudSavePath &path : std::as_const(self->m_savePaths)) {
        if (path.isSelected) {
            self->m_selectedPathId = path.fileId;
            self->m_selectedPathName = path.fileName;
            break;
        }
    }
    emit self->savePathsChanged();
}

// Shows the choice at once, then tells the service and reads the folder list again in the
// background.
void CloudDownloadViewModel::selectSavePath(const QString &id, const QString &name)
{
    m_selectedPathId = id;
    m_selectedPathName = name;
    emit savePathsChanged();
    // The lambda captures nothing and receives all it needs as parameters. Parameters are copied
    // into the coroutine's frame, while captures would live in the temporary lambda, which is gone
    // after this statement although the coroutine still runs.
    auto task = [](QPointer<CloudDownloadViewModel> self, std::shared_ptr<czk::CloudDownloadService> service,
                   QString id, QString name, platform::CancelToken token) -> QCoro::Task<void> {
        // The result is not looked at, so the local choice holds for this session even if the
        // service did not store it.
        co_await failureOf(service->setSavePath(id, token));
        if (!self)
            co_return;
        co_await self->loadSavePaths();
        if (!self)
            co_return;
        // The chosen folder wins over the service's mark.
        self->m_selectedPathId = id;
        self->m_selectedPathName = name;
        // Prefers the service's name for the folder, if it is in the list, over the one passed in.
        for (const czk::CloudSavePath &path : std::as_const(self->m_savePaths)) {
            if (path.fileId == id) {
                self->m_selectedPathName = path.fileName;
                break;
            }
        }
        emit self->savePathsChanged();
    }(QPointer<CloudDownloadViewModel>(this), m_service, id, name, m_lifetime);
    Q_UNUSED(task);
}

// ---- toasts and errors

void CloudDownloadViewModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

// The last stop for failures without a special treatment. Cancellation is no error for the user
// and is dropped; an expired login leads to a logout instead of a message; everything else becomes
// the error message.
void CloudDownloadViewModel::handleError(const std::exception_ptr &error)
{
    if (!error || platform::isCancellation(error))
        return;
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        if (e.isLoginExpired()) {
            m_services.screen.destinations.logout(false);
            return;
        }
    } catch (...) {
    }
    setErrorMessage(errorText(error));
}

// ---- adding links

QStringList CloudDownloadViewModel::linksIn(const QString &text)
{
    // One link per line, with the Unicode line and paragraph separators counted as breaks for
    // pasted text. "a\r\n\r\n b " gives "a" and "b"; spaces inside a line do not separate links.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    QStringList links;
    for (const QString &piece : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString link = piece.trimmed();
        if (!link.isEmpty())
            links << link;
    }
    return links;
}

// Adds one or more links. The returned text is a message for the caller to show; nullopt means
// that there is nothing left to say there, either after success or because a toast, prompt, error
// message or result list already reports the outcome.
QCoro::Task<std::optional<QString>> CloudDownloadViewModel::addTasks(QString text)
{
    const QStringList links = linksIn(text);
    if (links.isEmpty())
        co_return localized(QStringLiteral("请输入至少一个下载链接"));
    QPointer<CloudDownloadViewModel> self(this);
    const auto service = m_service;
    // Copied before the first await, so a folder chosen while the request runs does not affect
    // this add.
    const QString pathId = m_selectedPathId;

    if (links.size() == 1) {
        std::optional<czk::CloudTaskAdded> added;
        const std::exception_ptr failure = co_await failureOf(service->addTask(links.first(), pathId, m_lifetime), added);
        if (!self)
            co_return std::nullopt;
        if (failure)
            co_return self->addFailure(failure);
        self->showToast(UiText::key(QStringLiteral("成功添加 1 个下载任务")), false);
        self->refreshAfterAdd();
        co_return std::nullopt;
    }

    // Progress is shown for larger batches only. Below the threshold m_addProgress stays empty,
    // and reportAddProgress() therefore ignores the service's reports.
    if (links.size() > kProgressThreshold)
        setAddProgress(CloudAddProgress{0, links.size()});
    std::optional<QList<czk::CloudTaskAddResult>> results;
    const std::exception_ptr failure = co_await failureOf(
        service->addTasks(links, pathId,
                          [self](qint64 done, qint64 total) {
                              if (self)
                                  self->reportAddProgress(done, total);
                          },
                          m_lifetime),
        results);
    if (!self)
        co_return std::nullopt;
    // Cleared before the failure is looked at, so the progress display goes away on every outcome,
    // and later reports find nothing to update.
    self->setAddProgress(std::nullopt);
    if (failure)
        co_return self->addFailure(failure);

    QList<czk::CloudTaskAddResult> failed;
    for (const czk::CloudTaskAddResult &result : std::as_const(*results)) {
        if (!result.success)
            failed << result;
    }
    if (failed.isEmpty()) {
        self->showToast(UiText::format(QStringLiteral("成功添加 %lld 个下载任务"), results->size()),
                        false);
        self->refreshAfterAdd();
        co_return std::nullopt;
    }
    const qint64 code = failed.first().errorCode;
    const bool oneCode = std::all_of(failed.begin(), failed.end(),
                                     [code](const czk::CloudTaskAddResult &r) { return r.errorCode == code; });
    // A single prompt replaces the result list only if it explains everything: 3 of 3 links
    // refused with 10007 give one quota prompt, while 2 of 3, or two different codes, give the
    // list. If the code has no prompt, applyUpsell() returns false and the list is shown as well.
    if (failed.size() == results->size() && oneCode && self->applyUpsell(code))
        co_return std::nullopt;
    // The whole list is kept, successes included, so the results can show which links went
    // through.
    self->m_addResults = std::move(results);
    emit self->addStateChanged();
    self->refreshAfterAdd();
    co_return std::nullopt;
}

// Chooses where a failed add is reported. Failures without a refusal code go to handleError(), a
// task that already exists gets a toast, and codes known to applyUpsell() get a prompt. What
// remains is returned as text for the caller.
std::optional<QString> CloudDownloadViewModel::addFailure(const std::exception_ptr &error)
{
    const std::optional<qint64> code = refusalCode(error);
    if (!code) {
        handleError(error);
        return std::nullopt;
    }
    if (*code == 10008) {
        showToast(UiText::key(QStringLiteral("任务已存在")), true);
        return std::nullopt;
    }
    if (applyUpsell(*code))
        return std::nullopt;
    const QString text = refusalText(error);
    return text.isEmpty() ? localized(QStringLiteral("添加任务失败")) : text;
}

// Returns true when the code has a prompt and that prompt has been set, and false when the caller
// must report the refusal itself. Code 10003 sets m_upsell in this object; the other known codes
// set a guide in the shared membership prompts.
bool CloudDownloadViewModel::applyUpsell(qint64 code)
{
    switch (code) {
    case 10003: {
        CloudUpsellPrompt prompt;
        prompt.title = QStringLiteral("升级VIP，可存储更多链接任务");
        prompt.desc = QStringLiteral(
            "当前VIP身份已超过存储云下载链接的限制，你可以先清理已完成的任务或升级至年费VIP会员以上。");
        prompt.primaryText = QStringLiteral("升级VIP会员");
        prompt.secondaryText = QStringLiteral("立即清理");
        m_upsell = prompt;
        emit upsellChanged();
        return true;
    }
    case 10007:
    case 10010: {
        MembershipGuideConfig guide;
        guide.icon = MembershipGuideIcon::download;
        guide.title = QStringLiteral("云下载配额不足");
        guide.showScrim = true;
        guide.primary = MembershipGuideAction{QStringLiteral("购买配额"), QStringLiteral("odq")};
        // Long-term members are offered the quota purchase alone; others also get the upgrade as a
        // second action, with a text that mentions it.
        if (m_services.screen.account.isLongTermVIP()) {
            guide.desc = QStringLiteral("请购买云下载配额");
        } else {
            guide.desc = QStringLiteral("请升级VIP获得赠送配额或购买云下载配额");
            guide.secondary = MembershipGuideAction::upgradeVIP();
        }
        m_services.screen.membership.setMembershipGuide(guide);
        return true;
    }
    case 10013:
    case 10029:
        m_services.screen.membership.setMembershipGuide(MembershipGuideConfig::largeTorrent());
        return true;
    case 190031:
        m_services.screen.membership.setMembershipGuide(MembershipGuideConfig::insufficientSpace(m_services.screen.account.isLongTermVIP()));
        return true;
    default:
        return false;
    }
}

void CloudDownloadViewModel::setAddProgress(std::optional<CloudAddProgress> progress)
{
    if (setIfChanged(m_addProgress, progress))
        emit addStateChanged();
}

void CloudDownloadViewModel::reportAddProgress(qint64 done, qint64 total)
{
    // Late reports after the add ended are dropped.
    if (m_addProgress)
        setAddProgress(CloudAddProgress{done, total});
}

// Moves to the downloading tab, where the new tasks appear. It sets the tab directly because
// selectTab() returns without loading when that tab is already open, and the reload is needed in
// both cases.
void CloudDownloadViewModel::refreshAfterAdd()
{
    if (m_tab != CloudTab::downloading) {
        m_tab = CloudTab::downloading;
        emit tabChanged();
    }
    m_page = 1;
    emit pagingChanged();
    startLoad();
    // Follows the new tasks through the counts until none is downloading any more.
    startCountTimer();
}

void CloudDownloadViewModel::clearAddResults()
{
    if (!m_addResults)
        return;
    m_addResults.reset();
    emit addStateChanged();
}

void CloudDownloadViewModel::clearUpsell()
{
    if (!m_upsell)
        return;
    m_upsell.reset();
    emit upsellChanged();
}

// ---- torrents

void CloudDownloadViewModel::setParsingTorrent(bool parsing)
{
    if (setIfChanged(m_isParsingTorrent, parsing))
        emit addStateChanged();
}

void CloudDownloadViewModel::setBtSelect(std::optional<BtSelectState> state)
{
    m_btSelect = std::move(state);
    emit addStateChanged();
}

void CloudDownloadViewModel::clearBtSelect()
{
    if (m_btSelect)
        setBtSelect(std::nullopt);
}

// Gets the contents of a local torrent file: the service is asked by SHA-1 first, and the file is
// uploaded only if that is refused with 10001. The parsing flag is cleared on each path where the
// object still exists.
QCoro::Task<void> CloudDownloadViewModel::importTorrent(QUrl url)
{
    QPointer<CloudDownloadViewModel> self(this);
    const auto service = m_service;
    const platform::CancelToken token = m_lifetime;
    setParsingTorrent(true);
    const QString path = url.toLocalFile();
    const QFileInfo file(path);
    // A pipe or a device would never end; a folder is no torrent.
    if (!file.isFile() || !file.isReadable()) {
        setErrorMessage(AppLanguageBundle::localizedFormat(QStringLiteral("无法读取种子文件：%@"), path));
        setParsingTorrent(false);
        co_return;
    }
    std::optional<QString> sha1;
    // Hashing reads the whole file, so it runs on the thread pool and not on the calling thread;
    // the token lets it end early.
    std::exception_ptr failure = co_await failureOf(
        czk::runOnThreadPool([path, token] { return czk::FileSHA1::hash(path, czk::FileSHA1::kChunkSize, token); }),
        sha1);
    std::optional<czk::TorrentInfo> info;
    if (!failure) {
        *sha1 = sha1->toLower();
        // Asked with the lower-case hash and no pick code, which is enough if the service already
        // knows the file.
        failure = co_await failureOf(service->parseTorrent(*sha1, std::nullopt, token), info);
        // An empty code compares unequal to 10001, so network errors and expired logins skip the
        // upload. `self` is checked here because the upload service is reached through it.
        if (failure && refusalCode(failure) == 10001 && self) {
            // The service has no copy yet: it gets one in the drive's root.
            std::optional<czk::UploadOutcome> uploaded;
            // Overwrites the first refusal, so an upload that works clears the failure and leads
            // to a second parse, this time with the new file's pick code. If the upload fails, its
            // own error is the one reported.
            failure = co_await failureOf(
                self->m_services.uploads.uploadFile(path, file.fileName(), kDefaultPathId, 0, std::nullopt, std::nullopt,
                                                   {}, token),
                uploaded);
            if (!failure)
                failure = co_await failureOf(service->parseTorrent(*sha1, uploaded->pickCode, token), info);
        }
    }
    // Everything up to here could run on local copies; from here on the object itself is needed.
    if (!self)
        co_return;
    if (failure)
        self->handleError(failure);
    else
        self->setBtSelect(BtSelectState{QUuid::createUuid(), std::move(*info), *sha1});
    self->setParsingTorrent(false);
}

void CloudDownloadViewModel::prepareTorrentTask(const czk::FileItem &torrent)
{
    // parseDriveTorrent() dereferences sha1 without asking, so files without a hash are turned
    // away here with a toast.
    if (!torrent.sha1 || torrent.sha1->isEmpty()) {
        showToast(UiText::key(QStringLiteral("无法解析该种子（缺少文件校验信息）")), true);
        return;
    }
    auto task = parseDriveTorrent(torrent);
    Q_UNUSED(task);
}

// For a torrent already on the drive: its stored hash and pick code go straight to the service,
// without hashing or uploading as in importTorrent().
QCoro::Task<void> CloudDownloadViewModel::parseDriveTorrent(czk::FileItem torrent)
{
    QPointer<CloudDownloadViewModel> self(this);
    const auto service = m_service;
    setParsingTorrent(true);
    std::optional<czk::TorrentInfo> info;
    const std::exception_ptr failure =
        co_await failureOf(service->parseTorrent(*torrent.sha1, torrent.pickCode, m_lifetime), info);
    if (!self)
        co_return;
    if (failure)
        self->handleError(failure);
    else
        self->setBtSelect(BtSelectState{QUuid::createUuid(), std::move(*info), *torrent.sha1});
    self->setParsingTorrent(false);
}

// Adds the chosen files of a parsed torrent. `state` is a copy, so clearBtSelect() can empty the
// member while the coroutine still runs.
QCoro::Task<void> CloudDownloadViewModel::submitBtTask(BtSelectState state, QList<qint64> fileIndices,
                                                       std::optional<QString> folderName)
{
    QPointer<CloudDownloadViewModel> self(this);
    const auto service = m_service;
    std::optional<QString> savePath = folderName ? std::optional(folderName->trimmed()) : std::nullopt;
    // A blank name, or one equal to the torrent's own, is sent as no folder name at all. For a
    // torrent named "Demo", "  " and " Demo " are both dropped, while "Demo 2" is passed on.
    if (savePath && (savePath->isEmpty() || *savePath == state.info.name))
        savePath.reset();
    std::optional<czk::CloudTaskAdded> added;
    const std::exception_ptr failure = co_await failureOf(
        service->addBTTask(state.info.infoHash, fileIndices, state.sha1, m_selectedPathId, savePath, m_lifetime),
        added);
    if (!self)
        co_return;
    if (!failure) {
        self->clearBtSelect();
        self->showToast(UiText::key(QStringLiteral("BT任务添加成功")), false);
        self->refreshAfterAdd();
        co_return;
    }
    // Only success and a prompt close the file selection. With another refusal or a general error
    // it stays open, so the user can change the choice and submit again.
    const std::optional<qint64> code = refusalCode(failure);
    if (!code) {
        self->handleError(failure);
    } else if (self->applyUpsell(*code)) {
        self->clearBtSelect();
    } else {
        const QString text = refusalText(failure);
        self->showToast(text.isEmpty() ? UiText::key(QStringLiteral("添加BT任务失败")) : UiText::verbatim(text), true);
    }
}

QCoro::Task<void> CloudDownloadViewModel::prepareForAdding()
{
    QPointer<CloudDownloadViewModel> self(this);
    // A total of 0 is taken to mean that no quota has arrived yet, so a load fetches it. If a load
    // is already running, its answer will bring the quota and no second one is started.
    if (m_quotaTotal == 0 && !m_isLoading) {
        co_await load();
        if (!self)
            co_return;
    }
    co_await self->loadSavePaths();
}

// ---- links from outside

void CloudDownloadViewModel::enqueueAutoAdd(const QString &text)
{
    appendAutoAddPrefill(text);
}

void CloudDownloadViewModel::setAutoAddPrefill(std::optional<QString> text)
{
    // Compares the optional itself, so "no text" and "empty text" count as different values.
    if (m_autoAddPrefill == text)
        return;
    m_autoAddPrefill = std::move(text);
    emit autoAddPrefillChanged();
}

void CloudDownloadViewModel::appendAutoAddPrefill(const QString &text)
{
    if (text.isEmpty())
        return;
    // Texts that arrive before the earlier ones are used are joined by a line break, which
    // linksIn() splits on: "a" followed by "b" becomes two links, not one.
    if (m_autoAddPrefill && !m_autoAddPrefill->isEmpty())
        setAutoAddPrefill(*m_autoAddPrefill + QLatin1Char('\n') + text);
    else
        setAutoAddPrefill(text);
}

} // namespace quorvel
