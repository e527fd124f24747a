/*
 * Holds one section's list state (total, order, loading flags, error texts) and leaves entries and
 * requests to a source object, which is implemented at the end for the listen and watch libraries.
 * Loads, first page or next, go through load(), which has the source fetch a page and applies the
 * answer only if no newer reload has begun. Clearing and taking out go through perform(), and the
 * local entries change only after the request succeeded. Coroutines hold the model by QPointer and
 * test it after each suspension before touching members. Changes to the entries end in publish().
 */
#include "Quorvel/medialibrary/MediaFullListModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/medialibrary/MediaPlayed.h"
#include "Quorvel/pickers/PickerSearch.h"

namespace quorvel {

MediaFullListModel::MediaFullListModel(AppEnvironment &env, bool isRecent, std::unique_ptr<MediaFullListSource> source,
                                       QObject *parent)
    : QObject(parent), m_env(&env), m_isRecent(isRecent), m_source(std::move(source))
{
}

MediaFullListModel::~MediaFullListModel()
{
    // Requests run on children of this token and the delayed move waits on the token itself, so
    // destroying the model cancels whatever is still in flight.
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

// The entries' own notification goes first, so whoever reads the rows on changed() finds them
// already matching the new total.
void MediaFullListModel::publish()
{
    entriesChanged();
    emit changed();
}

void MediaFullListModel::setAsc(bool asc)
{
    if (asc == m_asc)
        return;
    // Must be set before the reload, because load() reads the direction when it starts the fetch.
    m_asc = asc;
    emit changed();
    startReload();
}

void MediaFullListModel::startReload()
{
    // A QCoro task starts at once and runs on after its handle is dropped, so nobody has to await
    // the reload.
    auto task = reload();
    Q_UNUSED(task);
}

QCoro::Task<void> MediaFullListModel::reload()
{
    QPointer<MediaFullListModel> self(this);
    // Raised before load() reads it, which also makes any page load still under way stale. With
    // loads of generation 4 pending, a flip of the order makes it 5, and the late answers of 4 are
    // dropped.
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
        // A next page starts at the number of entries held: with 60 held it asks from offset 60.
        // After one is taken out it asks from 59.
        write = co_await m_source->fetch(m_env->apiClient(), reset ? 0 : m_source->count(), m_asc, m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before the failure is looked at, so an outdated load can neither write entries nor
    // show its error.
    if (!self || generation != self->m_reloadGeneration)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure)) {
            self->m_errorMessage = pickerErrorText(failure);
            emit self->changed();
        }
        co_return;
    }
    // The source's entries change only here, inside the returned function, after the checks above;
    // it replaces or appends and returns the service's total.
    self->m_totalCount = write(reset);
    self->m_errorMessage.reset();
    self->publish();
}

void MediaFullListModel::loadMoreIfNeeded(int index)
{
    // An empty list is ruled out first, since its count minus one is -1 and would match an index
    // of -1.
    if (m_source->count() > 0 && index == m_source->count() - 1)
        loadMore();
}

void MediaFullListModel::loadMore()
{
    // With a total of 130 and pages of 60, loads start at 0, 60 and 120; at 130 held nothing more
    // is asked.
    if (m_source->count() >= m_totalCount || m_loadingMore || m_isLoading)
        return;
    m_loadingMore = true;
    emit changed();
    // The model comes in as a parameter because parameters live in the coroutine frame, while
    // captures would die with the temporary lambda at the first suspension.
    [](QPointer<MediaFullListModel> self) -> QCoro::Task<void> {
        co_await self->load(false);
        if (!self)
            co_return;
        // Reset after a failed or dropped page too, so that the last entry coming into view can
        // ask again.
        self->m_loadingMore = false;
        emit self->changed();
    }(this);
}

