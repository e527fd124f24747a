/*
 * Turns a URL and a set of headers into decoded text in one blocking call. fetchText sets up a
 * curl handle for a single transfer, asks isServiceHost whether a Cookie may go along, and has
 * collect gather the answer in a Body while capping its size. An unusable URL, a failed transfer,
 * a status outside 2xx and malformed UTF-8 all end in an empty optional, with no reason given. The
 * calls share only the flag that guards libcurl's global set-up.
 */
#include "CoreZarnKit/playback/PlaylistFetch.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "platform/net/NetworkAccess.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringDecoder>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace czk::PlaylistFetch {

namespace {

struct Body {
    QByteArray bytes;
    bool tooLarge = false;
};

// libcurl takes any return value but the offered size as a write error, so 0 stops the download at
// once. The sum is tested before the append: a body of exactly 16777216 bytes is kept, one more
// byte ends it.
size_t collect(char *data, size_t size, size_t count, void *user)
{
    auto *body = static_cast<Body *>(user);
    const size_t n = size * count;
    if (qint64(body->bytes.size()) + qint64(n) > kMaxBytes) {
        body->tooLarge = true;
        return 0; // ends the transfer with an error
    }
    body->bytes.append(data, qsizetype(n));
    return n;
}

QByteArray trustedAuthorities()
{
    QByteArray pem;
    for (const QSslCertificate &certificate : QSslConfiguration::defaultConfiguration().caCertificates())
        pem += certificate.toPem();
    return pem;
}

} // namespace

bool isServiceHost(const QString &host)
{
    const ServiceHosts hosts = ServiceHosts::current();
    if (ServiceHosts::isInDomains(host, hosts.serviceDomains() << hosts.intranetDomain))
        return true;
    // A single host has to equal a listed name, whatever its case; its subdomains do not count.
    const QString h = host.toLower();
    return !h.isEmpty() && hosts.hostNames().contains(h, Qt::CaseInsensitive);
}

std::optional<QString> fetchText(const QUrl &url, const std::map<QString, QString> &headers)
{
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return std::nullopt;

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return std::nullopt;
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTimeoutSeconds);
    // Keeps libcurl from using signals for its time-outs, which would be unsound in a program with
    // several threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");

    const bool ownHost = isServiceHost(url.host());
    curl_slist *list = nullptr;
    for (const auto &[name, value] : headers) {
        if (name.compare(QStringLiteral("Cookie"), Qt::CaseInsensitive) == 0 && !ownHost)
            continue;
        // A line break would let one value become further header lines, so such a header is
        // dropped whole and the others are still sent.
        if (name.contains(u'\r') || name.contains(u'\n') || value.contains(u'\r') || value.contains(u'\n'))
            continue;
        list = curl_slist_append(list, (name + QStringLiteral(": ") + value).toUtf8().constData());
    }
    // libcurl keeps the pointer and does not copy the list, so the owner has to live until the
    // transfer is over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(list, curl_slist_free_all);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list);

    // The program's route (a test deployment) and the authorities it trusts.
    curl_slist *connectTo = nullptr;
    if (const auto route = platform::serviceRoute(); route && !platform::isLoopbackHost(url.host())) {
        const bool secure = scheme == QStringLiteral("https");
        const int port = url.port(secure ? 443 : 80);
        const int target = secure ? route->httpsPort : route->httpPort;
        // Only the connection is redirected; the Host header and the TLS name stay those of the
        // URL. An https URL without a port and a target of 8443 give "host:443:address:8443".
        if (target > 0)
            connectTo = curl_slist_append(
                nullptr, QStringLiteral("%1:%2:%3:%4").arg(url.host()).arg(port).arg(route->address).arg(target).toUtf8().constData());
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> connectList(connectTo, curl_slist_free_all);
    if (connectTo)
        curl_easy_setopt(curl.get(), CURLOPT_CONNECT_TO, connectTo);
    QByteArray authorities = trustedAuthorities();
    if (!authorities.isEmpty()) {
        // The blob is copied because both it and its struct are locals of this set-up.
        curl_blob blob{authorities.data(), size_t(authorities.size()), CURL_BLOB_COPY};
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO_BLOB, &blob);
    }

    Body body;
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl.get()) != CURLE_OK || body.tooLarge)
        return std::nullopt;
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error instead of a remainder kept for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body.bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace czk::PlaylistFetch
