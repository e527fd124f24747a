/*
 * Downloads picture bytes and decodes them away from the calling thread. Both ways of downloading
 * build their request with getRequest() and end in downloadBytes(), and fetchImage() chains
 * download and decoding. Exceptions from the exchange, the address lookup and the decoding are
 * logged and become an empty optional, so callers test for a value instead of catching.
 */
#include "Quorvel/features/photo/PhotoFetch.h"

#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/net/InsecureRedirectUpgrade.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "platform/log/LogCaught.h"

#include <map>

namespace quorvel::photofetch {

platform::HttpRequest getRequest(const QUrl &url)
{
    platform::HttpRequest request;
    request.url = url;
    request.idleTimeout = std::chrono::seconds(kFetchTimeoutSeconds);
    request.redirects = platform::RedirectMode::follow;
    return request;
}

QCoro::Task<std::optional<QByteArray>> downloadBytes(platform::HttpRequest request, platform::CancelToken token)
{
    try {
        const platform::HttpResponse response =
            co_await platform::exchange(czk::InsecureRedirectUpgrade::session(), std::move(request), token);
        // Another status, such as 404, gives no bytes and, unlike an exception, no log entry.
        if (response.status >= 200 && response.status <= 299)
            co_return response.body;
    } catch (...) {
        platform::logCaught("PhotoViewerModel：下载图片");
    }
    co_return std::nullopt;
}

// Both pointers are borrowed across suspensions, downloads being used after the address has
// arrived, so they must outlive the task.
QCoro::Task<std::optional<QByteArray>> downloadSharedBytes(czk::APIClient *api, czk::DownloadService *downloads,
                                                           QString pickCode, QString shareId, platform::CancelToken token)
{
    czk::ShareDownloadAddress address;
    try {
        czk::FamilyShareService share(*api);
        address = co_await share.downloadURL(pickCode, shareId, token);
    } catch (...) {
        platform::logCaught("PhotoViewerModel：获取分享图片的地址");
        co_return std::nullopt;
    }
    // Serves to collect headers: applyHeaders() fills it from the address and its cookies, and the
    // result is copied onto the request that is really sent.
    czk::URLRequest headers;
    headers.url = address.url;
    downloads->applyHeaders(headers, std::map<QString, QString>(address.cookies.toStdMap()));
    platform::HttpRequest request = getRequest(address.url);
    request.headers = headers.headers;
    co_return co_await downloadBytes(std::move(request), token);
}

QCoro::Task<std::optional<DecodedImage>> decodeBytes(QByteArray bytes)
{
    try {
        // The bytes move into the closure, so the pool thread works on data the closure owns.
        co_return co_await czk::runOnThreadPool([bytes = std::move(bytes)] { return decodeImage(bytes); });
    } catch (...) {
        platform::logCaught("PhotoViewerModel：解码图片");
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<DecodedImage>> fetchImage(QUrl url, platform::CancelToken token)
{
    auto bytes = co_await downloadBytes(getRequest(url), token);
    if (!bytes)
        co_return std::nullopt;
    try {
        co_return co_await czk::runOnThreadPool([data = std::move(*bytes)] { return decodeImage(data); });
    } catch (...) {
        platform::logCaught("PhotoViewerModel：解码下载的图片");
        co_return std::nullopt;
    }
}

} // namespace quorvel::photofetch
