#pragma once

#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "Quorvel/features/player/window/VideoPlayerWindowController.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel {

class AudioPlayerCoordinator;
class ScreenSaverInhibitor;
class VideoPlayerWindowController;

// The owner of the one video player window and its model: every screen that plays a video
// hands it here. An open reads the membership gate's answer from its value (a shared folder's
// file is asked here), drops a double click's second click, closes the open player, makes a
// model with the stored play mode, shows the window and hands the value to the model; audio
// discs go to the audio coordinator. Main thread.
class VideoPlayerCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged FINAL)
public:
    // A second open closer than this to the last one, while a player is open, is a double
    // click's second click.
    static constexpr std::chrono::milliseconds kRepeatedOpenInterval{500};

    // `engines` makes the engines of the models it opens.
    VideoPlayerCoordinator(AudioPlayerCoordinator &audioPlayer, czk::PlayerEngineFactory engines, QObject *parent = nullptr);
    ~VideoPlayerCoordinator() override;

    AudioPlayerCoordinator &audioPlayer() const { return m_audioPlayer; }

    // Opens a drive video, or a disc image by its "iso" extension (any case; it closes the audio
    // player too), handing the value to the new model. A value the membership gate refused shows
    // the video prompt and leaves the open player as it is.
    void open(PlayerServices services, VideoOpen open);
    // Opens a video of a shared folder through its direct link, after the membership gate.
    void openShared(PlayerServices services, const czk::ShareDetailFile &file, const QString &shareId);
    // The window of `controller` closed: when it is the open player's, the model is taken out
    // and stopped; an older window's close does nothing.
    void windowDidClose(VideoPlayerWindowController *controller);
    // The open disc turned out to be an audio disc: unless another video was opened meanwhile
    // (`model` is no longer the open one) or the audio player is gone, the video player closes
    // and the audio player plays the disc in full view, with the video model's screen services.
    void handOffAudioDisc(VideoPlayerModel *model, const czk::FileItem &item,
                          const std::optional<czk::VideoPlayInfo> &playInfo);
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
    // Shows the player window for the model, titled `title`, over the window the request came from.
    // False when its view cannot be made: the player is closed (the model with it) and the user told.
    bool presentWindow(VideoPlayerModel *model, const QString &title);
    VideoPlayerWindowController *windowController() const;
    QQuickWindow *window() const;

    // The time source of the repeated-open rule (the system's unless set).
    std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
    std::optional<std::chrono::nanoseconds> lastOpenAt;
    // The display switch the models use (the program's unless set).
    std::shared_ptr<ScreenSaverInhibitor> inhibitor;
    // The view the player's window shows (the player's; tests give others).
    QUrl windowView = VideoPlayerWindowController::kRootView;

signals:
    void isOpenChanged();
    void modelChanged();

private:
    // Steps shared by the opens after the membership gate: the guard, the close, the new model
    // published and its window shown. None when the open is dropped.
    VideoPlayerModel *begin(const PlayerServices &services, bool disc);
    void release(VideoPlayerModel *model, VideoPlayerWindowController *controller);

    QPointer<AudioPlayerCoordinator> m_audioPlayerRef;
    AudioPlayerCoordinator &m_audioPlayer;
    const czk::PlayerEngineFactory m_engines;
    bool m_isOpen = false;
    QPointer<VideoPlayerModel> m_model;
    QPointer<VideoPlayerWindowController> m_windowController;
    // The state of the window an open closes (maximised, full screen), for the next one.
    std::optional<VideoPlayerWindowController::Carried> m_carriedWindow;
    // Closed windows on their way out, with their models behind them.
    QList<QPointer<VideoPlayerWindowController>> m_closedControllers;
};

} // namespace quorvel
