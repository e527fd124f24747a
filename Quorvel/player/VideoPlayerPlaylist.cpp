// The video player model's playlist: playing an entry, the next one by the play mode, and the
// countdown after the end of a video.
#include "Quorvel/player/VideoPlayerModel.h"

#include "Quorvel/app/AppEnvironment.h"
#include "platform/async/Clock.h"

#include <QFileInfo>

namespace quorvel {

namespace {
constexpr int kAutoNextSeconds = 5;
} // namespace

void VideoPlayerModel::playPlaylistItem(int index)
{
    if (index < 0 || index >= m_playlist.size())
        return;
    m_playlistIndex = index;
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
