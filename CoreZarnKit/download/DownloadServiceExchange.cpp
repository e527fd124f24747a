// The link exchange, the request headers, the cookie purge and the subtitle addresses of the
// download service.
#include "CoreZarnKit/download/DownloadService.h"

#include "CoreZarnKit/api/APIEnvelope.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "platform/net/HttpExchange.h"

#include <QSet>

#include <algorithm>
#include <chrono>

namespace czk {

namespace {

constexpr std::chrono::seconds kRequestTimeout{60};
constexpr qsizetype kLoggedBodyBytes = 300;
// The code of an expired link whose envelope names none.
constexpr qint64 kExpiredLinkCode = 990002;
constexpr qint64 kSubtitleFailedCode = 70004;

QString hostOrQuestionMark(const QUrl &url)
{
    return url.host().isEmpty() ? QStringLiteral("?") : url.host();
}

} // namespace

void DownloadService::applyHeaders(URLRequest &request, const std::map<QString, QString> &cdnCookies) const
{
    request.setValue(m_client.clientInfo().userAgent().toUtf8(), "User-Agent");
    QString cookies;
    // The session's cookies go to the service's own hosts only; an address elsewhere gets
    // its CDN cookies alone.
    if (request.url && m_client.isOwnHost(request.url->host()) && m_client.sessionStore().session())
        cookies = m_client.cookieHeader(true);
    for (const auto &[name, value] : cdnCookies) {
        if (!cookies.isEmpty())
            cookies += QStringLiteral("; ");
        cookies += name + u'=' + value;
    }
    if (!cookies.isEmpty())
        request.setValue(cookies.toUtf8(), "Cookie");
}

URLRequest DownloadService::makeRequest(const QUrl &url, const std::map<QString, QString> &cdnCookies) const
{
    URLRequest request;
    request.url = url;
    request.timeoutInterval = static_cast<double>(kRequestTimeout.count());
    applyHeaders(request, cdnCookies);
    return request;
}

QCoro::Task<DownloadInfo> DownloadService::resolveFinalURL(DownloadInfo info, QNetworkAccessManager &session,
                                                           platform::CancelToken token)
{
    if (!info.isIntermediate)
        co_return info;
    const URLRequest prepared = makeRequest(info.url, {});
    platform::HttpRequest request;
    request.url = info.url;
    request.headers = prepared.headers;
    request.idleTimeout = kRequestTimeout;
    request.redirects = platform::RedirectMode::refuse;
    // The answer may come after this service and its client are gone: the download engine
    // keeps the exchange's session past its own end, and an environment destroyed with the
    // exchange on its way (as the composition root's tests once ended) leaves it running.
    // What reading the answer needs is taken now; nothing of the service is touched after.
    const platform::Logger log = m_log;
    const APIClient::DirectLinkRule directLink = m_client.directLinkRule();
    const platform::HttpResponse response = co_await platform::exchange(session, std::move(request), std::move(token));
    if (response.status <= 0)
        throw APIError::network(QStringLiteral("服务器响应异常，请稍后重试"));

    if (response.status >= 300 && response.status <= 399 && response.hasHeader("Location")) {
        const QUrl location(QString::fromUtf8(response.header("Location")), QUrl::StrictMode);
        const QUrl final = location.isValid() ? info.url.resolved(location) : QUrl();
        // Only a web address is taken; any other target counts as a non-redirect answer.
        if (final.isValid() && DownloadInfo::isWebAddress(final)) {
            std::map<QString, QString> cookies;
            for (const auto &cookie : response.setCookies())
                cookies[QString::fromUtf8(cookie.name())] = QString::fromUtf8(cookie.value());
            QStringList names;
            for (const auto &[name, value] : cookies)
                names << name;
            log.info(QStringLiteral("中间地址已换取最终地址 host=%{public}s 下载Cookie=%{public}s"),
                     hostOrQuestionMark(final), names.join(u','));
            co_return DownloadInfo{info.fileName, info.fileSize, directLink.apply(final), cookies, info.expectedSHA1,
                                   false};
        }
    }

    std::optional<APIEnvelope<EmptyData>> envelope;
    try {
        envelope = APIEnvelope<EmptyData>::decode(response.body);
    } catch (const EnvelopeDecodingError &) {
    }
    if (envelope && !envelope->state) {
        if (envelope->code == APIError::kNotLoggedInCode)
            throw APIError::notLoggedIn();
        throw APIError::server(envelope->code != 0 ? envelope->code : kExpiredLinkCode,
                               envelope->message.isEmpty()
                                   ? QStringLiteral("下载地址已过期，请重新获取")
                                   : envelope->message);
    }
    QStringList headerNames;
    for (const auto &[name, value] : response.headers)
        headerNames << QString::fromUtf8(name);
    headerNames.sort();
    QString body = QString::fromUtf8(response.body.left(kLoggedBodyBytes));
    body.replace(u'\r', u' ').replace(u'\n', u' ');
    log.error(QStringLiteral("换取最终地址失败 HTTP %{public}ld host=%{public}s 响应头=[%{public}s] body=「%{public}s」"),
              qint64(response.status), hostOrQuestionMark(info.url), headerNames.join(u','), body);
    throw APIError::http(response.status);
}

bool DownloadService::isSameTrack(const SubtitleTrack &listed, const SubtitleTrack &wanted)
{
    const bool sameFile = wanted.sha1.isEmpty() ? listed.sid == wanted.sid && listed.title == wanted.title
                                                : listed.sha1.toUpper() == wanted.sha1.toUpper();
    return sameFile && listed.type.toLower() == wanted.type.toLower();
}

QCoro::Task<DownloadInfo> DownloadService::subtitleDownloadInfo(SubtitleDownloadSource source, platform::CancelToken token)
{
    SubtitleTrack candidate = source.track;
    if (!source.videoPickCode.isEmpty()) {
        VideoSubtitleService subtitles(m_client);
        const auto listed = co_await subtitles.subtitles(source.videoPickCode, std::move(token));
        QList<SubtitleTrack> tracks;
        if (listed.autoload)
            tracks << *listed.autoload;
        tracks << listed.tracks;
        const auto match = std::find_if(tracks.cbegin(), tracks.cend(),
                                        [&](const SubtitleTrack &track) { return isSameTrack(track, source.track); });
        if (match == tracks.cend())
            throw APIError::server(kSubtitleFailedCode, QStringLiteral("字幕文件不存在"));
        candidate = *match;
    }
    if (!candidate.url || !DownloadInfo::isWebAddress(*candidate.url))
        throw APIError::server(kSubtitleFailedCode, QStringLiteral("获取字幕下载地址失败"));
    co_return DownloadInfo{source.track.suggestedFileName(), 0, *candidate.url, {},
                           candidate.sha1.isEmpty() ? std::nullopt : std::optional<QString>(candidate.sha1), false};
}

void DownloadService::purgeLegacyDownloadCookies()
{
    const auto session = m_client.sessionStore().session();
    if (!session)
        return;
    QSet<QString> legacy;
    for (const auto &[name, value] : session->cookies) {
        if (SessionStore::isLegacyDownloadCookieName(name))
            legacy.insert(name);
    }
    if (legacy.isEmpty())
        return;
    const QStringList removed = m_client.sessionStore().removeCookies(legacy);
    if (!removed.isEmpty())
        m_log.info(QStringLiteral("已从会话中清理旧版遗留的一次性下载 Cookie %{public}ld 条"), qint64(removed.size()));
}

} // namespace czk
