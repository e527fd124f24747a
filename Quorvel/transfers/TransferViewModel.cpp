/*
 * Turns the tasks of the upload and download engines into the rows, counts and texts of the
 * transfers page, and sends the page's actions back to the engines. An engine notice schedules one
 * delayed refresh, which drops the cached rows and counts and signals the change; while the page
 * is shown, a queued sync then brings the list model up to date. The page's own settings (tab,
 * group, search, sort, hover) drop only the visible list. Actions work on the current tab and
 * replace a folder's id by those of its member tasks. Without services the model stays empty.
 */
#include "Quorvel/transfers/TransferViewModel.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/membership/AccountState.h"
#include "Quorvel/transfers/DriveDownloads.h"
#include "Quorvel/transfers/TransferDetail.h"
#include "Quorvel/transfers/TransferDetailModel.h"
#include "Quorvel/ui/Alert.h"
#include "Quorvel/ui/AppNotifications.h"
#include "Quorvel/ui/DownloadAutoOpen.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/SheetHost.h"
#include "Quorvel/ui/Workspace.h"
#include "platform/log/LogCaught.h"
#include "platform/notify/NotificationCenter.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel {

// setKindIndex and setGroupIndex cast the page's numbers straight to these enums, so a reordered
// enum must fail to compile rather than show the wrong tab.
static_assert(int(TransferViewModel::Kind::upload) == TransferViewModel::UploadsTab
                  && int(TransferViewModel::Kind::download) == TransferViewModel::DownloadsTab,
              "the page names the kinds as they are");
static_assert(int(TransferGroup::active) == TransferViewModel::ActiveTab
                  && int(TransferGroup::failed) == TransferViewModel::FailedTab
                  && int(TransferGroup::completed) == TransferViewModel::CompletedTab,
              "the page names the groups as they are");

using UpStatus = czk::UploadTaskState::Status;
using DownStatus = czk::DownloadTaskState::Status;

namespace {

// The groups the count methods go through; a group missing here would lose its single tasks from
// the counts.
constexpr TransferGroup kGroups[] = {TransferGroup::active, TransferGroup::failed, TransferGroup::completed};

// Negative, zero or positive for a before, equal to or after b, in ascending sense. The caller
// turns the sign round for a descending key.
int compareBy(const TransferViewModel::SortKey &key, const TransferItem &a, const TransferItem &b)
{
    using Field = TransferViewModel::SortKey::Field;
    switch (key.field) {
    case Field::fileName:
        return czk::naturalCompare(a.fileName, b.fileName);
    case Field::addedAt:
        return a.addedAt.seconds < b.addedAt.seconds ? -1 : (a.addedAt.seconds > b.addedAt.seconds ? 1 : 0);
    case Field::statusLabel:
        return czk::naturalCompare(a.statusLabel, b.statusLabel);
    case Field::totalBytes:
        break;
    }
    return a.totalBytes < b.totalBytes ? -1 : (a.totalBytes > b.totalBytes ? 1 : 0);
}

} // namespace

// Makes a model without services: it has no rows and zero counts, and its actions do nothing.
TransferViewModel::TransferViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : ScreenModel(QStringLiteral("传输管理"), std::move(clock), parent),
      m_rows(new TransferListModel(this))
{
    connect(this, &TransferViewModel::itemsChanged, this, &TransferViewModel::scheduleRowSync);
    // One number that moves with each of these signals, for readers that depend on any of them. It
    // marks a change rather than counting changes: setKind emits two of the signals and so raises
    // it by two. countsChanged does not touch it.
    for (auto signal : {&TransferViewModel::itemsChanged, &TransferViewModel::refreshed, &TransferViewModel::stateChanged})
        connect(this, signal, this, [this] {
            ++m_revision;
            emit revisionChanged();
        });
}

TransferViewModel::TransferViewModel(TransferServices services, std::shared_ptr<platform::Clock> clock, QObject *parent)
    : TransferViewModel(std::move(clock), parent)
{
    // Must come before the connections, since uploads() and downloads() dereference m_services.
    m_services.emplace(std::move(services));
    // Every notice of either engine comes before its published values change.
    for (auto signal : {&czk::UploadEngine::changed, &czk::UploadEngine::speedsChanged,
                        &czk::UploadEngine::totalSpeedChanged})
        connect(&uploads(), signal, this, &TransferViewModel::scheduleRefresh);
    for (auto signal : {&czk::DownloadEngine::changed, &czk::DownloadEngine::speedsChanged,
                        &czk::DownloadEngine::totalSpeedChanged})
        connect(&downloads(), signal, this, &TransferViewModel::scheduleRefresh);
    connect(&m_services->screen.account, &AccountState::userInfoChanged, this, &TransferViewModel::stateChanged);
    // Sets the counts now, so that they are right before the first engine notice.
    setUnfinishedCounts(int(activeCount(false)), int(activeCount(true)));
}

TransferViewModel::~TransferViewModel()
{
    // Ends the wait of a pending refresh, which sleeps on this token.
    m_lifetime.cancel();
}

// Dereferences m_services, which is empty in a model made without services: check it before
// calling this or downloads().
czk::UploadEngine &TransferViewModel::uploads() const
{
    return m_services->uploads;
}

czk::DownloadEngine &TransferViewModel::downloads() const
{
    return m_services->downloads;
}

