#pragma once

#include "Quorvel/player/AudioPlayerModel.h"

#include "CoreZarnKit/files/FileItem.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel {

class AppEnvironment;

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

    // A second open closer than this to the last one is a double click's second click.
    static constexpr std::chrono::milliseconds kRepeatedOpenInterval{500};
    // Plays the tracks from the item's position (0 when it is not among them): the current
    // model stops, a new one is published, not minimised. A repeated open is ignored.
    void open(AppEnvironment *env, const czk::FileItem &item, const QList<czk::FileItem> &tracks);
    // The time source of the repeated-open rule (the system's unless set).
    std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
    std::optional<std::chrono::nanoseconds> lastOpenAt;

    // Stops the player: no model, not minimised.
    Q_INVOKABLE void close();
    // Switches a shown player to the mini player; without a model nothing.
    Q_INVOKABLE void minimize();

signals:
    void stateChanged();

private:
    // Stops a model this coordinator made and lets it go.
    void release(AudioPlayerModel *model);

    QPointer<AudioPlayerModel> m_model;
    bool m_minimized = false;
};

} // namespace quorvel
