#pragma once

#include "Quorvel/foundation/components/ImageDecoding.h"
#include "platform/async/CancelToken.h"
#include "platform/net/HttpExchange.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {
class APIClient;
class DownloadService;
} // namespace czk

// How the photo viewer fetches what it shows: from the image hosts without session headers,
// a shared folder's file with the cookies its address came with, decoding on the thread pool.
namespace quorvel::photofetch {

inline constexpr int kFetchTimeoutSeconds = 60;

// A GET that follows redirects and gives up after the viewer's idle time.
platform::HttpRequest getRequest(const QUrl &url);
// The body of a 2xx answer; none for any other answer or a failure.
QCoro::Task<std::optional<QByteArray>> downloadBytes(platform::HttpRequest request, platform::CancelToken token);
// A shared folder's file: its address from the shared-folder service, fetched with the
// program's user agent and the session and CDN cookies.
QCoro::Task<std::optional<QByteArray>> downloadSharedBytes(czk::APIClient *api, czk::DownloadService *downloads,
                                                           QString pickCode, QString shareId, platform::CancelToken token);
// The bytes decoded on the thread pool; none when they are no picture.
QCoro::Task<std::optional<DecodedImage>> decodeBytes(QByteArray bytes);
// The picture at an address: status 200 to 299 decoded; none for anything else.
QCoro::Task<std::optional<DecodedImage>> fetchImage(QUrl url, platform::CancelToken token = {});

} // namespace quorvel::photofetch
