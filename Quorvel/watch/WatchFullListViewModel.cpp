#include "Quorvel/watch/WatchFullListViewModel.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/medialibrary/MediaPlayed.h"

namespace quorvel {

WatchFullListViewModel::WatchFullListViewModel(AppEnvironment &env, czk::WatchSection section, QObject *parent)
    : MediaFullListModel(env, parent), m_section(section)
{
}

void WatchFullListViewModel::entriesChanged()
{
    emit itemsChanged();
    emit changed();
}

QCoro::Task<std::function<qint64(bool)>> WatchFullListViewModel::fetchPage(qint64 offset, platform::CancelToken token)
{
    return m_entries.fetch(m_env->apiClient(), m_section, offset, asc(), std::move(token));
}

MediaFullListModel::Call WatchFullListViewModel::clearRecentCall() const
{
    return m_entries.clearRecent(m_env->apiClient());
}

bool WatchFullListViewModel::moveToFront(const QString &fileId)
{
    return moveFileToFront(m_entries.items, fileId);
}

QCoro::Task<void> WatchFullListViewModel::deleteRecord(czk::WatchItem item)
{
    if (!item.fileId || !m_env)
        co_return;
    QPointer<WatchFullListViewModel> self(this);
    const bool done = co_await perform(m_entries.unvisit(m_env->apiClient(), item));
    if (self && done)
        self->removedOne([&] { self->m_entries.remove(item); });
}

QCoro::Task<void> WatchFullListViewModel::cancelCollection(czk::WatchItem item)
{
    if (!m_env)
        co_return;
    QPointer<WatchFullListViewModel> self(this);
    const bool done = co_await perform(m_entries.uncollect(m_env->apiClient(), item));
    if (self && done)
        self->removedOne([&] { self->m_entries.remove(item); });
}

void WatchFullListViewModel::markPlayed(const czk::WatchItem &item)
{
    if (m_section != czk::WatchSection::recent || !item.fileId || item.fileId->isEmpty() || !m_env)
        return;
    sendPlayedMark<czk::WatchLibrary>(m_env, item.multimediaId, *item.fileId, m_lifetime.child());
    moveToFrontLater(*item.fileId);
}

} // namespace quorvel
