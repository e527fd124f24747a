#include "Quorvel/listen/ListenFullListViewModel.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/medialibrary/MediaPlayed.h"

namespace quorvel {

ListenFullListViewModel::ListenFullListViewModel(AppEnvironment &env, czk::ListenSection section, QObject *parent)
    : MediaFullListModel(env, parent), m_section(section), m_rows(new ListenItemRows(this))
{
    m_rows->setCountsFiles(section == czk::ListenSection::collection);
    m_rows->setSectionRaw(czk::toRaw(section));
}

void ListenFullListViewModel::entriesChanged()
{
    m_rows->setItems(m_entries.items);
    emit changed();
}

QList<czk::FileItem> ListenFullListViewModel::playableFiles() const
{
    QList<czk::FileItem> files;
    for (const czk::ListenItem &item : m_entries.items) {
        if (auto file = item.asFileItem())
            files.append(*file);
    }
    return files;
}

QCoro::Task<std::function<qint64(bool)>> ListenFullListViewModel::fetchPage(qint64 offset, platform::CancelToken token)
{
    return m_entries.fetch(m_env->apiClient(), m_section, offset, asc(), std::move(token));
}

MediaFullListModel::Call ListenFullListViewModel::clearRecentCall() const
{
    return m_entries.clearRecent(m_env->apiClient());
}

bool ListenFullListViewModel::moveToFront(const QString &fileId)
{
    return moveFileToFront(m_entries.items, fileId);
}

QCoro::Task<void> ListenFullListViewModel::removeFromRecent(czk::ListenItem item)
{
    if (!item.fileId || !m_env)
        co_return;
    QPointer<ListenFullListViewModel> self(this);
    const bool done = co_await perform(m_entries.unvisit(m_env->apiClient(), item));
    if (self && done)
        self->removedOne([&] { self->m_entries.remove(item); });
}

QCoro::Task<void> ListenFullListViewModel::removeFromCollection(czk::ListenItem item)
{
    if (!m_env)
        co_return;
    QPointer<ListenFullListViewModel> self(this);
    const bool done = co_await perform(m_entries.uncollect(m_env->apiClient(), item));
    if (self && done)
        self->removedOne([&] { self->m_entries.remove(item); });
}

void ListenFullListViewModel::didPlay(const czk::ListenItem &item)
{
    if (m_section != czk::ListenSection::recent || !item.fileId || item.fileId->isEmpty() || !m_env)
        return;
    sendPlayedMark<czk::ListenLibrary>(m_env, item.multimediaId, *item.fileId, m_lifetime.child());
    moveToFrontLater(*item.fileId);
}

} // namespace quorvel
