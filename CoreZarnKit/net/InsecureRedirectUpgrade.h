#pragma once

#include "platform/async/CancelToken.h"
#include "platform/net/HttpExchange.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// The redirect policy of the loads that must not fall back to plain http: a redirect to http
// on one of the service's own domains is followed over https instead; every other redirect is
// followed unchanged. All members may be used on any thread except where said.
class InsecureRedirectUpgrade {
public:
    InsecureRedirectUpgrade() = delete;

    // Most redirects one load follows.
    static constexpr int kMaxRedirects = 16;

    // The service's domains (ServiceHosts::serviceDomains of the program's hosts), in lower
    // case, read at every call: a later change of the hosts reaches the policy at once. The
    // forms without `domains` below use them.
    static QStringList serviceDomains();

    // Whether the host is one of the domains or a sub-domain of one ("cdn.zarn.example" for
    // "zarn.example", not "evilzarn.example"); case-insensitive; absent or empty → false.
    static bool isServiceHost(const std::optional<QString> &host);
    static bool isServiceHost(const std::optional<QString> &host, const QStringList &domains);

    // An http URL (any case) of a service host as https, without an explicit port; path,
    // query, fragment and user information stay. Any other URL is returned unchanged.
    static QUrl upgradedURL(const QUrl &url);
    static QUrl upgradedURL(const QUrl &url, const QStringList &domains);

    // The request with only its URL upgraded (method, headers and body as they were).
    static platform::HttpRequest upgradedRequest(const platform::HttpRequest &request);

    // The manager shared by the loads of this policy: made on the main thread on first use,
    // parented to the application. Main thread only.
    static QNetworkAccessManager &session();

    // GETs the URL on the shared manager and follows redirects itself, upgrading each target
    // with upgradedURL. Returns the first answer that is not a followed redirect, whatever its
    // status; transport failures throw platform::NetworkError (too many redirects and
    // targets that are not http(s) included), cancellation CancellationError. Sends no
    // cookies. Main thread only.
    static QCoro::Task<platform::HttpResponse> load(QUrl url, platform::CancelToken token = {});
};

} // namespace czk
