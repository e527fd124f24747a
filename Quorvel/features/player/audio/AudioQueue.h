#pragma once

#include "CoreZarnKit/audio/AudioPlayMode.h"
#include "CoreZarnKit/files/FileItem.h"

#include <QList>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class AudioPlayerModel;

// The audio player's list: the tracks it was opened with, the playing one's place and the play
// mode (kept in the user defaults), and which track comes next or before. Changes are published
// through the model's signals. Main thread.
class AudioQueue {
public:
    // The list starting at `startIndex` (0 when outside the list).
    AudioQueue(AudioPlayerModel &player, QList<czk::FileItem> tracks, qsizetype startIndex);

    // The stored play mode; a text that names no mode is list loop.
    void restore(platform::UserDefaults &defaults);

    const QList<czk::FileItem> &tracks() const { return m_tracks; }
    qsizetype index() const { return m_index; }
    // The playing track, none when the place is outside the list.
    std::optional<czk::FileItem> currentFile() const;
    bool contains(int index) const { return index >= 0 && index < m_tracks.size(); }
    // Moves the place to `index` of the list.
    void setIndex(qsizetype index);

    czk::AudioPlayMode playMode() const { return m_playMode; }
    // The next mode, stored.
    void cyclePlayMode();

    // Another track than the playing one drawn at random (the playing one in a list of one).
    qsizetype randomIndex() const;
    // The track the next and previous buttons play: a random one in a shuffle mode, else the
    // neighbour, round the ends.
    qsizetype nextIndex() const;
    qsizetype previousIndex() const;

private:
    AudioPlayerModel &m_player;
    QList<czk::FileItem> m_tracks;
    qsizetype m_index = 0;
    czk::AudioPlayMode m_playMode = czk::AudioPlayMode::listLoop;
};

} // namespace quorvel
