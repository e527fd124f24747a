#pragma once

#include "CoreZarnKit/audio/AudioLyrics.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/video/MusicInfoService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quorvel {

class AudioPlayerModel;

// What the audio player shows of the playing track: its title, artist, album and cover, the
// file's format and size, its star, the lyrics and the silences the service found in it. A
// track's file gives the first values, the service's metadata the rest. Changes are published
// through the model's signals. Main thread.
class AudioTrackInfo {
public:
    explicit AudioTrackInfo(AudioPlayerModel &player);

    // The track being opened: its file's name, format, size and star; no artist, album, cover,
    // lyrics or silences until its metadata comes.
    void showItem(const czk::FileItem &item);
    // The service's metadata (none: the file's values stay).
    void applyMetadata(const std::optional<czk::MusicMetadata> &metadata);

    const QString &title() const { return m_title; }
    const QString &artist() const { return m_artist; }
    const QString &album() const { return m_album; }
    // The mini player's line: the title ("未知音频" when empty), then " - " and the artist when
    // there is one.
    QString titleLine() const;
    const std::optional<QUrl> &coverURL() const { return m_coverURL; }
    const QString &fileFormat() const { return m_fileFormat; }
    const QString &fileSizeText() const { return m_fileSizeText; }
    bool isStarred() const { return m_isStarred; }
    void setIsStarred(bool starred);

    const QList<czk::LyricLine> &lyricLines() const { return m_lyricLines; }
    QStringList lyricTexts() const;
    // The lyric line's text, empty outside the list.
    QString lyricText(int index) const;
    // The line sung at `seconds` onto the player's clock (nothing without lyrics).
    void updateLyricIndex(double seconds);

    const QList<czk::SilenceSegment> &silenceSegments() const { return m_silenceSegments; }

private:
    AudioPlayerModel &m_player;
    QString m_title;
    QString m_artist;
    QString m_album;
    std::optional<QUrl> m_coverURL;
    QString m_fileFormat;
    QString m_fileSizeText;
    bool m_isStarred = false;
    QList<czk::LyricLine> m_lyricLines;
    QList<czk::SilenceSegment> m_silenceSegments;
};

} // namespace quorvel
