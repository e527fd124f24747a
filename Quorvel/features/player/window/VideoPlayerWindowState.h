#pragma once

#include "Quorvel/foundation/components/KeyPressInput.h"
#include "Quorvel/features/player/window/VideoWindowClicks.h"
#include "Quorvel/features/player/window/VideoWindowControls.h"
#include "Quorvel/features/player/window/VideoWindowKeys.h"
#include "Quorvel/features/player/window/VideoWindowSubtitlePicker.h"
#include "Quorvel/features/player/window/VideoWindowTexts.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>

namespace quorvel {

class VideoPlayerModel;

// The video player window's own state, beside the model, as a coordinator over its parts: the
// controls' showing and hiding with the popup and hover flags (VideoWindowControls), the keys
// of both roads (VideoWindowKeys; the application filter for every press to the player window
// is installed here while active), the clicks on the picture and the mini picture
// (VideoWindowClicks), the drive's subtitle picker (VideoWindowSubtitlePicker) and the texts
// the status layers, the transcode panel and the overlay show (VideoWindowTexts). It keeps the
// host window and its full screen, the volume kept by a mute and the revision the texts follow.
// Its actions on the window go out as signals, which the window controller connects. Main
// thread; its waits run on the services' clock.
class VideoPlayerWindowState : public QObject, public KeyPressHandler {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::VideoPlayerModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(QQuickWindow *hostWindow READ hostWindow WRITE setHostWindow NOTIFY hostWindowChanged FINAL)
    Q_PROPERTY(QQuickItem *keyRoot READ keyRoot WRITE setKeyRoot NOTIFY keyRootChanged FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged FINAL)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged FINAL)
    Q_PROPERTY(bool definitionMenuPresented READ definitionMenuPresented WRITE setDefinitionMenuPresented NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool ratePopupPresented READ ratePopupPresented WRITE setRatePopupPresented NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool chapterPopupPresented READ chapterPopupPresented WRITE setChapterPopupPresented NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool audioPopupPresented READ audioPopupPresented WRITE setAudioPopupPresented NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool subtitlePopupPresented READ subtitlePopupPresented WRITE setSubtitlePopupPresented NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool progressBarHovering READ progressBarHovering WRITE setProgressBarHovering NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool bottomProgressOn READ bottomProgressOn NOTIFY revisionChanged FINAL)
    // Counts the model's published changes and the language's: the texts follow it.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged FINAL)
    // The texts and choices of the status layers, the transcode panel, the overlay and the
    // definition menu, read with `revision`.
    Q_PROPERTY(quorvel::VideoWindowTexts *texts READ texts CONSTANT FINAL)
    // The definition menu's members-only prompt for the file as uploaded.
    Q_PROPERTY(QString vipTitle READ vipTitle CONSTANT FINAL)
    Q_PROPERTY(QString vipDesc READ vipDesc CONSTANT FINAL)
    Q_PROPERTY(QString vipPrimary READ vipPrimary CONSTANT FINAL)
public:
    // Controls hide this long after the last activity while playing; the resume notice goes
    // after as long.
    static constexpr double kHideDelay = 3;
    static constexpr double kResumeToastSeconds = 3;
    static constexpr double kFullScreenTimeout = 2;
    static inline const QString kBottomProgressKey = QStringLiteral("player.bottomProgress");
    // The speed keys' ladder.
    static constexpr std::array<float, 9> kRates = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 3.0f, 4.0f};

    explicit VideoPlayerWindowState(QObject *parent = nullptr);
    ~VideoPlayerWindowState() override;

    VideoPlayerModel *model() const;
    void setModel(VideoPlayerModel *model);
    QQuickWindow *hostWindow() const { return m_hostWindow; }
    void setHostWindow(QQuickWindow *window);
    QQuickItem *keyRoot() const { return m_keyRoot; }
    void setKeyRoot(QQuickItem *item);
    // On screen: the hide countdown starts, the root view takes the focus, the key filter goes
    // in. Off screen: the countdown stops, the pointer shows and the filter goes.
    bool active() const { return m_active; }
    void setActive(bool active);

    bool controlsVisible() const { return m_controls.visible(); }
    bool fullScreen() const;
    bool definitionMenuPresented() const { return m_controls.definitionMenu(); }
    void setDefinitionMenuPresented(bool on) { m_controls.setDefinitionMenu(on); }
    bool ratePopupPresented() const { return m_controls.ratePopup(); }
    void setRatePopupPresented(bool on) { m_controls.setRatePopup(on); }
    bool chapterPopupPresented() const { return m_controls.chapterPopup(); }
    void setChapterPopupPresented(bool on) { m_controls.setChapterPopup(on); }
    bool audioPopupPresented() const { return m_controls.audioPopup(); }
    void setAudioPopupPresented(bool on) { m_controls.setAudioPopup(on); }
    bool subtitlePopupPresented() const { return m_controls.subtitlePopup(); }
    void setSubtitlePopupPresented(bool on) { m_controls.setSubtitlePopup(on); }
    bool progressBarHovering() const { return m_controls.progressHover(); }
    void setProgressBarHovering(bool on) { m_controls.setProgressHover(on); }
    bool bottomProgressOn() const;
    int revision() const { return m_revision; }
    float volumeBeforeMute() const { return m_volumeBeforeMute; }
    // The pointer is hidden over the picture (a blank override cursor) until it moves.
    bool pointerHidden() const { return m_controls.pointerHidden(); }
    // The clock of the waits: the services', else the system's.
    std::shared_ptr<platform::Clock> clock() const;

    // Pointer movement, interaction with the mini surfaces and controls, handled keys: the
    // controls show and the countdown starts again.
    Q_INVOKABLE void showControls();
    // The pointer over the window: a new position shows the controls (the same one again, as
    // the scene reports it each frame, does not).
    Q_INVOKABLE void pointerMoved(QPointF position);
    // The controls show; while playing with no popup open and the slider not hovered, they
    // hide after kHideDelay.
    Q_INVOKABLE void scheduleControlsHide();
    // The picture's click toggles playback, unless something covers the picture or the engine
    // neither plays nor pauses.
    Q_INVOKABLE void togglePlaybackFromClick();
    // In mini mode back to the regular window; else full screen in or out.
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void closeDefinitionMenu();
    // The picture surface: a single press acts once the desktop's double-click interval has
    // passed without a second one; a double click toggles full screen alone.
    Q_INVOKABLE void pictureClicked() { m_clicks.pictureClicked(); }
    Q_INVOKABLE void pictureDoubleClicked() { m_clicks.pictureDoubleClicked(); }
    // The mini picture: every press shows the controls; the second press within the desktop's
    // double-click interval restores the regular window, any other starts moving the window.
    Q_INVOKABLE void miniPressed() { m_clicks.miniPressed(); }
    // The controls' ways back, to the mini player and out of the window.
    Q_INVOKABLE void toggleMiniPlayer() { emit toggleMiniPlayerRequested(); }
    Q_INVOKABLE void requestClose() { emit closeRequested(); }
    // A subtitle track is shown (the title-bar's subtitle button is lit).
    Q_INVOKABLE bool subtitleSelected() const;
    Q_INVOKABLE void chooseDefinition(qint64 bitrate);
    Q_INVOKABLE void chooseOrigin();
    Q_INVOKABLE void accelerateTranscode();
    Q_INVOKABLE void dismissUpgrade();
    Q_INVOKABLE void cancelAutoNext();
    static QString vipTitle();
    static QString vipDesc();
    static QString vipPrimary();
    // The definition menu's prompt bought membership.
    Q_INVOKABLE void openVIPPurchase();

    // The keys. Route 1 (the focused root view) and route 2 (the filter) share handleKey.
    bool handleKeyPress(const KeyPressInput &input) override { return m_keys.handleKeyPress(input); }
    bool handleKey(const KeyPressInput &input) { return m_keys.handleKey(input); }
    void stepRate(int steps) { m_keys.stepRate(steps); }
    // A press the user gave pauses and reports the position at once.
    void pauseFromUser();
    VideoWindowControls &controls() { return m_controls; }
    VideoWindowTexts *texts() const { return m_texts; }

    // The control bar shows (no side panel over it).
    Q_INVOKABLE bool controlsShowing() const;

    bool eventFilter(QObject *watched, QEvent *event) override { return m_keys.filterEvent(watched, event); }

