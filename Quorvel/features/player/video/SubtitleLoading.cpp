// The video player model's subtitle content: the current track's bytes (a local file, a service
// address or a drive file by pick code), told apart as PGS, VobSub or text, and shown as cues or
// through one of the external renderers; the renderers' clock; another text encoding.

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/features/player/video/VideoSubtitles.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/LocalSubtitleStore.h"
#include "CoreZarnKit/video/SubtitleParser.h"
#include "Quorvel/features/player/video/VideoPlayerModel.h"
#include "platform/log/LogCaught.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace quorvel {

namespace {

constexpr qint64 kFolderListLimit = 1000;
constexpr std::chrono::seconds kSubtitleTimeout{60};

// The whole file, or none when it cannot be read or is empty.
std::optional<QByteArray> readNonEmpty(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

platform::HttpRequest subtitleRequest(const QUrl &url, const platform::HeaderList &headers)
{
    platform::HttpRequest request;
    request.url = url;
    request.headers = headers;
    request.idleTimeout = kSubtitleTimeout;
    return request;
}

} // namespace

bool VideoSubtitles::looksLikeVobSub(const QByteArray &bytes)
{
    return bytes.size() >= 4 && bytes.startsWith(QByteArray("\x00\x00\x01\xBA", 4));
}

std::optional<QString> VideoSubtitles::preferredSubtitleEncoding() const
{
    if (!m_player.services())
        return std::nullopt;
    return czk::SubtitleParser::encoding(m_player.services()->screen.defaults.string(kSubtitleEncodingKey));
}

std::optional<czk::ExternalPGSRenderer::Source> VideoSubtitles::externalPictureSource() const
{
    if (!m_externalPGS)
        return std::nullopt;
    return m_externalPGS->source();
}

void VideoSubtitles::setCurrentCues(QList<czk::SubtitleCue> cues)
{
    if (cues == m_currentCues)
        return;
    m_currentCues = std::move(cues);
    emit currentCuesChanged();
}

void VideoSubtitles::setExternalSubtitleImage(czk::PixelBufferRef image)
{
    if (image == m_externalSubtitleImage)
        return;
    m_externalSubtitleImage = std::move(image);
    emit externalSubtitleImageChanged();
}

void VideoSubtitles::clearSubtitleContent()
{
    m_subtitleToken.cancel();
    m_subtitleToken = platform::CancelToken();
    setCurrentCues({});
    m_currentSubtitleRaw.reset();
    stopExternalSubtitleRenderers();
}

void VideoSubtitles::loadCurrentSubtitle(qint64 generation)
{
    clearSubtitleContent();
    if (!m_currentSubtitle || (!m_currentSubtitle->url && m_currentSubtitle->pickCode.isEmpty()))
        return;
    loadExternalSubtitle(this, *m_currentSubtitle, generation, m_subtitleToken);
}

QCoro::Task<VideoSubtitles::FetchedFile> VideoSubtitles::fetchCloudFileData(QPointer<VideoSubtitles> self,
                                                                                 QString pickCode,
                                                                                 platform::CancelToken token)
{
    if (!self || !self->m_player.services())
        throw std::runtime_error("no player");
    const std::optional<PlayerServices> services = self->m_player.services();
    czk::DownloadService &service = services->downloadService;
    czk::DownloadInfo info = co_await service.downloadInfo(pickCode, token);
    if (info.isIntermediate)
        info = co_await service.resolveFinalURL(info, services->screen.api.network(), token);
    if (!czk::DownloadInfo::isWebAddress(info.url))
        throw std::runtime_error("no web address");
    // The session's cookies go along only to the service's own hosts.
    const czk::URLRequest prepared = service.makeRequest(info.url, info.cdnCookies);
    QByteArray bytes = co_await czk::VideoSubtitleService::downloadData(subtitleRequest(info.url, prepared.headers),
                                                                        services->screen.api.network(), token);
    co_return FetchedFile{std::move(bytes), info.url};
}

QCoro::Task<void> VideoSubtitles::loadExternalSubtitle(QPointer<VideoSubtitles> self, czk::SubtitleTrack track,
                                                         qint64 generation, platform::CancelToken token)
{
    const auto current = [&] { return self && !token.isCancelled() && self->m_player.isCurrentLoad(generation); };
    QByteArray bytes;
    std::optional<QUrl> address = track.url;
    if (track.url && track.url->isLocalFile()) {
        const std::optional<QByteArray> read = readNonEmpty(track.url->toLocalFile());
        if (!read) {
            if (current())
                self->handleLocalSubtitleReadFailure(track);
            co_return;
        }
        bytes = *read;
    } else {
        std::exception_ptr error;
        try {
            if (track.url) {
                // Only the service's own hosts see the session's cookies; any other address gets
                // the user agent alone.
                const RequestHeaders headers = playbackHeaders(self->m_player.services()->screen.api, *track.url, {});
                platform::HeaderList list;
                for (const auto &[name, value] : headers)
                    list.append({name.toUtf8(), value.toUtf8()});
                bytes = co_await czk::VideoSubtitleService::downloadData(subtitleRequest(*track.url, list),
                                                                         self->m_player.services()->screen.api.network(), token);
            } else {
                FetchedFile fetched = co_await fetchCloudFileData(self, track.pickCode, token);
                bytes = std::move(fetched.bytes);
                address = fetched.address;
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            if (!token.isCancelled())
                AppLog::player().debug(QStringLiteral("字幕下载/解析失败（忽略）：%{public}s"), errorDescription(error, QStringLiteral("unknown error")));
            if (current())
                self->handleSubtitleFetchFailure(track);
            co_return;
        }
    }
    if (!current())
        co_return;
    self->m_currentSubtitleRaw = std::make_pair(bytes, track.type);

    if (isPictureSubtitle(track.type, address)) {
        if (!self->startExternalPGS(bytes)) {
            AppLog::player().error(QStringLiteral("外挂 .sup 解析失败：不是有效的 PGS 数据"));
            self->m_player.showToast(UiText::key(QStringLiteral("字幕加载失败：图形字幕文件无法解析")));
        }
        co_return;
    }
    if (looksLikeVobSub(bytes)) {
        std::optional<QByteArray> idx;
        if (track.url && track.url->isLocalFile()) {
            const QFileInfo sub(track.url->toLocalFile());
            const QString base = sub.dir().filePath(sub.completeBaseName());
            idx = readNonEmpty(base + QStringLiteral(".idx"));
            if (!idx)
                idx = readNonEmpty(base + QStringLiteral(".IDX"));
        } else {
            const QString parentId = self->m_player.currentItem() ? self->m_player.currentItem()->parentId : QString();
            if (auto found = co_await findVobSubIndex(self, track.title, parentId, token))
                idx = std::move(found->first);
        }
        if (!current())
            co_return;
        if (!self->startExternalVobSub(bytes, idx)) {
            AppLog::player().error(QStringLiteral("外挂 VobSub 解析失败：不是有效的 DVD 图形字幕"));
            self->m_player.showToast(UiText::key(QStringLiteral("字幕加载失败：图形字幕文件无法解析")));
        }
        co_return;
    }
    const QString text = czk::SubtitleParser::decodeText(bytes, self->preferredSubtitleEncoding());
    if (!self->applySubtitleText(text, track.type)) {
        AppLog::player().error(QStringLiteral("字幕解析出 0 条 cue（type=%{public}s）"), track.type);
        self->m_player.showToast(UiText::key(QStringLiteral("字幕加载失败：不支持的字幕格式")));
    }
}

bool VideoSubtitles::applySubtitleText(const QString &text, const QString &type)
{
    if (startExternalASS(text, type)) {
        setCurrentCues({});
        return true;
    }
    QList<czk::SubtitleCue> cues = czk::SubtitleParser::parse(text, type);
    const bool any = !cues.isEmpty();
    // The reader stops at its limit: the cues past it are not shown, and the user is told.
    if (cues.size() >= czk::SubtitleParser::kMaxCues) {
        AppLog::player().notice(QStringLiteral("字幕条目达到上限 %lld，其后的条目未读取"), qint64(czk::SubtitleParser::kMaxCues));
        m_player.showToast(UiText::format(QStringLiteral("字幕条目过多，只显示前 %lld 条"), qint64(czk::SubtitleParser::kMaxCues)));
    }
    setCurrentCues(std::move(cues));
    return any;
}

QCoro::Task<std::optional<std::pair<QByteArray, czk::FileItem>>>
VideoSubtitles::findVobSubIndex(QPointer<VideoSubtitles> self, QString subName, QString parentId,
                                  platform::CancelToken token)
{
    if (!self || !self->m_player.services() || parentId.isEmpty() || self->m_player.isShareMode())
        co_return std::nullopt;
    const QString wanted = QFileInfo(subName).completeBaseName() + QStringLiteral(".idx");
    try {
        const std::shared_ptr<czk::FileService> service = self->m_player.kit()->files;
        const czk::FilePage page = co_await service->listDirectory(
            parentId, 0, kFolderListLimit, czk::FileSort{czk::FileSort::Field::updateTime, false},
            czk::FileTypeFilter::all, QString(), false, true, false, 0, false);
        for (const czk::FileItem &file : page.items) {
            if (file.isFolder || !file.pickCode || file.pickCode->isEmpty()
                || file.name.compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            FetchedFile fetched = co_await fetchCloudFileData(self, *file.pickCode, token);
            co_return std::make_pair(std::move(fetched.bytes), file);
        }
    } catch (...) {
        platform::logCaught(AppLog::player(), "VideoSubtitles：查找 VobSub 索引");
    }
    co_return std::nullopt;
}

void VideoSubtitles::handleLocalSubtitleReadFailure(const czk::SubtitleTrack &track)
{
    if (const std::optional<qint64> user = signedInUserId(); track.url && user && !m_player.currentPickCode().isEmpty())
        czk::LocalSubtitleStore::remove(track.url->toLocalFile(), *user, m_player.currentPickCode(), m_player.services()->screen.defaults);
    m_localSubtitles.removeIf([&](const czk::SubtitleTrack &t) { return t.identity() == track.identity(); });
    if (m_currentSubtitle && m_currentSubtitle->identity() == track.identity())
        setCurrentSubtitle(std::nullopt);
    rebuildSubtitleList();
    m_player.showToast(UiText::key(QStringLiteral("字幕读取失败")));
}

void VideoSubtitles::handleSubtitleFetchFailure(const czk::SubtitleTrack &track)
{
    if (!m_currentSubtitle || m_currentSubtitle->identity() != track.identity())
        return;
    // Nothing of it shows, so the list does not mark it as the track shown; a track the player
    // chose by itself (the service's proposal on opening) gives way to the media's own stream.
    setCurrentSubtitle(std::nullopt);
    if (!m_userPickedSubtitle)
        if (const std::optional<czk::SubtitleTrack> best = bestSubtitle(m_embeddedSubtitles))
            selectSubtitle(*best, false);
}

void VideoSubtitles::reloadSubtitleWithEncoding()
{
    if (!m_currentSubtitleRaw)
        return;
    const auto &[bytes, type] = *m_currentSubtitleRaw;
    if (isPictureSubtitle(type, m_currentSubtitle ? m_currentSubtitle->url : std::nullopt) || looksLikeVobSub(bytes))
        return;
    // Nothing more is said about a text that still gives no cue.
    applySubtitleText(czk::SubtitleParser::decodeText(bytes, preferredSubtitleEncoding()), type);
}

std::shared_ptr<platform::Clock> VideoSubtitles::subtitleClock() const
{
    // The renderers run on the clock the engine's timebase runs on.
    if (m_player.engines().clock)
        return m_player.engines().clock;
    return m_player.services() ? m_player.services()->screen.clock : nullptr;
}

std::function<void(czk::PixelBufferRef)> VideoSubtitles::subtitleImageSink()
{
    return [self = QPointer<VideoSubtitles>(this)](czk::PixelBufferRef image) {
        if (self)
            self->setExternalSubtitleImage(std::move(image));
    };
}

bool VideoSubtitles::startExternalASS(const QString &text, const QString &type)
{
    stopExternalSubtitleRenderers();
    const QString lower = type.toLower();
    if (lower != QLatin1String("ass") && lower != QLatin1String("ssa"))
        return false;
    std::pair<int, int> canvas{1920, 1080};
    if (m_player.currentEngine()) {
        const auto [width, height] = m_player.currentEngine()->videoPixelSize();
        if (width >= 1 && height >= 1)
            canvas = {width, height};
    }
    m_externalASS = czk::ExternalASSRenderer::create(text, canvas.first, canvas.second, subtitleClock());
    if (!m_externalASS)
        return false;
    m_externalASS->setOnImage(subtitleImageSink());
    syncExternalSubtitleClock();
    return true;
}

bool VideoSubtitles::startPictureRenderer(std::unique_ptr<czk::ExternalPGSRenderer> renderer)
{
    if (!renderer)
        return false;
    m_externalPGS = std::move(renderer);
    m_externalPGS->setOnImage(subtitleImageSink());
    syncExternalSubtitleClock();
    return true;
}

bool VideoSubtitles::startExternalPGS(const QByteArray &bytes)
{
    stopExternalSubtitleRenderers();
    return startPictureRenderer(czk::ExternalPGSRenderer::create(bytes, subtitleClock()));
}

bool VideoSubtitles::startExternalVobSub(const QByteArray &sub, const std::optional<QByteArray> &idx)
{
    stopExternalSubtitleRenderers();
    return startPictureRenderer(czk::ExternalPGSRenderer::createVobSub(sub, idx, subtitleClock()));
}

void VideoSubtitles::syncExternalSubtitleClock()
{
    const double rate = m_player.engineState().kind == czk::EngineState::Kind::playing ? double(m_player.sound()->rate()) : 0;
    if (m_externalASS)
        m_externalASS->sync(m_player.currentTime(), rate);
    if (m_externalPGS)
        m_externalPGS->sync(m_player.currentTime(), rate);
}

void VideoSubtitles::stopExternalSubtitleRenderers()
{
    if (m_externalASS)
        m_externalASS->stop();
    if (m_externalPGS)
        m_externalPGS->stop();
    m_externalASS.reset();
    m_externalPGS.reset();
    setExternalSubtitleImage({});
}

} // namespace quorvel
