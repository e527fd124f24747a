#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/fileops/FileProperties.h"
#include "CoreZarnKit/share/Contact.h"
#include "CoreZarnKit/player/CachedRanges.h"
#include "CoreZarnKit/player/EngineState.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailProvider.h"
#include "CoreZarnKit/playback/ExternalASSRenderer.h"
#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"
#include "CoreZarnKit/video/MediaListService.h"
#include "CoreZarnKit/video/SubtitleTrack.h"
#include "CoreZarnKit/video/TranscodeStatus.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "Quorvel/player/SubtitleDisplaySettings.h"
#include "Quorvel/player/VideoOpenRules.h"
#include "Quorvel/player/VideoPlayerSettings.h"
#include "Quorvel/ui/UiText.h"
#include "Quorvel/player/PlayerToast.h"
#include "platform/async/CancelToken.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class AppEnvironment;
class DisplaySleepBlocker;
class FileChooser;
class ScreenSaverInhibitor;
template <typename T>
class BlockingFetchBroker;
using FreshURLBroker = BlockingFetchBroker<QString>;

// How the player goes on after an item: the raw values are the case names, stored as the
// user default "player.playMode".
enum class PlayMode { listSequential, singleLoop, listLoop, singleOnce };
QString rawValue(PlayMode mode);

// The side panel shown beside the picture; the raw values are the case names.
enum class PlayerSidePanel { subtitle, playlist, more };

// One chapter of the playing video, as the media lists it (the title may be empty).
struct VideoChapter {
    double start = 0;
    double end = 0;
    QString title;
    bool operator==(const VideoChapter &) const = default;
};

// The video-library entry a video was opened from, for sharing it from the player.
struct DetailShareContext {
    qint64 multimediaId = 0;
    qint64 channelId = 0;
    QString title;
    std::optional<QUrl> coverURL;
    qint64 totalFilesSize = 0;
    bool operator==(const DetailShareContext &) const = default;
};

// The video player's model: the one that is open, its stored sound settings, the state of
// playback with the display kept awake while a video plays, its messages, the load generation
// that voids late results, and its teardown; what the file list sets before opening and what it
// was asked to open. Tests of the quit sequence stand in for the report by overriding
// reportPlayHistory. Main thread; every wait runs on the environment's clock.
class VideoPlayerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video player's coordinator")
    Q_PROPERTY(QString engineState READ engineStateText NOTIFY engineStateChanged FINAL)
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged FINAL)
    Q_PROPERTY(float audioGain READ audioGain WRITE setAudioGain NOTIFY audioGainChanged FINAL)
    Q_PROPERTY(float rate READ rate WRITE setRate NOTIFY rateChanged FINAL)
    Q_PROPERTY(double audioDelay READ audioDelay WRITE setAudioDelay NOTIFY audioDelayChanged FINAL)
    Q_PROPERTY(QString eqPreset READ eqPresetText NOTIFY eqPresetChanged FINAL)
    Q_PROPERTY(QVariantList eqGains READ eqGainsList NOTIFY eqPresetChanged FINAL)
    Q_PROPERTY(QVariantMap colorEQ READ colorEQMap NOTIFY colorEQChanged FINAL)
    Q_PROPERTY(QString aspectMode READ aspectModeText NOTIFY aspectModeChanged FINAL)
    Q_PROPERTY(QStringList audioTrackTitles READ audioTrackTitles NOTIFY audioTrackTitlesChanged FINAL)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString resumeToast READ resumeToastText NOTIFY resumeToastChanged FINAL)
    Q_PROPERTY(bool needsUpgrade READ needsUpgrade NOTIFY needsUpgradeChanged FINAL)
    Q_PROPERTY(bool supportsOriginFile READ supportsOriginFile NOTIFY definitionsChanged FINAL)
    Q_PROPERTY(int rotationDegrees READ rotationDegrees NOTIFY rotationDegreesChanged FINAL)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged FINAL)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged FINAL)
    Q_PROPERTY(int loadingElapsed READ loadingElapsed NOTIFY loadingElapsedChanged FINAL)
    Q_PROPERTY(bool bufferOverlayVisible READ bufferOverlayVisible NOTIFY bufferOverlayVisibleChanged FINAL)
    Q_PROPERTY(double bufferProgress READ bufferProgressValue NOTIFY bufferProgressChanged FINAL)
    Q_PROPERTY(double downloadBytesPerSec READ downloadBytesPerSec NOTIFY downloadBytesPerSecChanged FINAL)
    Q_PROPERTY(QVariantList cachedRanges READ cachedRangesList NOTIFY cachedRangesChanged FINAL)
    Q_PROPERTY(int playlistIndex READ playlistIndex NOTIFY playlistChanged FINAL)
    Q_PROPERTY(int autoNextCountdown READ autoNextCountdownValue NOTIFY autoNextCountdownChanged FINAL)
    Q_PROPERTY(QVariantList chapters READ chaptersList NOTIFY chaptersChanged FINAL)
    Q_PROPERTY(bool transcodeWaiting READ transcodeWaiting NOTIFY transcodeChanged FINAL)
    Q_PROPERTY(bool transcodeFailed READ transcodeFailed NOTIFY transcodeChanged FINAL)
    Q_PROPERTY(QString originFallbackNote READ originFallbackNoteText NOTIFY transcodeChanged FINAL)
    Q_PROPERTY(bool isDiscLoading READ isDiscLoading NOTIFY discLoadingChanged FINAL)
    Q_PROPERTY(int discElapsed READ discElapsed NOTIFY discLoadingChanged FINAL)
    Q_PROPERTY(double discProgress READ discProgress NOTIFY discLoadingChanged FINAL)
    Q_PROPERTY(int seekThumbnailBucket READ seekThumbnailBucket NOTIFY seekThumbnailChanged FINAL)
    Q_PROPERTY(QVariantList subtitles READ subtitlesList NOTIFY subtitlesChanged FINAL)
    Q_PROPERTY(bool showAddSubtitlePicker READ showAddSubtitlePicker WRITE setShowAddSubtitlePicker NOTIFY showAddSubtitlePickerChanged FINAL)
    Q_PROPERTY(quorvel::SubtitleDisplaySettings *subtitleSettings READ subtitleSettings CONSTANT FINAL)
    Q_PROPERTY(QString activePanel READ activePanelText WRITE setActivePanelText NOTIFY activePanelChanged FINAL)
    Q_PROPERTY(bool controlsVisible READ controlsVisible WRITE setControlsVisible NOTIFY controlsVisibleChanged FINAL)
    Q_PROPERTY(bool isMiniPlayer READ isMiniPlayer WRITE setMiniPlayer NOTIFY isMiniPlayerChanged FINAL)
    Q_PROPERTY(bool showShortcutHelp READ showShortcutHelp WRITE setShowShortcutHelp NOTIFY showShortcutHelpChanged FINAL)
    Q_PROPERTY(int videoViewToken READ videoViewToken NOTIFY streamChosen FINAL)
    Q_PROPERTY(QString playMode READ playModeText WRITE setPlayModeText NOTIFY playModeChanged FINAL)
    Q_PROPERTY(int skipIntroSeconds READ skipIntroSeconds WRITE setSkipIntroSeconds NOTIFY skipSecondsChanged FINAL)
    Q_PROPERTY(int skipOutroSeconds READ skipOutroSeconds WRITE setSkipOutroSeconds NOTIFY skipSecondsChanged FINAL)
