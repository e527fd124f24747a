#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/fileops/FileProperties.h"
#include "CoreZarnKit/share/Contact.h"
#include "CoreZarnKit/player/CachedRanges.h"
#include "CoreZarnKit/player/EngineState.h"
#include "CoreZarnKit/seekthumbnail/SeekThumbnailProvider.h"
#include "CoreZarnKit/playback/ExternalASSRenderer.h"
#include "CoreZarnKit/playback/PlayerEngine.h"
#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"
#include "CoreZarnKit/video/MediaListService.h"
#include "CoreZarnKit/video/SubtitleTrack.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "CoreZarnKit/video/VideoPlayInfo.h"
#include "Quorvel/features/player/video/PlayerServices.h"
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"
#include "Quorvel/features/player/video/VideoOpenRules.h"
#include "Quorvel/features/player/video/VideoFileActions.h"
#include "Quorvel/features/player/video/VideoKit.h"
#include "Quorvel/features/player/video/VideoPanels.h"
#include "Quorvel/features/player/video/VideoPicture.h"
#include "Quorvel/features/player/video/VideoPlayerSettings.h"
#include "Quorvel/features/player/video/VideoPlayHistory.h"
#include "Quorvel/features/player/video/VideoPlaylist.h"
#include "Quorvel/features/player/video/VideoSeekThumbnails.h"
#include "Quorvel/features/player/video/VideoSkips.h"
#include "Quorvel/features/player/video/VideoStreams.h"
#include "Quorvel/features/player/video/VideoBuffering.h"
#include "Quorvel/features/player/video/VideoDisc.h"
#include "Quorvel/features/player/video/VideoSound.h"
#include "Quorvel/features/player/video/VideoSubtitles.h"
#include "Quorvel/foundation/ui/LibraryVideo.h"
#include "Quorvel/foundation/ui/ScreenServicesSource.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "Quorvel/foundation/ui/VideoOpen.h"
#include "Quorvel/features/player/window/PlayerShownText.h"
#include "Quorvel/features/player/window/PlayerToast.h"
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

namespace czk {
class APIClient;
} // namespace czk

namespace platform {
class Clock;
} // namespace platform

namespace quorvel {

class DisplaySleepBlocker;
class FileChooser;
class ScreenSaverInhibitor;
template <typename T>
class BlockingFetchBroker;
using FreshURLBroker = BlockingFetchBroker<QString>;

// The video player's model: the one that is open, its stored sound settings, the state of
// playback with the display kept awake while a video plays, its messages, the load generation
// that voids late results, and its teardown; the opener's request (a VideoOpen, taken whole)
// and what it was asked to open. Tests of the quit sequence stand in for the report by overriding
// reportPlayHistory. Main thread; every wait runs on the services' clock. It hands its screen
// services to the sheets it opens (the folder picker).
class VideoPlayerModel : public QObject, public ScreenServicesSource {
    Q_OBJECT
    Q_INTERFACES(quorvel::ScreenServicesSource)
    QML_ELEMENT
    QML_UNCREATABLE("made by the video player's coordinator")
    Q_PROPERTY(quorvel::VideoSound *sound READ sound CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoPicture *picture READ picture CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoPlaylist *playlist READ playlist CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoPanels *panels READ panels CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoSkips *skips READ skips CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoSeekThumbnails *seekThumbnails READ seekThumbnails CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoSubtitles *subtitles READ subtitles CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoStreams *streams READ streams CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoDisc *disc READ disc CONSTANT FINAL)
    Q_PROPERTY(quorvel::VideoBuffering *buffering READ buffering CONSTANT FINAL)
    Q_PROPERTY(QString engineState READ engineStateText NOTIFY engineStateChanged FINAL)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString resumeToast READ resumeToastText NOTIFY resumeToastChanged FINAL)
    Q_PROPERTY(bool needsUpgrade READ needsUpgrade NOTIFY needsUpgradeChanged FINAL)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged FINAL)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged FINAL)
    Q_PROPERTY(int videoViewToken READ videoViewToken NOTIFY streamChosen FINAL)
