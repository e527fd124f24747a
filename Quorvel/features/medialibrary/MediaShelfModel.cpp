/*
 * Loads the home's shelves and keeps them fresh. MediaShelfModel decides when a load may run and
 * whether its answer still counts, while MediaShelfPages requests the four sections together and
 * returns a function that stores them. That function is called only after the checks on the
 * model's life and the load's generation, so a late or failed load leaves the held shelves as they
 * were. Playing a file can also reorder the recent shelf without a request.
 */
#include "Quorvel/features/medialibrary/MediaShelfModel.h"

#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/features/medialibrary/MediaPlayed.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

MediaShelfModel::MediaShelfModel(ScreenServices services, QObject *parent) : QObject(parent), m_services(services) {}

MediaShelfModel::~MediaShelfModel()
{
    m_lifetime.cancel();
}

void MediaShelfModel::setLoading(bool loading)
{
    if (setIfChanged(m_isLoading, loading))
        emit isLoadingChanged();
}

void MediaShelfModel::setError(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void MediaShelfModel::startLoad(bool force)
{
    auto task = load(force);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaShelfModel::load(bool force)
{
    // An unforced load asks for a first load only: one already running will do.
    if (!force && (m_didLoad || m_loadsRunning > 0))
        co_return;
    QPointer<MediaShelfModel> self(this);
    ++m_loadsRunning;
    // The two counters differ: m_loadsRunning tells whether some load is under way, the generation
    // tells which one is newest.
    const quint64 generation = ++m_loadGeneration;
    // A reload over shelves already held does not raise isLoading; the old entries stay up without
    // a loading state.
    setLoading(!holdsSections());
    setError(std::nullopt);

    std::function<void()> apply;
    std::exception_ptr failure;
    try {
        apply = co_await fetchSections(m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Counted down before the generation check, since an outdated load has ended too; otherwise
    // later unforced loads would be turned away for good.
    --self->m_loadsRunning;
    // A newer load has started: its answer is the one to show, and it clears the flag.
    if (generation != self->m_loadGeneration)
        co_return;
    if (failure) {
        // A cancellation sets no message, but the loading flag is still cleared below.
        if (!platform::isCancellation(failure))
            self->setError(quorvel::errorText(failure));
        self->setLoading(false);
        co_return;
    }
    // The pages are stored before sectionsChanged, so that listeners read the new ones.
    apply();
    self->m_didLoad = true;
    self->m_lastLoadedAt = self->m_services.clock->now();
    emit self->sectionsChanged();
    self->setLoading(false);
}

QCoro::Task<void> MediaShelfModel::refreshStaleThumbnails()
{
    if (!m_didLoad || m_isLoading || !m_lastLoadedAt)
        co_return;
    // The limit is 2,700,000 ms; shelves of exactly that age are not yet reloaded.
    if (m_lastLoadedAt->msecsTo(m_services.clock->now()) <= qint64(kStaleAge * 1000))
        co_return;
    co_await load(true);
}

void MediaShelfModel::moveToFrontLater(const QString &fileId)
{
    [](QPointer<MediaShelfModel> self, QString fileId) -> QCoro::Task<void> {
        // Held by the coroutine itself, as the model may be destroyed during the sleep.
        const std::shared_ptr<platform::Clock> clock = self->m_services.clock;
        try {
            co_await clock->sleep(1.0, self->m_lifetime);
        } catch (...) {
            platform::logCaught("MediaShelfModel：等待移动已播放条目");
        }
        // A cancelled sleep also arrives here, so the model's life is checked before it is used.
        if (self && self->moveRecentToFront(fileId))
            emit self->sectionsChanged();
    }(this, fileId);
}

template<typename Library, typename Section>
bool MediaShelfPages<Library, Section>::moveToFront(Section recent, const QString &fileId)
{
    auto &page = m_pages[int(recent)];
    return page && moveFileToFront(page->items, fileId);
}

template<typename Library, typename Section>
QCoro::Task<typename MediaShelfPages<Library, Section>::Pages>
MediaShelfPages<Library, Section>::fetch(czk::APIClient &client, qint64 limit, platform::CancelToken token)
{
    // The service lives in this frame: the model may be gone before the answers are.
    czk::MediaLibraryService<Library> service(client);
    // Each call starts its request at once, so all four are under way before the first await.
    auto recent = service.fetchRecent(0, limit, token);
    auto collected = service.fetchCollected(0, 0, 0, limit, token);
    auto added = service.fetchAdded(0, limit, false, token);
    auto unlistened = service.fetchUnlistened(0, limit, token);
    Pages pages;
    std::exception_ptr failure;
    int awaited = 0;
    try {
        pages[0] = co_await recent;
        ++awaited;
        pages[1] = co_await collected;
        ++awaited;
        pages[2] = co_await added;
        ++awaited;
        pages[3] = co_await unlistened;
        ++awaited;
    } catch (...) {
        // Only kept here: co_await is not allowed inside a handler, and the remaining tasks must
        // still be awaited.
        failure = std::current_exception();
    }
    if (failure) {
        // The requests still running end before the frame (and its service) does.
        token.cancel();
        std::array<QCoro::Task<Page> *, 4> tasks{&recent, &collected, &added, &unlistened};
        // `awaited` is the index of the task that failed, so the loop begins after it: if
        // `collected` fails, awaited is 1 and tasks 2 and 3 are waited for. Their own errors are
        // only logged, and the first failure is the one rethrown.
        for (int i = awaited + 1; i < 4; ++i) {
            try {
                co_await *tasks[i];
            } catch (...) {
                platform::logCaught("MediaShelfModel：结束已取消的分页");
            }
        }
        std::rethrow_exception(failure);
    }
    co_return pages;
}

template<typename Library, typename Section>
QCoro::Task<std::function<void()>> MediaShelfPages<Library, Section>::fetchForModel(MediaShelfModel &owner,
                                                                                   platform::CancelToken token)
{
    QPointer<MediaShelfModel> self(&owner);
    const Pages pages = co_await fetch(owner.services().api, MediaShelfModel::kPreviewLimit, std::move(token));
    // `this` is a member of the owner, so it may be touched only while `self` is set.
    co_return [self, this, pages] {
        if (self)
            set(pages);
    };
}

// The member templates are defined in this source file, so each library that uses them needs its
// instantiation here to link.
template class MediaShelfPages<czk::ListenLibrary, czk::ListenSection>;
template class MediaShelfPages<czk::WatchLibrary, czk::WatchSection>;

} // namespace quorvel
