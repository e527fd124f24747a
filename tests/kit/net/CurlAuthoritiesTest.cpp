#include "CoreZarnKit/net/CurlAuthorities.h"

#include "tests/support/StandInService.h"

#include <QFile>

#include <gtest/gtest.h>

using quorvel::test::StandInService;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A GET to the stand-in over TLS under a service name, on a new handle (no kept connection
// or TLS session) trusting what `pem` holds; curl's result.
CURLcode fetchTrusting(const QByteArray &pem)
{
    StandInService &service = StandInService::shared();
    const QByteArray url = "https://webapi.zarn.example:" + QByteArray::number(service.httpsPort()) + "/__fake/log";
    const QByteArray resolve = "webapi.zarn.example:" + QByteArray::number(service.httpsPort()) + ":127.0.0.1";
    curl_slist *resolved = curl_slist_append(nullptr, resolve.constData());
    CURL *easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_RESOLVE, resolved);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char *, size_t size, size_t count, void *) { return size * count; });
    czk::trustAuthorities(easy, pem);
    const CURLcode result = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(resolved);
    return result;
}

} // namespace

// What a connection trusts is exactly what the bundle holds: the service's authority alone or
// among others (the same bundle twice uses the store parsed the first time); the system's
// authorities alone do not vouch for the service, and a bundle without a certificate leaves
// curl's own (the system's) in place.
TEST(CurlAuthorities, AConnectionTrustsExactlyTheAuthoritiesOfItsBundle)
{
    const QByteArray service = fileBytes(StandInService::shared().caFile());
    const QByteArray system = fileBytes(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    ASSERT_TRUE(service.contains("BEGIN CERTIFICATE"));
    ASSERT_TRUE(system.contains("BEGIN CERTIFICATE"));
    const struct {
        const char *name;
        QByteArray pem;
        CURLcode expected;
    } cases[] = {
        {"the service's authority", service, CURLE_OK},
        {"the same bundle again", service, CURLE_OK},
        {"other authorities with the service's", system + '\n' + service, CURLE_OK},
        {"the system's authorities alone", system, CURLE_PEER_FAILED_VERIFICATION},
        {"no certificate in the bundle", QByteArray("not a certificate\n"), CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fetchTrusting(c.pem), c.expected) << c.name;
}
