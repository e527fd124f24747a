#include "Quorvel/listen/ListenFullListViewModel.h"

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/listen/ListenCall.h"
#include "Quorvel/medialibrary/MediaPlayed.h"
#include "Quorvel/pickers/PickerSearch.h"

namespace quorvel {

ListenFullListViewModel::ListenFullListViewModel(AppEnvironment &env, czk::ListenSection section, QObject *parent)
    : QObject(parent), m_env(&env), m_section(section), m_rows(new ListenItemRows(this))
{
    m_rows->setCountsFiles(section == czk::ListenSection::collection);
    m_rows->setSectionRaw(czk::toRaw(section));
}

AppEnvironment *ListenFullListViewModel::env() const
{
    return m_env;
}

ListenFullListViewModel::~ListenFullListViewModel()
{
    m_lifetime.cancel();
}

QString ListenFullListViewModel::totalText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("(%lld)"), m_totalCount);
}

void ListenFullListViewModel::apply()
{
    m_rows->setItems(m_items);
    emit changed();
}

QList<czk::FileItem> ListenFullListViewModel::playableFiles() const
{
    QList<czk::FileItem> files;
    for (const czk::ListenItem &item : m_items) {
        if (auto file = item.asFileItem())
            files.append(*file);
    }
    return files;
}

void ListenFullListViewModel::setAsc(bool asc)
{
    if (asc == m_asc)
        return;
    m_asc = asc;
    emit changed();
    startReload();
}

void ListenFullListViewModel::startReload()
{
    auto task = reload();
    Q_UNUSED(task);
}

QCoro::Task<void> ListenFullListViewModel::reload()
{
    QPointer<ListenFullListViewModel> self(this);
    const quint64 generation = ++m_reloadGeneration;
    m_isLoading = true;
    m_offset = 0;
    emit changed();
    co_await load(true);
    // Only the newest reload ends the loading state.
    if (!self || generation != self->m_reloadGeneration)
        co_return;
    self->m_isLoading = false;
    emit self->changed();
}

QCoro::Task<czk::ListenPage> ListenFullListViewModel::fetchPage(qint64 offset)
{
    czk::ListenService service(m_env->apiClient());
    const platform::CancelToken token = m_lifetime.child();
    switch (m_section) {
    case czk::ListenSection::recent:
        co_return co_await service.fetchRecent(offset, kPageSize, token);
    case czk::ListenSection::collection:
        co_return co_await service.fetchCollected(0, 0, offset, kPageSize, token);
    case czk::ListenSection::added:
        co_return co_await service.fetchAdded(offset, kPageSize, m_asc, token);
    case czk::ListenSection::unlistened:
        break;
    }
    co_return co_await service.fetchUnlistened(offset, kPageSize, token);
}

QCoro::Task<void> ListenFullListViewModel::load(bool reset)
{
    if (!m_env)
        co_return;
    QPointer<ListenFullListViewModel> self(this);
    const quint64 generation = m_reloadGeneration;
    const qint64 offset = reset ? 0 : m_items.size();
    czk::ListenPage page;
    std::exception_ptr failure;
    try {
        page = co_await fetchPage(offset);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_reloadGeneration)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure)) {
            self->m_errorMessage = pickerErrorText(failure);
            emit self->changed();
        }
        co_return;
    }
    if (reset)
        self->m_items = page.items;
    else
        self->m_items.append(page.items);
    self->m_totalCount = page.totalCount;
    self->m_offset = self->m_items.size();
    self->m_errorMessage.reset();
    self->apply();
}

void ListenFullListViewModel::loadMoreIfNeeded(int index)
{
    if (!m_items.isEmpty() && index == m_items.size() - 1)
        loadMore();
}

void ListenFullListViewModel::loadMore()
{
    if (m_items.size() >= m_totalCount || m_loadingMore || m_isLoading)
        return;
    m_loadingMore = true;
    emit changed();
    [](QPointer<ListenFullListViewModel> self) -> QCoro::Task<void> {
        co_await self->load(false);
        if (!self)
            co_return;
        self->m_loadingMore = false;
        emit self->changed();
    }(this);
}

void ListenFullListViewModel::removeEverywhere(const czk::ListenItem &item)
{
    m_items.removeIf([&](const czk::ListenItem &entry) { return entry.id == item.id; });
    m_totalCount = std::max<qint64>(m_totalCount - 1, 0);
    apply();
}

QCoro::Task<bool> ListenFullListViewModel::perform(
    std::function<QCoro::Task<void>(czk::ListenService &, platform::CancelToken)> call)
{
    QPointer<ListenFullListViewModel> self(this);
    const std::exception_ptr failure =
        (co_await runListenCall(m_env->apiClient(), std::move(call), m_lifetime.child())).failure;
    if (!self)
        co_return false;
    if (failure && !platform::isCancellation(failure)) {
        self->m_actionError = pickerErrorText(failure);
        emit self->changed();
    }
    co_return !failure;
}

QCoro::Task<void> ListenFullListViewModel::clearRecent()
{
    QPointer<ListenFullListViewModel> self(this);
    const bool done = co_await perform([](czk::ListenService &service, platform::CancelToken token) {
        return service.clearRecent(token);
    });
    if (!self || !done)
        co_return;
    self->m_items.clear();
    self->m_totalCount = 0;
    self->apply();
}

QCoro::Task<void> ListenFullListViewModel::removeFromRecent(czk::ListenItem item)
{
    if (!item.fileId)
        co_return;
    QPointer<ListenFullListViewModel> self(this);
    const bool done = co_await perform([item](czk::ListenService &service, platform::CancelToken token) {
        return service.markFilesUnvisited(item.multimediaId, {*item.fileId}, token);
    });
    if (self && done)
        self->removeEverywhere(item);
}

QCoro::Task<void> ListenFullListViewModel::removeFromCollection(czk::ListenItem item)
{
    QPointer<ListenFullListViewModel> self(this);
    const bool done = co_await perform([item](czk::ListenService &service, platform::CancelToken token) {
        return service.setCollected(false, item.multimediaId, token);
    });
    if (self && done)
        self->removeEverywhere(item);
}

void ListenFullListViewModel::didPlay(const czk::ListenItem &item)
{
    if (m_section != czk::ListenSection::recent || !item.fileId || item.fileId->isEmpty() || !m_env)
        return;
    sendPlayedMark<czk::ListenLibrary>(m_env, item.multimediaId, *item.fileId, m_lifetime.child());
    [](QPointer<ListenFullListViewModel> self, QString fileId) -> QCoro::Task<void> {
        const std::shared_ptr<platform::Clock> clock = self->m_env->clock();
        try {
            co_await clock->sleep(1.0, self->m_lifetime);
        } catch (...) {
        }
        if (self && moveFileToFront(self->m_items, fileId))
            self->apply();
    }(this, *item.fileId);
}

} // namespace quorvel
