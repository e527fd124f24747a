/*
 * Keeps the list of videos around the playing one and decides what plays next. While a video
 * plays, refreshPlaylistProgress copies its position from the player into its list entry, so that
 * coming back to the entry resumes there. At the end, advanceAfterEnd marks the entry as finished
 * and, by the play mode, replays, stops or starts a countdown that ends in playNextByMode. Changes
 * of entry go through playPlaylistItem, which saves the old position before it hands the new item
 * to the player. The countdown is a coroutine that gives up when it is cancelled or another load
 * has begun.
 */
#include "Quorvel/features/player/video/VideoPlaylist.h"

#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace quorvel {

namespace {
constexpr int kAutoNextSeconds = 5;

// Whole seconds, rounded down, at least 0.
qint64 wholeSeconds(double seconds)
{
    // Infinity and NaN are ruled out first because converting them to an integer is undefined.
    // 12.9 gives 12.
    return std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(seconds)) : 0;
}
} // namespace

PlayMode VideoPlaylist::playMode(const QString &raw)
{
    if (raw == QLatin1String("singleLoop"))
        return PlayMode::singleLoop;
    if (raw == QLatin1String("listLoop"))
        return PlayMode::listLoop;
    if (raw == QLatin1String("singleOnce"))
        return PlayMode::singleOnce;
    // Unknown or empty text falls back to a mode here, while setPlayModeText ignores such text and
    // keeps the current mode.
    return PlayMode::listSequential;
}

VideoPlaylist::VideoPlaylist(VideoPlayerModel &player, PlayMode mode) : QObject(&player), m_player(player), m_mode(mode) {}

void VideoPlaylist::setPlaylist(QList<czk::MediaListItem> entries, int index, bool quiet)
{
    m_playlist = std::move(entries);
    // The index is stored unchecked; playingEntry() and the progress update test it against the
    // list before using it.
    m_playlistIndex = index;
    if (!quiet)
        emit playlistChanged();
}

void VideoPlaylist::placeAt(const QString &pickCode)
{
    // No signal is emitted here, so bindings on playlistIndex see the new place only at the next
    // playlistChanged. In an empty list the place is 0 too, which playingEntry() reports as none.
    m_playlistIndex = 0;
    for (qsizetype i = 0; i < m_playlist.size(); ++i)
        if (m_playlist[i].pickCode == pickCode) {
            m_playlistIndex = int(i);
            break;
        }
}

std::optional<czk::MediaListItem> VideoPlaylist::playingEntry() const
{
    if (m_playlistIndex >= 0 && m_playlistIndex < m_playlist.size())
        return m_playlist[m_playlistIndex];
    return std::nullopt;
}

QString rawValue(PlayMode mode)
{
    switch (mode) {
    case PlayMode::listSequential:
        return QStringLiteral("listSequential");
    case PlayMode::singleLoop:
        return QStringLiteral("singleLoop");
    case PlayMode::listLoop:
        return QStringLiteral("listLoop");
    case PlayMode::singleOnce:
        return QStringLiteral("singleOnce");
    }
    return {};
}

void VideoPlaylist::setMode(PlayMode mode)
{
    // A running countdown goes on through a change of mode; playNextByMode looks at the mode when
    // the countdown runs out.
    if (setIfChanged(m_mode, mode))
        emit playModeChanged();
}

void VideoPlaylist::setPlayModeText(const QString &raw)
{
    for (PlayMode mode : {PlayMode::listSequential, PlayMode::singleLoop, PlayMode::listLoop, PlayMode::singleOnce}) {
        if (rawValue(mode) == raw) {
            setMode(mode);
            return;
        }
    }
}

void VideoPlaylist::playPrevious()
{
    if (m_playlist.isEmpty() || m_playlistIndex < 1)
        return;
    playPlaylistItem(m_playlistIndex - 1);
}

