#include "Quorvel/features/player/audio/AudioQueue.h"

#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include "platform/defaults/UserDefaults.h"

#include <QRandomGenerator>

namespace quorvel {

namespace {
const QString kPlayModeKey = QStringLiteral("audioPlayer.playMode");
} // namespace

AudioQueue::AudioQueue(AudioPlayerModel &player, QList<czk::FileItem> tracks, qsizetype startIndex)
    : m_player(player), m_tracks(std::move(tracks))
{
    m_index = startIndex >= 0 && startIndex < m_tracks.size() ? startIndex : 0;
}

void AudioQueue::restore(platform::UserDefaults &d)
{
    if (const auto raw = d.object(kPlayModeKey); raw.typeId() == QMetaType::QString)
        m_playMode = czk::audioPlayModeFromRaw(raw.toString()).value_or(czk::AudioPlayMode::listLoop);
}

std::optional<czk::FileItem> AudioQueue::currentFile() const
{
    if (m_index < 0 || m_index >= m_tracks.size())
        return std::nullopt;
    return m_tracks[m_index];
}

void AudioQueue::setIndex(qsizetype index)
{
    if (setIfChanged(m_index, index))
        emit m_player.currentIndexChanged();
}

void AudioQueue::cyclePlayMode()
{
    m_playMode = czk::nextPlayMode(m_playMode);
    emit m_player.playModeChanged();
    if (platform::UserDefaults *d = m_player.defaults())
        d->set(kPlayModeKey, czk::toRaw(m_playMode));
}

qsizetype AudioQueue::randomIndex() const
{
    if (m_tracks.size() < 2)
        return m_index;
    // bounded() draws without bias; draws are independent, nothing remembers what played.
    for (;;) {
        const qsizetype pick = qsizetype(QRandomGenerator::global()->bounded(quint64(m_tracks.size())));
        if (pick != m_index)
            return pick;
    }
}

qsizetype AudioQueue::nextIndex() const
{
    if (czk::isShuffle(m_playMode))
        return randomIndex();
    return m_index + 1 < m_tracks.size() ? m_index + 1 : 0;
}

qsizetype AudioQueue::previousIndex() const
{
    if (czk::isShuffle(m_playMode))
        return randomIndex();
    return m_index - 1 >= 0 ? m_index - 1 : m_tracks.size() - 1;
}

} // namespace quorvel
