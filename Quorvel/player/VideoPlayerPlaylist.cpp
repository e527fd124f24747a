// The video player model's playlist: the playing entry's watched position, playing an entry, the
// next one by the play mode, and the countdown after the end of a video.
#include "Quorvel/player/VideoPlayerModel.h"

#include "Quorvel/app/AppEnvironment.h"
#include "platform/async/Clock.h"

#include <QFileInfo>

#include <cmath>

namespace quorvel {

namespace {
constexpr int kAutoNextSeconds = 5;

// Whole seconds, rounded down, at least 0.
qint64 wholeSeconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(seconds)) : 0;
}
} // namespace

VideoPlayerModel::PlaylistProgressUpdate
VideoPlayerModel::playlistProgressUpdate(const QList<czk::MediaListItem> &playlist, int index, const QString &pickCode,
                                         double time, double duration, qint64 lastSecond, bool force, bool markEnded)
{
    if (pickCode.isEmpty())
        return {};
    const qint64 sec = wholeSeconds(time);
    if (!force && !markEnded && sec == lastSecond)
        return {};
    int at = -1;
    if (index >= 0 && index < playlist.size() && playlist[index].pickCode == pickCode) {
        at = index;
    } else {
        for (qsizetype i = 0; i < playlist.size(); ++i)
            if (playlist[i].pickCode == pickCode) {
                at = int(i);
                break;
            }
    }
    if (at < 0)
        return {};
    PlaylistProgressUpdate update;
    update.second = sec;
    const czk::MediaListItem &entry = playlist[at];
    const qint64 length = entry.playDuration > 0 ? entry.playDuration : wholeSeconds(duration);
    qint64 watched = sec;
    if (markEnded)
        watched = length >= 1 ? length : sec;
    else if (length > 0 && length < sec)
        watched = length;
    if (watched == entry.currentPlayTime && !(markEnded && !entry.isPlayedEnd))
        return update;
    czk::MediaListItem changed = entry;
    changed.currentPlayTime = watched;
    if (entry.playDuration <= 0)
        changed.playDuration = length;
    changed.isPlayedEnd = entry.isPlayedEnd || markEnded;
    update.entry = std::make_pair(at, std::move(changed));
    return update;
}

void VideoPlayerModel::refreshPlaylistProgress(bool force, bool markEnded)
{
    PlaylistProgressUpdate update = playlistProgressUpdate(m_playlist, m_playlistIndex, m_currentPickCode, m_currentTime,
                                                           m_duration, m_lastPlaylistProgressSecond, force, markEnded);
    if (update.second)
        m_lastPlaylistProgressSecond = *update.second;
    if (!update.entry)
        return;
    m_playlist[update.entry->first] = std::move(update.entry->second);
    emit playlistChanged();
}

void VideoPlayerModel::playPlaylistItem(int index)
{
    if (index < 0 || index >= m_playlist.size())
        return;
    refreshPlaylistProgress(true, false);
    m_playlistIndex = index;
    m_lastPlaylistProgressSecond = -1;
    emit playlistChanged();
    const czk::MediaListItem entry = m_playlist[index];
    currentFileId = entry.fileId;
    czk::FileItem item;
    item.id = entry.fileId;
    item.parentId = currentItem ? currentItem->parentId : QString();
    item.name = entry.name;
    item.size = entry.size;
    item.pickCode = entry.pickCode;
    item.playDuration = entry.playDuration;
    item.ext = QFileInfo(entry.name).suffix().toLower();
    currentItem = item;
    isStarred = false;
    emit currentItemChanged();
    // The properties read for the entry left are not this file's.
    setFileProps(std::nullopt);
    if (item.ext == QLatin1String("iso")) {
        openDisc(item, listSort);
        return;
    }
    openVideo(entry.pickCode, entry.name, entry.currentPlayTime, false);
}

void VideoPlayerModel::playNextByMode()
{
    if (m_playlist.isEmpty())
        return;
    const int next = m_playlistIndex + 1;
    if (next >= m_playlist.size()) {
        if (m_mode == PlayMode::listLoop)
            playPlaylistItem(0);
        return;
    }
    playPlaylistItem(next);
}

void VideoPlayerModel::advanceAfterEnd()
{
    refreshPlaylistProgress(true, true);
    reportHistoryNow();
    switch (m_mode) {
    case PlayMode::singleLoop:
        if (m_currentEngine) {
            m_currentEngine->seek(0);
            m_currentEngine->play();
        }
        break;
    case PlayMode::singleOnce:
        break;
    case PlayMode::listSequential:
        if (m_playlistIndex + 1 < m_playlist.size())
            startAutoNextCountdown();
        break;
    case PlayMode::listLoop:
        if (!m_playlist.isEmpty())
            startAutoNextCountdown();
        break;
    }
}

void VideoPlayerModel::setAutoNextCountdown(std::optional<int> seconds)
{
    if (seconds == m_autoNextCountdown)
        return;
    m_autoNextCountdown = seconds;
    emit autoNextCountdownChanged();
}

void VideoPlayerModel::startAutoNextCountdown()
{
    m_autoNextToken.cancel();
    m_autoNextToken = platform::CancelToken();
    setAutoNextCountdown(kAutoNextSeconds);
    if (!m_env)
        return;
    [](QPointer<VideoPlayerModel> self, std::shared_ptr<platform::Clock> clock, qint64 generation,
       platform::CancelToken token) -> QCoro::Task<void> {
        for (int left = kAutoNextSeconds - 1; left >= 0; --left) {
            try {
                co_await clock->sleep(1, token);
            } catch (...) {
                co_return;
            }
            if (!self || token.isCancelled() || !self->isCurrentLoad(generation))
                co_return;
            self->setAutoNextCountdown(left > 0 ? std::optional<int>(left) : std::nullopt);
        }
        self->playNextByMode();
    }(this, m_env->clock(), m_loadGeneration, m_autoNextToken);
}

void VideoPlayerModel::cancelAutoNext()
{
    m_autoNextToken.cancel();
    setAutoNextCountdown(std::nullopt);
}

} // namespace quorvel