// Negative counts become 0, so (-1, 3) is stored as (0, 3). Signals only when one of the stored
// numbers changes.
void TransferViewModel::setUnfinishedCounts(int uploads, int downloads)
{
    uploads = std::max(0, uploads);
    downloads = std::max(0, downloads);
    if (uploads == m_uploads && downloads == m_downloads)
        return;
    m_uploads = uploads;
    m_downloads = downloads;
    emit countsChanged();
}

// ---- page state

void TransferViewModel::dropVisible()
{
    // Only the filtered and sorted list goes. The rows cached for each group stay, so a new
    // search, sort or hover does not read the engines again.
    m_cachedItems.reset();
    emit itemsChanged();
}

// Does not compare with the current kind: choosing the same tab again still clears the selection.
// Group, search and sort order carry over to the other tab.
void TransferViewModel::setKind(TransferKind kind)
{
    m_kind = kind;
    m_selection.clear();
    dropVisible();
    emit stateChanged();
}

void TransferViewModel::setGroup(TransferGroup group)
{
    // Unlike setKind, choosing the current group again changes nothing and keeps the selection.
    if (!setIfChanged(m_group, group))
        return;
    m_selection.clear();
    m_cachedItems.reset();
    // Each group remembers its last order: sort the completed tasks by size, visit the failed ones
    // and come back, and size is used again. setSortOrder also sends the signals for the group
    // change.
    auto stored = m_sortOrders.find(group);
    setSortOrder(stored != m_sortOrders.end() ? stored->second : defaultSortOrder(group));
}

void TransferViewModel::setSearch(const QString &search)
{
    m_search = search;
    dropVisible();
    emit stateChanged();
}

// Takes the ids as they are, hidden or unknown ones included; selectedVisibleIds filters them. The
// rows do not carry the selection, so no list is rebuilt.
void TransferViewModel::setSelection(const QSet<QString> &selection)
{
    m_selection = selection;
    emit stateChanged();
}

void TransferViewModel::setSortOrder(const SortOrder &order)
{
    m_sortOrder = order;
    // Stored under the current group, which is why setGroup changes m_group before it calls this.
    m_sortOrders[m_group] = order;
    dropVisible();
    emit stateChanged();
}

// The hover is a flag in the visible rows, set by computeItems, so a change of it has to rebuild
// that list.
void TransferViewModel::setHoveredTaskId(const std::optional<QString> &id)
{
    if (setIfChanged(m_hoveredTaskId, id))
        dropVisible();
}

TransferViewModel::SortOrder TransferViewModel::defaultSortOrder(TransferGroup group)
{
    // Active tasks show the oldest first, failed and completed ones the newest first.
    return {SortKey{SortKey::Field::addedAt, group == TransferGroup::active}};
}

// ---- the page's calls

void TransferViewModel::setShown(bool shown)
{
    if (!setIfChanged(m_shown, shown))
        return;
    emit stateChanged();
    // Changes made while the page was hidden did not reach the list model, so showing it brings
    // the rows up to date.
    scheduleRowSync();
}

// Joins the changes of one event loop pass into a single sync: however many itemsChanged arrive
// before the queued call runs, the rows are computed once. A hidden page schedules nothing. Being
// queued on this object, the call is dropped if the model is destroyed first.
void TransferViewModel::scheduleRowSync()
{
    if (!m_shown || m_rowSyncScheduled)
        return;
    m_rowSyncScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the sync, so that a change made during it can schedule the next one.
            m_rowSyncScheduled = false;
            // The page may have been hidden between the scheduling and this call.
            if (m_shown)
                m_rows->sync(items());
        },
        Qt::QueuedConnection);
}

void TransferViewModel::setKindIndex(int index)
{
    if (index == 0 || index == 1)
        setKind(TransferKind(index));
}

void TransferViewModel::setGroupIndex(int index)
{
    if (index >= 0 && index <= 2)
        setGroup(TransferGroup(index));
}

QStringList TransferViewModel::selectedIds() const
{
    // A QSet has no fixed order; sorting gives the same list for the same selection.
    QStringList ids(m_selection.begin(), m_selection.end());
    ids.sort();
    return ids;
}

void TransferViewModel::setSelectedIds(const QStringList &ids)
{
    setSelection(QSet<QString>(ids.begin(), ids.end()));
}

// Reports the first key only. An empty order is shown as the added date, ascending, though
// computeItems then leaves the rows in their source order.
int TransferViewModel::sortField() const
{
    return m_sortOrder.isEmpty() ? int(SortKey::Field::addedAt) : int(m_sortOrder.first().field);
}

bool TransferViewModel::sortAscending() const
{
    return m_sortOrder.isEmpty() || m_sortOrder.first().ascending;
}

void TransferViewModel::sortBy(int field, bool ascending)
{
    // Keeps the cast below in range; it relies on totalBytes being the highest field value.
    if (field < 0 || field > int(SortKey::Field::totalBytes))
        return;
    // Replaces the whole order by this one key; further keys can only come through setSortOrder.
    setSortOrder({SortKey{SortKey::Field(field), ascending}});
}

int TransferViewModel::countOf(int groupIndex)
{
    if (groupIndex < 0 || groupIndex > 2)
        return 0;
    return int(count(TransferGroup(groupIndex)));
}

QString TransferViewModel::rowIdAt(int index) const
{
    // Reads the synced list model, not items(), so the index means the row the page shows even
    // when a sync is still waiting.
    const TransferItem *row = m_rows->row(index);
    return row ? row->id : QString();
}

void TransferViewModel::hoverRow(int index)
{
    const TransferItem *row = m_rows->row(index);
    // An index without a row clears the hover.
    setHoveredTaskId(row ? std::optional<QString>(row->id) : std::nullopt);
}

