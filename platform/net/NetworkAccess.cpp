#include "platform/net/NetworkAccess.h"

#include "platform/net/CertificateTrust.h"

#include <QHostAddress>
#include <QMutex>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <algorithm>

namespace platform {

namespace {

// Stores no cookie and offers none: the program writes its Cookie headers itself.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

QMutex g_routeMutex;
std::optional<ServiceRoute> g_route;

} // namespace

std::unique_ptr<QNetworkAccessManager> makeNetworkAccessManager(QObject *parent)
{
    auto nam = std::make_unique<QNetworkAccessManager>(parent);
    nam->setCookieJar(new NoCookieJar(nam.get()));
    nam->setCache(nullptr);
    nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    nam->setStrictTransportSecurityEnabled(false);
    return nam;
}

void setServiceRoute(std::optional<ServiceRoute> route)
{
    QMutexLocker lock(&g_routeMutex);
    g_route = std::move(route);
}

std::optional<ServiceRoute> serviceRoute()
{
    QMutexLocker lock(&g_routeMutex);
    return g_route;
}

std::optional<ServiceRoute> parseServiceRoute(const QString &text)
{
    ServiceRoute route;
    for (const auto &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QUrl url(part.trimmed());
        if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
            return std::nullopt;
        if (!route.address.isEmpty() && route.address != url.host())
            return std::nullopt;
        route.address = url.host();
        if (url.scheme() == QLatin1String("http"))
            route.httpPort = url.port();
        else if (url.scheme() == QLatin1String("https"))
            route.httpsPort = url.port();
        else
            return std::nullopt;
    }
    if (route.address.isEmpty())
        return std::nullopt;
    return route;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QNetworkRequest routedRequest(const QNetworkRequest &request)
{
    auto route = serviceRoute();
    const QUrl url = request.url();
    if (!route || url.host().isEmpty() || isLoopbackHost(url.host()))
        return request;
    const QString scheme = url.scheme().toLower();
    const bool secure = scheme == QLatin1String("https") || scheme == QLatin1String("wss");
    const int port = secure ? route->httpsPort : route->httpPort;
    if (port <= 0)
        return request;
    QNetworkRequest routed(request);
    QUrl target(url);
    target.setHost(route->address);
    target.setPort(port);
    routed.setUrl(target);
    QByteArray hostHeader = url.host(QUrl::FullyEncoded).toUtf8();
    if (url.port() > 0)
        hostHeader += ':' + QByteArray::number(url.port());
    // A Host header the request names keeps its place among the others.
    const QList<QByteArray> names = routed.rawHeaderList();
    const bool named = std::any_of(names.begin(), names.end(), [](const QByteArray &name) {
        return name.compare("host", Qt::CaseInsensitive) == 0;
    });
    if (named) {
        QList<std::pair<QByteArray, QByteArray>> headers;
        for (const QByteArray &name : names) {
            const bool isHost = name.compare("host", Qt::CaseInsensitive) == 0;
            headers.append({isHost ? QByteArray("Host") : name, isHost ? hostHeader : routed.rawHeader(name)});
            routed.setRawHeader(name, QByteArray());
        }
        for (const auto &[name, value] : headers)
            routed.setRawHeader(name, value.isNull() ? QByteArray("") : value);
    } else {
        routed.setRawHeader("Host", hostHeader);
    }
    if (secure)
        routed.setPeerVerifyName(url.host());
    return routed;
}

bool trustCertificateAuthorities(const QString &pemPath)
{
    const QList<QSslCertificate> certificates = readCertificateAuthorities(pemPath);
    if (certificates.isEmpty())
        return false;
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

bool applyNetworkEnvironment()
{
    bool ok = true;
    const QString base = qEnvironmentVariable("QUORVEL_SERVICE_BASE");
    if (!base.isEmpty()) {
        auto route = parseServiceRoute(base);
        if (route)
            setServiceRoute(route);
        else
            ok = false;
    }
    const QString ca = qEnvironmentVariable("QUORVEL_TEST_CA");
    if (!ca.isEmpty() && !trustCertificateAuthorities(ca))
        ok = false;
    return ok;
}

} // namespace platform
