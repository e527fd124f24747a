/*
 * Turns page state and engine data into the rows, counts and texts the transfer page shows. A
 * change of tab, sub-list, search, sort or hover drops the cached rows and emits itemsChanged,
 * which queues one sync of items() into the list model while the page is shown. Engine notices
 * reach the same signal through a delayed refresh that also drops the row source's data and
 * recounts the badges. User actions go to the action object together with the current kind.
 * Without services there is no row source or action object, so those calls return empty values or
 * do nothing.
 */
#include "Quorvel/features/transfers/TransferViewModel.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/transfers/TransferDetailModel.h"
#include "Quorvel/features/transfers/TransferTexts.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/DownloadAutoOpen.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/Workspace.h"
#include "platform/log/LogCaught.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace quorvel {

// Upload must stay 0 and download 1: the page passes these numbers as plain ints, and a reordered
// enum would otherwise compile and swap the tabs.
static_assert(int(TransferViewModel::Kind::upload) == TransferViewModel::UploadsTab
                  && int(TransferViewModel::Kind::download) == TransferViewModel::DownloadsTab,
              "the page names the kinds as they are");
// groupIndex() and setGroupIndex() cast between TransferGroup and the page's number without a
// lookup, so the two enums have to keep the same order.
static_assert(int(TransferGroup::active) == TransferViewModel::ActiveTab
                  && int(TransferGroup::failed) == TransferViewModel::FailedTab
                  && int(TransferGroup::completed) == TransferViewModel::CompletedTab,
              "the page names the groups as they are");

TransferViewModel::TransferViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : ScreenModel(QStringLiteral("传输管理"), std::move(clock), parent),
      m_rows(new TransferListModel(this))
{
    // Rows are resynced on itemsChanged, not on stateChanged or refreshed. New state that
    // computeItems() reads must therefore be announced through itemsChanged, or the page keeps its
    // old rows.
    connect(this, &TransferViewModel::itemsChanged, this, &TransferViewModel::scheduleRowSync);
    for (auto signal : {&TransferViewModel::itemsChanged, &TransferViewModel::refreshed, &TransferViewModel::stateChanged})
        connect(this, signal, this, [this] {
            // One call can bump this more than once: setKind() emits itemsChanged and then
            // stateChanged, which raises the revision by 2. Bindings may rely on it changing, not
            // on the step.
            ++m_revision;
            emit revisionChanged();
        });
}

TransferViewModel::TransferViewModel(TransferServices services, std::shared_ptr<platform::Clock> clock, QObject *parent)
    : TransferViewModel(std::move(clock), parent)
{
    // The services come first because the source is built from the engines held here, and the
    // actions from both. The members are declared in this order too, so they are destroyed in
    // reverse and the actions go before what they were built from.
    m_services.emplace(std::move(services));
    // The clock parameter was already moved into the delegated constructor and is empty here,
    // hence the call to this->clock().
    m_source = std::make_unique<TransferRowSource>(m_services->uploads, m_services->downloads, this->clock());
    m_actions = std::make_unique<TransferActions>(*m_services, *m_source);
    // Every notice of either engine comes before its published values change.
    for (auto signal : {&czk::UploadEngine::changed, &czk::UploadEngine::speedsChanged,
                        &czk::UploadEngine::totalSpeedChanged})
        connect(&m_services->uploads, signal, this, &TransferViewModel::scheduleRefresh);
    for (auto signal : {&czk::DownloadEngine::changed, &czk::DownloadEngine::speedsChanged,
                        &czk::DownloadEngine::totalSpeedChanged})
        connect(&m_services->downloads, signal, this, &TransferViewModel::scheduleRefresh);
    // isVIP() reads the account and its property notifies through stateChanged, so a change of
    // user info has to be passed on for the membership hints to follow.
    connect(&m_services->screen.account, &AccountState::userInfoChanged, this, &TransferViewModel::stateChanged);
    // Publishes the first badge numbers at once; later ones come with applyRefresh(), which needs
    // an engine notice to get started.
    setUnfinishedCounts(int(activeCount(false)), int(activeCount(true)));
}

TransferViewModel::~TransferViewModel()
{
    // Ends the wait of a pending runRefresh(), whose coroutine holds its own copies of the clock
    // and the token and would otherwise sleep on after the model.
    m_lifetime.cancel();
}

void TransferViewModel::setUnfinishedCounts(int uploads, int downloads)
{
    // Negative counts become 0, so one kind cannot reduce the other's share of the badge sum: -1
    // and 3 give a badge of 3.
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
    // The cache must be emptied before the signal, because a listener may call items() straight
    // away and would get the old rows.
    m_cachedItems.reset();
    emit itemsChanged();
}