// Acts on completed rows only. A row with a cloud directory asks for that directory to be opened;
// another one has its local file revealed.
void TransferViewModel::openRow(const QString &id)
{
    const std::optional<TransferItem> row = item(id, m_kind);
    if (!row || row->group != TransferGroup::completed)
        return;
    if (row->cloudDirectoryId) {
        emit openUploadedDirectory(*row->cloudDirectoryId);
        return;
    }
    // m_services is set here: without it item() gives no row and the method has already returned.
    if (!row->revealPath || row->revealPath->isEmpty() || !m_services->workspace)
        return;
    m_services->workspace->reveal(*row->revealPath);
}

// True once the file was handed on for opening; false lets the caller do something else. Folders,
// unfinished downloads and uploads give false, and so does a file that is no longer on the disk.
bool TransferViewModel::openFinishedRow(const QString &id)
{
    if (m_kind != TransferKind::download)
        return false;
    const std::optional<TransferItem> row = item(id, m_kind);
    if (!row || row->group != TransferGroup::completed || row->isFolder || !row->revealPath ||
        !QFileInfo::exists(*row->revealPath))
        return false;
    openFinishedDownload(m_services->workspace, *row->revealPath);
    return true;
}

// The texts are untranslated keys, unlike those of emptyTitle and the delete messages, which are
// already localized.
QString TransferViewModel::groupTitle(int groupIndex) const
{
    const bool download = isDownloadTab();
    switch (groupIndex) {
    case 0:
        return download ? QStringLiteral("正在下载") : QStringLiteral("正在上传");
    case 1:
        return download ? QStringLiteral("下载失败") : QStringLiteral("上传失败");
    case 2:
        return QStringLiteral("已完成");
    default:
        return QString();
    }
}

QString TransferViewModel::emptyTitle() const
{
    using czk::AppLanguageBundle;
    // The search comes first, since it can empty a group that has tasks. The text is put together
    // from two localized halves around the typed words: 没有匹配「abc」的任务.
    if (!m_search.isEmpty())
        return AppLanguageBundle::localized(QStringLiteral("没有匹配「")) + m_search +
               AppLanguageBundle::localized(QStringLiteral("」的任务"));
    if (m_group == TransferGroup::failed)
        return AppLanguageBundle::localized(QStringLiteral("没有失败的任务"));
    if (m_group == TransferGroup::completed)
        return AppLanguageBundle::localized(QStringLiteral("暂无完成记录"));
    if (isDownloadTab())
        return AppLanguageBundle::localized(QStringLiteral("暂无下载任务，在文件上右键选择「下载」"));
    return AppLanguageBundle::localized(QStringLiteral("暂无上传任务，在文件页点击「上传」或拖入文件"));
}

QString TransferViewModel::deleteTitle(const QStringList &ids) const
{
    // allCompleted is true for an empty list, hence the extra check. One unfinished or unknown id
    // among completed ones makes the whole list tasks, not records.
    const bool records = !ids.isEmpty() && allCompleted(ids);
    return czk::AppLanguageBundle::localized(records ? QStringLiteral("删除记录") : QStringLiteral("删除任务"));
}

// Picks one of eight texts: tasks or records, upload or download, one or several. The choice
// between tasks and records follows the rule of deleteTitle, so that title and message agree: two
// completed ids and one running id give the text for 3 tasks.
QString TransferViewModel::deleteMessage(const QStringList &ids) const
{
    using czk::AppLanguageBundle;
    // A qint64, to match the %lld in the formats.
    const qint64 n = ids.size();
    const bool records = n >= 1 && allCompleted(ids);
    if (!records && !isDownloadTab()) {
        return n == 1 ? AppLanguageBundle::localized(
                            QStringLiteral("确定删除该任务吗？进行中的任务会停止，未上传完的文件不会保存到云端。"))
                      : AppLanguageBundle::localizedFormat(
                            QStringLiteral("确定删除选中的 %lld 个传输任务吗？进行中的任务会停止，未上传完的文件不会保存到云端。"), n);
    }
    if (!records) {
        return n == 1 ? AppLanguageBundle::localized(
                            QStringLiteral("确定删除该任务吗？进行中的任务会停止，未下载完的临时文件将被清除。"))
                      : AppLanguageBundle::localizedFormat(
                            QStringLiteral("确定删除选中的 %lld 个传输任务吗？进行中的任务会停止，未下载完的临时文件将被清除。"), n);
    }
    if (!isDownloadTab()) {
        return n == 1 ? AppLanguageBundle::localized(QStringLiteral("确定删除该记录吗？仅从列表移除。"))
                      : AppLanguageBundle::localizedFormat(QStringLiteral("确定删除选中的 %lld 条记录吗？仅从列表移除。"), n);
    }
    return n == 1 ? AppLanguageBundle::localized(
                        QStringLiteral("确定删除该记录吗？仅从列表移除，不会删除已下载到本地的文件。"))
                  : AppLanguageBundle::localizedFormat(
                        QStringLiteral("确定删除选中的 %lld 条记录吗？仅从列表移除，不会删除已下载到本地的文件。"), n);
}

QString TransferViewModel::clearCompletedMessage() const
{
    return czk::AppLanguageBundle::localized(
        isDownloadTab() ? QStringLiteral("确定清空全部已完成记录吗？仅从列表移除，不会删除已下载到本地的文件。")
                        : QStringLiteral("确定清空全部已完成记录吗？仅从列表移除，不会影响已上传到云端的文件。"));
}

