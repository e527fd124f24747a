#include "Quorvel/player/VideoPlayerCoordinator.h"

namespace quorvel {

VideoPlayerCoordinator::VideoPlayerCoordinator(AudioPlayerCoordinator &audioPlayer, QObject *parent)
    : QObject(parent), m_audioPlayer(audioPlayer)
{
}

void VideoPlayerCoordinator::setOpen(bool open)
{
    if (m_isOpen == open)
        return;
    m_isOpen = open;
    emit isOpenChanged();
}

void VideoPlayerCoordinator::close()
{
    setOpen(false);
}

} // namespace quorvel
