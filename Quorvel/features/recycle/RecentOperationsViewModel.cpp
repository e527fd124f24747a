/*
 * Loads the operation log page by page and holds its groups, the selection of record ids and one
 * toast. reload fetches the first page and loadMore continues from the cursor and group count that
 * apply keeps; both give up their result when a newer reload has started. Deleting and clearing go
 * through attempt and then reload instead of editing the list in place. After a wait, members are
 * touched only once a guarded pointer, or the answer of attempt, shows that the object still
 * exists.
 */
#include "Quorvel/features/recycle/RecentOperationsViewModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

RecentOperationsViewModel::RecentOperationsViewModel(ScreenServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_service(m_services.api), m_tabs(defaultTabs())
{
    // The toast is read anew in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (m_toast)
            emit toastChanged();
    });
}

RecentOperationsViewModel::~RecentOperationsViewModel()
{
    m_lifetime.cancel();
}

// The tabs shown until an answer brings its own. Type 0 covers all kinds, and clearAll passes the
// same value.
QList<czk::RecentOperationTab> RecentOperationsViewModel::defaultTabs()
{
    return {{0, QStringLiteral("全部")}, {1, QStringLiteral("浏览")}, {2, QStringLiteral("移动复制")},
            {3, QStringLiteral("重命名")}};
}

// ---- published state

void RecentOperationsViewModel::setSelectedType(qint64 type)
{
    if (setIfChanged(m_selectedType, type))
        emit stateChanged();
}

void RecentOperationsViewModel::setSelectedIds(QSet<QString> ids)
{
    if (m_selectedIds == ids)
        return;
    m_selectedIds = std::move(ids);
    emit selectionChanged();
}

void RecentOperationsViewModel::setToast(UiText text, bool isError)
{
    // The serial counts texts, not calls. The same text set again while it shows keeps its serial,
    // so the page's timer runs on; after clearToast the same text gets a new serial and a full
    // time of its own.
    if (!m_toast || m_toast->text() != text.text())
        ++m_toastSerial;
    m_toast = std::move(text);
    m_toastIsError = isError;
    emit toastChanged();
}

void RecentOperationsViewModel::clearToast()
{
    m_toast.reset();
    emit toastChanged();
}

void RecentOperationsViewModel::setRecordsHidden(bool hidden)
{
    if (setIfChanged(m_recordsHidden, hidden))
        emit stateChanged();
}

void RecentOperationsViewModel::showError(const std::exception_ptr &error)
{
    // Composed from the kept exception whenever it is read, so the message follows a change of
    // language.
    setToast(UiText::composed([error] { return errorText(error); }), true);
}

// ---- loading

QCoro::Task<void> RecentOperationsViewModel::loadInitial()
{
    QPointer<RecentOperationsViewModel> self = this;
    // Asked only while unknown. A failure is just logged: the option stays unknown, the list still
    // loads, and the next loadInitial asks again.
    if (!m_recordingEnabled) {
        try {
            // Awaited into a local, because the object may be gone when the answer arrives and the
            // member must not be written before the check.
            const bool on = co_await m_service.fetchRecordingOption(m_lifetime);
            if (self) {
                m_recordingEnabled = on;
                emit stateChanged();
            }
        } catch (...) {
            platform::logCaught("RecentOperationsViewModel：读取记录开关");
        }
        if (!self)
            co_return;
    }
    co_await reload();
}

