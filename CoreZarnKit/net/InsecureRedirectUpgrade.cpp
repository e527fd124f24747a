/*
 * Follows redirects one request at a time, so that each target can be moved from http to https
 * before anything is sent to it. load requests its starting URL as given, then passes each target
 * through upgradedRequest and upgradedURL, which ask ServiceHosts whether the host belongs to the
 * service. The loads share one network manager, created on first use.
 */
#include "CoreZarnKit/net/InsecureRedirectUpgrade.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/UrlError.h"

#include <QCoreApplication>
#include <QPointer>

namespace czk {

namespace {

bool isFollowedRedirect(int status)
{
    // Other 3xx answers, such as 304, are not followed, and load returns them to its caller.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

QStringList InsecureRedirectUpgrade::serviceDomains()
{
    return ServiceHosts::current().serviceDomains();
}

bool InsecureRedirectUpgrade::isServiceHost(const std::optional<QString> &host)
{
    return isServiceHost(host, serviceDomains());
}

bool InsecureRedirectUpgrade::isServiceHost(const std::optional<QString> &host, const QStringList &domains)
{
    return host && ServiceHosts::isInDomains(*host, domains);
}

QUrl InsecureRedirectUpgrade::upgradedURL(const QUrl &url)
{
    return upgradedURL(url, serviceDomains());
}

QUrl InsecureRedirectUpgrade::upgradedURL(const QUrl &url, const QStringList &domains)
{
    if (url.scheme().toLower() != QLatin1String("http"))
        return url;
    const QString host = url.host(QUrl::FullyDecoded);
    if (!isServiceHost(host.isNull() ? std::nullopt : std::optional<QString>(host), domains))
        return url;
    QUrl upgraded = url;
    upgraded.setScheme(QStringLiteral("https"));
    // An explicit port belonged to plain http. Kept, a port such as 8080 would receive a TLS
    // handshake; -1 selects the default port of https.
    upgraded.setPort(-1);
    return upgraded.isValid() ? upgraded : url;
}

platform::HttpRequest InsecureRedirectUpgrade::upgradedRequest(const platform::HttpRequest &request)
{
    platform::HttpRequest upgraded = request;
    upgraded.url = upgradedURL(request.url);
    return upgraded;
}

QNetworkAccessManager &InsecureRedirectUpgrade::session()
{
    // The QPointer turns null if the manager is destroyed elsewhere, so the delete in the post
    // routine then does nothing.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = platform::makeNetworkAccessManager(QCoreApplication::instance()).release();
        // Gone before the application object is: the manager's connection threads close their
        // TLS sockets while the application still exists.
        qAddPostRoutine([] { delete manager.data(); });
    }
    return *manager;
}

QCoro::Task<platform::HttpResponse> InsecureRedirectUpgrade::load(QUrl url, platform::CancelToken token)
{
    platform::HttpRequest request;
    request.url = std::move(url);
    // The manager must not follow redirects itself, or an http target would be contacted before it
    // could be upgraded.
    request.redirects = platform::RedirectMode::refuse;
    for (int redirects = 0;; ++redirects) {
        platform::HttpResponse response = co_await platform::exchange(session(), request, token);
        if (!isFollowedRedirect(response.status) || !response.hasHeader("location"))
            co_return response;
        // Sixteen redirects are followed, so up to 17 requests are sent; a seventeenth redirect
        // throws.
        if (redirects >= kMaxRedirects)
            throw platform::NetworkError(platform::UrlErrorCode::httpTooManyRedirects, QStringLiteral("too many redirects"));
        // A relative location is resolved against the URL just requested, not the first one.
        request.url = request.url.resolved(QUrl::fromEncoded(response.header("location")));
        const QString scheme = request.url.scheme().toLower();
        if (!request.url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            throw platform::NetworkError(platform::UrlErrorCode::redirectToNonExistentLocation,
                                         QStringLiteral("bad redirect target"));
        request = upgradedRequest(request);
        token.throwIfCancelled();
    }
}

} // namespace czk
