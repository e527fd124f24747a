// Loading a subtitle track's content: the current track's bytes (a local file, a service
// address or a drive file by pick code), told apart as PGS, VobSub or text, and shown as cues or
// through one of the external renderers.

#include "Quorvel/features/player/video/SubtitleLoading.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/video/SubtitleParser.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "Quorvel/features/player/video/SubtitleContent.h"
#include "Quorvel/features/player/video/SubtitleTrackList.h"
#include "Quorvel/features/player/video/VideoOpenRules.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/ErrorText.h"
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
    // QFile::readAll() gives an empty array on a read error as well, so an empty file and a failed
    // read end the same way.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// Both the plain-address and the drive download build their request here, so the two share one
// timeout.
platform::HttpRequest subtitleRequest(const QUrl &url, const platform::HeaderList &headers)
{
    platform::HttpRequest request;
    request.url = url;
    request.headers = headers;
    request.idleTimeout = kSubtitleTimeout;
    return request;
}

} // namespace

SubtitleLoading::SubtitleLoading(SubtitleLoadingHost &host, SubtitleContent &content) : m_host(host), m_content(content)
{
}

SubtitleLoading::~SubtitleLoading() = default;

// The length 4 is passed explicitly because the literal starts with a zero byte. Read as a C
// string it would make an empty array, and startsWith() with an empty array is true for any input,
// so every text subtitle would be taken for VobSub.
bool SubtitleLoading::looksLikeVobSub(const QByteArray &bytes)
{
    return bytes.size() >= 4 && bytes.startsWith(QByteArray("\x00\x00\x01\xBA", 4));
}

// The running coroutine holds its own copy of the old token and sees the cancellation there. The
// member gets a fresh token, otherwise the next load() would start out already cancelled.
void SubtitleLoading::cancel()
{
    m_token.cancel();
    m_token = platform::CancelToken();
}

// Starts the coroutine and drops its task; nobody awaits the result, which reaches the player
// through the host and the content. An earlier load is not cancelled here: a caller that replaces
// one within the same generation calls cancel() first, or both would pass the check in run().
void SubtitleLoading::load(const czk::SubtitleTrack &track, qint64 generation)
{
    run(this, track, generation, m_token);
}

// Asks for the download information, follows an intermediate address to the final one, then
// downloads from it. Failures leave as exceptions: run() turns them into fetchFailed(),
// findVobSubIndex() into "no index".
QCoro::Task<SubtitleLoading::FetchedFile> SubtitleLoading::fetchDriveFile(QPointer<SubtitleLoading> self, QString pickCode,
                                                                          platform::CancelToken token)
{
    if (!self || !self->m_host.services())
        throw std::runtime_error("no player");
    // The services are copied into the coroutine frame. After the first co_await the loading
    // object may be gone, so the rest works from this copy and does not touch `self` again.
    const std::optional<PlayerServices> services = self->m_host.services();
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
    // The address goes back with the bytes so that run() can recognise a picture subtitle by the
    // extension in its path.
    co_return FetchedFile{std::move(bytes), info.url};
}

