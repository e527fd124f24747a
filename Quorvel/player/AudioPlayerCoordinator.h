#pragma once

#include "Quorvel/player/AudioPlayerModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

namespace quorvel {

// The owner of the one audio player: its open model and whether it is minimised to the mini
// player. The full and mini player views come with the audio player's own screens. Main thread.
class AudioPlayerCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool hasModel READ hasModel NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool minimized READ minimized NOTIFY stateChanged FINAL)
public:
    explicit AudioPlayerCoordinator(QObject *parent = nullptr);

    AudioPlayerModel *model() const { return m_model; }
    bool hasModel() const { return m_model != nullptr; }
    bool minimized() const { return m_minimized; }
    // The player that opened a track (its screens call it).
    void present(AudioPlayerModel *model);

    // Stops the player: no model, not minimised.
    Q_INVOKABLE void close();
    // Switches a shown player to the mini player; without a model nothing.
    Q_INVOKABLE void minimize();

signals:
    void stateChanged();

private:
    QPointer<AudioPlayerModel> m_model;
    bool m_minimized = false;
};

} // namespace quorvel
