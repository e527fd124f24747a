#pragma once

#include "platform/async/CancelToken.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QIODevice;

namespace platform {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// Sets a header field in place (names compare case-insensitively), else appends it.
void setHeader(HeaderList &headers, const QByteArray &name, const QByteArray &value);
// The first value of a field, or nothing.
std::optional<QByteArray> headerValue(const HeaderList &headers, const QByteArray &name);

enum class RedirectMode {
    // A redirect answer comes back as the answer itself.
    refuse,
    // Redirects are followed (at most maxRedirects); on a change of host the Cookie and
    // Authorization headers are dropped, so credentials never follow to another host.
    follow,
};

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    // Sent in this order; a name given twice is sent twice.
    HeaderList headers;
    QByteArray body;
    // Streams the body from a device instead (for example a file); must stay open and
    // seekable until the exchange ends.
    std::shared_ptr<QIODevice> bodyDevice;
    // The exchange fails with a time-out when no byte has moved for this long.
    std::chrono::milliseconds idleTimeout{60'000};
    // While this answers true the sender is holding the body back on purpose (a speed limit),
    // and the idle time-out does not run out.
    std::function<bool()> isHeld;
    RedirectMode redirects = RedirectMode::refuse;
    int maxRedirects = 16;
    // Progress of the body being sent: bytes sent, bytes in all (-1 when unknown).
    std::function<void(qint64, qint64)> onUploadProgress;
    // When set, the answer's body is handed over in pieces as it arrives and not kept.
    std::function<void(const QByteArray &)> onData;
    // The most bytes of an answer's body that are taken in (-1: no bound; not with onData). An
    // answer that declares more, or whose body passes it as it arrives, ends the exchange there
    // with NetworkError dataLengthExceedsMaximum: the rest is never read.
    qint64 maxBodyBytes = -1;
    // When set, called with the status and header fields of each answer (a redirect's too) as
    // soon as they arrive, before any of its body reaches onData.
    std::function<void(int, const HeaderList &)> onHead;

    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
};

struct HttpResponse {
    int status = 0;
    // As received; several Set-Cookie fields arrive as one entry whose values are joined
    // by a line feed.
    HeaderList headers;
    QByteArray body;
    // The address that answered (after redirects), as the program named it.
    QUrl url;
    // Bytes of the request's header fields as sent (names, values and separators).
    qint64 requestHeaderBytes = 0;

    // Case-insensitive; several values joined by ", ".
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // Every Set-Cookie field parsed (without domain defaults applied).
    QList<QNetworkCookie> setCookies() const;
};

// Sends one request with the manager (which must live on the calling thread) and awaits the
// answer. Every HTTP answer, whatever its status, is returned; transport failures throw
// NetworkError with a URL error code (an idle time-out is UrlErrorCode::timedOut, a body past
// maxBodyBytes UrlErrorCode::dataLengthExceedsMaximum).
// Cancellation throws CancellationError: before the start nothing is sent; during the exchange
// the request is aborted. Requests are sent under the current service route.
QCoro::Task<HttpResponse> exchange(QNetworkAccessManager &manager, HttpRequest request, CancelToken token = {});

} // namespace platform