// Takes the call by value, keeping its captures alive while the request is suspended. A
// cancellation returns false without an error text, so callers leave the entries alone.
QCoro::Task<bool> MediaFullListModel::perform(Call call)
{
    if (!m_env)
        co_return false;
    QPointer<MediaFullListModel> self(this);
    std::exception_ptr failure;
    try {
        co_await call(m_env->apiClient(), m_lifetime.child());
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
    MediaFullListSource *source = m_source.get();
    const bool done = co_await perform([source](czk::APIClient &client, platform::CancelToken token) {
        return source->clearRecent(client, std::move(token));
    });
    if (!self || !done)
        co_return;
    self->m_source->clear();
    self->m_totalCount = 0;
    self->publish();
}

QCoro::Task<void> MediaFullListModel::takeOut(qint64 id, Call call)
{
    QPointer<MediaFullListModel> self(this);
    const bool done = co_await perform(std::move(call));
    if (!self || !done)
        co_return;
    self->m_source->remove(id);
    // Lowered here without asking the service again, and held at zero because the total may
    // already be 0.
    self->m_totalCount = std::max<qint64>(self->m_totalCount - 1, 0);
    self->publish();
}

QCoro::Task<void> MediaFullListModel::deleteRecord(MediaFullListKey key)
{
    // The request names the file whose visit is forgotten, so an entry without one is left as it
    // is.
    if (!key.fileId)
        co_return;
    MediaFullListSource *source = m_source.get();
    // Two ids are in play: key.id finds the entry in the held list, multimediaId names it to the
    // service.
    co_await takeOut(key.id, [source, key](czk::APIClient &client, platform::CancelToken token) {
        return source->unvisit(client, key.multimediaId, *key.fileId, std::move(token));
    });
}

QCoro::Task<void> MediaFullListModel::cancelCollection(MediaFullListKey key)
{
    MediaFullListSource *source = m_source.get();
    co_await takeOut(key.id, [source, key](czk::APIClient &client, platform::CancelToken token) {
        return source->uncollect(client, key.multimediaId, std::move(token));
    });
}

void MediaFullListModel::markPlayed(const MediaFullListKey &key)
{
    if (!m_isRecent || !key.fileId || key.fileId->isEmpty() || !m_env)
        return;
    // Not awaited: the entry moves up a second later whether or not the service took the mark.
    m_source->sendPlayed(m_env, key.multimediaId, *key.fileId, m_lifetime.child());
    [](QPointer<MediaFullListModel> self, QString fileId) -> QCoro::Task<void> {
        // The local shared pointer keeps the clock alive through the sleep even if the environment
        // goes first.
        const std::shared_ptr<platform::Clock> clock = self->m_env->clock();
        try {
            co_await clock->sleep(1.0, self->m_lifetime);
        } catch (...) {
        }
        if (self && self->m_source->moveToFront(fileId))
            self->publish();
    }(this, *key.fileId);
}

void MediaFullListModel::showHeld(qint64 total)
{
    // The total also steers paging: when it equals the number held, loadMore() asks for nothing.
    m_totalCount = total;
    publish();
}

// ---- the requests of each library

template<typename Library, typename Section>
QCoro::Task<std::function<qint64(bool)>> MediaFullListSourceOf<Library, Section>::fetch(czk::APIClient &client,
                                                                                        qint64 offset, bool ascending,
                                                                                        platform::CancelToken token)
{
    // The service lives in this frame: the model may be gone before the answer is.
    czk::MediaLibraryService<Library> service(client);
    const qint64 limit = MediaFullListModel::kPageSize;
    czk::MediaPage<Item> page;
    switch (m_section) {
    case Section::recent:
        page = co_await service.fetchRecent(offset, limit, token);
        break;
    case Section::collection:
        page = co_await service.fetchCollected(0, 0, offset, limit, token);
        break;
    case Section::added:
        // The only section whose request carries the direction.
        page = co_await service.fetchAdded(offset, limit, ascending, token);
        break;
    case Section::unlistened:
        page = co_await service.fetchUnlistened(offset, limit, token);
        break;
    }
    // The page is captured by value since this frame ends before the function is called; the
    // source is captured by pointer and must still exist then.
    co_return [this, page](bool reset) {
        if (reset)
            items = page.items;
        else
            items.append(page.items);
        return page.totalCount;
    };
}

template<typename Library, typename Section>
QCoro::Task<void> MediaFullListSourceOf<Library, Section>::clearRecent(czk::APIClient &client,
                                                                       platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_await service.clearRecent(std::move(token));
}

template<typename Library, typename Section>
QCoro::Task<void> MediaFullListSourceOf<Library, Section>::unvisit(czk::APIClient &client, qint64 multimediaId,
                                                                   QString fileId, platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_await service.markFilesUnvisited(multimediaId, {fileId}, std::move(token));
}

template<typename Library, typename Section>
QCoro::Task<void> MediaFullListSourceOf<Library, Section>::uncollect(czk::APIClient &client, qint64 multimediaId,
                                                                     platform::CancelToken token)
{
    czk::MediaLibraryService<Library> service(client);
    co_await service.setCollected(false, multimediaId, std::move(token));
}

template<typename Library, typename Section>
void MediaFullListSourceOf<Library, Section>::sendPlayed(QPointer<AppEnvironment> env, qint64 multimediaId,
                                                         QString fileId, platform::CancelToken token)
{
    sendPlayedMark<Library>(std::move(env), multimediaId, std::move(fileId), std::move(token));
}

template<typename Library, typename Section>
void MediaFullListSourceOf<Library, Section>::remove(qint64 id)
{
    items.removeIf([&](const Item &entry) { return entry.id == id; });
}

template<typename Library, typename Section>
bool MediaFullListSourceOf<Library, Section>::moveToFront(const QString &fileId)
{
    return moveFileToFront(items, fileId);
}

// The member templates are defined in this file, so other files can link only against these two
// pairs; a further library needs its own line here.
template class MediaFullListSourceOf<czk::ListenLibrary, czk::ListenSection>;
template class MediaFullListSourceOf<czk::WatchLibrary, czk::WatchSection>;

} // namespace quorvel