signals:
    void modelChanged();
    void hostWindowChanged();
    void keyRootChanged();
    void activeChanged();
    void controlsVisibleChanged();
    void fullScreenChanged();
    void flagsChanged();
    void revisionChanged();
    // The window controller's actions.
    void toggleMiniPlayerRequested();
    void closeRequested();
    void fullScreenToggleRequested();
    // The keyboard focus goes to the root view (on the next turn of the loop).
    void focusRequested();

private:
    Q_SLOT void bumpRevision();
    void onMiniPlayerChanged();
    void onResumeToastChanged();
    void requestFocus();
    void setFilterInstalled(bool installed);

    QPointer<VideoPlayerModel> m_model;
    QList<QMetaObject::Connection> m_modelConnections;
    QPointer<QQuickWindow> m_hostWindow;
    QMetaObject::Connection m_windowConnection;
    QPointer<QQuickItem> m_keyRoot;
    bool m_active = false;
    bool m_filterInstalled = false;
    float m_volumeBeforeMute = 1;
    int m_revision = 0;
    VideoWindowControls m_controls{*this};
    VideoWindowKeys m_keys{*this};
    VideoWindowClicks m_clicks{*this};
    VideoWindowSubtitlePicker m_subtitlePicker{*this};
    VideoWindowTexts *m_texts = new VideoWindowTexts(this);
};

} // namespace quorvel
