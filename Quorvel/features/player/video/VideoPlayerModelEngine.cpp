// The video player model's side of the engine: its reports (time, duration, state), recovery
// of a failing stream, and seek and play.
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"

#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/VideoPlayService.h"
#include "Quorvel/foundation/chrome/DisplaySleepBlocker.h"
#include "Quorvel/features/player/video/EngineFailureText.h"
#include "Quorvel/features/player/video/FreshURLBroker.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"
#include "platform/log/Logger.h"

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

using Kind = czk::EngineState::Kind;

// A time report this far ahead of the shown position means playback moves again.
constexpr double kPlayingAgainSeconds = 0.05;


QString kindName(const std::optional<czk::PlaybackSource::Kind> &kind)
{
    // No chosen source is a normal case in the log, so it gets a name of its own instead of a
    // dereference of an empty optional.
    if (!kind)
        return QStringLiteral("none");
    return *kind == czk::PlaybackSource::Kind::hls ? QStringLiteral("hls") : QStringLiteral("originFFmpeg");
}

} // namespace

QString VideoPlayerModel::shownFailure(const czk::EngineState &engineFailure)
{
    // The engine's words go to the log; the user reads the program's text for the kind.
    AppLog::player().error((engineFailure.failure.isDamagedMedia() ? QStringLiteral("视频文件无法读取: ")
                                                                   : QStringLiteral("视频引擎播放失败: "))
                           + engineFailure.message);
    // The text is built by a closure that holds just the failure, so rereadShownFailure can have
    // it worded again later without the engine's message.
    return shownFailure(UiText::composed([failure = engineFailure.failure] { return engineFailureText(failure); }));
}

// Keeps the text object and hands out its present wording. That same string ends up as the message
// of the failed state, which is how rereadShownFailure recognises it.
QString VideoPlayerModel::shownFailure(const UiText &failure)
{
    m_shownFailure.set(failure);
    return *m_shownFailure.shown();
}

void VideoPlayerModel::rereadShownFailure()
{
    if (m_errorMessage.reword())
        emit errorMessageChanged();
    // The state is rewritten only while it still carries the text stored here. The comparison has
    // to come before reword(), since afterwards the stored wording may no longer equal the message
    // in the state.
    if (!m_shownFailure.shown() || m_engineState.kind != Kind::failed || m_engineState.message != *m_shownFailure.shown())
        return;
    m_shownFailure.reword();
    setEngineState(czk::EngineState::failed(*m_shownFailure.shown()));
}

// The engine is made on the first call and kept by m_engine; callers get a pointer they do not
// own.
czk::PlayerEngine *VideoPlayerModel::engine()
{
    if (!m_engine)
        m_engine = m_engines.make();
    return m_engine.get();
}

// Seconds on a monotonic clock, so a change of the wall clock cannot disturb the seek and failure
// windows. The value has meaning only as a difference between two calls.
double VideoPlayerModel::now() const
{
    const std::shared_ptr<platform::Clock> clock = m_services ? m_services->screen.clock : platform::SystemClock::shared();
    return std::chrono::duration<double>(clock->monotonic()).count();
}

void VideoPlayerModel::observeEngineState()
{
    // Only a playing video keeps the display awake; a pause shorter than the blocker's delay
    // keeps the one inhibition.
    const bool wanted = m_engineState.kind == Kind::playing;
    // The blocker is told of changes only. While there is no blocker the flag stays as it was, so
    // the difference is still noticed on a later call once one exists.
    if (wanted != m_sleepBlockWanted && m_sleepBlocker) {
        m_sleepBlockWanted = wanted;
        m_sleepBlocker->setActive(wanted);
    }
    m_buffering->followState(m_engineState.kind, m_disc->isDiscMode());
}

// Takes a position from the engine, filters out those that a seek has made obsolete, and passes
// the rest to the parts that follow the clock.
void VideoPlayerModel::handleEngineTime(double seconds, qint64 generation)
{
    // A report that belongs to an earlier load must not move the position of the present one.
    if (!isCurrentLoad(generation))
        return;
    if (m_pendingSeekTarget) {
        // Reports of the position before a seek keep coming for a moment.
        if (std::abs(seconds - m_pendingSeekTarget->target) >= kSeekMatchSeconds
            && now() - m_pendingSeekTarget->at <= kSeekSettleSeconds)
            return;
        // Reached when the report is close to the target or the settling time is over. The time
        // limit matters for a seek that lands elsewhere: without it, its reports would be ignored
        // for good.
        m_pendingSeekTarget.reset();
    }
    // Must run before setCurrentTime, which overwrites the position compared here. With 20.00
    // shown while buffering, a report of 20.03 changes nothing, while 20.06 switches to playing.
    if (m_engineState.kind == Kind::buffering && seconds > m_currentTime + kPlayingAgainSeconds)
        setEngineState(czk::EngineState::playing());
    setCurrentTime(seconds);
    // Zero is not remembered, so an engine that starts over at 0 does not wipe the position
    // recoverFailure resumes from.
    if (seconds > 0)
        m_lastKnownTime = seconds;
    if (m_panels->activePanel() == PlayerSidePanel::playlist)
        m_playlist->refreshPlaylistProgress(false, false);
    m_subtitles->syncExternalSubtitleClock();
    m_skips->checkOutroSkip(seconds);
    m_buffering->sampleDownloadSpeed();
}

