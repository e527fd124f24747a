/*
 * Loads and reorders the video home's rows through m_pages, and marks an entry as played before
 * moving it forward.
 */
#include "Quorvel/watch/WatchShelfViewModel.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/medialibrary/MediaPlayed.h"

namespace quorvel {

WatchShelfViewModel::WatchShelfViewModel(AppEnvironment &env, QObject *parent) : MediaShelfModel(env, parent) {}

QCoro::Task<std::function<void()>> WatchShelfViewModel::fetchSections(platform::CancelToken token)
{
    return m_pages.fetchForModel(*this, std::move(token));
}

bool WatchShelfViewModel::moveRecentToFront(const QString &fileId)
{
    return m_pages.moveToFront(czk::WatchSection::recent, fileId);
}

void WatchShelfViewModel::markPlayed(const czk::WatchItem &item)
{
    // The played mark and the move both need a file id, so an entry without one skips both.
    if (!item.fileId || item.fileId->isEmpty() || !m_env)
        return;
    // The child token ties the request to this model's lifetime.
    sendPlayedMark<czk::WatchLibrary>(m_env, item.multimediaId, *item.fileId, m_lifetime.child());
    moveToFrontLater(*item.fileId);
}

} // namespace quorvel
