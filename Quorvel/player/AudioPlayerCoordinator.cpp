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

void AudioPlayerCoordinator::close()
{
    if (!m_model && !m_minimized)
        return;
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