void VideoPlayerModel::handleEngineDuration(double seconds, qint64 generation)
{
    if (!isCurrentLoad(generation))
        return;
    // A zero or negative length leaves the earlier duration in place; the steps below still run.
    if (seconds > 0)
        setDuration(seconds);
    m_skips->applyIntroSkip();
    // The list is handed over even when empty, so it replaces whatever chapters were set before.
    QList<VideoChapter> chapters;
    if (m_currentEngine)
        for (const czk::FFChapter &chapter : m_currentEngine->chapters())
            chapters.append({chapter.start, chapter.end, chapter.title});
    m_playlist->setChapters(std::move(chapters));
    m_subtitles->refreshEmbeddedSubtitles();
}

void VideoPlayerModel::handleEngineState(const czk::EngineState &reported, qint64 generation)
{
    if (!isCurrentLoad(generation))
        return;
    // A copy, because a failure that cannot be recovered has its message replaced by the text for
    // the user.
    czk::EngineState state = reported;
    AppLog::playerDiag(QStringLiteral("engineState → %1 (kind=%2)").arg(state.description(), kindName(m_currentKind)));
    m_sound->rebuildAudioTrackTitles();
    m_subtitles->refreshEmbeddedSubtitles();
    // The seek thumbnails give way to the stream while it buffers.
    if (const auto &provider = m_seekThumbnails->seekThumbnailProvider();
        provider && (state.kind == Kind::buffering || state.kind == Kind::playing))
        provider->setNetworkPaused(state.kind == Kind::buffering);
    switch (state.kind) {
    case Kind::playing:
        // Playing gives back the one refresh of the origin link only when the last failure is long
        // enough ago. If a link fails at 100 s and plays at 102 s, inside the window, the mark
        // stays and the next failure is shown. Otherwise a link that plays briefly and fails again
        // would be refreshed endlessly.
        if (!m_originFailedAt || now() - *m_originFailedAt > kOriginFailureWindow)
            m_originRefreshed = false;
        m_buffering->startCachedRangesPolling(generation);
        break;
    case Kind::failed:
        // A recovery that has been taken on ends the handling here, so the failed state is never
        // set and the user does not see it.
        if (recoverFailure(state, generation))
            return;
        state = czk::EngineState::failed(shownFailure(state));
        break;
    default:
        break;
    }
    setEngineState(state);
    m_subtitles->syncExternalSubtitleClock();
    // A disc's progress shows until the engine reports anything but loading.
    if (!(m_disc->isDiscLoading() && state.kind == Kind::loading))
        m_disc->stopDiscTimer();
    m_buffering->followReport(state.kind, m_disc->isDiscLoading());
    // Comes last, when the ended state is already set and the followers above have been told.
    if (state.kind == Kind::ended)
        m_playlist->advanceAfterEnd();
}

// Returns true when a recovery has been started, and false when the caller has to show the
// failure. Discs are asked first, so their own handling also decides about data cut short.
bool VideoPlayerModel::recoverFailure(const czk::EngineState &failure, qint64 generation)
{
    using StreamKind = czk::PlaybackSource::Kind;
    if (m_disc->isDiscMode())
        return m_disc->recoverFailure(failure, generation);
    // Data that ends short of the file's length stays short on a fresh link, and the engine has
    // already asked for fresh ones: the failure shows at once.
    if (failure.failure.kind == czk::EngineFailure::Kind::cutShort)
        return false;
    const QString &message = failure.message;
    if (m_currentKind == StreamKind::originFFmpeg) {
        // Noted for each origin failure, including one that is then shown, so the window in
        // handleEngineState counts from the latest.
        m_originFailedAt = now();
        // An unsettled seek wins over the remembered times. After a seek from 900 back to 120 that
        // fails at once, m_currentTime is 120 but m_lastKnownTime is still 900, so the maximum
        // alone would undo the seek.
        const double resumeAt =
            m_pendingSeekTarget ? m_pendingSeekTarget->target : std::max(m_currentTime, m_lastKnownTime);
        m_lastKnownTime = resumeAt;
        if (m_originRefreshed)
            return false;
        m_originRefreshed = true;
        AppLog::player().debug(QStringLiteral("规则8：原文件直链失败，刷新重试（%1）").arg(message));
        reloadOriginSource(generation, resumeAt);
        return true;
    }
    if (m_currentKind == StreamKind::hls && !m_hlsRefreshTried) {
        // Set before the request starts, so a further HLS failure with this flag still set falls
        // through to false instead of asking again.
        m_hlsRefreshTried = true;
        const double resumeAt = std::max(m_currentTime, m_lastKnownTime);
        AppLog::playerDiag(QStringLiteral("HLS 播放失败(%1)→重取 playInfo 刷新 master 重试（续播 %2s）")
                               .arg(message)
                               .arg(qint64(resumeAt)));
        setEngineState(czk::EngineState::buffering());
        refreshHLSSource(failure, generation, resumeAt);
        return true;
    }
    return false;
}