public:
    // The transcoding queue is read this often while a video waits for it.
    static constexpr double kTranscodePollSeconds = 10;
    static constexpr double kToastSeconds = 2;
    // The reason the desktop is given for keeping the display awake.
    static inline const QString kSleepBlockReason = QStringLiteral("Zarn 视频播放中");
    // Time reports this far from a fresh seek's target are taken for the old position...
    static constexpr double kSeekMatchSeconds = 1.5;
    // ...for at most this long.
    static constexpr double kSeekSettleSeconds = 3;
    // A failing original-file link is refreshed once until playback has run this long after the
    // failure.
    static constexpr double kOriginFailureWindow = 5;

    // The stream an open chose for the engine: its kind, address, request headers and start.
    struct StreamLoad {
        czk::PlaybackSource::Kind kind = czk::PlaybackSource::Kind::hls;
        QUrl url;
        RequestHeaders headers;
        qint64 startAt = 0;
    };

    // Fetches the playlist for an open (none when it has nothing to offer).
    using PlaylistProvider = VideoPlaylistProvider;

    // What openVideo was asked.
    struct OpenedVideo {
        QString pickCode;
        QString name;
        qint64 startSeconds = 0;
        bool fromShare = false;
        bool operator==(const OpenedVideo &) const = default;
    };

    explicit VideoPlayerModel(QObject *parent = nullptr);
    // Reads the stored sound settings; opens nothing. `inhibitor` is the desktop's switch for
    // the display (the session bus's when none); `engines` makes the model's engine when it
    // first needs one.
    VideoPlayerModel(std::optional<PlayerServices> services, PlayMode mode, std::shared_ptr<ScreenSaverInhibitor> inhibitor,
                     czk::PlayerEngineFactory engines, QObject *parent = nullptr);
    ~VideoPlayerModel() override;

    // The service keeps play positions of videos every this many seconds while a stream plays.
    static constexpr double kHistoryReportSeconds = VideoPlayHistory::kReportSeconds;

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

    // The parts, each owning its share of the player's state.
    VideoSound *sound() const { return m_sound.get(); }
    VideoPicture *picture() const { return m_picture.get(); }
    VideoPlaylist *playlist() const { return m_playlist.get(); }
    VideoPanels *panels() const { return m_panels.get(); }
    VideoSkips *skips() const { return m_skips.get(); }
    VideoSeekThumbnails *seekThumbnails() const { return m_seekThumbnails.get(); }
    VideoFileActions *fileActions() const { return m_fileActions.get(); }
    VideoSubtitles *subtitles() const { return m_subtitles.get(); }
    VideoStreams *streams() const { return m_streams.get(); }
    VideoDisc *disc() const { return m_disc.get(); }
    VideoBuffering *buffering() const { return m_buffering.get(); }
    // All of them, for a view that follows every change.
    QList<QObject *> parts() const;
    // The model's one engine, made when first needed.
    czk::PlayerEngine *engine();

    const czk::EngineState &engineState() const { return m_engineState; }
    QString engineStateText() const { return m_engineState.description(); }

    // The toast on show, in the interface language of this moment.
    std::optional<QString> toast() const { return m_toast.text(); }
    QString toastText() const { return m_toast.text().value_or(QString()); }
    const QString &fileName() const { return m_fileName; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage.shown(); }
    QString errorMessageText() const { return m_errorMessage.shown().value_or(QString()); }
    const std::optional<QString> &resumeToast() const { return m_resumeToast; }
    QString resumeToastText() const { return m_resumeToast.value_or(QString()); }
    bool needsUpgrade() const { return m_needsUpgrade; }
    // The window's: the transcode panel's membership prompt was dismissed, the resume notice
    // has been shown long enough.
    void dismissUpgrade() { setNeedsUpgrade(false); }
    void clearResumeToast() { setResumeToast(std::nullopt); }
    const QString &currentPickCode() const { return m_currentPickCode; }
    const std::optional<czk::VideoPlayInfo> &currentInfo() const { return m_currentInfo; }
    // The kind of stream in the engine; none before the first load of an open.
    const std::optional<czk::PlaybackSource::Kind> &currentKind() const { return m_currentKind; }
    const czk::PlayerEngineFactory &engines() const { return m_engines; }
    // The stream handed to the engine by the latest open, none before and while waiting.
    const std::optional<StreamLoad> &streamLoad() const { return m_streamLoad; }
    // The engine that plays, none before the first load and after the stop. One engine serves
    // every video the model opens.
    czk::PlayerEngine *currentEngine() const { return m_currentEngine; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }

    // The engine's reports, each with the generation of the load it belongs to; reports of an
    // older load, or after the stop, change nothing.
    void handleEngineTime(double seconds, qint64 generation);
    void handleEngineDuration(double seconds, qint64 generation);
    void handleEngineState(const czk::EngineState &state, qint64 generation);
    // What the user reads for an engine's failure (its failed state): the program's text for
    // the failure's kind in the interface language (the engine's own words go to the log). The
    // failure shown is read again in a newly chosen language.
    QString shownFailure(const czk::EngineState &engineFailure);
    // The text of a failure the player shows (in a failed state), kept to be read again in a
    // newly chosen language.
    QString shownFailure(const UiText &failure);
    // The failed state, showing that failure (as shownFailure words it).
    void failWith(const UiText &failure) { setEngineState(czk::EngineState::failed(shownFailure(failure))); }
    void failWith(const czk::EngineState &engineFailure) { setEngineState(czk::EngineState::failed(shownFailure(engineFailure))); }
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

    // What the model was made with; none for a model that only records what it is asked.
    const std::optional<PlayerServices> &services() const { return m_services; }
    std::optional<ScreenServices> servicesForScreens() const override
    {
        return m_services ? std::optional(m_services->screen) : std::nullopt;
    }
    // The kit's services of the window, made with the model; none without services.
    const VideoKit *kit() const { return m_kit.get(); }
    // The services' clock; none without services.
    std::shared_ptr<platform::Clock> clock() const;
    bool stopped() const { return m_stopped; }
    // Raised by one whenever a different engine becomes current (the picture view re-attaches).
    int videoViewToken() const { return m_videoViewToken; }
    // The playing file as the opener gave it (a playlist hop or a file action updates it); its
    // id and star; the list's order and folder; where the playlist comes from; the library
    // entry offered for sharing. All from the latest open().
    const QString &currentFileId() const { return m_currentFileId; }
    bool isStarred() const { return m_isStarred; }
    const std::optional<czk::FileItem> &currentItem() const { return m_currentItem; }
    const std::optional<QList<czk::MediaListItem>> &presetPlaylist() const { return m_presetPlaylist; }
    const PlaylistProvider &playlistProvider() const { return m_playlistProvider; }
    const std::optional<czk::FileSort> &listSort() const { return m_listSort; }
    const QString &listCid() const { return m_listCid; }
    const std::optional<DetailShareContext> &detailShare() const { return m_detailShare; }
    // Set by the coordinator: an opened disc image turned out to be an audio disc.
    std::function<void(const czk::FileItem &, const std::optional<czk::VideoPlayInfo> &)> onAudioDiscDetected;

    // The opener's request, as the coordinator hands it on: a disc image by its name goes to
    // openDisc with the list's order; a video takes the file, its playlist sources, the list's
    // order and folder and the library entry, then openVideo from the value's start position.
    // The membership gate was passed before.
    void open(VideoOpen open);
    // Opens a drive video: the play information and the position the service holds are fetched
    // together; the information fills the name, definitions and rotation, the start position
    // follows startPosition(), and the source follows PlaybackSource::decide. `startSeconds` is
    // the opener's resume position. A model without services only records the call.
    void openVideo(const QString &pickCode, const QString &name, qint64 startSeconds, bool fromShare);
    // A disc image, played as uploaded from its beginning in the engine's disc mode; an audio
    // disc (told by its signature, only when onAudioDiscDetected is set) goes to that callback
    // instead. The folder's other videos and images become the playlist, in the list's sort.
    // A model without services only records the call.
    void openDisc(const czk::FileItem &item, const std::optional<czk::FileSort> &sort);
    // A video of a shared folder, played as uploaded through the folder's direct link; no play
    // information, definitions, resume position or history.
    void openShared(const czk::ShareDetailFile &file, const QString &shareId);
    bool isShareMode() const { return m_isShareMode; }
    const std::optional<OpenedVideo> &openedVideo() const { return m_openedVideo; }
    const std::optional<czk::FileItem> &openedDisc() const { return m_openedDisc; }