void TransferViewModel::confirm(QQuickItem *from, const UiText &title, const UiText &message, const UiText &action,
                                std::function<void()> confirmed)
{
    // One question at a time: a second request is ignored while the first is open.
    if (m_confirming)
        return;
    // Takes over whether the question was put, so a false result leaves the model ready for the
    // next one. Button 0 is the cancel button, button 1 the action.
    m_confirming = askInWindowOf(from, this, Alert{title, message, {{UiText::key(QStringLiteral("取消"))}, {action, true, true}}},
                                 [this, confirmed = std::move(confirmed)](std::optional<int> pressed) {
                                     // Released before the action runs, so that the action could
                                     // ask a question of its own.
                                     m_confirming = false;
                                     // No button at all (nullopt) counts as a refusal, as cancel
                                     // does.
                                     if (pressed == 1)
                                         confirmed();
                                 });
}

void TransferViewModel::confirmDelete(QQuickItem *from, const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    // The texts are functions and may be called after the model has gone; they then give an empty
    // string. The ids are copied, so a selection changed while the question is open does not
    // change what is deleted.
    const QPointer<TransferViewModel> self(this);
    confirm(from, UiText::composed([self, ids] { return self ? self->deleteTitle(ids) : QString(); }),
            UiText::composed([self, ids] { return self ? self->deleteMessage(ids) : QString(); }),
            UiText::key(QStringLiteral("删除")), [this, ids] { remove(ids); });
}

void TransferViewModel::confirmClearCompleted(QQuickItem *from)
{
    const QPointer<TransferViewModel> self(this);
    confirm(from, UiText::key(QStringLiteral("清空已完成")),
            UiText::composed([self] { return self ? self->clearCompletedMessage() : QString(); }),
            UiText::key(QStringLiteral("清空")), [this] { clearCompleted(); });
}

// The speed of the current tab's engine, not of both together.
QString TransferViewModel::speedText() const
{
    return formatFileSize(currentTotalSpeed()) + QStringLiteral("/s");
}

QString TransferViewModel::sizeText(qint64 bytes)
{
    return formatFileSize(bytes);
}

int TransferViewModel::percent(double fraction)
{
    // Rounds down, so that 100 appears only at the end: 0.999 gives 99. The small addition makes
    // up for binary fractions: 0.29 * 100 comes out just under 29 and would otherwise show 28.
    // Fractions outside 0 to 1 are clamped, so 1.5 gives 100.
    return int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0 + 1e-9));
}

// ---- refresh

double TransferViewModel::refreshDelay(qint64 pending)
{
    // Seconds to wait, longer as the queue grows, since a refresh reads every task: up to 300
    // pending wait 0.25, 301 to 999 wait 0.5, 1000 to 4999 wait 1, and 5000 or more wait 2.
    if (pending > 4999)
        return 2;
    if (pending > 999)
        return 1;
    if (pending >= 301)
        return 0.5;
    return 0.25;
}

// Notices that arrive while a refresh is waiting are covered by it, because it reads the engines
// at its end. Reading them right here would give the old values, as a notice comes before the
// change.
void TransferViewModel::scheduleRefresh()
{
    if (m_refreshScheduled || !m_services)
        return;
    m_refreshScheduled = true;
    const qint64 pending = uploads().pendingTotal() + downloads().pendingTotal();
    // The returned task is dropped on purpose: a QCoro task starts at once and goes on without its
    // handle. The delay is fixed here and does not follow the queue while waiting.
    runRefresh(this, clock(), refreshDelay(pending), m_lifetime);
}

QCoro::Task<void> TransferViewModel::runRefresh(QPointer<TransferViewModel> self,
                                                std::shared_ptr<platform::Clock> clock, double delay,
                                                platform::CancelToken lifetime)
{
    // The arguments are values held by the coroutine, so the clock and the token outlive the model
    // if need be. After the wait the model is reached through `self` only.
    try {
        co_await clock->sleep(delay, lifetime);
    } catch (...) {
        platform::logCaught("TransferViewModel：等待刷新");
        // A cancelled sleep refreshes all the same, while the model lives.
    }
    if (self)
        self->applyRefresh();
}

// Order matters: the flag goes first so that a notice arriving from here on schedules a new
// refresh, and the caches go before the signals so that their slots read new values. The directory
// cache and the progress floors are kept.
void TransferViewModel::applyRefresh()
{
    m_refreshScheduled = false;
    m_cachedUploadItems.clear();
    m_cachedDownloadItems.clear();
    m_cachedUploadCounts.reset();
    m_cachedDownloadCounts.reset();
    m_cachedItems.reset();
    setUnfinishedCounts(int(activeCount(false)), int(activeCount(true)));
    emit itemsChanged();
    emit refreshed();
}

// ---- rows

QString TransferViewModel::directory(const QString &path)
{
    // A path's parent does not change, so this cache outlives the refreshes and spares cutting up
    // the same paths each time.
    auto it = m_fileDirectoryCache.constFind(path);
    if (it != m_fileDirectoryCache.constEnd())
        return *it;
    const QString parent = stripLastPathComponents(path, 1);
    m_fileDirectoryCache.insert(path, parent);
    return parent;
}

