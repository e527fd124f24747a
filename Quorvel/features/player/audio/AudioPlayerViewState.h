#pragma once

#include "CoreZarnKit/player/EngineState.h"
#include "Quorvel/features/player/audio/AudioEqualizerState.h"
#include "Quorvel/features/player/audio/AudioSleepPickerState.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>


class QWindow;

namespace quorvel {

class AudioPlayerModel;

// The full audio player's own state: which panels, drawers, cards and popovers are open (the
// sleep picker and the equaliser are parts of their own), the host window and its full-screen
// state, and the keys. Made
// fresh each time the host shows the full player, so reopening it starts with the lyrics open
// and everything else closed. Playback itself is read from and sent to the model. Main thread.
class AudioPlayerViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::AudioPlayerModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The members-only prompt of a file too large to play without membership.
    Q_PROPERTY(QString vipTitle READ vipTitle CONSTANT FINAL)
    Q_PROPERTY(QString vipDesc READ vipDesc CONSTANT FINAL)
    Q_PROPERTY(QString vipPrimary READ vipPrimary CONSTANT FINAL)
    Q_PROPERTY(QWindow *hostWindow READ hostWindow WRITE setHostWindow NOTIFY hostWindowChanged FINAL)
    Q_PROPERTY(bool showPlaylist READ showPlaylist WRITE setShowPlaylist NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showMore READ showMore WRITE setShowMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showFileProps READ showFileProps WRITE setShowFileProps NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showLyrics READ showLyrics WRITE setShowLyrics NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showVolume READ showVolume WRITE setShowVolume NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showSpeedMenu READ showSpeedMenu WRITE setShowSpeedMenu NOTIFY stateChanged FINAL)
    // The sleep-timer picker and the equaliser card, parts of their own.
    Q_PROPERTY(quorvel::AudioSleepPickerState *sleep READ sleep CONSTANT FINAL)
    Q_PROPERTY(quorvel::AudioEqualizerState *equalizer READ equalizer CONSTANT FINAL)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY hostWindowChanged FINAL)
    Q_PROPERTY(bool isOverlayOpen READ isOverlayOpen NOTIFY overlayChanged FINAL)
    // Counts the model's published changes: the view's texts read it to follow the model.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged FINAL)
