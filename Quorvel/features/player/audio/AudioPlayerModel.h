#pragma once

#include "Quorvel/features/player/audio/AudioPlayHistory.h"
#include "Quorvel/features/player/audio/AudioQueue.h"
#include "Quorvel/features/player/audio/AudioSilenceSkipping.h"
#include "Quorvel/features/player/audio/AudioSleepTimer.h"
#include "Quorvel/features/player/audio/AudioSound.h"
#include "Quorvel/features/player/audio/AudioTrackInfo.h"
#include "Quorvel/features/player/audio/PlaybackClock.h"
#include "Quorvel/foundation/ui/UiText.h"

#include "CoreZarnKit/audio/AudioLyrics.h"
#include "CoreZarnKit/audio/AudioPlayMode.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/player/EngineState.h"
#include "CoreZarnKit/playback/PlayerEngine.h"
#include "CoreZarnKit/video/MusicInfoService.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "Quorvel/features/player/window/PlayerShownText.h"
#include "Quorvel/features/player/window/PlayerToast.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace czk {
class FamilyShareService;
class FileService;
class MusicService;
class PlayHistoryService;
class VideoPlayService;
} // namespace czk

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The audio player: the address of the current item from the service, its own playback engine
// and the engine's state, and the transport, over parts that own the rest: the list and play
// mode (AudioQueue), what is shown of the track with its lyrics (AudioTrackInfo), speed, volume
// and equaliser (AudioSound), silence skipping (AudioSilenceSkipping), the sleep timer
// (AudioSleepTimer) and the play-history reports (AudioPlayHistory). The model publishes it to
// the views, the speed and the equaliser as the part itself (`sound`). One per opened list; the coordinator makes it, calls loadCurrent() and stops
// it before letting it go.
//
// Every task holds the model by QPointer and checks the load generation after each await, so
// answers and engine reports of a superseded load change nothing. Waits (toast, reports, sleep
// steps, the seek filter) use the services' clock. Main thread.
class AudioPlayerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the audio player's coordinator")
    Q_PROPERTY(quorvel::PlaybackClock *clock READ clock CONSTANT FINAL)
    // The speed and the equaliser.
    Q_PROPERTY(quorvel::AudioSound *sound READ sound CONSTANT FINAL)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged FINAL)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged FINAL)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged FINAL)
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged FINAL)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged FINAL)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QString playModeName READ playModeName NOTIFY playModeChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged FINAL)
    Q_PROPERTY(QString artist READ artist NOTIFY artistChanged FINAL)
    Q_PROPERTY(QString album READ album NOTIFY albumChanged FINAL)
    Q_PROPERTY(QString titleLine READ titleLine NOTIFY titleLineChanged FINAL)
    Q_PROPERTY(QUrl coverURL READ coverURLValue NOTIFY coverURLChanged FINAL)
    Q_PROPERTY(QString fileFormat READ fileFormat NOTIFY fileFormatChanged FINAL)
    Q_PROPERTY(QString fileSizeText READ fileSizeText NOTIFY fileSizeTextChanged FINAL)
    Q_PROPERTY(bool isStarred READ isStarred NOTIFY isStarredChanged FINAL)
    Q_PROPERTY(QStringList lyricTexts READ lyricTexts NOTIFY lyricLinesChanged FINAL)
    Q_PROPERTY(bool skipSilence READ skipSilence NOTIFY skipSilenceChanged FINAL)
    Q_PROPERTY(bool skipIntroSilence READ skipIntroSilence NOTIFY skipIntroSilenceChanged FINAL)
    Q_PROPERTY(bool rememberPosition READ rememberPosition NOTIFY rememberPositionChanged FINAL)
    Q_PROPERTY(int sleepRemainingSeconds READ sleepRemainingSeconds NOTIFY sleepRemainingChanged FINAL)
    Q_PROPERTY(int sleepMinutes READ sleepMinutes NOTIFY sleepMinutesChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool needsVIP READ needsVIP NOTIFY needsVIPChanged FINAL)