// The second request, with the flag set to true, is made only if the first answer has no origin
// file URL. Its answer is returned as it is, so callers must still expect the URL to be absent.
QCoro::Task<czk::VideoPlayInfo> VideoPlayerModel::fetchOriginPlayInfo(std::shared_ptr<czk::VideoPlayService> service,
                                                                      QString pickCode, platform::CancelToken token)
{
    czk::VideoPlayInfo info = co_await service->playInfo(pickCode, false, token);
    if (info.originFileURL)
        co_return info;
    co_return co_await service->playInfo(pickCode, true, token);
}

// The coroutine lambda takes its values as parameters, not captures: parameters live in the
// coroutine's frame, while captures would die with the temporary lambda at the first suspension.
// The QPointer shows whether the model still exists after the wait.
void VideoPlayerModel::reloadOriginSource(qint64 generation, double startAt)
{
    setEngineState(czk::EngineState::buffering());
    if (!m_services)
        return;
    // The reload is the open's work: a new open or the stop cancels it.
    [](QPointer<VideoPlayerModel> self, qint64 generation, double startAt,
       platform::CancelToken token) -> QCoro::Task<void> {
        const bool share = self->m_isShareMode;
        if (share && self->m_sharePickCode.isEmpty()) {
            self->failWith(UiText::key(QStringLiteral("缺少提取码")));
            co_return;
        }
        // Copied into the frame, so the wait does not depend on the model's own kit.
        const VideoKit kit = *self->m_kit;
        std::optional<czk::ShareDownloadAddress> address;
        std::optional<czk::VideoPlayInfo> info;
        std::exception_ptr error;
        try {
            if (share)
                address = co_await kit.familyShare->downloadURL(self->m_sharePickCode, self->m_shareId, token);
            else
                info = co_await fetchOriginPlayInfo(kit.play, self->m_currentPickCode, token);
        } catch (...) {
            // Kept rather than shown at once, so that the check below can drop the error of a load
            // that is cancelled or replaced.
            error = std::current_exception();
        }
        // self is tested first, since the other checks read the model, which may be gone after the
        // wait.
        if (!self || !self->isCurrentLoad(generation) || token.isCancelled())
            co_return;
        if (error) {
            self->failWith(playbackError(error));
            co_return;
        }
        // A share yields a bare address instead of play information, so the load is put together
        // here. The start is cut to whole seconds: 125.9 resumes at 125.
        if (address) {
            self->m_shareCdnCookies = address->cookies;
            self->m_streamLoad = StreamLoad{czk::PlaybackSource::Kind::originFFmpeg, address->url,
                                            playbackHeaders(self->m_services->screen.api, address->url, address->cookies),
                                            qint64(startAt)};
            emit self->streamChosen();
            self->loadInto(*self->m_streamLoad, generation);
            co_return;
        }
        self->m_currentInfo = *info;
        self->m_streams->setSupportsOriginFile(info->originFileURL.has_value());
        self->startPlayback(*info, true, generation, qint64(startAt));
    }(this, generation, startAt, m_loadToken);
}

void VideoPlayerModel::refreshHLSSource(const czk::EngineState &failure, qint64 generation, double startAt)
{
    if (!m_services)
        return;
    [](QPointer<VideoPlayerModel> self, czk::EngineState failure, qint64 generation, double startAt) -> QCoro::Task<void> {
        const std::shared_ptr<czk::VideoPlayService> play = self->m_kit->play;
        std::optional<czk::VideoPlayInfo> info;
        try {
            info = co_await play->playInfo(self->m_currentPickCode, false);
        } catch (...) {
            // Logged only; info stays empty, and the check below then shows the failure that
            // started the refresh.
            platform::logCaught(AppLog::player(), "VideoPlayerModel：读取 HLS 播放信息");
        }
        if (!self || !self->isCurrentLoad(generation))
            co_return;
        if (!info || !info->videoURL) {
            self->failWith(failure);
            co_return;
        }
        self->m_currentInfo = *info;
        self->m_streamLoad = StreamLoad{czk::PlaybackSource::Kind::hls, *info->videoURL,
                                        playbackHeaders(self->m_services->screen.api, *info->videoURL, info->cdnCookies),
                                        qint64(startAt)};
        emit self->streamChosen();
        self->loadInto(*self->m_streamLoad, generation);
    }(this, failure, generation, startAt);
}