signals:
    void engineStateChanged();
    void toastChanged();
    void fileNameChanged();
    void errorMessageChanged();
    void resumeToastChanged();
    void needsUpgradeChanged();
    void currentTimeChanged();
    void durationChanged();
    // A stream was chosen for the engine (streamLoad()).
    void streamChosen();
    // currentItem or isStarred changed.
    void currentItemChanged();

private:
    friend class VideoFileActions;
    friend class VideoPlaylist;
    friend class VideoStreams;
    friend class VideoDisc;
    friend class VideoBuffering;
    static QCoro::Task<void> runOpen(QPointer<VideoPlayerModel> self, qint64 generation, platform::CancelToken token,
                                     QString pickCode, QString name, qint64 requested,
                                     std::optional<czk::SubtitleTrack> rememberedSubtitle);
    void startPlayback(const czk::VideoPlayInfo &info, bool wantOrigin, qint64 generation, qint64 startAt);
    void setFileName(const QString &name);
    // The error shown, read anew at a change of the language; none clears it.
    void setErrorMessage(std::optional<UiText> text);
    void setResumeToast(std::optional<QString> text);
    void setNeedsUpgrade(bool needs);
    // Hands the chosen stream to the model's engine, wired to this generation.
    void loadInto(const StreamLoad &load, qint64 generation);
    void attachEngine(czk::PlayerEngine *engine, qint64 generation);
    // What an open resets before its new generation's work starts.
    void resetForOpen();
    static QCoro::Task<void> runShareOpen(QPointer<VideoPlayerModel> self, qint64 generation, czk::ShareDetailFile file,
                                          QString shareId);
    void setCurrentTime(double seconds);
    void setDuration(double seconds);
    // What follows every change of the published state: the display, the loading timer and the
    // overlay.
    void observeEngineState();
    // Recovery of a failed stream (the engine's failed state); true when it took the failure over.
    bool recoverFailure(const czk::EngineState &failure, qint64 generation);
    void rereadShownFailure();
    void reloadOriginSource(qint64 generation, double startAt);
    void refreshHLSSource(const czk::EngineState &failure, qint64 generation, double startAt);
    static QCoro::Task<czk::VideoPlayInfo> fetchOriginPlayInfo(std::shared_ptr<czk::VideoPlayService> service,
                                                              QString pickCode, platform::CancelToken token);
    double now() const;
    static QCoro::Task<std::optional<QString>> fetchFreshURL(QPointer<VideoPlayerModel> self);
    // Later reconnects of the engine's stream carry the cookies of its new address.
    void refreshSessionCookie(const QUrl &url, const QMap<QString, QString> &cdnCookies);

    std::optional<PlayerServices> m_services;
    std::unique_ptr<VideoKit> m_kit;
    QString m_currentFileId;
    bool m_isStarred = false;
    std::optional<czk::FileItem> m_currentItem;
    std::optional<QList<czk::MediaListItem>> m_presetPlaylist;
    PlaylistProvider m_playlistProvider;
    std::optional<czk::FileSort> m_listSort;
    QString m_listCid;
    std::optional<DetailShareContext> m_detailShare;
    int m_videoViewToken = 0;
    bool m_stopped = false;
    std::unique_ptr<DisplaySleepBlocker> m_sleepBlocker;
    bool m_sleepBlockWanted = false;
    czk::EngineState m_engineState;
    // The failure shown in the failed state.
    PlayerShownText m_shownFailure;
    PlayerToast m_toast{this, kToastSeconds, [this] { emit toastChanged(); }};
    qint64 m_loadGeneration = 0;
    platform::CancelToken m_loadToken;
    QString m_fileName;
    PlayerShownText m_errorMessage;
    std::optional<QString> m_resumeToast;
    bool m_needsUpgrade = false;
    QString m_currentPickCode;
    QString m_currentExt;
    std::optional<czk::VideoPlayInfo> m_currentInfo;
    std::optional<StreamLoad> m_streamLoad;
    czk::PlayerEngineFactory m_engines;
    std::unique_ptr<czk::PlayerEngine> m_engine;
    czk::PlayerEngine *m_currentEngine = nullptr;
    double m_currentTime = 0;
    double m_duration = 0;
    std::optional<OpenedVideo> m_openedVideo;
    std::optional<czk::FileItem> m_openedDisc;
    VideoPlayHistory m_history{*this};
    std::shared_ptr<FreshURLBroker> m_freshURLs;
    // The kind of stream in the engine; none before the first load of an open.
    std::optional<czk::PlaybackSource::Kind> m_currentKind;
    double m_lastKnownTime = 0;
    struct PendingSeek {
        double target = 0;
        double at = 0;
    };
    std::optional<PendingSeek> m_pendingSeekTarget;
    bool m_originRefreshed = false;
    std::optional<double> m_originFailedAt;
    bool m_hlsRefreshTried = false;
    bool m_isShareMode = false;
    QMap<QString, QString> m_shareCdnCookies;
    QString m_sharePickCode;
    QString m_shareId;
    // Last, so they go first: their work ends before the state they read.
    std::unique_ptr<VideoSound> m_sound = std::make_unique<VideoSound>(*this);
    std::unique_ptr<VideoPicture> m_picture = std::make_unique<VideoPicture>(*this);
    std::unique_ptr<VideoPlaylist> m_playlist;
    std::unique_ptr<VideoPanels> m_panels = std::make_unique<VideoPanels>(*this);
    std::unique_ptr<VideoSkips> m_skips = std::make_unique<VideoSkips>(*this);
    std::unique_ptr<VideoSeekThumbnails> m_seekThumbnails = std::make_unique<VideoSeekThumbnails>(*this);
    std::unique_ptr<VideoFileActions> m_fileActions = std::make_unique<VideoFileActions>(*this);
    std::unique_ptr<VideoSubtitles> m_subtitles = std::make_unique<VideoSubtitles>(*this);
    std::unique_ptr<VideoStreams> m_streams = std::make_unique<VideoStreams>(*this);
    std::unique_ptr<VideoDisc> m_disc = std::make_unique<VideoDisc>(*this);
    std::unique_ptr<VideoBuffering> m_buffering = std::make_unique<VideoBuffering>(*this);
};

} // namespace quorvel