public:
    static constexpr double kToastSeconds = 2;
    static constexpr double kReportSeconds = 10;
    static constexpr double kSeekFilterSeconds = 2;
    static constexpr double kSeekFilterTolerance = 0.8;
    // An engine pause this close to the end, not asked for, is the track's end.
    static constexpr double kEndPauseSeconds = 2.5;
    static constexpr double kMinResumeSeconds = 5;
    static constexpr qint64 kNeedsVIPCode = 300106;

    // A model without a service (test doubles of the quit sequence and the main window).
    explicit AudioPlayerModel(QObject *parent = nullptr);
    // A model of the list starting at `startIndex` (0 when outside the list), whose engine
    // `engines` makes when the first track loads; reads the stored settings. Share mode when
    // shareId is set; a disc image plays the prepared source once.
    AudioPlayerModel(std::optional<ScreenServices> services, QList<czk::FileItem> playlist, qsizetype startIndex,
                     czk::PlayerEngineFactory engines, std::optional<QString> shareId = std::nullopt, bool isDisc = false,
                     std::optional<czk::VideoPlayInfo> preparedDiscSource = std::nullopt, QObject *parent = nullptr);
    ~AudioPlayerModel() override;

    // Reports the current position to the play-history service and returns when the request has
    // ended; failures are ignored. Nothing outside share mode... see reportCondition.
    virtual QCoro::Task<void> reportPlayHistory();
    // Ends playback for good: history flushed, tasks cancelled, engine stopped.
    virtual void stop();
    bool stopped() const { return m_stopped; }

    // Transport.
    Q_INVOKABLE void loadCurrent();
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void seek(double seconds);
    Q_INVOKABLE void skip(double delta);
    Q_INVOKABLE void toggleStar();
    // Takes the members-only prompt away (its buy and close actions).
    Q_INVOKABLE void dismissVIPPrompt() { setNeedsVIP(false); }
    void showToast(UiText text);
    // Flips one of the stored switches: the change is published (`changed`), kept under `key`
    // in the stored settings and told in a toast (`onToast` or `offToast`).
    void flipStoredSwitch(bool &value, const QString &key, void (AudioPlayerModel::*changed)(), UiText onToast,
                          UiText offToast);

    // Play modes and succession.
    Q_INVOKABLE void playItem(int index);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void cyclePlayMode();
    qsizetype randomIndex() const { return m_queue->randomIndex(); }
    void trackFinished();

    // Speed, volume, equaliser.
    Q_INVOKABLE void setSpeedIndex(int index) { m_sound->setSpeedIndex(index); }
    Q_INVOKABLE void toggleMute() { m_sound->toggleMute(); }
    Q_INVOKABLE void toggleEqualizer() { m_sound->toggleEqualizer(); }
    Q_INVOKABLE void selectEqualizerPreset(const QString &name) { m_sound->selectEqualizerPreset(name); }
    Q_INVOKABLE void setEqualizerGain(int index, float value) { m_sound->setEqualizerGain(index, value); }
    void applyEqualizer() { m_sound->applyEqualizer(); }
    void saveEqualizer() { m_sound->saveEqualizer(); }

    // Silence skipping, sleep timer, history.
    Q_INVOKABLE void toggleSkipSilence() { m_silence->toggleSkipSilence(); }
    Q_INVOKABLE void toggleSkipIntroSilence() { m_silence->toggleSkipIntroSilence(); }
    void skipSilenceIfNeeded(double seconds) { m_silence->skipIfNeeded(seconds); }
    // 0 or less cancels; minutes whose seconds do not fit 64 bits are refused (false).
    Q_INVOKABLE bool setSleepTimer(qint64 minutes) { return m_sleep->set(minutes); }
    Q_INVOKABLE void toggleRememberPosition() { m_history->toggleRememberPosition(); }
    void flushPlayHistory() { m_history->flush(); }
    void startHistoryReporting() { m_history->startReporting(); }
    void clearRememberedPosition(const QString &pickCode) { m_history->clearRememberedPosition(pickCode); }
    void updateLyricIndex(double seconds) { m_track->updateLyricIndex(seconds); }

    // The request headers of a stream address (login cookie only on the service's domains).
    std::map<QString, QString> requestHeaders(const QUrl &address, const QMap<QString, QString> &cdnCookies) const;

    // The lyric line's text, empty outside the list.
    Q_INVOKABLE QString lyricText(int index) const { return m_track->lyricText(index); }

    // The parts.
    AudioQueue *queue() const { return m_queue.get(); }
    AudioTrackInfo *trackInfo() const { return m_track.get(); }
    AudioSound *sound() const { return m_sound.get(); }
    AudioSilenceSkipping *silenceSkipping() const { return m_silence.get(); }
    AudioSleepTimer *sleepTimer() const { return m_sleep.get(); }
    AudioPlayHistory *history() const { return m_history.get(); }
    // The stored settings; none for a model without a service.
    platform::UserDefaults *defaults() const;
    // The clock the waits (toast, reports, sleep steps, the seek filter) run on.
    const std::shared_ptr<platform::Clock> &waitClock() const { return m_waitClock; }

    PlaybackClock *clock() const { return m_clock; }
    const czk::EngineState &engineState() const { return m_engineState; }
    bool isPlaying() const { return m_engineState.kind == czk::EngineState::Kind::playing; }
    bool isLoading() const;
    double duration() const { return m_duration; }
    bool muted() const { return m_sound->muted(); }
    void setMuted(bool muted) { m_sound->setMuted(muted); }
    float volume() const { return m_sound->volume(); }
    void setVolume(float volume) { m_sound->setVolume(volume); }
    const QList<czk::FileItem> &playlist() const { return m_queue->tracks(); }
    const QList<czk::FileItem> &tracks() const { return m_queue->tracks(); }
    int currentIndex() const { return int(m_queue->index()); }
    qsizetype index() const { return m_queue->index(); }
    int itemCount() const { return int(m_queue->tracks().size()); }
    czk::AudioPlayMode playMode() const { return m_queue->playMode(); }
    QString playModeName() const { return czk::displayName(m_queue->playMode()); }
    const QString &title() const { return m_track->title(); }
    const QString &artist() const { return m_track->artist(); }
    const QString &album() const { return m_track->album(); }
    // The mini player's line: the title ("未知音频" when empty), then " - " and the artist when
    // there is one.
    QString titleLine() const { return m_track->titleLine(); }
    const std::optional<QUrl> &coverURL() const { return m_track->coverURL(); }
    QUrl coverURLValue() const { return m_track->coverURL().value_or(QUrl()); }
    const QString &fileFormat() const { return m_track->fileFormat(); }
    const QString &fileSizeText() const { return m_track->fileSizeText(); }
    bool isStarred() const { return m_track->isStarred(); }
    const QList<czk::LyricLine> &lyricLines() const { return m_track->lyricLines(); }
    QStringList lyricTexts() const { return m_track->lyricTexts(); }
    bool skipSilence() const { return m_silence->skipSilence(); }
    bool skipIntroSilence() const { return m_silence->skipIntroSilence(); }
    bool rememberPosition() const { return m_history->rememberPosition(); }
    const std::optional<qint64> &sleepRemaining() const { return m_sleep->remaining(); }
    int sleepRemainingSeconds() const { return m_sleep->remainingSeconds(); }
    int sleepMinutes() const { return m_sleep->minutes(); }
    const std::optional<QString> &errorMessage() const { return m_errorMessage.shown(); }
    QString errorMessageText() const { return m_errorMessage.shown().value_or(QString()); }
    // The toast on show, in the interface language of this moment.
    std::optional<QString> toast() const { return m_toast.text(); }
    QString toastText() const { return m_toast.text().value_or(QString()); }
    bool hasToast() const { return m_toast.shown(); }
    bool needsVIP() const { return m_needsVIP; }
    const QList<czk::SilenceSegment> &silenceSegments() const { return m_track->silenceSegments(); }
    double resumedAt() const { return m_resumedAt; }
    bool isUserPaused() const { return m_isUserPaused; }
    const QString &currentPickCode() const { return m_currentPickCode; }
    const std::optional<QUrl> &currentURL() const { return m_currentURL; }
    qint64 loadGeneration() const { return m_loadGeneration; }
    const std::optional<QString> &shareId() const { return m_shareId; }
    bool isDisc() const { return m_isDisc; }
    // The engine whose reports are live; none before the first load and after stop().
    czk::PlayerEngine *currentEngine() const { return m_currentEngine; }

    // Engine reports, each carrying the generation of the load that installed it.
    void engineTimeChanged(double seconds, qint64 generation);
    void engineDurationChanged(double seconds, qint64 generation);
    void engineStateChanged(const czk::EngineState &state, qint64 generation);