QCoro::Task<void> RecentOperationsViewModel::reload()
{
    QPointer<RecentOperationsViewModel> self = this;
    // The cursor and count restart before the wait, while the old groups stay until apply replaces
    // them. loadMore keeps out meanwhile because m_isLoading is set.
    m_lastData.reset();
    m_loadedGroupCount = 0;
    m_tabs = defaultTabs();
    m_isLoading = true;
    // Marks this load as the newest. If load 5 is still waiting when load 6 starts, the answer to
    // 5 finds 5 != 6 and leaves without applying its page, showing its error or ending
    // m_isLoading, which now belongs to 6.
    const int generation = ++m_loadGeneration;
    emit stateChanged();
    std::exception_ptr failure;
    czk::RecentOperationsPage page;
    try {
        page = co_await m_service.fetchOperations(0, 0, 0, kPageSize, std::nullopt, m_selectedType, m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A later first-page load (another tab, say) has overtaken this one: it owns the list.
    if (generation != m_loadGeneration)
        co_return;
    if (failure) {
        // A cancelled request is not an error to tell the user about.
        if (!platform::isCancellation(failure))
            showError(failure);
    } else {
        apply(page, true);
        // Stamped only when a first page arrived, so refreshStaleThumbnails measures age from the
        // last successful reload; loadMore does not renew it.
        m_lastLoadedAt = m_services.clock->now();
    }
    m_isLoading = false;
    ++m_thumbnailReloadToken;
    emit stateChanged();
}

QCoro::Task<void> RecentOperationsViewModel::loadMore()
{
    if (!m_hasMore || m_isLoadingMore || m_isLoading)
        co_return;
    QPointer<RecentOperationsViewModel> self = this;
    m_isLoadingMore = true;
    emit stateChanged();
    // Read, not raised: a further page belongs to the first page it continues. A reload begun
    // during the wait raises the number, and this page or its error is then dropped.
    const int generation = m_loadGeneration;
    std::exception_ptr failure;
    czk::RecentOperationsPage page;
    try {
        page = co_await m_service.fetchOperations(0, 0, m_loadedGroupCount, kPageSize, m_lastData, m_selectedType,
                                                  m_lifetime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (generation == m_loadGeneration) {
        if (!failure)
            apply(page, false);
        else if (!platform::isCancellation(failure))
            showError(failure);
    }
    // Reset even when the page was dropped; otherwise the guard at the top would refuse all later
    // calls.
    m_isLoadingMore = false;
    emit stateChanged();
}

// Merges one page into the state. A first page replaces the groups, starts the id index anew and
// empties the selection, whose ids may no longer be listed; a further page keeps all three and
// adds to the groups and the index.
void RecentOperationsViewModel::apply(const czk::RecentOperationsPage &page, bool replace)
{
    if (replace) {
        m_groups = page.groups;
        m_behaviorIndex.clear();
        setSelectedIds({});
    } else {
        m_groups.append(page.groups);
    }
    if (!page.tabs.isEmpty())
        m_tabs = page.tabs;
    m_count = page.count;
    m_lastData = page.lastData;
    // Adding is right for both cases, because reload has already set the count to zero.
    m_loadedGroupCount += page.groups.size();
    for (const auto &group : page.groups) {
        for (const auto &item : group.items)
            m_behaviorIndex.insert(item.id(), group.behaviorType);
    }
    // An empty page always ends the log, even if the count promises more, so loading cannot go on
    // forever. Without a usable count, a full page is taken as a sign of another. With a count of
    // 45 and pages of 20, 20 and 5 groups, 20 and 40 are below 45 and 45 is not.
    if (page.groups.isEmpty())
        m_hasMore = false;
    else if (m_count <= 0)
        m_hasMore = page.groups.size() >= kPageSize;
    else
        m_hasMore = m_loadedGroupCount < m_count;
    emit groupsChanged();
    emit stateChanged();
}

QCoro::Task<void> RecentOperationsViewModel::refreshStaleThumbnails()
{
    if (m_groups.isEmpty() || m_isLoading || m_isLoadingMore)
        co_return;
    // An age of exactly kStaleAge still counts as fresh.
    if (m_lastLoadedAt && m_lastLoadedAt->secsTo(m_services.clock->now()) <= kStaleAge)
        co_return;
    co_await reload();
}

// ---- selection

QStringList RecentOperationsViewModel::itemIds(const QString &date) const
{
    // Goes through the whole list, so a date split into separate runs is still handled as one day.
    QStringList ids;
    for (const auto &group : m_groups) {
        if (group.date != date)
            continue;
        for (const auto &item : group.items)
            ids.append(item.id());
    }
    return ids;
}

RecentOperationsViewModel::SelectionState RecentOperationsViewModel::selectionState(const QString &date) const
{
    const QStringList ids = itemIds(date);
    qsizetype chosen = 0;
    // Counted along the list rather than the set: an id listed twice counts twice on both sides,
    // so a fully chosen day still compares equal.
    for (const auto &id : ids)
        chosen += m_selectedIds.contains(id) ? 1 : 0;
    // A day without records would otherwise compare 0 with 0 and read as all.
    if (ids.isEmpty() || chosen == 0)
        return SelectionState::none;
    return chosen == ids.size() ? SelectionState::all : SelectionState::some;
}

void RecentOperationsViewModel::toggleSelection(const QString &date)
{
    const QStringList ids = itemIds(date);
    QSet<QString> selection = m_selectedIds;
    // Only a fully chosen day is cleared; a partly chosen one is completed first. With 2 of 5 ids
    // chosen, the first call selects all 5 and the second removes them.
    if (selectionState(date) == SelectionState::all)
        selection.subtract(QSet<QString>(ids.begin(), ids.end()));
    else
        selection.unite(QSet<QString>(ids.begin(), ids.end()));
    setSelectedIds(std::move(selection));
}

void RecentOperationsViewModel::toggleSelection(const czk::RecentOperationGroup &group)
{
    if (group.items.isEmpty())
        return;
    QSet<QString> ids;
    for (const auto &item : group.items)
        ids.insert(item.id());
    QSet<QString> selection = m_selectedIds;
    // True only when every id of the group is chosen, so a partly chosen group is completed here
    // too.
    if (selection.contains(ids))
        selection.subtract(ids);
    else
        selection.unite(ids);
    setSelectedIds(std::move(selection));
}

// ---- deleting, clearing, recording

QCoro::Task<bool> RecentOperationsViewModel::attempt(QCoro::Task<void> call)
{
    // Answers false both when the call failed, with its error already shown, and when this object
    // went during the wait. A caller that gets false must therefore return without touching a
    // member.
    QPointer<RecentOperationsViewModel> self = this;
    const std::exception_ptr failure = co_await attemptCall(std::move(call));
    if (!self)
        co_return false;
    if (failure) {
        showError(failure);
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> RecentOperationsViewModel::deleteRecords(QList<czk::RecentOperationsService::DeleteEntry> records,
                                                           UiText successText)
{
    if (records.isEmpty())
        co_return;
    QPointer<RecentOperationsViewModel> self = this;
    if (!co_await attempt(m_service.deleteEntries(records, m_lastData, m_lifetime)))
        co_return;
    // Set before the reload, so success shows without waiting for the new list; if that load
    // fails, its error takes the toast's place.
    setToast(std::move(successText), false);
    co_await reload();
}

QCoro::Task<void> RecentOperationsViewModel::deleteSelected()
{
    QList<czk::RecentOperationsService::DeleteEntry> records;
    for (const auto &id : m_selectedIds) {
        // The service needs each record's behaviour type, known only from loaded groups. An id
        // without one is left out, and the text counts the records sent, not the ids chosen.
        const auto behavior = m_behaviorIndex.constFind(id);
        if (behavior != m_behaviorIndex.constEnd())
            records.append({*behavior, id});
    }
    // Built before the records are moved away, while their number can still be read.
    UiText text = UiText::format(QStringLiteral("已删除 %lld 条记录"), qint64(records.size()));
    co_await deleteRecords(std::move(records), std::move(text));
}

QCoro::Task<void> RecentOperationsViewModel::deleteGroup(czk::RecentOperationGroup group)
{
    QList<czk::RecentOperationsService::DeleteEntry> records;
    for (const auto &item : group.items)
        records.append({group.behaviorType, item.id()});
    // A group without delivered files has no record ids, so its relation id stands for it, or its
    // date when that is empty. With both empty nothing is sent and no toast appears.
    if (group.items.isEmpty()) {
        const QString key = group.relationId.isEmpty() ? group.date : group.relationId;
        if (!key.isEmpty())
            records.append({group.behaviorType, key});
    }
    co_await deleteRecords(std::move(records), UiText::key(QStringLiteral("已删除记录")));
}

QCoro::Task<void> RecentOperationsViewModel::clearAll()
{
    QPointer<RecentOperationsViewModel> self = this;
    // The whole log, whatever tab is chosen.
    if (!co_await attempt(m_service.clear(0, m_lifetime)))
        co_return;
    setToast(UiText::key(QStringLiteral("已清空全部记录")), false);
    co_await reload();
}

QCoro::Task<void> RecentOperationsViewModel::toggleRecording()
{
    QPointer<RecentOperationsViewModel> self = this;
    // An unknown option counts as off, so the first toggle then switches recording on.
    const bool on = !m_recordingEnabled.value_or(false);
    if (!co_await attempt(m_service.setRecordingOption(on, m_lifetime)))
        co_return;
    // Changed only after the service accepted it, so a failed call leaves the shown state as it
    // was.
    m_recordingEnabled = on;
    emit stateChanged();
    setToast(UiText::key(on ? QStringLiteral("已开启操作记录") : QStringLiteral("已关闭操作记录")), false);
    if (on)
        co_await reload();
}

QCoro::Task<QList<czk::RecentOperationItem>> RecentOperationsViewModel::loadAllItems(QString date,
                                                                                     QString behaviorType)
{
    QPointer<RecentOperationsViewModel> self = this;
    try {
        auto answer = co_await m_service.fetchItems(date, behaviorType, 0, kAllItemsLimit, m_lifetime);
        co_return answer.items;
    } catch (...) {
        // A failure shows its error and yields an empty list, so the caller cannot tell it from an
        // empty answer by the result.
        if (self)
            self->showError(std::current_exception());
    }
    co_return QList<czk::RecentOperationItem>();
}

} // namespace quorvel
