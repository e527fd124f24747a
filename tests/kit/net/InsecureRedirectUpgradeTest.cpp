#include "CoreZarnKit/net/InsecureRedirectUpgrade.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "platform/async/RunSync.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/UrlError.h"
#include "tests/support/StandInService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using czk::InsecureRedirectUpgrade;
using quorvel::test::ScriptedAnswer;
using quorvel::test::StandInService;
using namespace std::chrono_literals;

namespace {

// The default deployment's domains: zarn.example, zarncdn.example, zarnimg.example,
// zarnapi.example.
const QStringList kDomains = czk::ServiceHosts().serviceDomains();

} // namespace

// A host matches when it equals a domain or ends with a dot and the domain, in any letter case.
// The dot matters: evilzarn.example ends with the text zarn.example but is a different domain. A
// null host and no host at all both give false.
TEST(InsecureRedirectUpgrade, ServiceHostsAreTheDomainsAndTheirSubDomains)
{
    const struct {
        std::optional<QString> host;
        bool expected;
    } cases[] = {
        {QStringLiteral("zarn.example"), true},
        {QStringLiteral("ZARN.Example"), true},
        {QStringLiteral("avatar.zarn.example"), true},
        {QStringLiteral("a.b.zarncdn.example"), true},
        {QStringLiteral("zarnimg.example"), true},
        {QStringLiteral("x.zarnapi.example"), true},
        {QStringLiteral("evilzarn.example"), false},
        {QStringLiteral("zarn.example.evil.test"), false},
        {QStringLiteral("other.test"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InsecureRedirectUpgrade::isServiceHost(c.host, kDomains), c.expected) << c.host.value_or("<none>").toStdString();
}

// Only http on a service host changes. Its port is dropped whatever it was, so :8080 becomes the
// default port of https, while an https URL keeps its :8443. User info, query and fragment stay.
TEST(InsecureRedirectUpgrade, HttpOnServiceHostsBecomesHttpsWithoutPort)
{
    const struct {
        const char *url;
        const char *expected;
    } cases[] = {
        {"http://zarn.example/a/b?x=1&y=%E4%B8%AD#frag", "https://zarn.example/a/b?x=1&y=%E4%B8%AD#frag"},
        {"http://img.zarnimg.example:80/p.png", "https://img.zarnimg.example/p.png"},
        {"http://cdn.zarncdn.example:8080/p", "https://cdn.zarncdn.example/p"},
        {"HTTP://Cdn.ZarnCDN.example/p?q", "https://cdn.zarncdn.example/p?q"},
        {"http://user:pw@zarn.example/p", "https://user:pw@zarn.example/p"},
        // Left as they are.
        {"http://evilzarn.example/p", "http://evilzarn.example/p"},
        {"http://other.test:81/p", "http://other.test:81/p"},
        {"https://zarn.example:8443/p", "https://zarn.example:8443/p"},
        {"ftp://zarn.example/p", "ftp://zarn.example/p"},
        {"/relative/path", "/relative/path"},
    };
    for (const auto &c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        // QUrl lower-cases scheme and host when it parses, which is why the mixed-case input is
        // expected in lower case. FullyEncoded keeps %E4%B8%AD as written; the default format
        // would show the decoded characters.
        EXPECT_EQ(InsecureRedirectUpgrade::upgradedURL(url, kDomains).toString(QUrl::FullyEncoded), c.expected) << c.url;
    }
}

TEST(InsecureRedirectUpgrade, RequestKeepsEverythingButItsURL)
{
    // upgradedRequest takes no domain list, so the host is built from the domains in force rather
    // than from a fixed name.
    const QString domain = InsecureRedirectUpgrade::serviceDomains().front();
    platform::HttpRequest request;
    request.url = QUrl(QStringLiteral("http://pic.%1/a?b=1").arg(domain));
    request.method = "POST";
    request.headers = {{"X-One", "1"}, {"Cookie", "a=b"}};
    request.body = "body";

    const platform::HttpRequest upgraded = InsecureRedirectUpgrade::upgradedRequest(request);
    EXPECT_EQ(upgraded.url, QUrl(QStringLiteral("https://pic.%1/a?b=1").arg(domain)));
    EXPECT_EQ(upgraded.method, request.method);
    EXPECT_EQ(upgraded.headers, request.headers);
    EXPECT_EQ(upgraded.body, request.body);

    request.url = QUrl(QStringLiteral("http://other.test/a"));
    EXPECT_EQ(InsecureRedirectUpgrade::upgradedRequest(request).url, request.url);
}

// The policy follows the program's hosts as they are when it runs: hosts changed after its first
// use (another service environment) reach it at once.
TEST(InsecureRedirectUpgrade, AChangeOfTheHostsReachesThePolicyAtOnce)
{
    // Kept so that the last lines can restore it.
    const czk::ServiceHosts before = czk::ServiceHosts::current();
    const QUrl first(QStringLiteral("http://pic.%1/a").arg(before.serviceDomain));
    EXPECT_EQ(InsecureRedirectUpgrade::upgradedURL(first).scheme(), QStringLiteral("https"));

    czk::ServiceHosts other = before;
    other.serviceDomain = QStringLiteral("zarn-staging.example");
    // Without the extra domains the list holds just the one new name, which the next check
    // compares in full.
    other.extraDomains = {};
    czk::ServiceHosts::setCurrent(other);
    EXPECT_EQ(InsecureRedirectUpgrade::serviceDomains(), QStringList{QStringLiteral("zarn-staging.example")});
    EXPECT_EQ(InsecureRedirectUpgrade::upgradedURL(QUrl(QStringLiteral("http://pic.zarn-staging.example/a"))).scheme(),
              QStringLiteral("https"));
    EXPECT_EQ(InsecureRedirectUpgrade::upgradedURL(first), first) << "the earlier hosts no longer count";
    // Later tests in this process depend on this: host() reads the domain at index 1, which the
    // changed hosts do not have.
    czk::ServiceHosts::setCurrent(before);
    EXPECT_EQ(InsecureRedirectUpgrade::upgradedURL(first).scheme(), QStringLiteral("https"));
}

class RedirectLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare the exact number of logged requests, so nothing may be left from an
        // earlier one.
        service().reset();
        service().trustCa();
    }

    static StandInService &service() { return StandInService::shared(); }

    // Here domain is an index into the current service domains, and at() requires it to be in
    // range.
    static QString host(const QString &label, int domain)
    {
        return label + QLatin1Char('.') + InsecureRedirectUpgrade::serviceDomains().at(domain);
    }

    // Scripts a redirect for GET on one host and path. The answer serves as many requests as times
    // says, which the loop test uses to outlast the limit.
    static void redirect(const QString &onHost, const QString &path, const QByteArray &location, int status = 302,
                         int times = 1)
    {
        service().script(ScriptedAnswer{.method = "GET", .path = path, .host = onHost, .status = status,
                                        .headers = {{"Location", location}}, .times = times});
    }

    // As a member it is made before SetUp and released with the fixture, so the route lasts for
    // the whole test.
    quorvel::test::ServiceRouteGuard m_route{service().route()};
};

