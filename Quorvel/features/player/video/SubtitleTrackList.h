#pragma once

#include "CoreZarnKit/playback/FFSubtitleTrack.h"
#include "CoreZarnKit/video/SubtitleTrack.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace quorvel {

// The video's subtitle tracks and the one shown: the five sources (local files attached to the
// video, drive files added while it is open, the service's list, files of the video's folder and
// the media's own streams) merged into one list, the choice, whether the user made it, and the
// track shown before the subtitle key switched subtitles off. `changed` is told after every
// change of the list or of the choice. Main thread.
class SubtitleTrackList {
public:
    explicit SubtitleTrackList(std::function<void()> changed);

    // The local files (newest first), the drive files added (newest first), the service's list
    // (without the copies of drive-added files, and without its built-in entries once the
    // media's own streams are known), the folder's files, and the media's own streams.
    const QList<czk::SubtitleTrack> &tracks() const { return m_tracks; }
    // The panel's rows: title, label and whether it is the one shown.
    QVariantList rows() const;
    // The track shown; none: subtitles off.
    const std::optional<czk::SubtitleTrack> &current() const { return m_current; }
    void setCurrent(std::optional<czk::SubtitleTrack> track);
    // The user chose a track (or none) for this video: automatic choices stay away.
    bool userPicked() const { return m_userPicked; }
    void markUserPicked() { m_userPicked = true; }
    void forgetUserPick() { m_userPicked = false; }

    // The sources. Each setter merges the list again.
    const QList<czk::SubtitleTrack> &serverTracks() const { return m_server; }
    const QList<czk::SubtitleTrack> &embeddedTracks() const { return m_embedded; }
    const QList<czk::SubtitleTrack> &driveAddedTracks() const { return m_driveAdded; }
    const QList<czk::SubtitleTrack> &localTracks() const { return m_local; }
    void setServerTracks(QList<czk::SubtitleTrack> tracks);
    void setFolderTracks(QList<czk::SubtitleTrack> tracks);
    void setLocalTracks(QList<czk::SubtitleTrack> tracks);
    // A local file attached again goes first, once.
    void putLocalFirst(const czk::SubtitleTrack &track);
    // Without merging: the caller settles the choice first.
    void dropLocal(const czk::SubtitleTrack &track);
    // A drive file added goes first unless one of the same content is listed; whether it went in.
    bool addDriveAdded(const czk::SubtitleTrack &track);
    // Empties every source but the local files, and the list (told only when it held any).
    void clearSources();
    // Merges the sources into the list again; the track shown keeps its identity and takes the
    // listed track's language.
    void rebuild();

    // The media's own streams as the engine knows them, as "embedded:N" tracks; false when their
    // number did not change (nothing is taken then).
    bool takeEmbeddedStreams(const std::vector<czk::FFSubtitleTrack> &streams);
    // Outside the engine there are none.
    void clearEmbedded();
    // The media's own stream the service's built-in entry `builtin` stands for: its k-th
    // built-in entry is the engine's k-th stream. None without one.
    std::optional<czk::SubtitleTrack> embeddedStandingFor(const czk::SubtitleTrack &builtin) const;
    // The stream number of an "embedded:N" track; none for any other track.
    static std::optional<int> embeddedStream(const czk::SubtitleTrack &track);

    // The subtitle key: switching off remembers the track shown; switching on takes that one
    // again when listed, else the best by language, else the first; none without tracks.
    void rememberBeforeOff() { m_beforeOff = m_current; }
    std::optional<czk::SubtitleTrack> trackToSwitchOn() const;

    // 2 for a Chinese mark in the title, plus 1 for an English one.
    static int subtitleLanguageScore(const QString &title);
    // The track with the highest score of at least 1, the earliest on a tie.
    static std::optional<czk::SubtitleTrack> bestSubtitle(const QList<czk::SubtitleTrack> &tracks);
    // A service entry that stands for a stream of the media itself.
    static bool isServerBuiltinSubtitle(const czk::SubtitleTrack &track);
    // Whether a subtitle file of the folder belongs to another of the folder's videos: the video
    // whose name without its extension begins the file's name, the longest such one (case
    // ignored), is not the playing one. A file named after no video belongs to none and is kept.
    static bool namesAnotherVideo(const QString &subtitleName, const QString &playingName, const QStringList &videoNames);
    // A PGS picture subtitle by its type or its address's extension.
    static bool isPictureSubtitle(const QString &type, const std::optional<QUrl> &url);

private:
    std::function<void()> m_changed;
    QList<czk::SubtitleTrack> m_tracks;
    std::optional<czk::SubtitleTrack> m_current;
    QList<czk::SubtitleTrack> m_server;
    QList<czk::SubtitleTrack> m_folder;
    QList<czk::SubtitleTrack> m_embedded;
    QList<czk::SubtitleTrack> m_local;
    QList<czk::SubtitleTrack> m_driveAdded;
    std::optional<czk::SubtitleTrack> m_beforeOff;
    bool m_userPicked = false;
};

} // namespace quorvel