void TransferViewModel::setKind(TransferKind kind)
{
    m_kind = kind;
    // The selection holds ids of the tab being left, and the actions run on the current kind, so
    // it is cleared before anyone is told of the change.
    m_selection.clear();
    dropVisible();
    emit stateChanged();
}

// Emits nothing itself: setSortOrder() at the end drops the rows and sends itemsChanged and
// stateChanged for the whole change.
void TransferViewModel::setGroup(TransferGroup group)
{
    if (!setIfChanged(m_group, group))
        return;
    m_selection.clear();
    m_cachedItems.reset();
    // m_group already names the new sub-list here, so setSortOrder() files the order under the
    // right key. Sort the failed list by size, go to the active list and come back, and the size
    // order is found here again; a sub-list not sorted before gets its default.
    auto stored = m_sortOrders.find(group);
    setSortOrder(stored != m_sortOrders.end() ? stored->second : defaultSortOrder(group));
}

void TransferViewModel::setSearch(const QString &search)
{
    m_search = search;
    dropVisible();
    emit stateChanged();
}

void TransferViewModel::setSelection(const QSet<QString> &selection)
{
    // The rows are left alone because computeItems() does not read the selection.
    m_selection = selection;
    emit stateChanged();
}

void TransferViewModel::setSortOrder(const SortOrder &order)
{
    m_sortOrder = order;
    m_sortOrders[m_group] = order;
    dropVisible();
    emit stateChanged();
}

void TransferViewModel::setHoveredTaskId(const std::optional<QString> &id)
{
    // The hovered id is an input of computeItems(), so a new one means new rows. Moving within the
    // same row changes nothing and keeps the cache.
    if (setIfChanged(m_hoveredTaskId, id))
        dropVisible();
}

// ---- the page's calls

void TransferViewModel::setShown(bool shown)
{
    if (!setIfChanged(m_shown, shown))
        return;
    emit stateChanged();
    // Changes made while the page was hidden were not synced, so showing it has to catch up. On
    // hiding, this call returns at once.
    scheduleRowSync();
}

// Many changes in one turn cost one sync: the first queues it, the others see the flag and return,
// and items() is read when the queued call runs, with the state of that moment.
void TransferViewModel::scheduleRowSync()
{
    if (!m_shown || m_rowSyncScheduled)
        return;
    m_rowSyncScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the sync, so that a change announced during it can queue another one
            // instead of being lost.
            m_rowSyncScheduled = false;
            // The page may have been hidden between queueing and now; the rows are then left for
            // the next setShown(true).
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
    // A QSet has no fixed iteration order; sorting gives the page the same list for the same
    // selection.
    QStringList ids(m_selection.begin(), m_selection.end());
    ids.sort();
    return ids;
}

void TransferViewModel::setSelectedIds(const QStringList &ids)
{
    setSelection(QSet<QString>(ids.begin(), ids.end()));
}

int TransferViewModel::sortField() const
{
    // An empty order is reported as ascending by time added, and sortAscending() agrees. Of an
    // order with several keys, the page sees the first.
    return m_sortOrder.isEmpty() ? int(SortKey::Field::addedAt) : int(m_sortOrder.first().field);
}

bool TransferViewModel::sortAscending() const
{
    return m_sortOrder.isEmpty() || m_sortOrder.first().ascending;
}

void TransferViewModel::sortBy(int field, bool ascending)
{
    // Guards the cast below. totalBytes has to stay the last field, or fields after it would be
    // refused.
    if (field < 0 || field > int(SortKey::Field::totalBytes))
        return;
    // Replaces the whole order with a single key, so secondary keys of a default order are gone
    // for this sub-list once the user sorts it.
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
    // Looks in the synced list model and not in items(), which may already be newer until the
    // queued sync runs. The index thus means the row the page is displaying.
    const TransferItem *row = m_rows->row(index);
    return row ? row->id : QString();
}

void TransferViewModel::hoverRow(int index)
{
    const TransferItem *row = m_rows->row(index);
    setHoveredTaskId(row ? std::optional<QString>(row->id) : std::nullopt);
}

void TransferViewModel::openRow(const QString &id)
{
    // A row can exist only when there is a source, and the source is made with the services, so
    // m_services needs no check further down.
    const std::optional<TransferItem> row = item(id, m_kind);
    if (!row || row->group != TransferGroup::completed)
        return;
    if (row->cloudDirectoryId) {
        emit openUploadedDirectory(*row->cloudDirectoryId);
        return;
    }
    if (!row->revealPath || row->revealPath->isEmpty() || !m_services->workspace)
        return;
    m_services->workspace->reveal(*row->revealPath);
}

bool TransferViewModel::openFinishedRow(const QString &id)
{
    if (m_kind != TransferKind::download)
        return false;
    const std::optional<TransferItem> row = item(id, m_kind);
    // The file is looked up on disk because it may have been moved or deleted since the download
    // finished. False tells the caller that nothing was opened.
    if (!row || row->group != TransferGroup::completed || row->isFolder || !row->revealPath ||
        !QFileInfo::exists(*row->revealPath))
        return false;
    openFinishedDownload(m_services->workspace, *row->revealPath);
    return true;
}