TEST_F(RedirectLoaderTest, FollowsRedirectsUpgradingServiceHostsOverTls)
{
    const QString start = host(QStringLiteral("www"), 0);
    const QString cdn = host(QStringLiteral("avatar"), 1);
    // Three requests follow. The start URL is upgraded before it is sent, this http target on port
    // 8080 is upgraded to https without the port, and the relative target is resolved against that
    // upgraded URL.
    redirect(start, QStringLiteral("/u/avatar"), "http://" + cdn.toUtf8() + ":8080/pic?size=64", 301);
    // A relative target keeps the (now https) origin.
    redirect(cdn, QStringLiteral("/pic"), "/final.png?size=64", 307);
    service().script(ScriptedAnswer{.path = QStringLiteral("/final.png"), .host = cdn, .body = "PNG-BYTES"});

    const auto response = platform::runSync(
        InsecureRedirectUpgrade::load(QUrl(QStringLiteral("http://%1/u/avatar").arg(start))), 10s);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "PNG-BYTES");
    EXPECT_EQ(response.url, QUrl(QStringLiteral("https://%1/final.png?size=64").arg(cdn)));

    const auto log = service().requests();
    // Fatal on purpose, since entries 1 and 2 are indexed below: two redirects and the final
    // answer make three.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].host, cdn);
    EXPECT_EQ(log[1].header("host"), cdn.toUtf8()) << "the explicit port was dropped";
    EXPECT_FALSE(log[2].hasHeader("cookie"));
}

TEST_F(RedirectLoaderTest, OtherHostsAreFollowedUnchanged)
{
    const QString start = host(QStringLiteral("www"), 0);
    const QString outside = QStringLiteral("pictures.elsewhere.example");
    redirect(start, QStringLiteral("/u/avatar"), "http://" + outside.toUtf8() + "/p.png");
    service().script(ScriptedAnswer{.path = QStringLiteral("/p.png"), .host = outside, .status = 404, .body = "gone"});

    const auto response = platform::runSync(
        InsecureRedirectUpgrade::load(QUrl(QStringLiteral("http://%1/u/avatar").arg(start))), 10s);
    EXPECT_EQ(response.status, 404) << "any final status is returned as it is";
    // The first hop was upgraded, but the target is no service host and so keeps its http scheme.
    EXPECT_EQ(response.url, QUrl(QStringLiteral("http://%1/p.png").arg(outside)));
}

TEST_F(RedirectLoaderTest, EndlessRedirectsAndBadTargetsFail)
{
    const QString loop = host(QStringLiteral("loop"), 0);
    // One answer more than the limit, because the first request is not itself a redirect: after
    // kMaxRedirects followed hops the last answer still redirects, and that one must raise the
    // error.
    redirect(loop, QStringLiteral("/again"), "https://" + loop.toUtf8() + "/again", 302,
             InsecureRedirectUpgrade::kMaxRedirects + 1);
    try {
        platform::runSync(InsecureRedirectUpgrade::load(QUrl(QStringLiteral("https://%1/again").arg(loop))), 10s);
        FAIL() << "an endless redirect loop was followed";
    } catch (const platform::NetworkError &error) {
        EXPECT_EQ(error.code(), platform::UrlErrorCode::httpTooManyRedirects);
    }
    EXPECT_EQ(service().requests().size(), size_t(InsecureRedirectUpgrade::kMaxRedirects + 1));

    // Comes after the count above, as the log is not reset in between and this load adds to it.
    redirect(loop, QStringLiteral("/file"), "file:///etc/passwd");
    try {
        platform::runSync(InsecureRedirectUpgrade::load(QUrl(QStringLiteral("https://%1/file").arg(loop))), 10s);
        FAIL() << "a redirect to a local file was followed";
    } catch (const platform::NetworkError &error) {
        EXPECT_EQ(error.code(), platform::UrlErrorCode::redirectToNonExistentLocation);
    }
}