// Builds the group's rows from the engine: folders first, then tasks status by status. The order
// matters only where the sort keys are equal or there are none.
QList<TransferItem> TransferViewModel::uploadItems(TransferGroup group)
{
    QList<TransferItem> rows;
    const czk::UploadEngine &engine = uploads();
    const czk::ReferenceDate now(clock()->now());
    for (const auto &[id, stats] : engine.groupStats()) {
        if (transferGroupOf(stats) == group)
            rows.append(uploadGroupItem(id, stats, engine.speeds().value(id, 0), now));
    }
    for (UpStatus status : uploadStatuses(group)) {
        // Read in place, as the download rows are: every refresh reads every task's state.
        const czk::UploadTaskList &tasks = engine.tasks();
        for (const QString &id : engine.ids(status)) {
            const std::optional<qsizetype> index = engine.indexOfTask(id);
            // An id the engine lists but no longer finds is skipped.
            if (!index)
                continue;
            const czk::UploadTaskState &task = tasks[*index];
            rows.append(uploadTaskItem(task, engine.speeds().value(id, 0), directory(task.sourcePath)));
        }
    }
    return rows;
}

QList<TransferItem> TransferViewModel::downloadItems(TransferGroup group)
{
    QList<TransferItem> rows;
    czk::DownloadEngine &engine = downloads();
    const czk::ReferenceDate now(clock()->now());
    for (const auto &[id, stats] : engine.groupStats()) {
        if (transferGroupOf(stats) != group)
            continue;
        // The floor kept from the last time goes into the folder's row, and what it holds after
        // the row is made is kept for the next time. item() does the same, so the list and the
        // detail share one floor per folder.
        std::optional<double> floor = progressFloor(id);
        rows.append(downloadGroupItem(id, stats, engine.groupSpeeds().value(id, 0), now, floor));
        if (floor)
            m_downloadFolderProgressFloors[id] = *floor;
    }
    // Fetched once, before the loops over the tasks.
    const QMap<QString, qint64> speeds = engine.speeds();
    // The single tasks (those of no folder) of each status in turn, read in place in the
    // engine's order: a task's state is large, every refresh reads all of them, and going through
    // the list beats looking each id up. The engine holds each id once (its store included).
    const QList<czk::DownloadTaskState> &tasks = engine.taskList();
    for (DownStatus status : downloadStatuses(group)) {
        for (const czk::DownloadTaskState &task : tasks) {
            // A member of a folder appears through its folder's row only.
            if (task.status == status && !task.groupId)
                rows.append(downloadTaskItem(task, speeds.value(task.id, 0), directory(task.destinationPath)));
        }
    }
    return rows;
}

std::optional<double> TransferViewModel::progressFloor(const QString &groupId) const
{
    auto it = m_downloadFolderProgressFloors.find(groupId);
    if (it == m_downloadFolderProgressFloors.end())
        return std::nullopt;
    return it->second;
}

// The reference points into the cache: any refresh, search, sort, tab or hover change makes it
// invalid, so copy what has to last longer.
const QList<TransferItem> &TransferViewModel::items()
{
    if (!m_cachedItems)
        m_cachedItems = computeItems();
    return *m_cachedItems;
}

QList<TransferItem> TransferViewModel::computeItems()
{
    if (!m_services)
        return {};
    // Two levels of cache: the unfiltered rows of each group, built here when first needed after a
    // refresh, and the visible list made from them below.
    const QList<TransferItem> *all = nullptr;
    if (isDownloadTab()) {
        auto it = m_cachedDownloadItems.find(m_group);
        if (it == m_cachedDownloadItems.end())
            it = m_cachedDownloadItems.emplace(m_group, downloadItems(m_group)).first;
        all = &it->second;
    } else {
        auto it = m_cachedUploadItems.find(m_group);
        if (it == m_cachedUploadItems.end())
            it = m_cachedUploadItems.emplace(m_group, uploadItems(m_group)).first;
        all = &it->second;
    }
    // Positions are filtered and sorted rather than the rows themselves: a row is large, and a
    // list of ten thousand would be copied and moved around many times over. A numeric first key
    // (the date, the size) is read once into the entry beside its position, so that most
    // comparisons never reach the rows.
    const QList<TransferItem> &source = *all;
    // The first key's value, 0 when that key is not numeric, and the row's index in `source`.
    struct Entry {
        double key;
        qsizetype position;
    };
    // The keys read once: the comparisons run some hundred thousand times.
    const SortOrder keys = m_sortOrder;
    const bool numericFirst = !keys.isEmpty() && (keys.first().field == SortKey::Field::addedAt ||
                                                  keys.first().field == SortKey::Field::totalBytes);
    const bool byDate = numericFirst && keys.first().field == SortKey::Field::addedAt;
    const bool firstAscending = !keys.isEmpty() && keys.first().ascending;
    std::vector<Entry> order;
    order.reserve(size_t(source.size()));
    for (qsizetype i = 0; i < source.size(); ++i) {
        // The search looks at the file name only and ignores case; an empty search keeps every
        // row.
        if (m_search.isEmpty() || source[i].fileName.contains(m_search, Qt::CaseInsensitive))
            order.push_back(
                {numericFirst ? (byDate ? source[i].addedAt.seconds : double(source[i].totalBytes)) : 0, i});
    }
    // True when a goes before b. With a numeric first key, differing values decide at once: sizes
    // 5 and 9 in descending order put 9 first. Equal values go on with the second key, as the
    // first has nothing more to say. A text first key starts the loop at 0.
    const auto before = [&keys, &source, numericFirst, firstAscending](const Entry &a, const Entry &b) {
        qsizetype first = 0;
        if (numericFirst) {
            if (a.key != b.key)
                return firstAscending ? a.key < b.key : a.key > b.key;
            first = 1;
        }
        for (qsizetype k = first; k < keys.size(); ++k) {
            const SortKey &key = keys.at(k);
            const int c = compareBy(key, source[a.position], source[b.position]);
            if (c != 0)
                return key.ascending ? c < 0 : c > 0;
        }
        // Equal in all keys: neither goes first, as the sort requires of its comparison.
        return false;
    };
    // Stable, so that rows with equal keys keep the order of the source instead of changing places
    // between refreshes.
    std::stable_sort(order.begin(), order.end(), before);
    QList<TransferItem> rows;
    rows.reserve(qsizetype(order.size()));
    for (const Entry &entry : order)
        rows.append(source[entry.position]);
    // Marks the copy; the group's cached rows stay unmarked, so moving the hover leaves nothing to
    // undo. A hovered task that is filtered out marks nothing.
    if (m_hoveredTaskId) {
        auto hovered = std::find_if(rows.begin(), rows.end(),
                                    [this](const TransferItem &row) { return row.id == *m_hoveredTaskId; });
        if (hovered != rows.end())
            hovered->isHovered = true;
    }
    return rows;
}

