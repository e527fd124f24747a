#pragma once

#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel {

class AppEnvironment;
class AudioPlayerCoordinator;
class VideoPlayerModel;

// The owner of the one video player window and its model; audio discs go to the audio
// coordinator. Until the player's own screens exist the window names the file. Main thread.
class VideoPlayerCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged FINAL)
public:
    // A second open closer than this to the last one, while a player is open, is a double
    // click's second click.
    static constexpr std::chrono::milliseconds kRepeatedOpenInterval{500};

    explicit VideoPlayerCoordinator(AudioPlayerCoordinator &audioPlayer, QObject *parent = nullptr);
    ~VideoPlayerCoordinator() override;

    AudioPlayerCoordinator &audioPlayer() const { return m_audioPlayer; }
    bool isOpen() const { return m_isOpen; }
    void setOpen(bool open);
    // Closes the open player, if any: the model is taken out and stopped, the window closes.
    Q_INVOKABLE void close();

    // The published model (none while no player is open); the coordinator owns it.
    VideoPlayerModel *model() const;
    void setModel(VideoPlayerModel *model);
    // Whether an open is the second click of a double click: a model is published and the last
    // open was less than 0.5 s ago (then logged, and the time is kept); otherwise the time of
    // this open is recorded and the answer is false.
    bool shouldIgnoreRepeatedOpen();
    // Shows the player window for the model, titled `title`, at the anchor window.
    void presentWindow(AppEnvironment *env, VideoPlayerModel *model, const QString &title);
    QQuickWindow *window() const { return m_window; }

    // The time source of the repeated-open rule (the system's unless set).
    std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
    std::optional<std::chrono::nanoseconds> lastOpenAt;

signals:
    void isOpenChanged();
    void modelChanged();

private:
    AudioPlayerCoordinator &m_audioPlayer;
    bool m_isOpen = false;
    QPointer<VideoPlayerModel> m_model;
    QPointer<QQuickWindow> m_window;
};

} // namespace quorvel