signals:
    void stateChanged();
    void durationChanged();
    void mutedChanged();
    void volumeChanged();
    void playlistChanged();
    void currentIndexChanged();
    void playModeChanged();
    void titleChanged();
    void artistChanged();
    void albumChanged();
    void titleLineChanged();
    void coverURLChanged();
    void fileFormatChanged();
    void fileSizeTextChanged();
    void isStarredChanged();
    void lyricLinesChanged();
    void skipSilenceChanged();
    void skipIntroSilenceChanged();
    void rememberPositionChanged();
    void sleepRemainingChanged();
    void sleepMinutesChanged();
    void errorMessageChanged();
    void toastChanged();
    void needsVIPChanged();

private:

    struct Source {
        QUrl url;
        QMap<QString, QString> cookies;
    };

    static QCoro::Task<void> load(QPointer<AudioPlayerModel> self, czk::FileItem item, qint64 generation,
                                  platform::CancelToken token);
    static QCoro::Task<Source> discSource(QPointer<AudioPlayerModel> self, QString pickCode, platform::CancelToken token);
    void loadFailed(const std::exception_ptr &error);
    void startEngine(const QUrl &url, const QMap<QString, QString> &cookies, const QString &ext, qint64 generation,
                     double startAt);
    void makeParts(QList<czk::FileItem> playlist, qsizetype startIndex);
    void requestPlay();
    void pauseForSleep();
    bool live(qint64 generation) const;
    czk::FamilyShareService &shareService();

    void setEngineState(const czk::EngineState &state);
    void setDuration(double seconds);
    // The failure shown, read anew at a change of the language; none clears it.
    void setErrorMessage(std::optional<UiText> message);
    void setNeedsVIP(bool needs);

    std::optional<ScreenServices> m_services;
    std::shared_ptr<platform::Clock> m_waitClock;
    czk::PlayerEngineFactory m_engines;
    std::shared_ptr<czk::MusicService> m_musicService;
    std::shared_ptr<czk::VideoPlayService> m_videoPlayService;
    std::shared_ptr<czk::MusicInfoService> m_musicInfoService;
    std::shared_ptr<czk::FileService> m_fileService;
    std::shared_ptr<czk::FamilyShareService> m_shareService;

    PlaybackClock *m_clock = nullptr;
    std::unique_ptr<AudioQueue> m_queue;
    std::unique_ptr<AudioTrackInfo> m_track;
    std::unique_ptr<AudioSound> m_sound;
    std::unique_ptr<AudioSilenceSkipping> m_silence;
    std::unique_ptr<AudioSleepTimer> m_sleep;
    std::unique_ptr<AudioPlayHistory> m_history;
    czk::EngineState m_engineState;
    double m_duration = 0;
    std::optional<double> m_pendingSeekTarget;
    std::optional<std::chrono::nanoseconds> m_pendingSeekDeadline;
    // The failure shown: the engine's, the service's or the player's own.
    PlayerShownText m_errorMessage;
    PlayerToast m_toast{this, kToastSeconds, [this] { emit toastChanged(); }};
    bool m_needsVIP = false;

    std::optional<QString> m_shareId;
    bool m_isDisc = false;
    std::optional<czk::VideoPlayInfo> m_preparedDiscSource;
    std::unique_ptr<czk::PlayerEngine> m_engine;
    czk::PlayerEngine *m_currentEngine = nullptr;
    qint64 m_loadGeneration = 0;
    QString m_currentPickCode;
    std::optional<QUrl> m_currentURL;
    QMap<QString, QString> m_currentCDNCookies;
    QString m_currentExt;
    double m_resumedAt = 0;
    bool m_isUserPaused = false;
    bool m_stopped = false;
    platform::CancelToken m_openToken;
};

} // namespace quorvel