// Reads the engine directly instead of the cached rows, so it also finds tasks of other groups and
// those hidden by the search. Folder ids are tried before task ids; an unknown id gives nullopt.
std::optional<TransferItem> TransferViewModel::item(const QString &id, TransferKind kind)
{
    if (!m_services)
        return std::nullopt;
    const czk::ReferenceDate now(clock()->now());
    if (kind == TransferKind::upload) {
        const czk::UploadEngine &engine = uploads();
        auto stats = engine.groupStats().find(id);
        if (stats != engine.groupStats().end())
            return uploadGroupItem(id, stats->second, engine.speeds().value(id, 0), now);
        const std::optional<czk::UploadTaskState> task = engine.task(id);
        if (!task)
            return std::nullopt;
        TransferItem row = uploadTaskItem(*task, engine.speeds().value(id, 0), directory(task->sourcePath));
        // Only a single task's row made here carries blocks; the rows of the list go without them.
        row.blocks = uploadPartBlocks(*task, row.speed);
        return row;
    }
    czk::DownloadEngine &engine = downloads();
    auto stats = engine.groupStats().find(id);
    if (stats != engine.groupStats().end()) {
        std::optional<double> floor = progressFloor(id);
        TransferItem row = downloadGroupItem(id, stats->second, engine.groupSpeeds().value(id, 0), now, floor);
        if (floor)
            m_downloadFolderProgressFloors[id] = *floor;
        return row;
    }
    const std::optional<czk::DownloadTaskState> task = engine.task(id);
    if (!task)
        return std::nullopt;
    const QMap<QString, qint64> speeds = engine.speeds();
    TransferItem row = downloadTaskItem(*task, speeds.value(id, 0), directory(task->destinationPath));
    row.blocks = downloadSegmentBlocks(*task, engine.activeSegments(id), speeds);
    return row;
}

// For a folder, the blocks stand for its member tasks; for a single task, for its parts or
// segments. An id with no members is looked up as a task, and an unknown one gives an empty list.
// The limit applies to members only.
QList<TransferBlock> TransferViewModel::detailBlocks(const QString &id, TransferKind kind, qint64 limit)
{
    if (!m_services)
        return {};
    if (kind == TransferKind::upload) {
        const czk::UploadEngine &engine = uploads();
        QList<czk::UploadTaskState> members;
        for (const czk::UploadTaskState &t : engine.tasks()) {
            if (t.groupId == id)
                members.append(t);
        }
        if (!members.isEmpty()) {
            members = runningFirst(members, [](const auto &t) { return t.status == UpStatus::running; }, limit);
            return uploadMemberBlocks(members, engine.speeds());
        }
        const std::optional<czk::UploadTaskState> task = engine.task(id);
        return task ? uploadPartBlocks(*task, engine.speeds().value(id, 0)) : QList<TransferBlock>();
    }
    czk::DownloadEngine &engine = downloads();
    // Leaves out a folder's placeholder task, known by its id prefix and missing relative path. A
    // folder holding nothing else thus has no members here. With a relative path, such a task does
    // count.
    auto isMember = [&id](const czk::DownloadTaskState &t) {
        return t.groupId == id &&
               !(t.id.startsWith(czk::DownloadTaskState::kFolderPlaceholderPrefix) && !t.relativePath);
    };
    QList<czk::DownloadTaskState> members;
    for (const czk::DownloadTaskState &t : engine.taskList()) {
        if (isMember(t))
            members.append(t);
    }
    if (!members.isEmpty()) {
        members = runningFirst(members, [](const auto &t) { return t.status == DownStatus::running; }, limit);
        return downloadMemberBlocks(members, engine.speeds());
    }
    const std::optional<czk::DownloadTaskState> task = engine.task(id);
    return task ? downloadSegmentBlocks(*task, engine.activeSegments(id), engine.speeds()) : QList<TransferBlock>();
}

qint64 TransferViewModel::activeRequestCount(const QString &taskId) const
{
    return m_services ? downloads().activeRequestCount(taskId) : 0;
}

bool TransferViewModel::isVIP() const
{
    return m_services && m_services->screen.account.isVIP();
}

void TransferViewModel::openVIPPurchase()
{
    platform::NotificationCenter::defaultCenter().post(AppNotification::openVIPPurchase);
}

