/*
 * Runs one section of a library as a paged list with actions on its entries. `MediaResultPages`
 * decides when to load and calls back for the entry count and the next page, the source sends the
 * request, and the returned writer puts the page into `items`. Actions go through `perform`, and
 * the held entries change only after the service has accepted. Each coroutine that uses the model
 * after an await holds a QPointer to it, since the model may be gone by then.
 */
#include "Quorvel/features/medialibrary/MediaFullListModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/features/medialibrary/MediaItemRows.h"
#include "Quorvel/features/medialibrary/MediaPlayed.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

// `m_pages` is declared last, so the source, the order and the lifetime token its callbacks read
// through `this` are already built.
MediaFullListModel::MediaFullListModel(ScreenServices services, MediaFullListSection section,
                                       std::unique_ptr<MediaFullListSource> source, QObject *parent)
    : QObject(parent), m_services(services), m_section(std::move(section)), m_source(std::move(source)),
      m_pages(kPageSize, MediaResultPages::End::atTotal, [this] { return m_source->count(); },
              [this](qint64 offset) -> QCoro::Task<MediaResultPages::Writer> {
                  // The direction is read at the time of each request, so a page asked for after a
                  // flip uses the new order.
                  return m_source->fetch(m_services.api, offset, m_asc, m_lifetime.child());
              })
{
    connect(&m_pages, &MediaResultPages::changed, this, &MediaFullListModel::changed);
    connect(&m_pages, &MediaResultPages::written, this, [this] { entriesChanged(); });
}

MediaFullListModel::~MediaFullListModel()
{
    // Requests carry children of this token and the delayed move in `markPlayed` sleeps on it, so
    // this tells them that the model is going away.
    m_lifetime.cancel();
}

QString MediaFullListModel::totalText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("(%lld)"), totalCount());
}

void MediaFullListModel::publish()
{
    // The rows are updated first, so whoever handles `changed` already finds them in step with the
    // entries.
    entriesChanged();
    emit changed();
}

void MediaFullListModel::setAsc(bool asc)
{
    if (!setIfChanged(m_asc, asc))
        return;
    // Announces the new direction at once, without waiting for the reload's answer.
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
    co_await m_pages.load(true);
}

void MediaFullListModel::loadMoreIfNeeded(int index)
{
    m_pages.loadMoreAt(index);
}

void MediaFullListModel::loadMore()
{
    m_pages.loadMore();
}

// The failure is kept in a local, so it can still be examined after the await once the model is
// known to exist. A cancellation returns false without setting an error, so callers leave the list
// alone and the user sees no alert.
QCoro::Task<bool> MediaFullListModel::perform(Call call)
{
    QPointer<MediaFullListModel> self(this);
    std::exception_ptr failure;
    try {
        co_await call(m_services.api, m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure && !platform::isCancellation(failure)) {
        self->m_actionError = quorvel::errorText(failure);
        emit self->changed();
    }
    co_return !failure;
}

QCoro::Task<void> MediaFullListModel::clearRecent()
{
    QPointer<MediaFullListModel> self(this);
    // The raw pointer is enough, as `perform` invokes the call before it first suspends, while the
    // model still owns the source.
    MediaFullListSource *source = m_source.get();
    const bool done = co_await perform([source](czk::APIClient &client, platform::CancelToken token) {
        return source->clearRecent(client, std::move(token));
    });
    if (!self || !done)
        co_return;
    self->m_source->clear();
    self->m_pages.setTotal(0);
    self->publish();
}

QCoro::Task<void> MediaFullListModel::takeOut(qint64 id, Call call)
{
    QPointer<MediaFullListModel> self(this);
    const bool done = co_await perform(std::move(call));
    if (!self || !done)
        co_return;
    self->m_source->remove(id);
    // Keeps the total in step with the held entries, which also set the next offset. Taking one of
    // 60 held out of 130 leaves 59 and 129, and the next page starts at 59, where the service's
    // shortened list goes on. A total of 0 stays 0.
    self->m_pages.setTotal(std::max<qint64>(self->totalCount() - 1, 0));
    self->publish();
}

QCoro::Task<void> MediaFullListModel::deleteRecord(MediaFullListKey key)
{
    // The request needs a file id, and the optional is dereferenced below.
    if (!key.fileId)
        co_return;
    MediaFullListSource *source = m_source.get();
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
    // The file id is what the entry is found by later, so an absent or empty one ends here.
    if (!m_section.isRecent || !key.fileId || key.fileId->isEmpty())
        return;
    m_source->sendPlayed(m_services.api, key.multimediaId, *key.fileId, m_lifetime.child());
    // The lambda captures nothing on purpose: its closure dies at the end of this statement, while
    // the parameters are copied into the coroutine's frame and last through the sleep.
    [](QPointer<MediaFullListModel> self, QString fileId) -> QCoro::Task<void> {
        // A shared pointer of its own keeps the clock alive through the sleep even if the model
        // goes.
        const std::shared_ptr<platform::Clock> clock = self->m_services.clock;
        try {
            co_await clock->sleep(1.0, self->m_lifetime);
        } catch (...) {
            platform::logCaught("MediaFullListModel：等待移动已播放条目");
        }
        // The entry is looked up by file id only now, since a reload during the second may have
        // replaced or reordered the entries. If nothing moved, nothing is announced.
        if (self && self->m_source->moveToFront(fileId))
            self->publish();
    }(this, *key.fileId);
}

void MediaFullListModel::showSectionIn(MediaItemRows &rows) const
{
    rows.setCountsFiles(m_section.isCollection);
    rows.setSectionRaw(m_section.raw);
}

void MediaFullListModel::showHeld(qint64 total)
{
    // Set before publishing, so the rows and the total change together for whoever listens.
    m_pages.setTotal(total);
    publish();
}

// ---- the requests of each library

template<typename Library, typename Section>
QCoro::Task<MediaResultPages::Writer> MediaFullListSourceOf<Library, Section>::fetch(czk::APIClient &client,
                                                                                     qint64 offset, bool ascending,
                                                                                     platform::CancelToken token)
{
    // The service lives in this frame: the model may be gone before the answer is.
    czk::MediaLibraryService<Library> service(client);
    const qint64 limit = MediaFullListModel::kPageSize;
    czk::MediaPage<Item> page;
    // Only the added section passes the direction on; for the others a flip repeats the same
    // request.
    switch (m_section) {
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
    // The entries are not touched until the writer runs, so an outdated answer can be dropped by
    // not calling it. The page is captured by value because this frame ends first.
    co_return [this, page](bool reset) {
        if (reset)
            items = page.items;
        else
            items.append(page.items);
        // Reports the size of this page, not of the whole list: 60 held plus a page of 25 reports
        // 25, with the service's total beside it.
        return MediaResultPages::Written{page.items.size(), page.totalCount};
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
    // The service takes a list of files; here it holds just this one.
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
void MediaFullListSourceOf<Library, Section>::sendPlayed(czk::APIClient &client, qint64 multimediaId,
                                                         QString fileId, platform::CancelToken token)
{
    sendPlayedMark<Library>(client, multimediaId, std::move(fileId), std::move(token));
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

// The member templates are defined in this source file, so other files can link only the pairs
// instantiated here. A further library needs its own line.
template class MediaFullListSourceOf<czk::ListenLibrary, czk::ListenSection>;
template class MediaFullListSourceOf<czk::WatchLibrary, czk::WatchSection>;

} // namespace quorvel
