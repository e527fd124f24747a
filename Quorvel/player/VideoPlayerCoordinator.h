#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace quorvel {

class AudioPlayerCoordinator;

// The owner of the one video player window; audio discs go to the audio coordinator. The
// player window comes with the video player's own screens. Main thread.
class VideoPlayerCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged FINAL)
public:
    explicit VideoPlayerCoordinator(AudioPlayerCoordinator &audioPlayer, QObject *parent = nullptr);

    AudioPlayerCoordinator &audioPlayer() const { return m_audioPlayer; }
    bool isOpen() const { return m_isOpen; }
    void setOpen(bool open);
    // Closes the open player, if any.
    Q_INVOKABLE void close();

signals:
    void isOpenChanged();

private:
    AudioPlayerCoordinator &m_audioPlayer;
    bool m_isOpen = false;
};

} // namespace quorvel
