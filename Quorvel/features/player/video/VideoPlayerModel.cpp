/*
 * Runs one video from request to playback: it takes an open, fetches what the video needs, picks a
 * stream and hands it to a single reused engine. Drive videos go openVideo, runOpen,
 * startPlayback, loadInto; shared files go openShared, runShareOpen, loadInto; discs are passed to
 * the disc part. The load generation, the load token and the stopped flag are shared by these
 * paths, and work that waited must check them before touching the model. Each open therefore
 * reports the old position, calls beginLoad, then resetForOpen, and starts its coroutine last.
 */
#include "Quorvel/features/player/video/VideoPlayerModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/VideoPlayService.h"
#include "Quorvel/foundation/chrome/DisplaySleepBlocker.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/video/FreshURLBroker.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"
#include "platform/log/Logger.h"

#include <QFileInfo>
#include <algorithm>
#include <QPointer>

namespace quorvel {

namespace {
// One page of the folder's videos (at most 500), none when the opener gave its own list or the
// listing fails.
QCoro::Task<std::optional<czk::MediaListPage>> mediaListPage(std::shared_ptr<czk::MediaListService> service,
                                                             QString pickCode, bool listGiven,
                                                             std::optional<czk::FileSort> sort, QString cid,
                                                             platform::CancelToken token)
{
    // The query depends on what the opener knew. With a sort and a folder id, the folder is listed
    // in that sort, so next and previous follow the order the user saw; with either one absent,
    // the service is asked by pick code instead. Only offset 0 is requested, so in a folder of 700
    // videos the entries past the first 500 are not in the playlist.
    constexpr qint64 kLimit = 500;
    if (listGiven)
        co_return std::nullopt;
    try {
        if (sort && !cid.isEmpty())
            co_return co_await service->fetchFilesFallback(cid, 0, kLimit, *sort, token);
        co_return co_await service->fetch(pickCode, 0, kLimit, token);
    } catch (...) {
        platform::logCaught(AppLog::player(), "VideoPlayerModel：读取媒体列表");
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<czk::MediaListItem>>> providedPlaylist(VideoPlayerModel::PlaylistProvider provider)
{
    // A failing provider ends up like an absent one: the exception is logged and the answer is
    // none, so the video itself still opens.
    if (!provider)
        co_return std::nullopt;
    try {
        co_return co_await provider();
    } catch (...) {
        platform::logCaught(AppLog::player(), "VideoPlayerModel：读取给定的播放列表");
        co_return std::nullopt;
    }
}

QString sourceName(const czk::PlaybackSource &source)
{
    using Kind = czk::PlaybackSource::Kind;
    // Only the host goes into the log text, which keeps the address's path and query out of it. A
    // source without an address shows its bare kind.
    const QString host = source.url ? QStringLiteral("(%1)").arg(source.url->host()) : QString();
    switch (source.kind) {
    case Kind::hls:
        return QStringLiteral("hls") + host;
    case Kind::originFFmpeg:
        return QStringLiteral("originFFmpeg") + host;
    case Kind::needTranscodeWait:
        return QStringLiteral("needTranscodeWait") + host;
    case Kind::upgradeRequired:
        break;
    }
    return QStringLiteral("upgradeRequired");
}

} // namespace

// Makes a model without services: m_kit and m_sleepBlocker stay null, which is why the code that
// uses them tests first. openVideo and openDisc then only record their arguments, and openShared
// returns at once.
VideoPlayerModel::VideoPlayerModel(QObject *parent)
    : QObject(parent), m_playlist(std::make_unique<VideoPlaylist>(*this, PlayMode::listSequential))
{
    m_freshURLs = std::make_shared<FreshURLBroker>(this, [self = QPointer<VideoPlayerModel>(this)] { return fetchFreshURL(self); });
}

VideoPlayerModel::VideoPlayerModel(std::optional<PlayerServices> services, PlayMode mode, std::shared_ptr<ScreenSaverInhibitor> inhibitor,
                                   czk::PlayerEngineFactory engines, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_engines(std::move(engines)),
      m_playlist(std::make_unique<VideoPlaylist>(*this, mode))
{
    // The fetch callback holds a QPointer and not `this`, because the broker is shared with the
    // engine's callback and can outlive the model.
    m_freshURLs = std::make_shared<FreshURLBroker>(this, [self = QPointer<VideoPlayerModel>(this)] { return fetchFreshURL(self); });
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &VideoPlayerModel::rereadShownFailure);
    m_sleepBlocker = std::make_unique<DisplaySleepBlocker>(kSleepBlockReason, std::move(inhibitor),
                                                           m_services ? m_services->screen.clock : nullptr);
    // The kit exists exactly when the services do, so a test of m_services is enough before m_kit
    // is used, as openVideo and openShared do before they start their coroutines.
    if (m_services) {
        m_kit = std::make_unique<VideoKit>(m_services->screen.api);
        // Through the setters, so a value brought into range is stored back; no engine yet.
        const StoredVideoSettings stored = StoredVideoSettings::read(m_services->screen.defaults);
        m_sound->restore(stored);
        m_picture->restoreColorEQ(stored.colorEQ);
    }
}

// Ends outstanding work without reporting a position; that report belongs to stop(), which has to
// run while the model is still in use.
VideoPlayerModel::~VideoPlayerModel()
{
    m_toast.cancel();
    m_loadToken.cancel();
    // The periodic history report, the seek-thumbnail warm-up, the loading timers (the disc's
    // too) and the buffer poll wait on the clock: they end with the model.
    m_history.cancel();
    m_buffering->close();
    m_disc->close();
    // A reader waiting for an address is let go before the engine waits for it.
    m_freshURLs->close();
    m_seekThumbnails->close();
    if (m_engine)
        m_engine->stop();
    if (m_sleepBlocker)
        m_sleepBlocker->releaseNow();
}

void VideoPlayerModel::stop()
{
    // Comes first, while the pick code, the position and the periodic report are still those of
    // the playing video; cancelTasks below cancels m_history.
    reportHistoryNow();
    ++m_loadGeneration;
    cancelTasks();
    // With this set, isCurrentLoad is false for every generation, the newest included, so late
    // engine reports and answers are dropped. resetForOpen clears it again.
    m_stopped = true;
    m_disc->stopDiscTimer();
    m_seekThumbnails->reset();
    m_subtitles->clearSubtitleContent();
    m_buffering->stopBufferPoll();
    if (m_engine)
        m_engine->stop();
    // m_engine itself is kept; only its role as the playing engine ends. A later load finds no
    // current engine, counts the same object as a new one and moves the view token.
    m_currentEngine = nullptr;
    setEngineState(czk::EngineState::idle());
    m_sleepBlockWanted = false;
    // Has to follow the idle state: leaving playing normally releases the display after a delay,
    // and this cuts that delay short.
    if (m_sleepBlocker)
        m_sleepBlocker->releaseNow();
}

void VideoPlayerModel::cancelTasks()
{
    m_freshURLs->close();
    m_streams->cancelTranscodeWait();
    m_playlist->cancelAutoNext();
    m_buffering->stopCachedRangesPolling();
    m_loadToken.cancel();
    // Running work holds its own copy of the cancelled token, so the next load needs a new one.
    // Callers read m_loadToken only after beginLoad; a copy taken earlier would already be
    // cancelled.
    m_loadToken = platform::CancelToken();
    m_history.cancel();
}

qint64 VideoPlayerModel::beginLoad()
{
    // Cancelling asks the old work to end early; raising the number is what voids answers that
    // arrive anyway. With generation 4 loading, a new open makes it 5, and a reply carrying 4
    // fails isCurrentLoad.
    cancelTasks();
    return ++m_loadGeneration;
}

void VideoPlayerModel::setEngineState(const czk::EngineState &state)
{
    // Compared before the assignment, since afterwards the two would be equal. observeEngineState
    // runs even for a repeated state, while the signal goes out only for a real change.
    const bool changed = state != m_engineState;
    m_engineState = state;
    observeEngineState();
    if (changed)
        emit engineStateChanged();
}

void VideoPlayerModel::showToast(UiText text)
{
    // Without services the system clock times the toast, so a model that only records calls can
    // still show and clear one.
    m_toast.show(std::move(text), m_services ? m_services->screen.clock : platform::SystemClock::shared());
}

std::shared_ptr<platform::Clock> VideoPlayerModel::clock() const
{
    return m_services ? m_services->screen.clock : nullptr;
}

QList<QObject *> VideoPlayerModel::parts() const
{
    // A part left out of this list would go unnoticed by a view that connects to the parts through
    // it.
    return {m_sound.get(),          m_picture.get(),     m_playlist.get(),  m_panels.get(), m_skips.get(),
            m_seekThumbnails.get(), m_fileActions.get(), m_subtitles.get(), m_streams.get(), m_disc.get(), m_buffering.get()};
}

QCoro::Task<void> VideoPlayerModel::reportPlayHistory()
{
    return m_history.report();
}

void VideoPlayerModel::reportHistoryNow()
{
    m_history.reportNow();
}

void VideoPlayerModel::setCurrentTime(double seconds)
{
    if (setIfChanged(m_currentTime, seconds))
        emit currentTimeChanged();
}

void VideoPlayerModel::setDuration(double seconds)
{
    if (setIfChanged(m_duration, seconds))
        emit durationChanged();
}

void VideoPlayerModel::open(VideoOpen open)
{
    // A disc image leaves here before any of the video fields below is written; openDisc records
    // what it needs itself.
    if (open.isDisc()) {
        openDisc(open.item, open.listSort);
        return;
    }
    // These fields must be in place before openVideo is called: runOpen starts inside that call
    // and reads the playlist sources, the sort and the folder id before its first wait. A missing
    // pick code is passed on as an empty string.
    m_detailShare = std::move(open.detailShare);
    m_currentFileId = open.item.id;
    m_isStarred = open.item.isStarred;
    m_currentItem = open.item;
    m_presetPlaylist = std::move(open.presetPlaylist);
    m_playlistProvider = std::move(open.playlistProvider);
    m_listSort = open.listSort;
    m_listCid = open.item.parentId;
    openVideo(open.item.pickCode.value_or(QString()), open.item.name, open.startSeconds, false);
}

void VideoPlayerModel::openVideo(const QString &pickCode, const QString &name, qint64 startSeconds, bool fromShare)
{
    // Recorded before the services test, so a model without services still tells what it was asked
    // to open.
    m_openedVideo = OpenedVideo{pickCode, name, startSeconds, fromShare};
    if (!m_services)
        return;
    // The video being left keeps where it was.
    reportHistoryNow();
    const qint64 generation = beginLoad();
    m_disc->leave();
    m_isShareMode = false;
    m_currentPickCode = pickCode;
    // The last suffix only: "Trip.part1.mkv" gives "mkv", and a name without a dot gives an empty
    // string. runOpen works it out again once the service has given its own file name.
    m_currentExt = QFileInfo(name).suffix();
    setFileName(name);
    resetForOpen();
    m_subtitles->clearSubtitleSources();
    m_subtitles->setCurrentSubtitle(std::nullopt);
    m_subtitles->forgetUserPick();
    m_skips->loadFolderSkipSeconds();
    const std::optional<czk::SubtitleTrack> remembered = m_subtitles->loadLocalSubtitles();
    // Not awaited: the coroutine runs on by itself and finds out through its QPointer and
    // generation whether anyone still wants the result. It must start after resetForOpen, which
    // clears m_stopped; otherwise a model that had been stopped would drop its own open.
    runOpen(this, generation, m_loadToken, pickCode, name, startSeconds, remembered);
}

void VideoPlayerModel::openDisc(const czk::FileItem &item, const std::optional<czk::FileSort> &sort)
{
    m_openedDisc = item;
    m_listSort = sort;
    if (m_services)
        m_disc->open(item);
}

// Brings the per-video state back to its start. The position becomes 0 here, so the report for the
// video being left has to be made before this call.
void VideoPlayerModel::resetForOpen()
{
    m_stopped = false;
    m_sound->setServerAudioTracks({});
    m_currentInfo.reset();
    m_skips->setPendingIntroSkip(false);
    m_streamLoad.reset();
    m_currentKind.reset();
    // Both recovery marks are per open, so a link refresh spent on the previous video does not use
    // up the one for this video.
    m_originRefreshed = false;
    m_hlsRefreshTried = false;
    m_lastKnownTime = 0;
    m_playlist->forgetProgressSecond();
    setCurrentTime(0);
    setDuration(0);
    setEngineState(czk::EngineState::loading());
    setErrorMessage(std::nullopt);
    setResumeToast(std::nullopt);
    m_toast.clear();
    setNeedsUpgrade(false);
    m_streams->setTranscodeStatus(std::nullopt);
}

void VideoPlayerModel::openShared(const czk::ShareDetailFile &file, const QString &shareId)
{
    if (!m_services)
        return;
    reportHistoryNow();
    const qint64 generation = beginLoad();
    m_disc->leave();
    m_isShareMode = true;
    // The pick code goes to m_sharePickCode instead. With m_currentPickCode empty, the history
    // report has nothing to describe, so a shared file leaves no play position behind.
    m_currentPickCode.clear();
    m_currentItem.reset();
    m_currentFileId = file.fid;
    m_sharePickCode = file.pickCode;
    m_shareId = shareId;
    m_shareCdnCookies.clear();
    m_isStarred = false;
    setFileName(file.name);
    // The extension the share gives wins; the file name is read only when that is empty.
    m_currentExt = file.ext.isEmpty() ? QFileInfo(file.name).suffix() : file.ext;
    resetForOpen();
    m_subtitles->clearSubtitleSources();
    m_subtitles->setCurrentSubtitle(m_subtitles->loadLocalSubtitles());
    m_playlist->setChapters({});
    m_streams->offerOriginOnly();
    // Tested after resetForOpen, because its loading state would otherwise replace the failure
    // shown here.
    if (m_sharePickCode.isEmpty()) {
        failWith(UiText::key(QStringLiteral("缺少提取码")));
        return;
    }
    runShareOpen(this, generation, file, shareId);
}

QCoro::Task<void> VideoPlayerModel::runShareOpen(QPointer<VideoPlayerModel> self, qint64 generation,
                                                 czk::ShareDetailFile file, QString shareId)
{
    // The service and the token are copied out before the wait, as the model may be destroyed
    // during it and `self` may not be used again until it has been tested.
    const std::shared_ptr<czk::FamilyShareService> shares = self->m_kit->familyShare;
    const platform::CancelToken token = self->m_loadToken;
    std::optional<czk::ShareDownloadAddress> address;
    std::exception_ptr error;
    try {
        address = co_await shares->downloadURL(file.pickCode, shareId, token);
    } catch (...) {
        // Kept and not shown at once, so a failure belonging to an abandoned open is dropped by
        // the check below like any other late answer.
        error = std::current_exception();
    }
    if (!self || !self->isCurrentLoad(generation) || token.isCancelled())
        co_return;
    if (error) {
        self->failWith(UiText::key(QStringLiteral("无法获取共享直链：")).followedBy(playbackError(error)));
        co_return;
    }
    self->m_shareCdnCookies = address->cookies;
    self->setDuration(0);
    AppLog::playerDiag(QStringLiteral("openShareDirect %1 shareId=%2 host=%3 cdnCk=%4")
                           .arg(file.name, shareId, address->url.host().isEmpty() ? QStringLiteral("-") : address->url.host())
                           .arg(address->cookies.size()));
    // The start is 0, so loadInto sets no pending seek and the shared file plays from its
    // beginning. The address's cookies go into the request headers as well as m_shareCdnCookies.
    self->m_streamLoad = StreamLoad{czk::PlaybackSource::Kind::originFFmpeg, address->url,
                                    playbackHeaders(self->m_services->screen.api, address->url, address->cookies), 0};
    emit self->streamChosen();
    self->loadInto(*self->m_streamLoad, generation);
}

// A failed subtitle list counts as none.
QCoro::Task<std::optional<czk::VideoSubtitleService::Subtitles>> subtitleList(std::shared_ptr<czk::VideoSubtitleService> service,
                                                                              QString pickCode, platform::CancelToken token)
{
    try {
        co_return co_await service->subtitles(pickCode, token);
    } catch (...) {
        platform::logCaught(AppLog::player(), "VideoPlayerModel：读取字幕");
        co_return std::nullopt;
    }
}

QCoro::Task<void> VideoPlayerModel::runOpen(QPointer<VideoPlayerModel> self, qint64 generation, platform::CancelToken token,
                                            QString pickCode, QString name, qint64 requested,
                                            std::optional<czk::SubtitleTrack> rememberedSubtitle)
{
    // The window's services, held by this open while it waits.
    const VideoKit kit = *self->m_kit;
    // Both requests are under way before either is awaited.
    QCoro::Task<czk::VideoPlayInfo> infoTask = kit.play->playInfo(pickCode, false, token);
    // These tasks are started here and collected further down, so the wait is about as long as the
    // slowest request and not the sum of them all.
    QCoro::Task<std::optional<qint64>> savedTask = VideoPlayHistory::savedPosition(kit.history, pickCode, token);
    QCoro::Task<std::optional<czk::VideoSubtitleService::Subtitles>> subtitlesTask =
        subtitleList(kit.subtitles, pickCode, token);
    // The folder's videos, unless the opener gave a list or a way to fetch one.
    const bool listGiven = self->m_presetPlaylist || self->m_playlistProvider;
    QCoro::Task<std::optional<czk::MediaListPage>> pageTask =
        mediaListPage(kit.mediaList, pickCode, listGiven, self->m_listSort, self->m_listCid, token);
    QCoro::Task<std::optional<QList<czk::MediaListItem>>> providedTask = providedPlaylist(self->m_playlistProvider);

    std::optional<czk::VideoPlayInfo> info;
    std::exception_ptr error;
    try {
        info = co_await std::move(infoTask);
    } catch (...) {
        error = std::current_exception();
        // Without the play information the video cannot play, so the side requests are cancelled
        // to keep them from delaying the error message. They are still awaited below.
        token.cancel();
    }
    const std::optional<qint64> saved = co_await std::move(savedTask);
    // Subtitles, folder page and provided list arrive as none when their fetch failed, so losing
    // one of them does not stop the video.
    const std::optional<czk::VideoSubtitleService::Subtitles> subtitles = co_await std::move(subtitlesTask);
    const std::optional<czk::MediaListPage> page = co_await std::move(pageTask);
    const std::optional<QList<czk::MediaListItem>> provided = co_await std::move(providedTask);
    // The last test tells two cancellations apart. After a playInfo error the token was cancelled
    // right here, both sides are true and the error is shown; a cancelled token without an error
    // means the load was abandoned, and the result is dropped.
    if (!self || !self->isCurrentLoad(generation) || token.isCancelled() != bool(error))
        co_return;
    if (error) {
        // The state goes to idle and the text into errorMessage, unlike the shared path, which
        // uses failWith and ends in the failed state.
        self->setEngineState(czk::EngineState::idle());
        self->setErrorMessage(playbackError(error));
        co_return;
    }

    self->m_currentInfo = *info;
    self->m_sound->setServerAudioTracks(info->multitracks);
    self->setFileName(info->fileName.isEmpty() ? name : info->fileName);
    self->m_currentExt = QFileInfo(self->m_fileName).suffix();
    self->m_streams->offer(info->definitions, info->originFileURL.has_value(), initialDefinition(*info));
    self->m_picture->takeRotation(info->userRotate);
    self->m_subtitles->applyServerSubtitles(subtitles, rememberedSubtitle, generation);
    // First choice is the opener's list, then a provided list that is not empty, then the folder
    // page. When a provider returns an empty list there is no page either, so the playlist is left
    // untouched.
    std::optional<QList<czk::MediaListItem>> playlist = self->m_presetPlaylist;
    if (!playlist && provided && !provided->isEmpty())
        playlist = provided;
    if (!playlist && page)
        playlist = page->items;
    if (playlist) {
        self->m_playlist->setPlaylist(*playlist, 0, true);
        // The place in the list must be set before playingEntry is read below, since that entry's
        // own play time and ended mark go into the choice of the start position.
        self->m_playlist->placeAt(pickCode);
        emit self->m_playlist->playlistChanged();
    }
    qint64 entrySeconds = 0;
    bool entryEnded = false;
    if (const std::optional<czk::MediaListItem> entry = self->m_playlist->playingEntry()) {
        entrySeconds = entry->currentPlayTime;
        entryEnded = entry->isPlayedEnd;
    }
    const StartPosition start = startPosition(saved, requested, entrySeconds, entryEnded, info->duration);
    // Exactly one of the two happens: a start from the beginning arms the intro skip, while a
    // resumed video shows the notice with its position. A resumed video is not pushed past an
    // intro it has already left.
    self->m_skips->setPendingIntroSkip(start.fromBeginning);
    if (!start.fromBeginning)
        self->setResumeToast(resumeMessage(start.seconds));
    // offer() above has settled the current definition, and its origin flag decides whether the
    // uploaded file or a transcoded stream is asked for.
    self->startPlayback(*info, self->m_streams->currentDefinition().origin, generation, start.seconds);
}

void VideoPlayerModel::startPlayback(const czk::VideoPlayInfo &info, bool wantOrigin, qint64 generation, qint64 startAt)
{
    // Callers may arrive here after a wait of their own, so the generation is tested again before
    // any state changes.
    if (!isCurrentLoad(generation))
        return;
    const czk::PlaybackSource source = czk::PlaybackSource::decide(info, wantOrigin);
    AppLog::playerDiag(QStringLiteral("startPlayback wantOrigin=%1 ext=%2 source=%3 cdnCookies=%4 startAt=%5")
                           .arg(wantOrigin ? QStringLiteral("true") : QStringLiteral("false"), m_currentExt, sourceName(source))
                           .arg(info.cdnCookies.size())
                           .arg(startAt));
    using Kind = czk::PlaybackSource::Kind;
    // Two outcomes never reach the engine: waiting for a transcode and needing a membership. Both
    // leave m_streamLoad as it was, which after resetForOpen means none.
    switch (source.kind) {
    case Kind::needTranscodeWait:
        setEngineState(czk::EngineState::idle());
        m_streams->beginTranscodeWait(source.url, generation);
        return;
    case Kind::upgradeRequired:
        setEngineState(czk::EngineState::idle());
        setNeedsUpgrade(true);
        setErrorMessage(UiText::key(QStringLiteral("原文件播放需要年费 VIP")));
        return;
    case Kind::hls:
    case Kind::originFFmpeg:
        break;
    }
    m_streamLoad = StreamLoad{source.kind, *source.url, playbackHeaders(m_services->screen.api, *source.url, info.cdnCookies), startAt};
    // Listeners can already read streamLoad(), but the engine has not been given the stream yet,
    // and currentKind() changes only in loadInto.
    emit streamChosen();
    loadInto(*m_streamLoad, generation);
}

void VideoPlayerModel::loadInto(const StreamLoad &load, qint64 generation)
{
    m_currentKind = load.kind;
    m_buffering->stopCachedRangesPolling();
    czk::PlayerEngine *engine = this->engine();
    // Wired before open(), so the first reports of the new stream already carry this generation
    // and pass the check.
    attachEngine(engine, generation);
    m_buffering->restartSpeed();
    m_skips->rearmOutroSkip();
    m_streams->setTranscodeState(false, false, std::nullopt);
    // startAt is in whole seconds, so 0 sets nothing and 1 or more records a target. Starting at
    // 90 stores target 90 with the present time, which lets early time reports far from 90 be
    // taken for the old position for a short while.
    if (load.startAt > 0.5)
        m_pendingSeekTarget = PendingSeek{double(load.startAt), now()};
    else
        m_pendingSeekTarget.reset();
    m_seekThumbnails->reset();
    m_seekThumbnails->beginLoad(generation);
    AppLog::playerDiag(QStringLiteral("loadInto kind=%1 host=%2 cookieLen=%3 ua=%4")
                           .arg(load.kind == czk::PlaybackSource::Kind::hls ? QStringLiteral("hls") : QStringLiteral("originFFmpeg"),
                                load.url.host().isEmpty() ? QStringLiteral("-") : load.url.host())
                           .arg(headerValue(load.headers, QStringLiteral("Cookie")).size())
                           .arg(load.headers.contains(QStringLiteral("User-Agent"))
                                    ? headerValue(load.headers, QStringLiteral("User-Agent"))
                                    : QStringLiteral("-")));
    // The old stream's reader may be waiting for an address: the open closes that stream.
    m_freshURLs->close();
    // A local file is passed as a plain path, anything else as its full address.
    engine->open(load.url.isLocalFile() ? load.url.toLocalFile() : load.url.toString(), load.headers, double(load.startAt));
    // Reopened only now, so a request for a new address can come from the new stream alone. Left
    // closed, a link that breaks during playback could not be replaced.
    m_freshURLs->open();
    m_sound->applyToEngine();
    m_subtitles->loadCurrentSubtitle(generation);
    engine->play();
    m_history.restartPeriodic();
}

void VideoPlayerModel::attachEngine(czk::PlayerEngine *engine, qint64 generation)
{
    if (m_currentEngine && m_currentEngine != engine)
        m_currentEngine->stop();
    const QPointer<VideoPlayerModel> self(this);
    // The callbacks are replaced at every load, even for the same engine, because each carries its
    // generation by value. The QPointer covers a report that arrives after the model is gone.
    engine->onTimeChanged = [self, generation](double seconds) {
        if (self)
            self->handleEngineTime(seconds, generation);
    };
    engine->onDurationChanged = [self, generation](double seconds) {
        if (self)
            self->handleEngineDuration(seconds, generation);
    };
    engine->onStateChanged = [self, generation](const czk::EngineState &state) {
        if (self)
            self->handleEngineState(state, generation);
    };
    // Called on the engine's reader thread, so it captures the shared broker and not the model:
    // the broker stays alive as long as the callback does, and the model is not touched from that
    // thread.
    engine->onRequestFreshURL = [broker = m_freshURLs](const QString &) { return broker->request(); };
    // Worked out before m_currentEngine is overwritten. The first load moves the view token from 0
    // to 1; a second video on the same engine leaves it at 1, and the picture stays attached.
    const bool another = engine != m_currentEngine;
    m_currentEngine = engine;
    m_picture->applyTo(*engine);
    m_sound->applyDelay(*engine);
    // The picture's host re-attaches when the token moves: only once the new engine is current.
    if (another) {
        ++m_videoViewToken;
        emit streamChosen();
    }
}

void VideoPlayerModel::setFileName(const QString &name)
{
    if (setIfChanged(m_fileName, name))
        emit fileNameChanged();
}

void VideoPlayerModel::setErrorMessage(std::optional<UiText> text)
{
    if (m_errorMessage.set(std::move(text)))
        emit errorMessageChanged();
}

void VideoPlayerModel::setResumeToast(std::optional<QString> text)
{
    if (text == m_resumeToast)
        return;
    // Kept as finished text, whereas setErrorMessage stores a UiText that can be read again in
    // another language.
    m_resumeToast = std::move(text);
    emit resumeToastChanged();
}

void VideoPlayerModel::setNeedsUpgrade(bool needs)
{
    if (setIfChanged(m_needsUpgrade, needs))
        emit needsUpgradeChanged();
}

} // namespace quorvel
