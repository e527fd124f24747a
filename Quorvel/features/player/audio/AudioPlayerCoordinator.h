#pragma once

#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/features/player/audio/MiniPlayerWindowController.h"

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel {


// The owner of the one audio player: its open model and whether it is minimised to the mini
// player, which floats in its own panel. Screens open audio through it; the main window and
// the player views minimise, restore and close it. Main thread.
class AudioPlayerCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool hasModel READ hasModel NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool minimized READ minimized NOTIFY stateChanged FINAL)
    Q_PROPERTY(quorvel::AudioPlayerModel *model READ model NOTIFY stateChanged FINAL)
public:
    // `engines` makes the engines of the models it opens.
    explicit AudioPlayerCoordinator(czk::PlayerEngineFactory engines, QObject *parent = nullptr);
    ~AudioPlayerCoordinator() override;

    AudioPlayerModel *model() const { return m_model; }
    bool hasModel() const { return m_model != nullptr; }
    bool minimized() const { return m_minimized; }
    // Shows a model made elsewhere (not owned, not loaded).
    void present(AudioPlayerModel *model);

    // While a player is open, an open closer than this to the last accepted one is a double
    // click's second click and is dropped.
    static constexpr std::chrono::milliseconds kRepeatedOpenInterval{500};
    bool shouldIgnoreRepeatedOpen();

    // Plays the tracks from the item (the first one when it is not among them): the current
    // model stops, a new one is published, not minimised, and loads.
    void open(ScreenServices services, const czk::FileItem &item, const QList<czk::FileItem> &tracks);
    // Plays one disc image as audio, from the play information already fetched (if any).
    void openDisc(std::optional<ScreenServices> services, const czk::FileItem &item, std::optional<czk::VideoPlayInfo> playInfo);
    // Plays the files of a shared folder (folders left out) from the clicked one.
    void openShared(ScreenServices services, const QList<czk::ShareDetailFile> &files, const czk::ShareDetailFile &start,
                    const QString &shareId);

    // The time source of the repeated-open rule (the system's unless set).
    std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared();
    std::optional<std::chrono::nanoseconds> lastOpenAt;
    // Brings the main window forward after a restore (the main window sets it; nothing unless set).
    std::function<void()> showMainWindow;

    MiniPlayerWindowController &miniWindow() { return m_miniWindow; }

    // Stops the player: panel destroyed, no model, not minimised.
    Q_INVOKABLE void close();
    // Switches a shown player to the mini player; without a model nothing.
    Q_INVOKABLE void minimize();
    // The mini player's restore: the full view comes back and the main window forward.
    Q_INVOKABLE void restore();

signals:
    void stateChanged();

private:
    void start(std::optional<ScreenServices> services, QList<czk::FileItem> playlist, qsizetype index, std::optional<QString> shareId,
               bool isDisc, std::optional<czk::VideoPlayInfo> playInfo);
    // Stops a model this coordinator made and lets it go.
    void release(AudioPlayerModel *model);

    const czk::PlayerEngineFactory m_engines;
    QPointer<AudioPlayerModel> m_model;
    bool m_minimized = false;
    MiniPlayerWindowController m_miniWindow;
};

} // namespace quorvel
