/*
 * Fills in a track's shown values in two steps and announces changes through the player model's
 * signals. showItem() sets what the file alone tells and wipes what the previous track left, then
 * applyMetadata() lays the service's findings over that, so it has to come second. The lyric lines
 * parsed there are the table updateLyricIndex() searches to move the index on the player's clock.
 */
#include "Quorvel/features/player/audio/AudioTrackInfo.h"

#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QFileInfo>

namespace quorvel {

AudioTrackInfo::AudioTrackInfo(AudioPlayerModel &player) : m_player(player) {}

void AudioTrackInfo::showItem(const czk::FileItem &item)
{
    // Only the last suffix goes: "a.b.mp3" becomes "a.b". A name without an extension is kept
    // whole.
    const QString title = item.ext.isEmpty() ? item.name : QFileInfo(item.name).completeBaseName();
    if (title != m_title) {
        m_title = title;
        emit m_player.titleChanged();
    }
    if (!m_artist.isEmpty()) {
        m_artist.clear();
        emit m_player.artistChanged();
    }
    if (!m_album.isEmpty()) {
        m_album.clear();
        emit m_player.albumChanged();
    }
    if (m_coverURL) {
        m_coverURL.reset();
        emit m_player.coverURLChanged();
    }
    m_fileFormat = item.ext.toUpper();
    emit m_player.fileFormatChanged();
    m_fileSizeText = formatFileSize(item.size);
    emit m_player.fileSizeTextChanged();
    setIsStarred(item.isStarred);
    if (!m_lyricLines.isEmpty()) {
        m_lyricLines.clear();
        emit m_player.lyricLinesChanged();
    }
    // The index counted into the previous track's lines, and updateLyricIndex() leaves it alone
    // while there are no lyrics, so it is reset here.
    m_player.clock()->setCurrentLyricIndex(-1);
    m_silenceSegments.clear();
}

void AudioTrackInfo::applyMetadata(const std::optional<czk::MusicMetadata> &metadata)
{
    if (!metadata)
        return;
    // An empty or missing title keeps the one showItem() took from the file name.
    if (metadata->title && !metadata->title->isEmpty() && *metadata->title != m_title) {
        m_title = *metadata->title;
        emit m_player.titleChanged();
    }
    // The service leaves empty texts out: an artist or album it names replaces the shown one.
    if (metadata->artist && *metadata->artist != m_artist) {
        m_artist = *metadata->artist;
        emit m_player.artistChanged();
    }
    if (metadata->album && *metadata->album != m_album) {
        m_album = *metadata->album;
        emit m_player.albumChanged();
    }
    // Compared as optionals: unlike the texts above, metadata without a cover takes away a cover
    // already shown.
    if (metadata->coverURL != m_coverURL) {
        m_coverURL = metadata->coverURL;
        emit m_player.coverURLChanged();
    }
    if (metadata->lyric) {
        m_lyricLines = czk::parseLyrics(*metadata->lyric);
        emit m_player.lyricLinesChanged();
    }
    // Replaced even by an empty list, and without a signal.
    m_silenceSegments = metadata->silenceSegments;
}

QString AudioTrackInfo::titleLine() const
{
    const QString title = m_title.isEmpty() ? czk::AppLanguageBundle::localized(QStringLiteral("未知音频")) : m_title;
    return m_artist.isEmpty() ? title : title + QStringLiteral(" - ") + m_artist;
}

void AudioTrackInfo::setIsStarred(bool starred)
{
    if (setIfChanged(m_isStarred, starred))
        emit m_player.isStarredChanged();
}

void AudioTrackInfo::updateLyricIndex(double seconds)
{
    if (m_lyricLines.isEmpty())
        return;
    m_player.clock()->setCurrentLyricIndex(int(czk::lyricLineIndex(m_lyricLines, seconds)));
}

QStringList AudioTrackInfo::lyricTexts() const
{
    QStringList texts;
    for (const czk::LyricLine &line : m_lyricLines)
        texts << line.text;
    return texts;
}

QString AudioTrackInfo::lyricText(int index) const
{
    // The clock's -1 for no line falls outside the range and gives an empty text too.
    return index >= 0 && index < m_lyricLines.size() ? m_lyricLines[index].text : QString();
}

} // namespace quorvel