QString TransferViewModel::groupTitle(int groupIndex) const
{
    return TransferTexts::groupTitle(isDownloadTab(), groupIndex);
}

QString TransferViewModel::emptyTitle() const
{
    return TransferTexts::emptyTitle(isDownloadTab(), m_group, m_search);
}

QString TransferViewModel::deleteTitle(const QStringList &ids) const
{
    // The empty check is needed because allCompleted() is true for an empty list.
    return TransferTexts::deleteTitle(!ids.isEmpty() && allCompleted(ids));
}

QString TransferViewModel::deleteMessage(const QStringList &ids) const
{
    return TransferTexts::deleteMessage(isDownloadTab(), ids.size(), !ids.isEmpty() && allCompleted(ids));
}

QString TransferViewModel::clearCompletedMessage() const
{
    return TransferTexts::clearCompletedMessage(isDownloadTab());
}

void TransferViewModel::confirm(QQuickItem *from, const UiText &title, const UiText &message, const UiText &action,
                                std::function<void()> confirmed)
{
    if (m_confirming)
        return;
    // The flag takes the result of the ask: if that is false, the next question is not blocked.
    m_confirming = askInWindowOf(from, this, Alert{title, message, {{UiText::key(QStringLiteral("取消"))}, {action, true, true}}},
                                 [this, confirmed = std::move(confirmed)](std::optional<int> pressed) {
                                     m_confirming = false;
                                     // Buttons are numbered as listed, 0 for cancel and 1 for the
                                     // action. An alert closed without a choice gives no value,
                                     // which does not equal 1. The flag is already down, so the
                                     // confirmed action may ask again.
                                     if (pressed == 1)
                                         confirmed();
                                 });
}

void TransferViewModel::confirmDelete(QQuickItem *from, const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    // The text lambdas can be called after the model is gone, and then give an empty string. The
    // ids are copied, so a selection changed meanwhile does not alter which ids are removed.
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
    // The small addend makes up for binary fractions: 0.29 * 100 comes out just under 29 and would
    // floor to 28. It is far too small to lift 99.9 to 100. Values outside 0 to 1 show as 0 or
    // 100.
    return int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0 + 1e-9));
}

// ---- refresh

double TransferViewModel::refreshDelay(qint64 pending)
{
    // The steps are 0.25 s up to 300 pending tasks, 0.5 s from 301, 1 s from 1000 and 2 s from
    // 5000.
    if (pending > 4999)
        return 2;
    if (pending > 999)
        return 1;
    if (pending >= 301)
        return 0.5;
    return 0.25;
}

// The first notice sets the delay and later ones neither extend nor shorten it, so a steady stream
// of notices cannot hold the refresh off. With 800 uploads and 300 downloads pending the sum is
// 1100, so it runs after 1 s.
void TransferViewModel::scheduleRefresh()
{
    if (m_refreshScheduled || !m_services)
        return;
    m_refreshScheduled = true;
    const qint64 pending = m_source->uploads().pendingTotal() + m_source->downloads().pendingTotal();
    runRefresh(this, clock(), refreshDelay(pending), m_lifetime);
}

// Static, with parameters taken by value: they live in the coroutine's frame, so the wait touches
// nothing of a model that may be destroyed meanwhile.
QCoro::Task<void> TransferViewModel::runRefresh(QPointer<TransferViewModel> self,
                                                std::shared_ptr<platform::Clock> clock, double delay,
                                                platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(delay, lifetime);
    } catch (...) {
        platform::logCaught("TransferViewModel：等待刷新");
        // A cancelled sleep refreshes all the same, while the model lives.
    }
    // Reached after a failed wait too. Skipping the refresh then would leave m_refreshScheduled
    // set and block later ones.
    if (self)
        self->applyRefresh();
}

void TransferViewModel::applyRefresh()
{
    // The flag goes down first, so a notice arriving during the steps below arms a new refresh.
    // The source is dropped before the counts are read, since they would otherwise come from the
    // old data, and the signals go out last, when rows and counts agree.
    m_refreshScheduled = false;
    m_source->drop();
    m_cachedItems.reset();
    setUnfinishedCounts(int(activeCount(false)), int(activeCount(true)));
    emit itemsChanged();
    emit refreshed();
}

// ---- rows

QString TransferViewModel::directory(const QString &path)
{
    return m_source ? m_source->directory(path) : stripLastPathComponents(path, 1);
}

std::optional<double> TransferViewModel::progressFloor(const QString &groupId) const
{
    return m_source ? m_source->progressFloor(groupId) : std::nullopt;
}

