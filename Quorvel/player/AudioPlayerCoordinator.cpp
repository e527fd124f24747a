/*
 * Opens, replaces, minimises and closes the one audio player model. open releases the model in
 * place before presenting its successor, while close releases it and leaves none.
 */
#include "Quorvel/player/AudioPlayerCoordinator.h"

#include "Quorvel/player/AudioPlayerModel.h"

namespace quorvel {

AudioPlayerCoordinator::AudioPlayerCoordinator(QObject *parent) : QObject(parent) {}

void AudioPlayerCoordinator::present(AudioPlayerModel *model)
{
    m_model = model;
    m_minimized = false;
    emit stateChanged();
}

void AudioPlayerCoordinator::open(AppEnvironment *env, const czk::FileItem &item, const QList<czk::FileItem> &tracks)
{
    Q_UNUSED(env);
    const std::chrono::nanoseconds now = clock->monotonic();
    // An ignored open does not move lastOpenAt: of opens at 0, 400 and 600 ms, the first and third
    // go through.
    if (lastOpenAt && now - *lastOpenAt < kRepeatedOpenInterval)
        return;
    lastOpenAt = now;
    qsizetype index = 0;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (tracks[i].id == item.id) {
            index = i;
            break;
        }
    }
    release(m_model);
    present(new AudioPlayerModel(tracks, index, this));
}

void AudioPlayerCoordinator::release(AudioPlayerModel *model)
{
    if (!model)
        return;
    model->stop();
    // A model with another parent, passed in through present, is stopped but left to its owner.
    // Deletion is deferred, so close clears m_model itself.
    if (model->parent() == this)
        model->deleteLater();
}

void AudioPlayerCoordinator::close()
{
    if (!m_model && !m_minimized)
        return;
    release(m_model);
    m_model = nullptr;
    m_minimized = false;
    emit stateChanged();
}

void AudioPlayerCoordinator::minimize()
{
    if (!m_model || m_minimized)
        return;
    m_minimized = true;
    emit stateChanged();
}

} // namespace quorvel
