#pragma once

#include "CoreZarnKit/video/MediaListService.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>
#include <utility>

namespace quorvel {

class VideoPlayerModel;

// How the player goes on after an item: the raw values are the case names, stored as the
// user default "player.playMode".
enum class PlayMode { listSequential, singleLoop, listLoop, singleOnce };
QString rawValue(PlayMode mode);

// One chapter of the playing video, as the media lists it (the title may be empty).
struct VideoChapter {
    double start = 0;
    double end = 0;
    QString title;
    bool operator==(const VideoChapter &) const = default;
};

// The video player's chapters and playlist: the videos of the folder or list the video was
// opened from with the playing one's place and watched positions, the play mode, what follows
// the end of a video (with the countdown to the next), and the playing video's chapters.
// Main thread.
class VideoPlaylist : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(int playlistIndex READ playlistIndex NOTIFY playlistChanged FINAL)
    Q_PROPERTY(int autoNextCountdown READ autoNextCountdownValue NOTIFY autoNextCountdownChanged FINAL)
    Q_PROPERTY(QVariantList chapters READ chaptersList NOTIFY chaptersChanged FINAL)
    Q_PROPERTY(QString playMode READ playModeText WRITE setPlayModeText NOTIFY playModeChanged FINAL)
public:
    static inline const QString kPlayModeKey = QStringLiteral("player.playMode");
    // A raw value that names no mode is listSequential.
    static PlayMode playMode(const QString &raw);

    VideoPlaylist(VideoPlayerModel &player, PlayMode mode);

    PlayMode mode() const { return m_mode; }
    void setMode(PlayMode mode);
    QString playModeText() const { return rawValue(m_mode); }
    // A text that names no mode changes nothing.
    void setPlayModeText(const QString &raw);

    // The videos of the folder or list the video was opened from, and the playing one's place.
    const QList<czk::MediaListItem> &playlist() const { return m_playlist; }
    int playlistIndex() const { return m_playlistIndex; }
    // A new list (none: emptied) with the playing entry's place; published unless `quiet`.
    void setPlaylist(QList<czk::MediaListItem> entries, int index, bool quiet = false);
    // The entry of `pickCode` becomes the playing one (the first when none has it).
    void placeAt(const QString &pickCode);
    // The playing entry, none when the place is outside the list.
    std::optional<czk::MediaListItem> playingEntry() const;
    // The next time report writes the playing entry's position again (a new open).
    void forgetProgressSecond() { m_lastPlaylistProgressSecond = -1; }
    // Seconds left before the next video starts; none without a countdown.
    const std::optional<int> &autoNextCountdown() const { return m_autoNextCountdown; }
    int autoNextCountdownValue() const { return m_autoNextCountdown.value_or(-1); }
    // Plays entry `index` of the playlist from where it was watched to; the entry being left
    // gets its watched position first.
    void playPlaylistItem(int index);
    // What writing the playing video's position into its playlist entry changes: the whole
    // second taken (none: nothing happened, the last second stays) and the entry's index with
    // its new copy (none: the entry already says so).
    struct PlaylistProgressUpdate {
        std::optional<qint64> second;
        std::optional<std::pair<int, czk::MediaListItem>> entry;
    };
    // The entry is the one at `index` when it has `pickCode`, else the first that has it. Its
    // watched position becomes the whole second of `time`, kept within its length (the
    // entry's, else the whole seconds of `duration`), or the whole length when `markEnded`; an
    // entry without a length takes that one. Unforced calls in the second last taken
    // (`lastSecond`) do nothing.
    static PlaylistProgressUpdate playlistProgressUpdate(const QList<czk::MediaListItem> &playlist, int index,
                                                         const QString &pickCode, double time, double duration,
                                                         qint64 lastSecond, bool force, bool markEnded);
    // Writes the playing video's position into its playlist entry (publishing the playlist
    // only when the entry changed): forced by seeks, reports, the playlist panel's opening and
    // another entry's start; each second at most once from the time reports; `markEnded` at
    // the end of the video.
    void refreshPlaylistProgress(bool force, bool markEnded);
    // The next entry; past the last one only the list loop goes on (from the first).
    void playNextByMode();
    // The engine reached the end: by the play mode, play again, stay, or count down to the next.
    void advanceAfterEnd();
    // The countdown's cancel button.
    void cancelAutoNext();
    // The previous playlist entry; nothing on the first one.
    Q_INVOKABLE void playPrevious();
    Q_INVOKABLE void playPlaylistEntry(int index) { playPlaylistItem(index); }
    Q_INVOKABLE void playNext() { playNextByMode(); }

    // The playing video's chapters: replaced by every duration report of the current load (kept
    // across a drive video's open until then), emptied at once by a shared file's open.
    const QList<VideoChapter> &chapters() const { return m_chapters; }
    // The same as {start, end, title} maps.
    QVariantList chaptersList() const;
    void setChapters(QList<VideoChapter> chapters);

signals:
    void chaptersChanged();
    void playlistChanged();
    void autoNextCountdownChanged();
    void playModeChanged();

private:
    void startAutoNextCountdown();
    void setAutoNextCountdown(std::optional<int> seconds);

    VideoPlayerModel &m_player;
    PlayMode m_mode = PlayMode::listSequential;
    QList<VideoChapter> m_chapters;
    QList<czk::MediaListItem> m_playlist;
    int m_playlistIndex = 0;
    // The last whole second written into the playing entry; -1 before any since the open.
    qint64 m_lastPlaylistProgressSecond = -1;
    std::optional<int> m_autoNextCountdown;
    platform::CancelToken m_autoNextToken;
};

} // namespace quorvel