public:
    // What a key press is once read: the four keys the player takes whatever the modifiers,
    // the keys that only arrive through the focused view, and a typed character.
    enum class Key { space, escape, left, right, up, down, home, end, shiftLeft, shiftRight, character };
    Q_ENUM(Key)

    explicit AudioPlayerViewState(QObject *parent = nullptr);
    ~AudioPlayerViewState() override;

    AudioPlayerModel *model() const;
    void setModel(AudioPlayerModel *model);
    QWindow *hostWindow() const { return m_hostWindow; }
    void setHostWindow(QWindow *window);

    bool showPlaylist() const { return m_showPlaylist; }
    void setShowPlaylist(bool on) { setFlag(m_showPlaylist, on); }
    bool showMore() const { return m_showMore; }
    void setShowMore(bool on) { setFlag(m_showMore, on); }
    bool showFileProps() const { return m_showFileProps; }
    void setShowFileProps(bool on) { setFlag(m_showFileProps, on); }
    bool showLyrics() const { return m_showLyrics; }
    void setShowLyrics(bool on) { setFlag(m_showLyrics, on); }
    bool showVolume() const { return m_showVolume; }
    void setShowVolume(bool on) { setFlag(m_showVolume, on); }
    bool showSpeedMenu() const { return m_showSpeedMenu; }
    void setShowSpeedMenu(bool on) { setFlag(m_showSpeedMenu, on); }

    AudioSleepPickerState *sleep() const { return m_sleep; }
    AudioEqualizerState *equalizer() const { return m_equalizer; }

    bool isFullScreen() const;
    int revision() const { return m_revision; }
    // A drawer, card, the equaliser, the sleep picker or the members-only prompt covers the
    // player (the lyrics panel and the popovers do not); the cover and the bars hold still.
    bool isOverlayOpen() const;

    // The keys of the full player; true when the key was taken. Escape closes one thing per
    // press, the topmost first (EscapeLayers), and the player when nothing is open.
    Q_INVOKABLE bool handleKey(quorvel::AudioPlayerViewState::Key key, const QString &text = {});

    // Panels and their rows.
    // The more drawer's rows that open a card in its place.
    Q_INVOKABLE void openMoreEqualizer();
    Q_INVOKABLE void openMoreFileProps();
    Q_INVOKABLE void chooseSpeed(int index);
    Q_INVOKABLE void choosePlaylistItem(int index);
    // A clicked lyric line: seek to it, and play on when the player was not playing.
    Q_INVOKABLE void lyricClicked(int index);
    // The seek bar's fraction at the end of a drag.
    Q_INVOKABLE void seekToFraction(double fraction);
    static QString vipTitle();
    static QString vipDesc();
    static QString vipPrimary();
    Q_INVOKABLE void buyVIP();
    Q_INVOKABLE void closeVIPPrompt();

    // Texts and figures the view shows, from the model.
    Q_INVOKABLE QString displayTitle() const;
    Q_INVOKABLE QString artistLine() const;
    Q_INVOKABLE QString formatTag() const;
    Q_INVOKABLE QString statusTag() const;
    Q_INVOKABLE QString volumePercentText() const;
    Q_INVOKABLE bool volumeShowsMute() const;
    Q_INVOKABLE double volumeSliderValue() const;
    Q_INVOKABLE QString speedButtonText() const;
    // Label and value of each row of the file card, section by section: [[title, [label, value]...]...].
    Q_INVOKABLE QVariantList filePropertySections() const;
    Q_INVOKABLE QString playlistCountText() const;
    Q_INVOKABLE QString playlistItemName(int index) const;
    Q_INVOKABLE QString playlistItemDetail(int index) const;

    // The status tag of an engine state.
    static QString statusText(czk::EngineState::Kind kind);
    // A speed rate's row text ("1.25倍") and the text of the rate alone.
    Q_INVOKABLE static QString speedRowText(int index);
    // The volume slider's value for a press p points from the top of a slider H high.
    Q_INVOKABLE static double volumeAtPointer(double p, double height);
    // The seek bar's fraction for a press x points into a bar W wide.
    Q_INVOKABLE static double seekFractionAt(double x, double width);
    // A position as minutes and seconds ("62:05").
    Q_INVOKABLE static QString formatTime(double seconds);
    // "a.b.mp3" → "a.b".
    static QString nameWithoutExtension(const QString &name);

signals:
    void modelChanged();
    void revisionChanged();
    void hostWindowChanged();
    void stateChanged();
    void overlayChanged();
    // The host's actions: replace the full view by the mini player, close the player, open the
    // membership purchase.
    void minimizeRequested();
    void closeRequested();
    void buyVIPRequested();

private:
    Q_SLOT void bumpRevision();
    void setFlag(bool &flag, bool on);
    void watchOverlay();

    QPointer<AudioPlayerModel> m_model;
    QPointer<QWindow> m_hostWindow;
    QMetaObject::Connection m_windowConnection;
    QList<QMetaObject::Connection> m_modelConnections;
    int m_revision = 0;
    bool m_showPlaylist = false;
    bool m_showMore = false;
    bool m_showFileProps = false;
    bool m_showLyrics = true;
    bool m_showVolume = false;
    bool m_showSpeedMenu = false;
    bool m_lastOverlay = false;
    AudioSleepPickerState *m_sleep;
    AudioEqualizerState *m_equalizer;
};

// Stands in for a key monitor of the application while the full player is shown: key presses
// sent to the host window (and nowhere else) reach the player's keys first, unless a text field
// has the focus (Escape goes all the same). Space, Escape and the left and right arrows go
// whatever the modifiers; other keys go as their typed text when Ctrl is not held. A taken key
// goes no further.
class AudioPlayerKeyFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::AudioPlayerViewState *state READ state WRITE setState NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
public:
    explicit AudioPlayerKeyFilter(QObject *parent = nullptr);
    ~AudioPlayerKeyFilter() override;

    AudioPlayerViewState *state() const { return m_state; }
    void setState(AudioPlayerViewState *state);
    // Installed on the application while active (the view is shown), removed otherwise.
    bool active() const { return m_active; }
    void setActive(bool active);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void stateChanged();
    void activeChanged();

private:
    QPointer<AudioPlayerViewState> m_state;
    bool m_active = false;
};

} // namespace quorvel