void TransferViewModel::openDirectory(const QString &path)
{
    if (path.isEmpty() || !m_services || !m_services->workspace)
        return;
    m_services->workspace->open(path);
}

void TransferViewModel::showDetail(QQuickItem *from, const QString &id)
{
    // The sheet needs a window with a host; without one nothing is created.
    SheetHost *host = from && from->window() ? SheetHost::of(from->window()) : nullptr;
    if (!host || id.isEmpty())
        return;
    // Deleted later than the sheet's view, which may still read it while it goes.
    auto *detail = new TransferDetailModel(*this, TransferDetailTarget{id, m_kind}, this);
    // The lambda captures nothing: its arguments are copied into the coroutine, while captures
    // would go with the temporary lambda at the end of this statement, before the wait is over.
    auto show = [](QPointer<TransferDetailModel> detail, SheetHost *host) -> QCoro::Task<void> {
        co_await host->present(QUrl(QStringLiteral("qrc:/Quorvel/transfers/TransferDetailSheet.qml")),
                               {{QStringLiteral("model"), QVariant::fromValue(detail.data())}});
        // The detail is a child of this model and goes with it, in which case there is nothing
        // left to delete.
        if (detail)
            detail->deleteLater();
    }(detail, host);
    // The handle may go: the coroutine runs on until the sheet is done.
    Q_UNUSED(show);
}

// ---- counts

const std::map<TransferGroup, qint64> &TransferViewModel::uploadCounts()
{
    // Kept until the next refresh. A folder counts as one entry, under the group its statistics
    // give, however many members it has.
    if (!m_cachedUploadCounts) {
        std::map<TransferGroup, qint64> counts;
        const czk::UploadEngine &engine = uploads();
        for (const auto &[id, stats] : engine.groupStats())
            ++counts[transferGroupOf(stats)];
        for (TransferGroup g : kGroups) {
            for (UpStatus status : uploadStatuses(g))
                counts[g] += engine.ids(status).size();
        }
        m_cachedUploadCounts = std::move(counts);
    }
    return *m_cachedUploadCounts;
}

const std::map<TransferGroup, qint64> &TransferViewModel::downloadCounts()
{
    if (!m_cachedDownloadCounts) {
        std::map<TransferGroup, qint64> counts;
        const czk::DownloadEngine &engine = downloads();
        for (const auto &[id, stats] : engine.groupStats())
            ++counts[transferGroupOf(stats)];
        for (TransferGroup g : kGroups) {
            for (DownStatus status : downloadStatuses(g))
                counts[g] += engine.ids(status).size();
        }
        m_cachedDownloadCounts = std::move(counts);
    }
    return *m_cachedDownloadCounts;
}

qint64 TransferViewModel::count(TransferGroup group)
{
    if (!m_services)
        return 0;
    const auto &counts = isDownloadTab() ? downloadCounts() : uploadCounts();
    auto it = counts.find(group);
    return it == counts.end() ? 0 : it->second;
}

// Counts a folder as one and each task outside folders as one. It starts from the engine's pending
// total, takes off the unfinished members of every folder, and adds the folders still active. With
// 7 pending and one folder of 5 members, 2 of them completed and none failed, that is 7 - 3 = 4
// tasks plus 1 folder, so 5.
qint64 TransferViewModel::activeCount(bool isDownload) const
{
    if (!m_services)
        return 0;
    qint64 remaining = 0;
    qint64 activeGroups = 0;
    const auto tally = [&](const auto &stats, qint64 unfinished) {
        remaining -= stats.memberCount - stats.completedCount - stats.failedCount;
        // All members completed: the folder is finished. One without members yet passes this test
        // and counts as active below.
        if (stats.memberCount > 0 && stats.memberCount == stats.completedCount)
            return;
        // A folder with failures is active only while other members are unfinished: 3 completed
        // and 1 failed out of 4 does not count.
        if (stats.failedCount <= 0 || unfinished > 0)
            ++activeGroups;
    };
    if (isDownload) {
        // Must be set before the loop, which subtracts from it.
        remaining = downloads().pendingTotal();
        for (const auto &[id, s] : downloads().groupStats())
            tally(s, s.preparingCount + s.waitingCount + s.runningCount + s.pausedCount);
    } else {
        remaining = uploads().pendingTotal();
        for (const auto &[id, s] : uploads().groupStats())
            tally(s, s.waitingCount + s.hashingCount + s.runningCount + s.pausedCount);
    }
    // The subtraction may go below zero if the totals and the statistics disagree; the folders are
    // then counted alone.
    return remaining > 0 ? activeGroups + remaining : activeGroups;
}

qint64 TransferViewModel::currentTotalSpeed() const
{
    if (!m_services)
        return 0;
    return isDownloadTab() ? downloads().totalSpeed() : uploads().totalSpeed();
}

// The selected ids that pass the current tab, group and search, in the order shown. Selected rows
// hidden by a search are left out.
QStringList TransferViewModel::selectedVisibleIds()
{
    QStringList ids;
    for (const TransferItem &row : items()) {
        if (m_selection.contains(row.id))
            ids << row.id;
    }
    return ids;
}

// Asks the engine, folders before tasks; nullopt for an unknown id or without services.
std::optional<TransferGroup> TransferViewModel::group(const QString &id, bool isDownload) const
{
    if (!m_services)
        return std::nullopt;
    if (isDownload) {
        auto stats = downloads().groupStats().find(id);
        if (stats != downloads().groupStats().end())
            return transferGroupOf(stats->second);
        if (auto task = downloads().task(id))
            return transferGroupOf(task->status);
        return std::nullopt;
    }
    auto stats = uploads().groupStats().find(id);
    if (stats != uploads().groupStats().end())
        return transferGroupOf(stats->second);
    if (auto task = uploads().task(id))
        return transferGroupOf(task->status);
    return std::nullopt;
}