std::optional<QString> VideoPlayerModel::requestFreshURL()
{
    return m_freshURLs->request();
}

// Works out the playback headers for the given URL and passes just their cookie to the running
// engine, without loading the stream again.
void VideoPlayerModel::refreshSessionCookie(const QUrl &url, const QMap<QString, QString> &cdnCookies)
{
    if (!m_services || !m_currentEngine)
        return;
    m_currentEngine->updateCookie(
        headerValue(playbackHeaders(m_services->screen.api, url, cdnCookies), QStringLiteral("Cookie")));
}

// Gets a new link for the present source; nullopt means there is none. Exceptions from the
// requests are not caught here and reach whoever awaits the task.
QCoro::Task<std::optional<QString>> VideoPlayerModel::fetchFreshURL(QPointer<VideoPlayerModel> self)
{
    if (!self || !self->m_services)
        co_return std::nullopt;
    const VideoKit kit = *self->m_kit;
    if (self->m_isShareMode) {
        if (self->m_sharePickCode.isEmpty())
            co_return std::nullopt;
        const czk::ShareDownloadAddress address =
            co_await kit.familyShare->downloadURL(self->m_sharePickCode, self->m_shareId);
        if (!self)
            co_return std::nullopt;
        self->m_shareCdnCookies = address.cookies;
        self->refreshSessionCookie(address.url, address.cookies);
        co_return address.url.toString();
    }
    // Copied before the wait, so the request keeps its own pick code.
    const QString pickCode = self->m_currentPickCode;
    if (pickCode.isEmpty())
        co_return std::nullopt;
    if (self->m_currentKind == czk::PlaybackSource::Kind::originFFmpeg) {
        const czk::VideoPlayInfo info = co_await fetchOriginPlayInfo(kit.play, pickCode, {});
        const std::optional<QUrl> url = info.originFileURL ? info.originFileURL : info.downloadURL;
        if (!self || !url)
            co_return std::nullopt;
        // A disc image has no play information of its own: only its CDN cookies change.
        if (self->m_disc->isDiscMode())
            self->m_disc->setCdnCookies(info.cdnCookies);
        else
            self->m_currentInfo = info;
        // The engine gets the new cookie before the link is returned, so both are in place when
        // the link is used.
        self->refreshSessionCookie(*url, info.cdnCookies);
        co_return url->toString();
    }
    // The model is not touched after this wait, so self needs no further check.
    const czk::VideoPlayInfo info = co_await kit.play->playInfo(pickCode, false);
    if (!info.videoURL)
        co_return std::nullopt;
    co_return info.videoURL->toString();
}

void VideoPlayerModel::seek(double seconds)
{
    // Recorded before the engine is told to seek, so handleEngineTime can already hold back
    // reports of the old position.
    m_pendingSeekTarget = PendingSeek{seconds, now()};
    // Only a playing video turns to buffering; a paused one keeps its state.
    if (m_currentEngine && m_engineState.kind == Kind::playing)
        setEngineState(czk::EngineState::buffering());
    if (m_currentEngine)
        m_currentEngine->seek(seconds);
    // Shows the target at once, even without an engine, and makes it the mark that later reports
    // must pass to end the buffering.
    setCurrentTime(seconds);
    m_subtitles->syncExternalSubtitleClock();
    // The report writes the new position into the playlist entry as well.
    reportHistoryNow();
}

void VideoPlayerModel::play()
{
    if (!m_currentEngine)
        return;
    // After the end the engine is rewound first. This goes straight to the engine, so no pending
    // target is set and no history is reported.
    if (m_engineState.kind == Kind::ended)
        m_currentEngine->seek(0);
    m_currentEngine->play();
}

void VideoPlayerModel::togglePlayPause()
{
    // Every state but playing leads to play(), buffering included. Only an actual pause reports
    // the history below.
    if (m_engineState.kind != Kind::playing) {
        play();
        return;
    }
    if (m_currentEngine)
        m_currentEngine->pause();
    reportHistoryNow();
}

// The digit stands for tenths of the duration: with 5400 seconds, 3 seeks to 1620 and 0 to the
// start. Nothing happens while the duration is unknown.
void VideoPlayerModel::jumpToPercent(int digit)
{
    if (digit < 0 || digit >= 10 || m_duration <= 0)
        return;
    seek(m_duration * digit / 10);
}

} // namespace quorvel