// Gets the bytes first, then decides the format in a fixed order: picture subtitle by type or
// extension, VobSub by its leading bytes, and text for what remains. The arguments are taken by
// value because the coroutine outlives the call that started it.
QCoro::Task<void> SubtitleLoading::run(QPointer<SubtitleLoading> self, czk::SubtitleTrack track, qint64 generation,
                                       platform::CancelToken token)
{
    // To be asked again after each co_await, before the host or the content is touched. `self` is
    // tested first because the host is reached through it; the token covers cancel(), the
    // generation covers a change of video.
    const auto current = [&] { return self && !token.isCancelled() && self->m_host.isCurrentLoad(generation); };
    QByteArray bytes;
    // For a drive track this starts out empty and is filled from the fetched file below.
    std::optional<QUrl> address = track.url;
    if (track.url && track.url->isLocalFile()) {
        const std::optional<QByteArray> read = readNonEmpty(track.url->toLocalFile());
        if (!read) {
            if (current())
                self->m_host.localFileUnreadable(track);
            co_return;
        }
        bytes = *read;
    } else {
        std::exception_ptr error;
        try {
            if (track.url) {
                // Only the service's own hosts see the session's cookies; any other address gets
                // the user agent alone.
                const RequestHeaders headers = playbackHeaders(self->m_host.services()->screen.api, *track.url, {});
                platform::HeaderList list;
                for (const auto &[name, value] : headers)
                    list.append({name.toUtf8(), value.toUtf8()});
                bytes = co_await czk::VideoSubtitleService::downloadData(subtitleRequest(*track.url, list),
                                                                         self->m_host.services()->screen.api.network(), token);
            } else {
                FetchedFile fetched = co_await fetchDriveFile(self, track.pickCode, token);
                bytes = std::move(fetched.bytes);
                address = fetched.address;
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            // A cancelled load ends silently. One that is merely out of date is still logged, but
            // the host is not told.
            if (!token.isCancelled())
                AppLog::player().debug(QStringLiteral("字幕下载/解析失败（忽略）：%{public}s"), errorDescription(error, QStringLiteral("unknown error")));
            if (current())
                self->m_host.fetchFailed(track);
            co_return;
        }
    }
    if (!current())
        co_return;
    SubtitleContent &content = self->m_content;
    // Kept before the format is told apart, so the raw bytes are there even when the text below
    // gives no cues.
    content.keepRaw(bytes, track.type);

    if (SubtitleTrackList::isPictureSubtitle(track.type, address)) {
        content.startPGS(bytes);
        co_return;
    }
    if (looksLikeVobSub(bytes)) {
        std::optional<QByteArray> idx;
        if (track.url && track.url->isLocalFile()) {
            const QFileInfo sub(track.url->toLocalFile());
            // completeBaseName() drops only the last suffix: "Film.en.sub" looks for "Film.en.idx"
            // beside it. The second try with ".IDX" matters on case-sensitive file systems.
            const QString base = sub.dir().filePath(sub.completeBaseName());
            idx = readNonEmpty(base + QStringLiteral(".idx"));
            if (!idx)
                idx = readNonEmpty(base + QStringLiteral(".IDX"));
        } else {
            // Tracks that are not local files, web addresses included, have their index looked up
            // by title in the folder of the playing video.
            if (auto found = co_await findVobSubIndex(self, track.title, self->m_host.videoFolderId(), token))
                idx = std::move(found->first);
        }
        // The folder search may have taken a while, so the load is checked once more. A missing
        // index does not stop the start; the content is then handed an empty optional.
        if (!current())
            co_return;
        self->m_content.startVobSub(bytes, idx);
        co_return;
    }
    const QString text = czk::SubtitleParser::decodeText(bytes, self->m_host.preferredEncoding());
    if (!content.applyText(text, track.type)) {
        AppLog::player().error(QStringLiteral("字幕解析出 0 条 cue（type=%{public}s）"), track.type);
        self->m_host.showToast(UiText::key(QStringLiteral("字幕加载失败：不支持的字幕格式")));
    }
}

QCoro::Task<std::optional<std::pair<QByteArray, czk::FileItem>>>
SubtitleLoading::findVobSubIndex(QPointer<SubtitleLoading> self, QString subName, QString parentId,
                                 platform::CancelToken token)
{
    // Without a folder there is nowhere to search, so the caller gets "none" rather than an error.
    if (!self || !self->m_host.services() || parentId.isEmpty() || self->m_host.isShareMode())
        co_return std::nullopt;
    const QString wanted = QFileInfo(subName).completeBaseName() + QStringLiteral(".idx");
    try {
        // Holding the shared pointer keeps the file service alive while the listing is awaited.
        const std::shared_ptr<czk::FileService> service = self->m_host.files();
        // Only this one listing is requested; an index file that is not among its entries counts
        // as not found.
        const czk::FilePage page = co_await service->listDirectory(
            parentId, 0, kFolderListLimit, czk::FileSort{czk::FileSort::Field::updateTime, false},
            czk::FileTypeFilter::all, QString(), false, true, false, 0, false);
        // The first file whose name matches without regard to case wins: "Film.sub" accepts
        // "FILM.IDX". Entries without a pick code are passed over, as the download needs one.
        for (const czk::FileItem &file : page.items) {
            if (file.isFolder || !file.pickCode || file.pickCode->isEmpty()
                || file.name.compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            FetchedFile fetched = co_await fetchDriveFile(self, *file.pickCode, token);
            co_return std::make_pair(std::move(fetched.bytes), file);
        }
    } catch (...) {
        platform::logCaught(AppLog::player(), "VideoSubtitles：查找 VobSub 索引");
    }
    co_return std::nullopt;
}

} // namespace quorvel