// Works only on its arguments and changes nothing itself, leaving the storing and the signal to
// refreshPlaylistProgress.
VideoPlaylist::PlaylistProgressUpdate
VideoPlaylist::playlistProgressUpdate(const QList<czk::MediaListItem> &playlist, int index, const QString &pickCode,
                                         double time, double duration, qint64 lastSecond, bool force, bool markEnded)
{
    if (pickCode.isEmpty())
        return {};
    const qint64 sec = wholeSeconds(time);
    if (!force && !markEnded && sec == lastSecond)
        return {};
    int at = -1;
    // The given place is tried before the search so that, if a pick code occurs twice in the list,
    // the entry being played is updated and not the first one like it.
    if (index >= 0 && index < playlist.size() && playlist[index].pickCode == pickCode) {
        at = index;
    } else {
        for (qsizetype i = 0; i < playlist.size(); ++i)
            if (playlist[i].pickCode == pickCode) {
                at = int(i);
                break;
            }
    }
    // Returned without a second, so the caller does not count this second as written and the next
    // report tries again.
    if (at < 0)
        return {};
    PlaylistProgressUpdate update;
    update.second = sec;
    const czk::MediaListItem &entry = playlist[at];
    // For an entry of 100 seconds, a time of 130.7 is first cut to 130 and then held at 100.
    // Without any known length the value is 0, and the position is then taken as it is, even at
    // the end.
    const qint64 length = entry.playDuration > 0 ? entry.playDuration : wholeSeconds(duration);
    qint64 watched = sec;
    if (markEnded)
        watched = length >= 1 ? length : sec;
    else if (length > 0 && length < sec)
        watched = length;
    // An entry already at its last second may still lack the finished mark, so the end of the
    // video counts as a change then. Otherwise only the second is returned, and no signal follows.
    if (watched == entry.currentPlayTime && !(markEnded && !entry.isPlayedEnd))
        return update;
    czk::MediaListItem changed = entry;
    changed.currentPlayTime = watched;
    if (entry.playDuration <= 0)
        changed.playDuration = length;
    // Once finished, an entry stays finished, also when it is watched again from the start.
    changed.isPlayedEnd = entry.isPlayedEnd || markEnded;
    update.entry = std::make_pair(at, std::move(changed));
    return update;
}

void VideoPlaylist::refreshPlaylistProgress(bool force, bool markEnded)
{
    PlaylistProgressUpdate update = playlistProgressUpdate(m_playlist, m_playlistIndex, m_player.currentPickCode(), m_player.currentTime(),
                                                           m_player.duration(), m_lastPlaylistProgressSecond, force, markEnded);
    // Remembered even when the entry did not change, so further reports within the same second
    // return early.
    if (update.second)
        m_lastPlaylistProgressSecond = *update.second;
    if (!update.entry)
        return;
    m_playlist[update.entry->first] = std::move(update.entry->second);
    emit playlistChanged();
}

void VideoPlaylist::playPlaylistItem(int index)
{
    if (index < 0 || index >= m_playlist.size())
        return;
    // Must come before the player gets its new item: the update reads pick code, time and duration
    // from the player, and these still have to be those of the entry being left.
    refreshPlaylistProgress(true, false);
    m_playlistIndex = index;
    // Whole seconds are at least 0, so -1 matches none and the first report of the new video gets
    // through.
    m_lastPlaylistProgressSecond = -1;
    emit playlistChanged();
    // A copy taken after the refresh above, so starting the current entry again uses the position
    // just written, and later changes to the list do not touch it.
    const czk::MediaListItem entry = m_playlist[index];
    m_player.m_currentFileId = entry.fileId;
    czk::FileItem item;
    item.id = entry.fileId;
    // The folder is carried over from the item being left, and is empty when there was none.
    item.parentId = m_player.currentItem() ? m_player.currentItem()->parentId : QString();
    item.name = entry.name;
    item.size = entry.size;
    item.pickCode = entry.pickCode;
    item.playDuration = entry.playDuration;
    // Lower case lets "Film.ISO" take the disc path below.
    item.ext = QFileInfo(entry.name).suffix().toLower();
    m_player.m_currentItem = item;
    m_player.m_isStarred = false;
    emit m_player.currentItemChanged();
    // The properties read for the entry left are not this file's.
    m_player.fileActions()->setFileProps(std::nullopt);
    if (item.ext == QLatin1String("iso")) {
        m_player.openDisc(item, m_player.listSort());
        return;
    }
    m_player.openVideo(entry.pickCode, entry.name, entry.currentPlayTime, false);
}

