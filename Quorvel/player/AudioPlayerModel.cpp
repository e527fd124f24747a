/*
 * Remembers the audio player model made last in one pointer shared by the process, and holds the
 * tracks it was opened with.
 */
#include "Quorvel/player/AudioPlayerModel.h"

#include <QPointer>

namespace quorvel {

namespace {
QPointer<AudioPlayerModel> &currentModel()
{
    static QPointer<AudioPlayerModel> model;
    return model;
}
} // namespace

AudioPlayerModel *AudioPlayerModel::current()
{
    return currentModel();
}

AudioPlayerModel::AudioPlayerModel(QObject *parent) : QObject(parent)
{
    currentModel() = this;
}

AudioPlayerModel::AudioPlayerModel(QList<czk::FileItem> tracks, qsizetype index, QObject *parent)
    : QObject(parent), m_tracks(std::move(tracks)), m_index(index)
{
    currentModel() = this;
}

QCoro::Task<void> AudioPlayerModel::reportPlayHistory()
{
    co_return;
}

AudioPlayerModel::~AudioPlayerModel()
{
    // A replaced model may be destroyed after its successor was made; without this test it would
    // clear the successor's entry.
    if (currentModel() == this)
        currentModel() = nullptr;
}

} // namespace quorvel