// The reference points into the cache and is valid until the next reset, so do not hold it across
// a setter or a refresh.
const QList<TransferItem> &TransferViewModel::items()
{
    if (!m_cachedItems)
        m_cachedItems = computeItems();
    return *m_cachedItems;
}

QList<TransferItem> TransferViewModel::computeItems()
{
    if (!m_source)
        return {};
    return visibleTransferRows(m_source->rows(m_kind, m_group), m_search, m_sortOrder, m_hoveredTaskId);
}

std::optional<TransferItem> TransferViewModel::item(const QString &id, TransferKind kind)
{
    return m_source ? m_source->item(id, kind) : std::nullopt;
}

QList<TransferBlock> TransferViewModel::detailBlocks(const QString &id, TransferKind kind, qint64 limit)
{
    return m_source ? m_source->detailBlocks(id, kind, limit) : QList<TransferBlock>();
}

qint64 TransferViewModel::activeRequestCount(const QString &taskId) const
{
    return m_source ? m_source->downloads().activeRequestCount(taskId) : 0;
}

bool TransferViewModel::isVIP() const
{
    return m_services && m_services->screen.account.isVIP();
}

void TransferViewModel::openVIPPurchase()
{
    if (m_services)
        emit m_services->screen.events.vipPurchaseRequested(std::nullopt);
}

void TransferViewModel::openDirectory(const QString &path)
{
    if (path.isEmpty() || !m_services || !m_services->workspace)
        return;
    m_services->workspace->open(path);
}

void TransferViewModel::showDetail(QQuickItem *from, const QString &id)
{
    SheetHost *host = from && from->window() ? SheetHost::of(from->window()) : nullptr;
    if (!host || id.isEmpty())
        return;
    // Deleted later than the sheet's view, which may still read it while it goes.
    auto *detail = new TransferDetailModel(*this, TransferDetailTarget{id, m_kind}, this);
    // The pointers are parameters and not captures, because the lambda object is gone after this
    // statement while its coroutine is still waiting. The detail model is a child of this one and
    // may be deleted while the sheet is open, hence the QPointer.
    auto show = [](QPointer<TransferDetailModel> detail, SheetHost *host) -> QCoro::Task<void> {
        co_await host->present(QUrl(QStringLiteral("qrc:/Quorvel/features/transfers/TransferDetailSheet.qml")),
                               {{QStringLiteral("model"), QVariant::fromValue(detail.data())}});
        if (detail)
            detail->deleteLater();
    }(detail, host);
    Q_UNUSED(show);
}

// ---- counts

qint64 TransferViewModel::count(TransferGroup group)
{
    return m_source ? m_source->count(m_kind, group) : 0;
}

qint64 TransferViewModel::activeCount(bool isDownload) const
{
    return m_source ? m_source->activeCount(isDownload) : 0;
}

qint64 TransferViewModel::currentTotalSpeed() const
{
    if (!m_source)
        return 0;
    return isDownloadTab() ? m_source->downloads().totalSpeed() : m_source->uploads().totalSpeed();
}

QStringList TransferViewModel::selectedVisibleIds()
{
    QStringList ids;
    // Gives the ids in the order shown and leaves out selected rows that the search hides; those
    // stay selected.
    for (const TransferItem &row : items()) {
        if (m_selection.contains(row.id))
            ids << row.id;
    }
    return ids;
}

std::optional<TransferGroup> TransferViewModel::group(const QString &id, bool isDownload) const
{
    return m_source ? m_source->group(id, isDownload) : std::nullopt;
}

bool TransferViewModel::allCompleted(const QStringList &ids) const
{
    // An id the source does not know has no group, which differs from completed, so one unknown id
    // makes the answer false.
    return std::all_of(ids.begin(), ids.end(),
                       [this](const QString &id) { return group(id, isDownloadTab()) == TransferGroup::completed; });
}

// ---- actions

void TransferViewModel::pause(const QStringList &ids)
{
    if (m_actions)
        m_actions->pause(m_kind, ids);
}

void TransferViewModel::resume(const QStringList &ids)
{
    if (m_actions)
        m_actions->resume(m_kind, ids);
}

void TransferViewModel::remove(const QStringList &ids)
{
    if (ids.isEmpty() || !m_actions)
        return;
    m_actions->remove(m_kind, ids);
    // Removed ids must leave the selection, or the page would go on counting them as selected.
    for (const QString &id : ids)
        m_selection.remove(id);
    emit stateChanged();
}

void TransferViewModel::pauseAll()
{
    if (m_actions)
        m_actions->pauseAll(m_kind);
}

void TransferViewModel::resumeAll()
{
    if (m_actions)
        m_actions->resumeAll(m_kind);
}

void TransferViewModel::clearCompleted()
{
    if (m_actions)
        m_actions->clearCompleted(m_kind);
}

} // namespace quorvel
