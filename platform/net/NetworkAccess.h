#pragma once

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace platform {

// A QNetworkAccessManager for the program's HTTP traffic: its cookie jar stores nothing and
// sends nothing (cookies are set by hand as headers), nothing is cached, and redirects are
// not followed by Qt (exchange() follows them itself when asked). Lives on the calling thread.
std::unique_ptr<QNetworkAccessManager> makeNetworkAccessManager(QObject *parent = nullptr);

// Where to send the traffic of every remote host instead of the host itself, like curl's
// --resolve: the URL keeps its host for the Host header, TLS name checks and everything the
// program decides by host, while the connection goes to the target. The local stand-in
// service and other test deployments are reached this way. Loopback hosts are never routed.
struct ServiceRoute {
    QString address;  // usually 127.0.0.1
    int httpPort = 0;  // for http:// and ws:// URLs
    int httpsPort = 0; // for https:// and wss:// URLs
    bool operator==(const ServiceRoute &) const = default;
};

void setServiceRoute(std::optional<ServiceRoute> route);
std::optional<ServiceRoute> serviceRoute();
// Reads "http://HOST:PORT,https://HOST:PORT" (either part may be left out).
std::optional<ServiceRoute> parseServiceRoute(const QString &text);

// The request as it must be sent under the current route: the URL moved to the route target,
// the original host kept in the Host header and as the TLS peer name. Unchanged when no route
// applies.
QNetworkRequest routedRequest(const QNetworkRequest &request);
bool isLoopbackHost(const QString &host);

// Trusts the certificate authorities of a PEM file in addition to the system ones, for every
// TLS connection made after the call. A test-only setting (the stand-in service's own CA).
bool trustCertificateAuthorities(const QString &pemPath);

// Applies the test-only settings of the environment: QUORVEL_SERVICE_BASE (a service route)
// and QUORVEL_TEST_CA (a CA file to trust). Returns false when a value is present but unusable.
bool applyNetworkEnvironment();

} // namespace platform
