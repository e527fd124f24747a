// The video player's disc images: opening one as uploaded in the engine's disc mode, the
// audio-disc hand-off by the image's signature, the folder's videos and images as the
// playlist, the progress shown while the engine reads the disc, and reopening a failed image
// on a fresh address.
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/player/video/VideoDisc.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/DiscImageProbe.h"
#include "CoreZarnKit/video/VideoPlayService.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QFileInfo>

#include <algorithm>

namespace quorvel {

namespace {

// The loop in startDiscTimer adds one to the elapsed count per tick, whatever the tick's length.
// The count reads as seconds only while this stays at 1.
constexpr double kDiscTick = 1;
// The bar's value after n seconds is n / (kDiscHalfway + n), at most kDiscProgressCap.
constexpr double kDiscHalfway = 45;
// The cap is reached after 855 s, since 855 / (45 + 855) = 0.95. From then on the seconds still
// count up but the bar stands still.
constexpr double kDiscProgressCap = 0.95;

// The image's direct address: the file as uploaded, else its download address.
std::optional<QUrl> discAddress(const czk::VideoPlayInfo &info)
{
    // Empty when the info has neither address. Both callers treat that as a failure and stop the
    // disc timer.
    return info.originFileURL ? info.originFileURL : info.downloadURL;
}

// Builds a playlist entry from a folder listing alone, with no further request. A missing pick
// code becomes an empty string and a missing duration becomes 0.
czk::MediaListItem playlistEntry(const czk::FileItem &item)
{
    czk::MediaListItem entry;
    entry.fileId = item.id;
    entry.name = item.name;
    entry.pickCode = item.pickCode.value_or(QString());
    entry.size = item.size;
    entry.playDuration = item.playDuration.value_or(0);
    entry.currentPlayTime = item.watchedSeconds;
    entry.coverURL = item.thumbURL;
    entry.definition = item.videoDefinition;
    return entry;
}

} // namespace

VideoDisc::VideoDisc(VideoPlayerModel &player) : QObject(&player), m_player(player) {}

void VideoDisc::open(const czk::FileItem &item)
{
    VideoPlayerModel &player = m_player;
    // The video being left keeps where it was.
    player.reportHistoryNow();
    // The generation marks this open. Both coroutines started below compare it after their waits
    // and give up once another load has begun, so a late answer cannot change the next video.
    const qint64 generation = player.beginLoad();
    m_isDiscMode = true;
    player.m_isShareMode = false;
    player.skips()->loadFolderSkipSeconds();
    // The retry count is cleared here and nowhere else, so all failures of one open draw on the
    // same allowance, including those of streams that were themselves retries.
    m_discRetries = 0;
    m_discCdnCookies.clear();
    player.m_listCid = item.parentId;
    player.m_currentItem = item;
    player.m_currentFileId = item.id;
    player.m_isStarred = item.isStarred;
    player.m_currentPickCode = item.pickCode.value_or(QString());
    player.setFileName(item.name);
    player.m_currentExt = QFileInfo(item.name).suffix();
    player.resetForOpen();
    player.subtitles()->clearSubtitleSources();
    player.subtitles()->setCurrentSubtitle(player.subtitles()->loadLocalSubtitles());
    // The previous folder's entries go at once. The list stays empty until loadDiscPlaylist fills
    // it, and remains so if the listing fails.
    player.playlist()->setPlaylist({}, 0);
    player.playlist()->setChapters({});
    player.streams()->offerOriginOnly();
    // Started before the address is asked for, so the seconds shown include resolving it and
    // probing the image, not just the engine's reading. Each early failure after this point
    // therefore has to stop the timer itself.
    startDiscTimer();
    if (player.m_currentPickCode.isEmpty()) {
        stopDiscTimer();
        player.failWith(UiText::key(QStringLiteral("缺少提取码")));
        return;
    }
    // The two run independently: each goes on until its first wait and then returns here. A failed
    // listing is only logged and does not keep the disc from playing.
    loadDiscPlaylist(this, generation, item);
    runDiscOpen(this, generation, player.loadToken(), item);
}

// The check on the engine lets this run when none exists yet. The retry count is left alone
// because open() resets it.
void VideoDisc::leave()
{
    stopDiscTimer();
    m_isDiscMode = false;
    m_discCdnCookies.clear();
    if (m_player.m_engine)
        m_player.m_engine->setDiscISO(false);
}

// The parameters are taken by value because they must live in the coroutine's frame across the
// waits; a reference to the caller's item could dangle. The object itself may be deleted during a
// wait, so self is tested again after each one before it is used.
QCoro::Task<void> VideoDisc::runDiscOpen(QPointer<VideoDisc> self, qint64 generation, platform::CancelToken token,
                                         czk::FileItem item)
{
    const std::optional<PlayerServices> services = self->m_player.services();
    const std::shared_ptr<czk::VideoPlayService> play = self->m_player.kit()->play;
    const QString pickCode = self->m_player.currentPickCode();
    std::optional<czk::VideoPlayInfo> info;
    std::exception_ptr error;
    try {
        info = co_await play->resolvePlayInfo(pickCode, token);
    } catch (...) {
        error = std::current_exception();
    }
    // This comes before the error is looked at, so a failed request of a load that has been
    // replaced or cancelled shows no message over the newer one.
    if (!self || !self->m_player.isCurrentLoad(generation) || token.isCancelled())
        co_return;
    if (error) {
        self->stopDiscTimer();
        self->m_player.failWith(UiText::key(QStringLiteral("无法获取光盘直链：")).followedBy(playbackError(error)));
        co_return;
    }
    const std::optional<QUrl> url = discAddress(*info);
    if (!url) {
        self->stopDiscTimer();
        self->m_player.failWith(UiText::key(QStringLiteral("此文件不支持原文件播放（需年费 VIP）")));
        co_return;
    }
    // Stored before the probe, because the probe's headers are built from these cookies and
    // loadDisc builds the stream's headers from them again.
    self->m_discCdnCookies = info->cdnCookies;

    // Without a handler for audio discs the probe is skipped, which saves a request before
    // playback.
    if (self->m_player.onAudioDiscDetected) {
        std::optional<czk::DiscImageProbe::Kind> kind;
        try {
            // A probe that throws leaves the kind empty. An empty kind never equals sacd, so the
            // image goes on to open as a video disc.
            kind = co_await czk::DiscImageProbe::probe(
                *url, playbackHeaders(services->screen.api, *url, self->m_discCdnCookies), token);
        } catch (...) {
            if (!token.isCancelled())
                AppLog::playerDiag(QStringLiteral("disc signature probe failed; continuing video open: ")
                                   + playbackErrorText(std::current_exception()));
        }
        if (!self || !self->m_player.isCurrentLoad(generation) || token.isCancelled())
            co_return;
        if (kind == czk::DiscImageProbe::Kind::sacd) {
            // The coordinator closes this player; nothing else happens here.
            self->m_player.onAudioDiscDetected(item, info);
            co_return;
        }
    }

    self->m_player.setDuration(0);
    AppLog::playerDiag(QStringLiteral("openDisc %1 size=%2 host=%3 cdnCk=%4 origin=%5")
                           .arg(item.name)
                           .arg(info->fileSize)
                           .arg(url->host().isEmpty() ? QStringLiteral("-") : url->host())
                           .arg(self->m_discCdnCookies.size())
                           .arg(info->originFileURL ? QStringLiteral("true") : QStringLiteral("false")));
    self->loadDisc(*url, generation);
}

void VideoDisc::loadDisc(const QUrl &url, qint64 generation)
{
    VideoPlayerModel &player = m_player;
    // Disc mode is switched on before loadInto hands over the stream, so the engine is already in
    // that mode when the load reaches it.
    player.engine()->setDiscISO(true);
    // A disc always starts at its beginning.
    player.m_streamLoad = VideoPlayerModel::StreamLoad{czk::PlaybackSource::Kind::originFFmpeg, url,
                                                       playbackHeaders(player.services()->screen.api, url, m_discCdnCookies), 0};
    emit player.streamChosen();
    player.loadInto(*player.m_streamLoad, generation);
}

QCoro::Task<void> VideoDisc::loadDiscPlaylist(QPointer<VideoDisc> self, qint64 generation, czk::FileItem item)
{
    // Without a parent folder there is nothing to list, and the playlist stays empty as open()
    // left it.
    if (item.parentId.isEmpty())
        co_return;
    // The order the user chose for the list is used when there is one, so that the playlist
    // follows it; otherwise the update time decides.
    const czk::FileSort sort = self->m_player.listSort().value_or(czk::FileSort{czk::FileSort::Field::updateTime, false});
    const std::shared_ptr<czk::FileService> service = self->m_player.kit()->files;
    czk::FilePage page;
    try {
        page = co_await service->listDirectory(item.parentId, 0, kDiscPlaylistLimit, sort, czk::FileTypeFilter::all,
                                              QString(), false, true, false, 0, false);
    } catch (...) {
        AppLog::playerDiag(QStringLiteral("disc playlist error=") + playbackErrorText(std::current_exception()));
        co_return;
    }
    if (!self || !self->m_player.isCurrentLoad(generation))
        co_return;
    QList<czk::MediaListItem> entries;
    for (const czk::FileItem &file : page.items) {
        if (file.isFolder)
            continue;
        // Images are recognised by the name's suffix or the item's own extension, in either case,
        // so DISC.ISO is kept even if its preview kind is not video.
        if (czk::PreviewKinds::forItem(file) == czk::PreviewKind::video
            || QFileInfo(file.name).suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0
            || file.ext.compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0)
            entries.append(playlistEntry(file));
    }
    const auto here = std::find_if(entries.cbegin(), entries.cend(),
                                   [&](const czk::MediaListItem &entry) { return entry.fileId == item.id; });
    // Worked out before the entries are moved into the playlist, as the iterator is of no use
    // afterwards. A folder holding a subfolder, a.mp4, notes.txt and c.iso gives two entries, and
    // opening c.iso gives index 1. An image that is not among the entries gives 0.
    const int index = here == entries.cend() ? 0 : int(here - entries.cbegin());
    VideoPlaylist &playlist = *self->m_player.playlist();
    playlist.setPlaylist(std::move(entries), index);
    AppLog::playerDiag(QStringLiteral("disc playlist count=%1 index=%2 cid=%3")
                           .arg(playlist.playlist().size())
                           .arg(playlist.playlistIndex())
                           .arg(item.parentId));
}

// Other failures are retried after 0.8 s and then 1.6 s, and the third returns false. A first 403
// is retried once. The counter is shared, so a 403 that follows one ordinary failure finds 1 < 1
// false and is not retried.
bool VideoDisc::recoverFailure(const czk::EngineState &failure, qint64 generation)
{
    // A refusal by the CDN is more likely a throttle than a broken link: one retry only.
    const bool forbidden = failure.failure.kind == czk::EngineFailure::Kind::httpStatus && failure.failure.httpStatus == 403;
    const int limit = forbidden ? kDiscForbiddenRetries : kDiscRetries;
    if (m_discRetries < limit) {
        ++m_discRetries;
        AppLog::playerDiag(
            QStringLiteral("disc open failed(%1)→重取直链重试 %2/%3").arg(failure.message).arg(m_discRetries).arg(limit));
        // The failed state is replaced by loading, and the timer starts again from zero, so the
        // wait and the new address request show as a fresh disc load.
        m_player.setEngineState(czk::EngineState::loading());
        startDiscTimer();
        retryDiscOpen(m_discRetries, failure, generation);
        return true;
    }
    // Only the message is replaced here. The false returned below still leaves the failure to the
    // caller.
    if (forbidden)
        m_player.setErrorMessage(UiText::key(QStringLiteral("下载被 Zarn 临时限流（403 Forbidden），请稍等几分钟再试。"))
                                     .followedBy(QStringLiteral("\n"))
                                     .followedBy(UiText::key(QStringLiteral("（短时间内大量获取下载链接会触发限流，与文件本身无关）"))));
    return false;
}

void VideoDisc::retryDiscOpen(int attempt, const czk::EngineState &failure, qint64 generation)
{
    const std::optional<PlayerServices> services = m_player.services();
    if (!services)
        return;
    // The lambda captures nothing on purpose. Its closure is gone once this statement ends, while
    // parameters are kept in the coroutine's frame until it finishes.
    [](QPointer<VideoDisc> self, std::shared_ptr<platform::Clock> clock, int attempt, czk::EngineState failure,
       qint64 generation, platform::CancelToken token) -> QCoro::Task<void> {
        try {
            // The first attempt waits 0.8 × 1 = 0.8 s, the second 0.8 × 2 = 1.6 s. A sleep that
            // throws ends the attempt without touching the player.
            co_await clock->sleep(kDiscRetryStep * attempt, token);
        } catch (...) {
            platform::logCaught("VideoDisc：等待重试光盘");
            co_return;
        }
        if (!self || !self->m_player.isCurrentLoad(generation))
            co_return;
        std::optional<czk::VideoPlayInfo> info;
        try {
            const std::shared_ptr<czk::VideoPlayService> play = self->m_player.kit()->play;
            info = co_await play->playInfo(self->m_player.currentPickCode(), false, token);
        } catch (...) {
            platform::logCaught("VideoDisc：读取播放信息");
        }
        if (!self || !self->m_player.isCurrentLoad(generation) || token.isCancelled())
            co_return;
        // A request that threw left the info empty, so it ends the same way as an answer without
        // an address.
        const std::optional<QUrl> url = info ? discAddress(*info) : std::nullopt;
        if (!url) {
            self->stopDiscTimer();
            // The player is told of the stream's original failure, not of the error met while
            // fetching a new address, which is only logged.
            self->m_player.failWith(failure);
            co_return;
        }
        // The cookies are replaced together with the address, since loadDisc sends both in one
        // request.
        self->m_discCdnCookies = info->cdnCookies;
        self->loadDisc(*url, generation);
    }(this, services->screen.clock, attempt, failure, generation, m_player.loadToken());
}

void VideoDisc::startDiscTimer()
{
    // The old token ends the loop of an earlier start, and the new loop needs a token that is not
    // cancelled. If the old loop went on, two of them would raise the same counter and the seconds
    // would run at double speed.
    m_discTimerToken.cancel();
    m_discTimerToken = platform::CancelToken();
    m_isDiscLoading = true;
    m_discElapsed = 0;
    m_discProgress = 0;
    emit discLoadingChanged();
    const std::optional<PlayerServices> services = m_player.services();
    if (!services)
        return;
    [](QPointer<VideoDisc> self, std::shared_ptr<platform::Clock> clock, platform::CancelToken token) -> QCoro::Task<void> {
        while (true) {
            try {
                co_await clock->sleep(kDiscTick, token);
            } catch (...) {
                platform::logCaught("VideoDisc：等待下次光盘计时");
                co_return;
            }
            if (!self || token.isCancelled())
                co_return;
            const int n = ++self->m_discElapsed;
            // The halfway constant is a double, so this is not an integer division. After 5 s the
            // bar is at 5 / 50 = 0.1, after 45 s at 45 / 90 = 0.5.
            self->m_discProgress = std::min(kDiscProgressCap, n / (kDiscHalfway + n));
            emit self->discLoadingChanged();
        }
    }(this, services->screen.clock, m_discTimerToken);
}

// May be called repeatedly: the signal is sent only when loading really ends. The last seconds and
// bar value are kept until the next start resets them.
void VideoDisc::stopDiscTimer()
{
    m_discTimerToken.cancel();
    if (m_isDiscLoading) {
        m_isDiscLoading = false;
        emit discLoadingChanged();
    }
}

} // namespace quorvel