public:
    // The transcoding queue is read this often while a video waits for it.
    static constexpr double kTranscodePollSeconds = 10;
    // The stream cache is looked at this often while a stream plays.
    static constexpr double kCachedRangesSeconds = 2;
    static inline const QString kPlayModeKey = QStringLiteral("player.playMode");
    static constexpr double kToastSeconds = 2;
    // The reason the desktop is given for keeping the display awake.
    static inline const QString kSleepBlockReason = QStringLiteral("Zarn 视频播放中");
    // What the model's engine runs on (its clock and sound output; the system's and PulseAudio
    // when unset).
    using EngineEnvironment = czk::FFmpegPlayerEngine::Environment;

    // The overlay shows this long after buffering began, unless playback went on meanwhile.
    static constexpr double kBufferOverlayDelay = 1.5;
    // Time reports this far from a fresh seek's target are taken for the old position...
    static constexpr double kSeekMatchSeconds = 1.5;
    // ...for at most this long.
    static constexpr double kSeekSettleSeconds = 3;
    // A failing original-file link is refreshed once until playback has run this long after the
    // failure.
    static constexpr double kOriginFailureWindow = 5;
    // A failing disc image is reopened this long times the attempt after the failure...
    static constexpr double kDiscRetryStep = 0.8;
    // ...at most twice, or once when the CDN refused it (403).
    static constexpr int kDiscRetries = 2;
    static constexpr int kDiscForbiddenRetries = 1;
    // A disc image's siblings are listed up to this many.
    static constexpr qint64 kDiscPlaylistLimit = 500;

    // The stream an open chose for the engine: its kind, address, request headers and start.
    struct StreamLoad {
        czk::PlaybackSource::Kind kind = czk::PlaybackSource::Kind::hls;
        QUrl url;
        QMap<QString, QString> headers;
        qint64 startAt = 0;
    };

    // Fetches the playlist for an open (none when it has nothing to offer).
    using PlaylistProvider = std::function<QCoro::Task<std::optional<QList<czk::MediaListItem>>>()>;

    // What openVideo was asked.
    struct VideoOpen {
        QString pickCode;
        QString name;
        qint64 startSeconds = 0;
        bool fromShare = false;
        bool operator==(const VideoOpen &) const = default;
    };

    // The open model, or none. Set when a model is made; cleared when it goes, unless another
    // one has taken its place meanwhile.
    static VideoPlayerModel *current();
    // A raw value that names no mode is listSequential.
    static PlayMode playMode(const QString &raw);

    explicit VideoPlayerModel(QObject *parent = nullptr);
    // Reads the stored sound settings; opens nothing. `inhibitor` is the desktop's switch for
    // the display (the session bus's when none).
    VideoPlayerModel(AppEnvironment *env, PlayMode mode, std::shared_ptr<ScreenSaverInhibitor> inhibitor = nullptr,
                     EngineEnvironment engineEnvironment = {}, QObject *parent = nullptr);
    ~VideoPlayerModel() override;

    // The service keeps play positions of videos every this many seconds while a stream plays.
    static constexpr double kHistoryReportSeconds = 30;

    // Reports the current play position (whole seconds) for the playing pick code and waits for
    // the answer; failures are logged here and not passed on. Nothing is reported without a
    // pick code or before anything played.
    virtual QCoro::Task<void> reportPlayHistory();
    // The same, fire and forget: the pick code and position are taken now, so a report made by
    // an open describes the video being left.
    void reportHistoryNow();
    // Ends playback for good (the coordinator's close): the position reported, no longer the
    // open model, a new load
    // generation, the per-video tasks cancelled, the state idle and the display free to sleep
    // at once.
    virtual void stop();
    // Cancels the per-video work (a new load or the stop); the toast keeps its own timer.
    void cancelTasks();

    // Shows a message for kToastSeconds; a newer one replaces it with its own full time.
    void showToast(UiText text);
    // Publishes where playback stands. Entering playing holds the display awake; leaving it lets
    // the display sleep DisplaySleepBlocker::kReleaseDelay later. The desktop is told only about
    // changes.
    void setEngineState(const czk::EngineState &state);

    const czk::EngineState &engineState() const { return m_engineState; }
    QString engineStateText() const { return m_engineState.description(); }
    float volume() const { return m_volume; }
    float audioGain() const { return m_audioGain; }
    AudioEQPreset eqPreset() const { return m_eqPreset; }
    QString eqPresetText() const { return rawValue(m_eqPreset); }
    const std::optional<QList<float>> &eqCustomGains() const { return m_eqCustomGains; }

    // Sound and picture settings. Volume, gain, equaliser and colours are kept in the user
    // defaults; rate, delay, aspect and rotation belong to this player. Every change goes to
    // the engine at once, and every load gives the engine all of them again. Unchanged
    // assignments do nothing.
    float rate() const { return m_rate; }
    void setRate(float rate);
    void setVolume(float volume);
    void setAudioGain(float gain);
    double audioDelay() const { return m_audioDelay; }
    // Kept within -5...5 s.
    void setAudioDelay(double seconds);
    // The preset drops custom gains (and their stored copy); the same preset again brings its
    // own curve back.
    void selectEQPreset(AudioEQPreset preset);
    Q_INVOKABLE void selectEQPreset(const QString &raw);
    // One band (0...9) moved to `gain` dB (kept within -12...12), starting from the gains in
    // force; custom gains keep the equaliser on even with the preset off.
    Q_INVOKABLE void setCustomEQGain(float gain, int band);
    // The custom gains when set, else the preset's.
    QList<float> effectiveEQGains() const;
    QVariantList eqGainsList() const;
    const ColorEQ &colorEQ() const { return m_colorEQ; }
    void setColorEQ(const ColorEQ &eq);
    QVariantMap colorEQMap() const;
    Q_INVOKABLE void setColorEQ(int brightness, int contrast, int saturation, int hue, int gamma);
    AspectMode aspectMode() const { return m_aspectMode; }
    QString aspectModeText() const { return rawValue(m_aspectMode); }
    void setAspectMode(AspectMode mode);
    Q_INVOKABLE void setAspectMode(const QString &raw);
    // Any degrees, brought into 0...359; a change shows "旋转：N°".
    Q_INVOKABLE void setRotation(int degrees);
    // The audio tracks as shown: the service's names merged with the engine's titles.
    const QStringList &audioTrackTitles() const { return m_audioTrackTitles; }
    // Switches the engine to track `index` (when it knows that many) and names it in a toast.
    Q_INVOKABLE void selectAudioTrack(int index);
    // The toast on show, in the interface language of this moment.
    std::optional<QString> toast() const { return m_toast.text(); }
    QString toastText() const { return m_toast.text().value_or(QString()); }
    const QString &fileName() const { return m_fileName; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    const std::optional<QString> &resumeToast() const { return m_resumeToast; }
    QString resumeToastText() const { return m_resumeToast.value_or(QString()); }
    bool needsUpgrade() const { return m_needsUpgrade; }
    // The window's: the transcode panel's membership prompt was dismissed, the resume notice
    // has been shown long enough.
    void dismissUpgrade() { setNeedsUpgrade(false); }
    void clearResumeToast() { setResumeToast(std::nullopt); }
    const QList<czk::VideoDefinition> &definitions() const { return m_definitions; }
    const DefinitionChoice &currentDefinition() const { return m_currentDefinition; }
    bool supportsOriginFile() const { return m_supportsOriginFile; }
    int rotationDegrees() const { return m_rotationDegrees; }
    const QString &currentPickCode() const { return m_currentPickCode; }
    const std::optional<czk::VideoPlayInfo> &currentInfo() const { return m_currentInfo; }
    bool pendingIntroSkip() const { return m_pendingIntroSkip; }
    // The stream handed to the engine by the latest open, none before and while waiting.
    const std::optional<StreamLoad> &streamLoad() const { return m_streamLoad; }
    // Subtitle tracks: the local files attached to the video (newest first), drive files added
    // while it is open, the service's list (without the copies of drive-added files, and
    // without its built-in entries once the media's own streams are known), files of the
    // video's folder, and the media's own streams, in that order.
    const QList<czk::SubtitleTrack> &subtitles() const { return m_subtitles; }
    QVariantList subtitlesList() const;
    // The track shown; none: subtitles off.
    const std::optional<czk::SubtitleTrack> &currentSubtitle() const { return m_currentSubtitle; }
    // The user chose a track (or none) for this video: automatic choices stay away.
    bool userPickedSubtitle() const { return m_userPickedSubtitle; }
    // Shows `track` (none: off) and remembers the choice: on the service (nothing for the
    // media's own streams; deleted for local files and none), as the video's local file, and
    // for picture subtitles of the drive or the service, as the video's remembered file.
    void selectSubtitle(const std::optional<czk::SubtitleTrack> &track, bool userPicked);
    // The panel: track `index` of subtitles(), or off for -1.
    Q_INVOKABLE void selectSubtitleAt(int index);
    // The subtitle key: off ("字幕已关闭"), or back on with the track shown before, else the
    // best by language, else the first ("字幕：…"); "暂无可用字幕" without tracks.
    Q_INVOKABLE void selectNextSubtitle();
    // 2 for a Chinese mark in the title, plus 1 for an English one.
    static int subtitleLanguageScore(const QString &title);
    // The track with the highest score of at least 1, the earliest on a tie.
    static std::optional<czk::SubtitleTrack> bestSubtitle(const QList<czk::SubtitleTrack> &tracks);
    // A service entry that stands for a stream of the media itself.
    static bool isServerBuiltinSubtitle(const czk::SubtitleTrack &track);
    // A PGS picture subtitle by its type or its address's extension.
    static bool isPictureSubtitle(const QString &type, const std::optional<QUrl> &url);
    // Takes the media's subtitle streams as the engine knows them (after its reports).
    void refreshEmbeddedSubtitles();

    // The user default naming the text encoding of subtitle files ("auto" or absent: guessed).
    static inline const QString kSubtitleEncodingKey = SubtitleDisplaySettings::kEncodingKey;
    // The current track's content: cues in media time (text tracks and the media's own text
    // streams), or a picture from one of the external renderers (ASS, PGS, VobSub), never both.
    const QList<czk::SubtitleCue> &currentCues() const { return m_currentCues; }
    const czk::PixelBufferRef &externalSubtitleImage() const { return m_externalSubtitleImage; }
    bool externalASSRunning() const { return bool(m_externalASS); }
    // The running picture renderer's kind; none without one.
    std::optional<czk::ExternalPGSRenderer::Source> externalPictureSource() const;
    // The bytes and type of the external track as loaded, kept for another encoding.
    const std::optional<std::pair<QByteArray, QString>> &currentSubtitleRaw() const { return m_currentSubtitleRaw; }
    // Clears what the previous track showed and, for a drive, service or local file, starts
    // fetching it; `generation` voids the result once another video loads.
    void loadCurrentSubtitle(qint64 generation);
    // Decodes the current text track again in the encoding now chosen; pictures stay as they are.
    Q_INVOKABLE void reloadSubtitleWithEncoding();
    // Gives the running renderer the current time, at the rate only while playing.
    void syncExternalSubtitleClock();
    void stopExternalSubtitleRenderers();
    // MPEG program-stream bytes (a VobSub ".sub"), told from the MicroDVD text form.
    static bool looksLikeVobSub(const QByteArray &bytes);
    std::optional<QString> preferredSubtitleEncoding() const;

    // Adding subtitle files: a local file (chosen, read and applied, kept for the video), a
    // file of the drive (fetched and applied while this video is open, copied next to the
    // video when it lies elsewhere), and saving a listed track through the transfer list.
    void chooseLocalSubtitle(FileChooser &chooser);
    void addLocalSubtitle(const QUrl &url);
    void addCloudSubtitle(const czk::FileItem &file);
    // Straight to the download folder, or to a folder the user chooses when asked to.
    void downloadSubtitle(const czk::SubtitleTrack &track, FileChooser &chooser);
    void addSubtitleDownloadToTransfers(const czk::SubtitleTrack &track, const QString &folder, const QString &videoPickCode);
    // The drive files added while this video is open, newest first.
    const QList<czk::SubtitleTrack> &driveAddedSubtitles() const { return m_driveAddedSubtitles; }
    // The file and folder chooser of the player's window, for the subtitle panel's actions; it
    // outlives the panel that asked.
    const std::shared_ptr<FileChooser> &fileChooser() const { return m_fileChooser; }
    void setFileChooser(std::shared_ptr<FileChooser> chooser) { m_fileChooser = std::move(chooser); }
    // How text subtitles look, over the environment's defaults (the panel and the overlay share
    // it); none without an environment.
    SubtitleDisplaySettings *subtitleSettings() const { return m_subtitleSettings; }
    // Identities of the tracks whose folder chooser is open.
    const QSet<QString> &pendingSubtitleDownloadIDs() const { return m_pendingSubtitleDownloadIDs; }
    bool showAddSubtitlePicker() const { return m_showAddSubtitlePicker; }
    void setShowAddSubtitlePicker(bool shown);

    // Where the seek thumbnails of the current load come from: the transcoded stream with its
    // request headers (none for Dolby Vision, whose stream pictures are not shown as such),
    // and the pick code whose file as uploaded can serve them. Neither in share mode; both
    // dropped by every load and the stop.
    struct SeekThumbnailHLSSource {
        QUrl master;
        QMap<QString, QString> headers;
        bool operator==(const SeekThumbnailHLSSource &) const = default;
    };
    const std::optional<SeekThumbnailHLSSource> &seekThumbnailHLSSource() const { return m_seekThumbnailHLSSource; }
    const std::optional<QString> &seekThumbnailPickCode() const { return m_seekThumbnailPickCode; }
    // Nothing is decoded before this long after a load (unless the bar is hovered), and only
    // once the duration is known: it is looked for every half second, 60 times.
    static constexpr double kSeekThumbnailWarmUpDelay = 3;
    static constexpr double kSeekThumbnailWarmUpStep = 0.5;
    static constexpr int kSeekThumbnailWarmUpChecks = 60;
    // The picture above the progress bar: the latest one the provider delivered.
    struct SeekThumbnail {
        qint64 bucket = 0;
        QImage image;
    };
    const std::optional<SeekThumbnail> &seekThumbnail() const { return m_seekThumbnail; }
    int seekThumbnailBucket() const { return m_seekThumbnail ? int(m_seekThumbnail->bucket) : -1; }
    // The provider of the current load, made at most once per load; it stays, disabled or not,
    // until the next load or the stop.
    const std::shared_ptr<czk::SeekThumbnailProvider> &seekThumbnailProvider() const { return m_seekThumbnailProvider; }
    // The preview's picture for a moment: the provider's own of its bucket, else the one shown
    // when it is of that bucket, else the provider's nearest within this many buckets.
    static constexpr qint64 kSeekPreviewNearestBuckets = 8;
    QImage seekPreviewImage(double time) const;
    // The preview has room for a picture: one is there, or a source of them is known.
    bool seekPreviewHasSource() const { return m_seekThumbnailPickCode || m_seekThumbnailHLSSource; }
    // The progress bar's hover at `seconds`: asks the provider, or keeps the time for the
    // provider this makes.
    Q_INVOKABLE void hoverSeekThumbnail(double seconds);
    // Makes the provider of the current load from its sources, when none exists yet.
    void prepareSeekThumbnails();
    // The provider's callbacks on its own queue: a download address of the file as uploaded,
    // fetched on the main thread while they wait. None on the main thread, in share mode, for
    // a pick code the load no longer serves, and once the model stops or loads another stream.
    std::optional<czk::SeekThumbnailProvider::OriginAddress> originThumbnailSourceBlocking(const QString &pickCode);
    std::optional<std::pair<QString, std::optional<QString>>> refreshThumbnailURL();
    // A download address of the file as uploaded, of its own (not the playing stream's), with
    // its request headers; none when the service gives none. Main thread.
    static QCoro::Task<std::optional<czk::SeekThumbnailProvider::OriginAddress>>
    fetchOriginThumbnailSource(QPointer<VideoPlayerModel> self, QString pickCode);
    // The engine that plays, none before the first load and after the stop. One engine serves
    // every video the model opens.
    czk::FFmpegPlayerEngine *currentEngine() const { return m_currentEngine; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }

    int loadingElapsed() const { return m_loadingElapsed; }
    bool bufferOverlayVisible() const { return m_bufferOverlayVisible; }
    // The playback buffer's fill, 0...1, while buffering.
    const std::optional<double> &bufferProgress() const { return m_bufferProgress; }
    double bufferProgressValue() const { return m_bufferProgress.value_or(-1); }
    // What the stream cache holds of the playing file, for the progress bar.
    const QList<czk::CachedRange> &cachedRanges() const { return m_cachedRanges; }
    // The same as {start, end} maps.
    QVariantList cachedRangesList() const;
    // Bytes per second the stream arrives at; -1 until measured.
    double downloadBytesPerSec() const { return m_downloadBytesPerSec; }

    // The videos of the folder or list the video was opened from, and the playing one's place.
    const QList<czk::MediaListItem> &playlist() const { return m_playlist; }
    int playlistIndex() const { return m_playlistIndex; }
    // Seconds left before the next video starts; none without a countdown.
    const std::optional<int> &autoNextCountdown() const { return m_autoNextCountdown; }
    int autoNextCountdownValue() const { return m_autoNextCountdown.value_or(-1); }
    // Plays entry `index` of the playlist from where it was watched to; the entry being left
    // gets its watched position first.
    void playPlaylistItem(int index);
    // What writing the playing video's position into its playlist entry changes: the whole
    // second taken (none: nothing happened, the last second stays) and the entry's index with
    // its new copy (none: the entry already says so).
    struct PlaylistProgressUpdate {
        std::optional<qint64> second;
        std::optional<std::pair<int, czk::MediaListItem>> entry;
    };
    // The entry is the one at `index` when it has `pickCode`, else the first that has it. Its
    // watched position becomes the whole second of `time`, kept within its length (the
    // entry's, else the whole seconds of `duration`), or the whole length when `markEnded`; an
    // entry without a length takes that one. Unforced calls in the second last taken
    // (`lastSecond`) do nothing.
    static PlaylistProgressUpdate playlistProgressUpdate(const QList<czk::MediaListItem> &playlist, int index,
                                                         const QString &pickCode, double time, double duration,
                                                         qint64 lastSecond, bool force, bool markEnded);
    // Writes the playing video's position into its playlist entry (publishing the playlist
    // only when the entry changed): forced by seeks, reports, the playlist panel's opening and
    // another entry's start; each second at most once from the time reports; `markEnded` at
    // the end of the video.
    void refreshPlaylistProgress(bool force, bool markEnded);
    // The next entry; past the last one only the list loop goes on (from the first).
    void playNextByMode();
    // The engine reached the end: by the play mode, play again, stay, or count down to the next.
    void advanceAfterEnd();
    // The countdown's cancel button.
    void cancelAutoNext();

    // The playing video's chapters: replaced by every duration report of the current load (kept
    // across a drive video's open until then), emptied at once by a shared file's open.
    const QList<VideoChapter> &chapters() const { return m_chapters; }
    // The same as {start, end, title} maps.
    QVariantList chaptersList() const;
    bool transcodeWaiting() const { return m_transcodeWaiting; }
    bool transcodeFailed() const { return m_transcodeFailed; }
    // The last queue state read while waiting.
    const std::optional<czk::TranscodeStatus> &transcodeStatus() const { return m_transcodeStatus; }
    // Why the file as uploaded did not play after transcoding failed.
    const std::optional<QString> &originFallbackNote() const { return m_originFallbackNote; }
    QString originFallbackNoteText() const { return m_originFallbackNote.value_or(QString()); }

    // Plays another definition from the current position; the choice is kept on the service as
    // the user's preferred one (0 for the file as uploaded). The current choice does nothing.
    void selectDefinition(const DefinitionChoice &choice);
    // Moves the waiting video ahead in the transcoding queue and reads the queue once more.
    void accelerateTranscode();

    // The engine's reports, each with the generation of the load it belongs to; reports of an
    // older load, or after the stop, change nothing.
    void handleEngineTime(double seconds, qint64 generation);
    void handleEngineDuration(double seconds, qint64 generation);
    void handleEngineState(const czk::EngineState &state, qint64 generation);
    // The engine's reader thread asks for a new address of the playing stream when its link
    // broke: it waits while the main thread fetches one. None on the main thread, when the fetch
    // fails, and once the model stops or loads another stream.
    std::optional<QString> requestFreshURL();
    // Moves playback to `seconds` and reports the position.
    void seek(double seconds);
    Q_INVOKABLE void seekTo(double seconds) { seek(seconds); }
    // Plays on; after the end, from the start.
    void play();
    // The play/pause button: pauses (and reports the position) only while playing; in every
    // other state, loading and buffering too, it plays.
    Q_INVOKABLE void togglePlayPause();
    // The digit keys: digit k seeks to k tenths of the video.
    void jumpToPercent(int digit);

    // Every open, definition switch and stop starts a new generation; work started for an
    // older one drops its results.
    qint64 loadGeneration() const { return m_loadGeneration; }
    bool isCurrentLoad(qint64 generation) const { return generation == m_loadGeneration && !m_stopped; }
    // Starts a new generation and cancels the previous one's work; returns the new value.
    qint64 beginLoad();
    // Cancelled by cancelTasks: the per-video work of the current generation waits on it.
    platform::CancelToken loadToken() const { return m_loadToken; }

    AppEnvironment *env() const;
    PlayMode mode() const { return m_mode; }
    void setMode(PlayMode mode);
    QString playModeText() const { return rawValue(m_mode); }
    // A text that names no mode changes nothing.
    void setPlayModeText(const QString &raw);

    // What the player window shows beside the picture: one side panel at most, the controls,
    // the mini player, the keyboard help. The views set them; the window follows.
    const std::optional<PlayerSidePanel> &activePanel() const { return m_activePanel; }
    void setActivePanel(std::optional<PlayerSidePanel> panel);
    QString activePanelText() const;
    // Empty for none; a text that names no panel is none too.
    void setActivePanelText(const QString &raw);
    bool controlsVisible() const { return m_controlsVisible; }
    void setControlsVisible(bool visible);
    bool isMiniPlayer() const { return m_isMiniPlayer; }
    void setMiniPlayer(bool mini);
    bool showShortcutHelp() const { return m_showShortcutHelp; }
    void setShowShortcutHelp(bool shown);
    // Raised by one whenever a different engine becomes current (the picture view re-attaches).
    int videoViewToken() const { return m_videoViewToken; }
    // The previous playlist entry; nothing on the first one.
    Q_INVOKABLE void playPrevious();
    Q_INVOKABLE void playPlaylistEntry(int index) { playPlaylistItem(index); }
    Q_INVOKABLE void playNext() { playNextByMode(); }

    // Intro and outro skip lengths, whole seconds, remembered per folder of the playing file
    // under these keys (folder id to seconds); read back for the folder of every file opened.
    static inline const QString kSkipIntroKey = QStringLiteral("player.skipIntroByFolder");
    static inline const QString kSkipOutroKey = QStringLiteral("player.skipOutroByFolder");
    int skipIntroSeconds() const { return m_skipIntroSeconds; }
    int skipOutroSeconds() const { return m_skipOutroSeconds; }
    void setSkipIntroSeconds(int seconds);
    void setSkipOutroSeconds(int seconds);
    // Below 1 the folder's entry goes; nothing is stored without a file or its folder id.
    void storeFolderSkipSeconds(const QString &key, int seconds);
    void loadFolderSkipSeconds();
    // The skips act only on a video longer than both of them and another minute.
    bool skipSettingsApply() const;
    // A start from the beginning jumps over the intro once the duration is known; the pending
    // skip is used up by the first known duration whether it jumps or not.
    void applyIntroSkip();
    // Reaching the outro while playing ends the video there, once until a time well before the
    // outro or the next load re-arms it.
    void checkOutroSkip(double seconds);
    bool outroTriggered() const { return m_outroTriggered; }
    // The colour filters given to the engine again (made when there is none yet).
    void reapplyColorFilters();
    bool stopped() const { return m_stopped; }

    // Set by the file list before opening.
    QString currentFileId;
    bool isStarred = false;
    std::optional<czk::FileItem> currentItem;
    std::optional<QList<czk::MediaListItem>> presetPlaylist;
    PlaylistProvider playlistProvider;
    std::optional<czk::FileSort> listSort;
    QString listCid;
    std::optional<DetailShareContext> detailShare;
    // Actions on the playing file from the player's panel; each reports in a toast ("…失败"
    // without detail on failure) and none changes what plays. The star shows at once and is
    // taken back on failure; the others change the model's copy after success.
    void toggleStar();
    void togglePin();
    // Hides the file in the hidden space, or brings it back.
    void encryptCurrentFile(bool hidden);
    void moveCurrentFile(const QString &targetFolderId);
    void copyCurrentFile(const QString &targetFolderId);
    // Then reads the properties again.
    void saveRemark(const QString &text);
    // Properties of a file the player has left meanwhile are dropped.
    void refreshFileProps();
    const std::optional<czk::FileProperties> &fileProps() const { return m_fileProps; }
    struct DeleteOutcome {
        enum class Kind { none, deleted, needsConfirmation };
        Kind kind = Kind::none;
        // The service's warning to confirm.
        QString message;
    };
    // To the recycle bin. A warning the user must confirm comes back without a toast; other
    // failures show "删除失败：" and the service's message.
    QCoro::Task<DeleteOutcome> deleteCurrentFile(bool confirmed);
    // Sends the video-library entry as a card to each contact in turn; the first failure
    // shows "分享失败" and the rest are not tried.
    QCoro::Task<void> shareDetailToContacts(QList<czk::Contact> contacts, bool subLevel);

    // Set by the coordinator: an opened disc image turned out to be an audio disc.
    std::function<void(const czk::FileItem &, const std::optional<czk::VideoPlayInfo> &)> onAudioDiscDetected;

    // Opens a drive video: the play information and the position the service holds are fetched
    // together; the information fills the name, definitions and rotation, the start position
    // follows startPosition(), and the source follows PlaybackSource::decide. `startSeconds` is
    // the opener's resume position. A model without an environment only records the call.
    void openVideo(const QString &pickCode, const QString &name, qint64 startSeconds, bool fromShare);
    // A disc image, played as uploaded from its beginning in the engine's disc mode; an audio
    // disc (told by its signature, only when onAudioDiscDetected is set) goes to that callback
    // instead. The folder's other videos and images become the playlist, in the list's sort.
    // A model without an environment only records the call.
    void openDisc(const czk::FileItem &item, const std::optional<czk::FileSort> &sort);
    bool isDiscMode() const { return m_isDiscMode; }
    // While the engine opens a disc: seconds since the open began and a bar that passes one
    // half after 45 s and never reaches the end by itself.
    bool isDiscLoading() const { return m_isDiscLoading; }
    int discElapsed() const { return m_discElapsed; }
    double discProgress() const { return m_discProgress; }
    // A video of a shared folder, played as uploaded through the folder's direct link; no play
    // information, definitions, resume position or history.
    void openShared(const czk::ShareDetailFile &file, const QString &shareId);
    bool isShareMode() const { return m_isShareMode; }
    const std::optional<VideoOpen> &openedVideo() const { return m_openedVideo; }
    const std::optional<czk::FileItem> &openedDisc() const { return m_openedDisc; }

signals:
    void engineStateChanged();
    void volumeChanged();
    void rateChanged();
    void audioDelayChanged();
    void colorEQChanged();
    void aspectModeChanged();
    void audioTrackTitlesChanged();
    void audioGainChanged();
    void eqPresetChanged();
    void toastChanged();
    void fileNameChanged();
    void errorMessageChanged();
    void resumeToastChanged();
    void needsUpgradeChanged();
    void definitionsChanged();
    void rotationDegreesChanged();
    void currentTimeChanged();
    void durationChanged();
    void loadingElapsedChanged();
    void bufferOverlayVisibleChanged();
    void bufferProgressChanged();
    void downloadBytesPerSecChanged();
    void cachedRangesChanged();
    void transcodeChanged();
    void chaptersChanged();
    void playlistChanged();
    void autoNextCountdownChanged();
    void transcodeStatusChanged();
    // A stream was chosen for the engine (streamLoad()).
    void streamChosen();
    void discLoadingChanged();
    void seekThumbnailChanged();
    void subtitlesChanged();
    void currentCuesChanged();
    void externalSubtitleImageChanged();
    void pendingSubtitleDownloadsChanged();
    void showAddSubtitlePickerChanged();
    // currentItem or isStarred changed.
    void currentItemChanged();
    void filePropsChanged();
    void activePanelChanged();
    void controlsVisibleChanged();
    void isMiniPlayerChanged();
    void showShortcutHelpChanged();
    void playModeChanged();
    void skipSecondsChanged();

private:
    static QCoro::Task<void> runOpen(QPointer<VideoPlayerModel> self, qint64 generation, platform::CancelToken token,
                                     QString pickCode, QString name, qint64 requested,
                                     std::optional<czk::SubtitleTrack> rememberedSubtitle);
    void startPlayback(const czk::VideoPlayInfo &info, bool wantOrigin, qint64 generation, qint64 startAt);
    void setFileName(const QString &name);
    void setErrorMessage(std::optional<QString> text);
    void setResumeToast(std::optional<QString> text);
    void setNeedsUpgrade(bool needs);
    // Hands the chosen stream to the model's engine, wired to this generation.
    void loadInto(const StreamLoad &load, qint64 generation);
    void attachEngine(czk::FFmpegPlayerEngine *engine, qint64 generation);
    // Restarts the loop that reports the position every kHistoryReportSeconds.
    void startPeriodicHistoryReport();
    // What an open resets before its new generation's work starts.
    void resetForOpen();
    static QCoro::Task<void> runShareOpen(QPointer<VideoPlayerModel> self, qint64 generation, czk::ShareDetailFile file,
                                          QString shareId);
    void setCurrentTime(double seconds);
    void setDuration(double seconds);
    // What follows every change of the published state: the display, the loading timer and the
    // overlay.
    void observeEngineState();
    void startLoadingTimer();
    void stopLoadingTimer();
    void setBufferOverlayVisible(bool visible);
    void setBufferProgress(std::optional<double> fill);
    std::optional<double> bufferFill() const;
    void startBufferPoll();
    void sampleDownloadSpeed();
    // From the first playing report of a load until the next load or cancelTasks.
    void startCachedRangesPolling(qint64 generation);
    void stopCachedRangesPolling();
    void setDownloadBytesPerSec(double rate);
    // Recovery of a failed stream; true when it took the failure over.
    bool recoverFailure(const QString &message, qint64 generation);
    void reloadOriginSource(qint64 generation, double startAt);
    void refreshHLSSource(const QString &message, qint64 generation, double startAt);
    static QCoro::Task<czk::VideoPlayInfo> fetchOriginPlayInfo(AppEnvironment *env, QString pickCode,
                                                              platform::CancelToken token);
    double now() const;
    void beginTranscodeWait(const std::optional<QUrl> &queueURL, qint64 generation);
    static QCoro::Task<void> pollTranscode(QPointer<VideoPlayerModel> self, QUrl queueURL, QString pickCode,
                                           QString fileName, qint64 generation, platform::CancelToken token);
    void setTranscodeStatus(std::optional<czk::TranscodeStatus> status);
    void setChapters(QList<VideoChapter> chapters);
    void startAutoNextCountdown();
    void setAutoNextCountdown(std::optional<int> seconds);
    // transcodeWaiting, transcodeFailed and originFallbackNote at once.
    void setTranscodeState(bool waiting, bool failed, std::optional<QString> note);
    static QCoro::Task<std::optional<QString>> fetchFreshURL(QPointer<VideoPlayerModel> self);
    static QCoro::Task<void> runDiscOpen(QPointer<VideoPlayerModel> self, qint64 generation, platform::CancelToken token,
                                         czk::FileItem item);
    static QCoro::Task<void> loadDiscPlaylist(QPointer<VideoPlayerModel> self, qint64 generation, czk::FileItem item);
    void retryDiscOpen(int attempt, const QString &message, qint64 generation);
    // Hands a disc's direct address to the engine in disc mode, from its beginning.
    void loadDisc(const QUrl &url, qint64 generation);
    // Leaves disc mode for an open of another kind.
    void leaveDiscMode();
    void startDiscTimer();
    void stopDiscTimer();
    void resetSeekThumbnails();
    void setCurrentItemFields(const std::function<void(czk::FileItem &)> &change);
    void setFileProps(std::optional<czk::FileProperties> props);
    void rebuildSubtitleList();
    void clearSubtitleSources();
    void setCurrentSubtitle(std::optional<czk::SubtitleTrack> track);
    // Reads the video's local files; the one selected for it, or none.
    std::optional<czk::SubtitleTrack> loadLocalSubtitles();
    // The open's subtitle list (none when it failed) and the local file remembered for it.
    void applyServerSubtitles(const std::optional<czk::VideoSubtitleService::Subtitles> &answer,
                              const std::optional<czk::SubtitleTrack> &remembered, qint64 generation);
    static QCoro::Task<void> scanFolderSubtitles(QPointer<VideoPlayerModel> self, QString parentId, bool hasAutoload,
                                                 qint64 generation, QString pickCode);
    std::optional<qint64> signedInUserId() const;
    void setCurrentCues(QList<czk::SubtitleCue> cues);
    // The engine shows none of the media's own subtitle streams and hands over no more cues.
    void switchOffEmbeddedSubtitle();
    void setExternalSubtitleImage(czk::PixelBufferRef image);
    // Cancels the running subtitle load and clears the cues, the kept bytes and the renderers.
    void clearSubtitleContent();
    // Bytes of a drive file and the address they came from.
    struct FetchedFile {
        QByteArray bytes;
        QUrl address;
    };
    static QCoro::Task<FetchedFile> fetchCloudFileData(QPointer<VideoPlayerModel> self, QString pickCode,
                                                       platform::CancelToken token);
    static QCoro::Task<void> loadExternalSubtitle(QPointer<VideoPlayerModel> self, czk::SubtitleTrack track,
                                                  qint64 generation, platform::CancelToken token);
    // The index file of a VobSub ".sub" in a drive folder: its bytes and the file; none without.
    static QCoro::Task<std::optional<std::pair<QByteArray, czk::FileItem>>>
    findVobSubIndex(QPointer<VideoPlayerModel> self, QString subName, QString parentId, platform::CancelToken token);
    void handleLocalSubtitleReadFailure(const czk::SubtitleTrack &track);
    // Text subtitles: the ASS renderer for ASS and SSA text it accepts, else cues; false when
    // a text of the loading road gave no cue (the caller reports it).
    bool applySubtitleText(const QString &text, const QString &type);
    bool startExternalASS(const QString &text, const QString &type);
    bool startExternalPGS(const QByteArray &bytes);
    bool startExternalVobSub(const QByteArray &sub, const std::optional<QByteArray> &idx);
    bool startPictureRenderer(std::unique_ptr<czk::ExternalPGSRenderer> renderer);
    // Publishes the renderers' pictures while the model lives.
    std::function<void(czk::PixelBufferRef)> subtitleImageSink();
    std::shared_ptr<platform::Clock> subtitleClock() const;
    static QCoro::Task<void> syncUserSubtitleChoice(QPointer<AppEnvironment> env, std::optional<czk::SubtitleTrack> track,
                                                    QString pickCode);
    static QCoro::Task<void> runAddCloudSubtitle(QPointer<VideoPlayerModel> self, czk::FileItem file, qint64 generation);
    void warmUpSeekThumbnails(qint64 generation);
    static QCoro::Task<void> fetchThumbnailSourceTask(QPointer<VideoPlayerModel> self, QString pickCode, qint64 generation);
    std::optional<czk::SeekThumbnailProvider::LocalOriginSource> localOriginSource();
    // The block map's path of the playing session's stream cache without ".map"; none without.
    std::optional<QString> streamCachePath() const;
    void installSeekThumbnailProvider(std::shared_ptr<czk::SeekThumbnailProvider> provider, bool hls);
    void setSeekThumbnail(std::optional<SeekThumbnail> thumbnail);
    // The model's one engine, made when first needed.
    czk::FFmpegPlayerEngine *engine();
    void applyVolume();
    void applyEqualizer();
    void applyRate();
    // Aspect, colour filters and audio delay: what the engine keeps across loads.
    void applyPictureSettings(czk::FFmpegPlayerEngine *engine);
    void setEqPreset(AudioEQPreset preset);
    void rebuildAudioTrackTitles();
    // Later reconnects of the engine's stream carry the cookies of its new address.
    void refreshSessionCookie(const QUrl &url, const QMap<QString, QString> &cdnCookies);

    QPointer<AppEnvironment> m_env;
    PlayMode m_mode = PlayMode::listSequential;
    std::optional<PlayerSidePanel> m_activePanel;
    bool m_controlsVisible = true;
    bool m_isMiniPlayer = false;
    bool m_showShortcutHelp = false;
    int m_videoViewToken = 0;
    int m_skipIntroSeconds = 0;
    int m_skipOutroSeconds = 0;
    bool m_stopped = false;
    std::unique_ptr<DisplaySleepBlocker> m_sleepBlocker;
    bool m_sleepBlockWanted = false;
    czk::EngineState m_engineState;
    float m_volume = 1;
    float m_audioGain = 1;
    AudioEQPreset m_eqPreset = AudioEQPreset::off;
    std::optional<QList<float>> m_eqCustomGains;
    float m_rate = 1;
    double m_audioDelay = 0;
    ColorEQ m_colorEQ;
    AspectMode m_aspectMode = AspectMode::fit;
    QStringList m_audioTrackTitles;
    QStringList m_serverAudioTracks;
    std::optional<SeekThumbnailHLSSource> m_seekThumbnailHLSSource;
    std::optional<QString> m_seekThumbnailPickCode;
    QList<czk::SubtitleTrack> m_subtitles;
    std::optional<czk::SubtitleTrack> m_currentSubtitle;
    QList<czk::SubtitleTrack> m_serverSubtitles;
    QList<czk::SubtitleTrack> m_derivedExternalSubtitles;
    QList<czk::SubtitleTrack> m_embeddedSubtitles;
    QList<czk::SubtitleTrack> m_localSubtitles;
    QList<czk::SubtitleTrack> m_driveAddedSubtitles;
    std::optional<czk::SubtitleTrack> m_lastSubtitleBeforeOff;
    QList<czk::SubtitleCue> m_currentCues;
    czk::PixelBufferRef m_externalSubtitleImage;
    std::unique_ptr<czk::ExternalASSRenderer> m_externalASS;
    std::unique_ptr<czk::ExternalPGSRenderer> m_externalPGS;
    platform::CancelToken m_subtitleToken;
    std::optional<std::pair<QByteArray, QString>> m_currentSubtitleRaw;
    QSet<QString> m_pendingSubtitleDownloadIDs;
    bool m_showAddSubtitlePicker = false;
    std::shared_ptr<FileChooser> m_fileChooser;
    SubtitleDisplaySettings *m_subtitleSettings = nullptr;
    bool m_userPickedSubtitle = false;
    std::optional<czk::FileProperties> m_fileProps;
    std::shared_ptr<czk::SeekThumbnailProvider> m_seekThumbnailProvider;
    bool m_seekThumbnailPreparing = false;
    std::optional<double> m_seekThumbnailPendingSeconds;
    std::optional<SeekThumbnail> m_seekThumbnail;
    platform::CancelToken m_seekThumbnailToken;
    std::shared_ptr<BlockingFetchBroker<czk::SeekThumbnailProvider::OriginAddress>> m_thumbnailSources;
    PlayerToast m_toast{this, kToastSeconds, [this] { emit toastChanged(); }};
    qint64 m_loadGeneration = 0;
    platform::CancelToken m_loadToken;
    QString m_fileName;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_resumeToast;
    bool m_needsUpgrade = false;
    QList<czk::VideoDefinition> m_definitions;
    DefinitionChoice m_currentDefinition;
    bool m_supportsOriginFile = false;
    int m_rotationDegrees = 0;
    QString m_currentPickCode;
    QString m_currentExt;
    std::optional<czk::VideoPlayInfo> m_currentInfo;
    bool m_pendingIntroSkip = false;
    bool m_outroTriggered = false;
    std::optional<StreamLoad> m_streamLoad;
    EngineEnvironment m_engineEnvironment;
    std::unique_ptr<czk::FFmpegPlayerEngine> m_ffmpegEngine;
    czk::FFmpegPlayerEngine *m_currentEngine = nullptr;
    double m_currentTime = 0;
    double m_duration = 0;
    std::optional<VideoOpen> m_openedVideo;
    std::optional<czk::FileItem> m_openedDisc;
    platform::CancelToken m_reportToken;
    std::shared_ptr<FreshURLBroker> m_freshURLs;
    QList<VideoChapter> m_chapters;
    QList<czk::MediaListItem> m_playlist;
    int m_playlistIndex = 0;
    // The last whole second written into the playing entry; -1 before any since the open.
    qint64 m_lastPlaylistProgressSecond = -1;
    std::optional<int> m_autoNextCountdown;
    platform::CancelToken m_autoNextToken;
    bool m_transcodeWaiting = false;
    bool m_transcodeFailed = false;
    std::optional<QString> m_originFallbackNote;
    std::optional<czk::TranscodeStatus> m_transcodeStatus;
    platform::CancelToken m_transcodeToken;
    // The kind of stream in the engine; none before the first load of an open.
    std::optional<czk::PlaybackSource::Kind> m_currentKind;
    int m_loadingElapsed = 0;
    platform::CancelToken m_loadingTimerToken;
    bool m_loadingTimerRunning = false;
    bool m_bufferOverlayVisible = false;
    platform::CancelToken m_bufferOverlayToken;
    bool m_bufferOverlayPending = false;
    std::optional<double> m_bufferProgress;
    platform::CancelToken m_bufferPollToken;
    bool m_bufferPollRunning = false;
    double m_downloadBytesPerSec = -1;
    QList<czk::CachedRange> m_cachedRanges;
    platform::CancelToken m_cachedRangesToken;
    bool m_cachedRangesRunning = false;
    qint64 m_speedSampleBytes = 0;
    double m_speedSampleAt = 0;
    double m_lastKnownTime = 0;
    struct PendingSeek {
        double target = 0;
        double at = 0;
    };
    std::optional<PendingSeek> m_pendingSeekTarget;
    bool m_originRefreshed = false;
    std::optional<double> m_originFailedAt;
    bool m_hlsRefreshTried = false;
    bool m_isDiscMode = false;
    bool m_isDiscLoading = false;
    int m_discElapsed = 0;
    double m_discProgress = 0;
    platform::CancelToken m_discTimerToken;
    int m_discRetries = 0;
    QMap<QString, QString> m_discCdnCookies;
    bool m_isShareMode = false;
    QMap<QString, QString> m_shareCdnCookies;
    QString m_sharePickCode;
    QString m_shareId;
};

} // namespace quorvel
