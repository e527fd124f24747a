#pragma once

#include <QNetworkReply>
#include <QString>

#include <stdexcept>

namespace platform {

// The URL loading error codes the program reports (the values the service's clients use).
namespace UrlErrorCode {
constexpr int unknown = -1;
constexpr int cancelled = -999;
constexpr int badURL = -1000;
constexpr int timedOut = -1001;
constexpr int unsupportedURL = -1002;
constexpr int cannotFindHost = -1003;
constexpr int cannotConnectToHost = -1004;
constexpr int networkConnectionLost = -1005;
constexpr int dnsLookupFailed = -1006;
constexpr int httpTooManyRedirects = -1007;
constexpr int resourceUnavailable = -1008;
constexpr int notConnectedToInternet = -1009;
constexpr int redirectToNonExistentLocation = -1010;
constexpr int badServerResponse = -1011;
constexpr int zeroByteResource = -1014;
constexpr int userAuthenticationRequired = -1013;
constexpr int internationalRoamingOff = -1018;
constexpr int callIsActive = -1019;
constexpr int dataNotAllowed = -1020;
constexpr int dataLengthExceedsMaximum = -1103;
constexpr int secureConnectionFailed = -1200;
constexpr int serverCertificateHasBadDate = -1201;
constexpr int serverCertificateUntrusted = -1202;
constexpr int serverCertificateHasUnknownRoot = -1203;
constexpr int serverCertificateNotYetValid = -1204;
} // namespace UrlErrorCode

// The one table from Qt's network errors to URL error codes. Errors that carry an HTTP
// status (content and server errors) are answers, not transport failures, and map to
// badServerResponse only when asked directly.
int urlErrorCode(QNetworkReply::NetworkError error);

// A transport failure of an HTTP exchange: no usable answer arrived.
class NetworkError : public std::runtime_error {
public:
    NetworkError(int code, QString detail);
    // One of UrlErrorCode.
    int code() const noexcept { return m_code; }
    const QString &detail() const noexcept { return m_detail; }

private:
    int m_code;
    QString m_detail;
};

} // namespace platform