bool TransferViewModel::allCompleted(const QStringList &ids) const
{
    // An unknown id has no group, which is not equal to completed, so it makes the result false.
    // An empty list gives true: callers test for it first.
    return std::all_of(ids.begin(), ids.end(),
                       [this](const QString &id) { return group(id, isDownloadTab()) == TransferGroup::completed; });
}

// ---- actions

QStringList TransferViewModel::uploadTaskIds(const QStringList &ids) const
{
    // Replaces each folder id by the ids of its members and passes on an id without members
    // unchanged, be it a task or an empty folder. If f holds a and b, then [f, t] becomes [a, b,
    // t].
    QStringList result;
    for (const QString &id : ids) {
        const qsizetype before = result.size();
        for (const czk::UploadTaskState &task : uploads().tasks()) {
            if (task.groupId == id)
                result << task.id;
        }
        if (result.size() == before)
            result << id;
    }
    return result;
}

QStringList TransferViewModel::downloadTaskIds(const QStringList &ids) const
{
    QStringList result;
    for (const QString &id : ids) {
        const qsizetype before = result.size();
        for (const czk::DownloadTaskState &task : downloads().taskList()) {
            if (task.groupId == id)
                result << task.id;
        }
        if (result.size() == before)
            result << id;
    }
    return result;
}

void TransferViewModel::pause(const QStringList &ids)
{
    if (ids.isEmpty() || !m_services)
        return;
    if (isDownloadTab()) {
        // Stops the listing of the folders first, so that they do not add tasks after the member
        // ids were collected.
        for (const QString &id : ids)
            m_services->driveDownloads.cancelFolderEnumeration(id, true);
        downloads().pause(downloadTaskIds(ids));
    } else {
        // Marked before the tasks are paused; resume takes the marks away before it restarts them.
        // The ids of single tasks go into the set as well.
        for (const QString &id : ids)
            m_services->suspendedUploadFolders.insert(id);
        uploads().pause(uploadTaskIds(ids));
    }
}

void TransferViewModel::resume(const QStringList &ids)
{
    if (ids.isEmpty() || !m_services)
        return;
    if (isDownloadTab()) {
        downloads().resume(downloadTaskIds(ids));
        for (const QString &id : ids)
            m_services->driveDownloads.resumeFolderEnumeration(id);
    } else {
        for (const QString &id : ids)
            m_services->suspendedUploadFolders.remove(id);
        uploads().resume(uploadTaskIds(ids));
    }
}

void TransferViewModel::remove(const QStringList &ids)
{
    if (ids.isEmpty() || !m_services)
        return;
    if (isDownloadTab()) {
        for (const QString &id : ids)
            m_services->driveDownloads.cancelFolderEnumeration(id, false);
        // The members are looked up before the engine drops them; afterwards a folder's id would
        // lead to nothing.
        downloads().remove(downloadTaskIds(ids));
        for (const QString &id : ids)
            m_downloadFolderProgressFloors.erase(id);
    } else {
        uploads().remove(uploadTaskIds(ids));
    }
    // Removed ids must not stay selected. The cached rows are left alone here; the next refresh
    // replaces them.
    for (const QString &id : ids)
        m_selection.remove(id);
    emit stateChanged();
}

void TransferViewModel::pauseAll()
{
    if (!m_services)
        return;
    if (isDownloadTab()) {
        m_services->driveDownloads.cancelFolderEnumerations();
        // The ids are collected first and handed over in one call, so the engine does not change
        // its list while it is being read. Folder members are included, since the list holds them
        // too.
        QStringList ids;
        for (const czk::DownloadTaskState &task : downloads().taskList()) {
            if (task.status == DownStatus::waiting || task.status == DownStatus::running)
                ids << task.id;
        }
        downloads().pause(ids);
    } else {
        for (const auto &[id, stats] : uploads().groupStats())
            m_services->suspendedUploadFolders.insert(id);
        uploads().pauseAll();
    }
}

void TransferViewModel::resumeAll()
{
    if (!m_services)
        return;
    if (isDownloadTab()) {
        QStringList ids;
        for (const czk::DownloadTaskState &task : downloads().taskList()) {
            // Failed downloads are started again along with the paused ones.
            if (task.status == DownStatus::paused || task.status == DownStatus::failed)
                ids << task.id;
        }
        downloads().resume(ids);
        // Copies the ids first, so that resuming a folder cannot disturb the loop over the
        // records.
        QStringList folders;
        for (const auto &[id, record] : m_services->driveDownloads.folderEnumerations())
            folders << id;
        for (const QString &id : folders)
            m_services->driveDownloads.resumeFolderEnumeration(id);
    } else {
        m_services->suspendedUploadFolders.clear();
        uploads().resumeAll();
    }
}

void TransferViewModel::clearCompleted()
{
    if (!m_services)
        return;
    // Clears the current tab's engine only. Progress floors are kept for download folders alone,
    // so the upload side has none to drop.
    if (isDownloadTab()) {
        downloads().clearCompleted();
        m_downloadFolderProgressFloors.clear();
    } else {
        uploads().clearCompleted();
    }
}

} // namespace quorvel
