// The video player model's disc images: opening one as uploaded in the engine's disc mode, the
// audio-disc hand-off by the image's signature, the folder's videos and images as the
// playlist, the progress shown while the engine reads the disc, and reopening a failed image
// on a fresh address.
#include "Quorvel/player/VideoPlayerModel.h"

#include "CoreZarnKit/files/FileService.h"
#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/DiscImageProbe.h"
#include "CoreZarnKit/video/VideoPlayService.h"
#include "Quorvel/app/AppEnvironment.h"
#include "platform/async/Clock.h"

#include <QFileInfo>

#include <algorithm>

namespace quorvel {

namespace {

constexpr double kDiscTick = 1;
// The bar's value after n seconds is n / (kDiscHalfway + n), at most kDiscProgressCap.
constexpr double kDiscHalfway = 45;
// The formula gives 5 / 50 = 0.1 after 5 s and 0.5 after 45 s. It reaches the cap at 855 s (855 /
// 900) and stays there, so the bar does not look finished while the disc is still being read.
constexpr double kDiscProgressCap = 0.95;

// The image's direct address: the file as uploaded, else its download address.
std::optional<QUrl> discAddress(const czk::VideoPlayInfo &info)
{
    // Empty when the service gave neither address; both callers turn that into a failed state.
    return info.originFileURL ? info.originFileURL : info.downloadURL;
}

// Values the listing lacks become an empty pick code and a duration of 0, since the playlist entry
// has no optional for them.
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

// Resets the model for the image, then starts two independent tasks under one generation: the
// folder's playlist and the opening itself. A failed listing does not hold up the disc.
void VideoPlayerModel::openDisc(const czk::FileItem &item, const std::optional<czk::FileSort> &sort)
{
    // Recorded before the environment is tested, so the request is known even when nothing can be
    // opened.
    m_openedDisc = item;
    listSort = sort;
    if (!m_env)
        return;
    // The video being left keeps where it was.
    reportHistoryNow();
    // Comes after the history report, which still needs the fields of the video being left;
    // everything below overwrites them.
    const qint64 generation = beginLoad();
    m_isDiscMode = true;
    m_isShareMode = false;
    m_skips->loadFolderSkipSeconds();
    // A new image starts with its full number of retries and without the cookies of the last one.
    m_discRetries = 0;
    m_discCdnCookies.clear();
    listCid = item.parentId;
    currentItem = item;
    currentFileId = item.id;
    isStarred = item.isStarred;
    m_currentPickCode = item.pickCode.value_or(QString());
    setFileName(item.name);
    m_currentExt = QFileInfo(item.name).suffix();
    resetForOpen();
    m_subtitles->clearSubtitleSources();
    m_subtitles->setCurrentSubtitle(m_subtitles->loadLocalSubtitles());
    // Emptied at once so that the previous video's list is not shown; loadDiscPlaylist fills it
    // when the listing arrives.
    m_playlist->setPlaylist({}, 0);
    m_playlist->setChapters({});
    // An image is played as uploaded, so the original is the one definition on offer.
    m_definitions.clear();
    m_supportsOriginFile = true;
    m_currentDefinition = DefinitionChoice::original();
    emit definitionsChanged();
    startDiscTimer();
    // The address is resolved by pick code, so without one the open ends here. The timer is
    // already running and has to be stopped, or the progress would go on beside the error.
    if (m_currentPickCode.isEmpty()) {
        stopDiscTimer();
        setEngineState(czk::EngineState::failed(czk::AppLanguageBundle::localized(QStringLiteral("缺少提取码"))));
        return;
    }
    loadDiscPlaylist(this, generation, item);
    runDiscOpen(this, generation, m_loadToken, item);
}

// Undoes what openDisc and loadDisc switched on. The engine is touched only if it exists; leaving
// the mode does not create one.
void VideoPlayerModel::leaveDiscMode()
{
    stopDiscTimer();
    m_isDiscMode = false;
    m_discCdnCookies.clear();
    if (m_ffmpegEngine)
        m_ffmpegEngine->setDiscISO(false);
}

QCoro::Task<void> VideoPlayerModel::runDiscOpen(QPointer<VideoPlayerModel> self, qint64 generation,
                                                platform::CancelToken token, czk::FileItem item)
{
    // Read before the first wait, while the model is known to be there.
    AppEnvironment *env = self->m_env;
    const QString pickCode = self->m_currentPickCode;
    std::optional<czk::VideoPlayInfo> info;
    std::exception_ptr error;
    try {
        info = co_await czk::VideoPlayService(env->apiClient()).resolvePlayInfo(pickCode, token);
    } catch (...) {
        error = std::current_exception();
    }
    // Repeated after each wait in this function: a model that is gone or has moved on to another
    // load must not receive this disc's result.
    if (!self || !self->isCurrentLoad(generation) || token.isCancelled())
        co_return;
    if (error) {
        // Each failure stops the timer before setting the failed state, so the error is not shown
        // with the disc still marked as loading.
        self->stopDiscTimer();
        self->setEngineState(czk::EngineState::failed(
            czk::AppLanguageBundle::localized(QStringLiteral("无法获取光盘直链：")) + playbackErrorText(error)));
        co_return;
    }
    const std::optional<QUrl> url = discAddress(*info);
    if (!url) {
        self->stopDiscTimer();
        self->setEngineState(czk::EngineState::failed(
            czk::AppLanguageBundle::localized(QStringLiteral("此文件不支持原文件播放（需年费 VIP）"))));
        co_return;
    }
    // Stored before the probe, because the probe and the later load both build their request
    // headers from these cookies.
    self->m_discCdnCookies = info->cdnCookies;

    // The image's signature is read only if someone is there to take over an audio disc; with no
    // handler the image opens as video.
    if (self->onAudioDiscDetected) {
        std::optional<czk::DiscImageProbe::Kind> kind;
        try {
            kind = co_await czk::DiscImageProbe::probe(
                *url, playbackHeaders(env->apiClient(), *url, self->m_discCdnCookies), token);
        } catch (...) {
            // A cancelled probe is no failure and is not logged. After a real one, kind stays
            // empty, compares unequal to sacd below, and the image opens as video.
            if (!token.isCancelled())
                czk::playerDiagLog(QStringLiteral("disc signature probe failed; continuing video open: ")
                                   + playbackErrorText(std::current_exception()));
        }
        if (!self || !self->isCurrentLoad(generation) || token.isCancelled())
            co_return;
        if (kind == czk::DiscImageProbe::Kind::sacd) {
            // The coordinator closes this player; nothing else happens here.
            self->onAudioDiscDetected(item, info);
            co_return;
        }
    }

    // Clears the last video's length until the engine reports the disc's own.
    self->setDuration(0);
    czk::playerDiagLog(QStringLiteral("openDisc %1 size=%2 host=%3 cdnCk=%4 origin=%5")
                           .arg(item.name)
                           .arg(info->fileSize)
                           .arg(url->host().isEmpty() ? QStringLiteral("-") : url->host())
                           .arg(self->m_discCdnCookies.size())
                           .arg(info->originFileURL ? QStringLiteral("true") : QStringLiteral("false")));
    self->loadDisc(*url, generation);
}

void VideoPlayerModel::loadDisc(const QUrl &url, qint64 generation)
{
    // Disc mode is set before the address is loaded, so the engine knows how to read it from the
    // start. First opens and retries both come through here.
    engine()->setDiscISO(true);
    // A disc always starts at its beginning.
    m_streamLoad = StreamLoad{czk::PlaybackSource::Kind::originFFmpeg, url,
                              playbackHeaders(m_env->apiClient(), url, m_discCdnCookies), 0};
    emit streamChosen();
    loadInto(*m_streamLoad, generation);
}

QCoro::Task<void> VideoPlayerModel::loadDiscPlaylist(QPointer<VideoPlayerModel> self, qint64 generation,
                                                     czk::FileItem item)
{
    // Without a parent folder there is nothing to list, and the playlist stays empty.
    if (item.parentId.isEmpty())
        co_return;
    // The order the disc was opened with, so that next and previous follow it; by update time if
    // none was given.
    const czk::FileSort sort = self->listSort.value_or(czk::FileSort{czk::FileSort::Field::updateTime, false});
    czk::FileService service(self->m_env->apiClient());
    czk::FilePage page;
    try {
        page = co_await service.listDirectory(item.parentId, 0, kDiscPlaylistLimit, sort, czk::FileTypeFilter::all,
                                              QString(), false, true, false, 0, false);
    } catch (...) {
        czk::playerDiagLog(QStringLiteral("disc playlist error=") + playbackErrorText(std::current_exception()));
        co_return;
    }
    // The listing takes no cancel token, so a late answer is dropped here by its generation.
    if (!self || !self->isCurrentLoad(generation))
        co_return;
    QList<czk::MediaListItem> entries;
    for (const czk::FileItem &file : page.items) {
        if (file.isFolder)
            continue;
        // Either the name's suffix or the extension field is enough, and case does not matter:
        // "A.ISO" is taken like "a.iso".
        if (czk::PreviewKinds::forItem(file) == czk::PreviewKind::video
            || QFileInfo(file.name).suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0
            || file.ext.compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0)
            entries.append(playlistEntry(file));
    }
    const auto here = std::find_if(entries.cbegin(), entries.cend(),
                                   [&](const czk::MediaListItem &entry) { return entry.fileId == item.id; });
    // In the entries a.mp4, b.iso, c.mkv the opened b.iso gives 1. An image missing from the
    // listing gives 0, the first entry.
    const int index = here == entries.cend() ? 0 : int(here - entries.cbegin());
    self->m_playlist->setPlaylist(std::move(entries), index);
    czk::playerDiagLog(QStringLiteral("disc playlist count=%1 index=%2 cid=%3")
                           .arg(self->m_playlist->playlist().size())
                           .arg(self->m_playlist->playlistIndex())
                           .arg(item.parentId));
}

// Fetches a new address for the same image and loads it again. No new generation is begun: the
// retry belongs to the running load and ends with it.
void VideoPlayerModel::retryDiscOpen(int attempt, const QString &message, qint64 generation)
{
    if (!m_env)
        return;
    [](QPointer<VideoPlayerModel> self, std::shared_ptr<platform::Clock> clock, int attempt, QString message,
       qint64 generation, platform::CancelToken token) -> QCoro::Task<void> {
        try {
            // The wait grows with the attempt: the second is twice the first, the third three
            // times.
            co_await clock->sleep(kDiscRetryStep * attempt, token);
        } catch (...) {
            co_return;
        }
        if (!self || !self->isCurrentLoad(generation))
            co_return;
        std::optional<czk::VideoPlayInfo> info;
        try {
            info = co_await czk::VideoPlayService(self->m_env->apiClient()).playInfo(self->m_currentPickCode, false, token);
        } catch (...) {
        }
        // A failed request gets this far too, with info empty; it then counts as having no
        // address.
        if (!self || !self->isCurrentLoad(generation) || token.isCancelled())
            co_return;
        const std::optional<QUrl> url = info ? discAddress(*info) : std::nullopt;
        if (!url) {
            self->stopDiscTimer();
            // Shows the error that led to the retry, passed in by the caller, not that of the
            // address request.
            self->setEngineState(czk::EngineState::failed(message));
            co_return;
        }
        // Cookies belong to the address they came with, so both are replaced together.
        self->m_discCdnCookies = info->cdnCookies;
        self->loadDisc(*url, generation);
    }(this, m_env->clock(), attempt, message, generation, m_loadToken);
}

void VideoPlayerModel::startDiscTimer()
{
    // An earlier loop is stopped first; two loops would each add to m_discElapsed and the bar
    // would run at double speed.
    m_discTimerToken.cancel();
    m_discTimerToken = platform::CancelToken();
    m_isDiscLoading = true;
    m_discElapsed = 0;
    m_discProgress = 0;
    emit discLoadingChanged();
    if (!m_env)
        return;
    [](QPointer<VideoPlayerModel> self, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        while (true) {
            try {
                co_await clock->sleep(kDiscTick, token);
            } catch (...) {
                co_return;
            }
            // Checked before the counter is touched, so a stopped timer adds no late tick.
            if (!self || token.isCancelled())
                co_return;
            const int n = ++self->m_discElapsed;
            // kDiscHalfway is a double, so this is no integer division: n = 15 gives 15 / 60 =
            // 0.25.
            self->m_discProgress = std::min(kDiscProgressCap, n / (kDiscHalfway + n));
            emit self->discLoadingChanged();
        }
    }(this, m_env->clock(), m_discTimerToken);
}

// May be called more than once; the signal goes out only when loading really ends. Elapsed time
// and progress keep their last values until the next start.
void VideoPlayerModel::stopDiscTimer()
{
    m_discTimerToken.cancel();
    if (m_isDiscLoading) {
        m_isDiscLoading = false;
        emit discLoadingChanged();
    }
}

} // namespace quorvel