void VideoPlaylist::playNextByMode()
{
    if (m_playlist.isEmpty())
        return;
    const int next = m_playlistIndex + 1;
    // At index 2 of 3 entries, next is 3: the list loop starts again at 0 and the other modes stay
    // where they are. Before the last entry the mode plays no part, so a press on "next" also
    // moves on in the single modes.
    if (next >= m_playlist.size()) {
        if (m_mode == PlayMode::listLoop)
            playPlaylistItem(0);
        return;
    }
    playPlaylistItem(next);
}

void VideoPlaylist::advanceAfterEnd()
{
    // Written before the history report, so the entry already counts as finished when the report
    // runs.
    refreshPlaylistProgress(true, true);
    m_player.reportHistoryNow();
    switch (m_mode) {
    case PlayMode::singleLoop:
        if (m_player.currentEngine()) {
            m_player.currentEngine()->seek(0);
            m_player.currentEngine()->play();
        }
        break;
    case PlayMode::singleOnce:
        break;
    case PlayMode::listSequential:
        if (m_playlistIndex + 1 < m_playlist.size())
            startAutoNextCountdown();
        break;
    case PlayMode::listLoop:
        // Unlike the sequential mode, this needs no following entry: after the last one, or in a
        // list of one, the countdown leads to the first.
        if (!m_playlist.isEmpty())
            startAutoNextCountdown();
        break;
    }
}

void VideoPlaylist::setAutoNextCountdown(std::optional<int> seconds)
{
    if (setIfChanged(m_autoNextCountdown, seconds))
        emit autoNextCountdownChanged();
}

void VideoPlaylist::startAutoNextCountdown()
{
    m_autoNextToken.cancel();
    // A new token for each countdown: the old one stays cancelled, which ends a loop still waiting
    // on it, and the new loop must not start out cancelled.
    m_autoNextToken = platform::CancelToken();
    setAutoNextCountdown(kAutoNextSeconds);
    if (!m_player.services())
        return;
    // The lambda captures nothing and takes all it needs as parameters. It is a temporary that is
    // gone once this statement ends, while parameters are copied into the coroutine and last as
    // long as it does.
    [](QPointer<VideoPlaylist> self, QPointer<VideoPlayerModel> player, std::shared_ptr<platform::Clock> clock,
       qint64 generation, platform::CancelToken token) -> QCoro::Task<void> {
        // 5 is shown already, so the waits are followed by 4, 3, 2, 1 and finally no countdown,
        // and the next video starts after five seconds.
        for (int left = kAutoNextSeconds - 1; left >= 0; --left) {
            try {
                co_await clock->sleep(1, token);
            } catch (...) {
                platform::logCaught("VideoPlaylist：下一个视频倒计时");
                co_return;
            }
            // Checked after each wait, because in that second the playlist or player may have been
            // deleted, the countdown cancelled or another video loaded.
            if (!self || !player || token.isCancelled() || !player->isCurrentLoad(generation))
                co_return;
            self->setAutoNextCountdown(left > 0 ? std::optional<int>(left) : std::nullopt);
        }
        self->playNextByMode();
    }(this, &m_player, m_player.services()->screen.clock, m_player.loadGeneration(), m_autoNextToken);
}

void VideoPlaylist::cancelAutoNext()
{
    m_autoNextToken.cancel();
    setAutoNextCountdown(std::nullopt);
}

void VideoPlaylist::setChapters(QList<VideoChapter> chapters)
{
    // Duration reports may bring the same chapters again; comparing first spares the views a
    // rebuild.
    if (chapters == m_chapters)
        return;
    m_chapters = std::move(chapters);
    emit chaptersChanged();
}

QVariantList VideoPlaylist::chaptersList() const
{
    QVariantList out;
    for (const VideoChapter &chapter : m_chapters)
        out.append(QVariantMap{{QStringLiteral("start"), chapter.start},
                               {QStringLiteral("end"), chapter.end},
                               {QStringLiteral("title"), chapter.title}});
    return out;
}

} // namespace quorvel
