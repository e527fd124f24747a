#include "Quorvel/medialibrary/MediaFullListModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/medialibrary/MediaPlayed.h"
#include "Quorvel/pickers/PickerSearch.h"

namespace quorvel {

MediaFullListModel::MediaFullListModel(AppEnvironment &env, QObject *parent) : QObject(parent), m_env(&env) {}

MediaFullListModel::~MediaFullListModel()
{
    m_lifetime.cancel();
}

AppEnvironment *MediaFullListModel::env() const
{
    return m_env;
}

QString MediaFullListModel::totalText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("(%lld)"), m_totalCount);
}

void MediaFullListModel::setAsc(bool asc)
{
    if (asc == m_asc)
        return;
    m_asc = asc;
    emit changed();
    startReload();
}

void MediaFullListModel::startReload()
{
    auto task = reload();
    Q_UNUSED(task);
}

QCoro::Task<void> MediaFullListModel::reload()
{
    QPointer<MediaFullListModel> self(this);
    const quint64 generation = ++m_reloadGeneration;
    m_isLoading = true;
    emit changed();
    co_await load(true);
    // Only the newest reload ends the loading state.
    if (!self || generation != self->m_reloadGeneration)
        co_return;
    self->m_isLoading = false;
    emit self->changed();
}

QCoro::Task<void> MediaFullListModel::load(bool reset)
{
    if (!m_env)
        co_return;
    QPointer<MediaFullListModel> self(this);
    const quint64 generation = m_reloadGeneration;
    std::function<qint64(bool)> write;
    std::exception_ptr failure;
    try {
        write = co_await fetchPage(reset ? 0 : heldCount(), m_lifetime.child());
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
    self->m_totalCount = write(reset);
    self->m_errorMessage.reset();
    self->entriesChanged();
}

void MediaFullListModel::loadMoreIfNeeded(int index)
{
    if (heldCount() > 0 && index == heldCount() - 1)
        loadMore();
}

void MediaFullListModel::loadMore()
{
    if (heldCount() >= m_totalCount || m_loadingMore || m_isLoading)
        return;
    m_loadingMore = true;
    emit changed();
    [](QPointer<MediaFullListModel> self) -> QCoro::Task<void> {
        co_await self->load(false);
        if (!self)
            co_return;
        self->m_loadingMore = false;
        emit self->changed();
    }(this);
}

QCoro::Task<bool> MediaFullListModel::perform(Call call)
{
    QPointer<MediaFullListModel> self(this);
    std::exception_ptr failure;
    try {
        co_await call(m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure && !platform::isCancellation(failure)) {
        self->m_actionError = pickerErrorText(failure);
        emit self->changed();
    }
    co_return !failure;
}

QCoro::Task<void> MediaFullListModel::clearRecent()
{
    QPointer<MediaFullListModel> self(this);
    const bool done = co_await perform(clearRecentCall());
    if (!self || !done)
        co_return;
    self->clearEntries();
    self->m_totalCount = 0;
    self->entriesChanged();
}

void MediaFullListModel::removedOne(const std::function<void()> &remove)
{
    remove();
    m_totalCount = std::max<qint64>(m_totalCount - 1, 0);
    entriesChanged();
}

void MediaFullListModel::moveToFrontLater(const QString &fileId)
{
    if (!m_env)
        return;
    [](QPointer<MediaFullListModel> self, QString fileId) -> QCoro::Task<void> {
        const std::shared_ptr<platform::Clock> clock = self->m_env->clock();
        try {
            co_await clock->sleep(1.0, self->m_lifetime);
        } catch (...) {
        }
        if (self && self->moveToFront(fileId))
            self->entriesChanged();
    }(this, fileId);
}

void MediaFullListModel::showHeld(qint64 total)
{
    m_totalCount = total;
    entriesChanged();
}

// ---- the entries and their requests

namespace {

template<typename Library>
QCoro::Task<void> clearRecentOf(czk::APIClient &client, platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_await service.clearRecent(std::move(token));
}

template<typename Library>
QCoro::Task<void> unvisitOf(czk::APIClient &client, qint64 multimediaId, QString fileId, platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_await service.markFilesUnvisited(multimediaId, {fileId}, std::move(token));
}

template<typename Library>
QCoro::Task<void> uncollectOf(czk::APIClient &client, qint64 multimediaId, platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_await service.setCollected(false, multimediaId, std::move(token));
}

} // namespace

template<typename Library, typename Section>
QCoro::Task<std::function<qint64(bool)>> MediaFullListEntries<Library, Section>::fetch(czk::APIClient &client,
                                                                                       Section section, qint64 offset,
                                                                                       bool ascending,
                                                                                       platform::CancelToken token)
{
    // The service lives in this frame: the model may be gone before the answer is.
    czk::MediaLibraryService<Library> service(client);
    const qint64 limit = MediaFullListModel::kPageSize;
    Page page;
    switch (section) {
    case Section::recent:
        page = co_await service.fetchRecent(offset, limit, token);
        break;
    case Section::collection:
        page = co_await service.fetchCollected(0, 0, offset, limit, token);
        break;
    case Section::added:
        page = co_await service.fetchAdded(offset, limit, ascending, token);
        break;
    case Section::unlistened:
        page = co_await service.fetchUnlistened(offset, limit, token);
        break;
    }
    co_return [this, page](bool reset) {
        if (reset)
            items = page.items;
        else
            items.append(page.items);
        return page.totalCount;
    };
}

template<typename Library, typename Section>
MediaFullListModel::Call MediaFullListEntries<Library, Section>::clearRecent(czk::APIClient &client)
{
    return [&client](platform::CancelToken token) { return clearRecentOf<Library>(client, std::move(token)); };
}

template<typename Library, typename Section>
MediaFullListModel::Call MediaFullListEntries<Library, Section>::unvisit(czk::APIClient &client, const Item &item)
{
    return [&client, id = item.multimediaId, file = item.fileId.value_or(QString())](platform::CancelToken token) {
        return unvisitOf<Library>(client, id, file, std::move(token));
    };
}

template<typename Library, typename Section>
MediaFullListModel::Call MediaFullListEntries<Library, Section>::uncollect(czk::APIClient &client, const Item &item)
{
    return [&client, id = item.multimediaId](platform::CancelToken token) {
        return uncollectOf<Library>(client, id, std::move(token));
    };
}

template<typename Library, typename Section>
void MediaFullListEntries<Library, Section>::remove(const Item &item)
{
    items.removeIf([&](const Item &entry) { return entry.id == item.id; });
}

template class MediaFullListEntries<czk::ListenLibrary, czk::ListenSection>;
template class MediaFullListEntries<czk::WatchLibrary, czk::WatchSection>;

} // namespace quorvel
