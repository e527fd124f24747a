// The rules of the web views' profile that need no web view: host-resolver rules, which
// certificate chains are accepted, the session cookies and which addresses load.
#include "Quorvel/foundation/ui/WebProfile.h"
#include "platform/net/CertificateTrust.h"
#include "tests/support/StandInService.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::WebProfile;
using quorvel::test::StandInService;

namespace {

QList<QSslCertificate> serverChain()
{
    const QString folder = QFileInfo(StandInService::shared().caFile()).absolutePath();
    return platform::readCertificateAuthorities(QDir(folder).filePath(QStringLiteral("server.pem")));
}

// A certificate authority of its own, which never issued the stand-in's certificate.
QString otherAuthority(const QTemporaryDir &dir)
{
    const QString pem = dir.filePath(QStringLiteral("other.pem"));
    QProcess openssl;
    // The option -nodes leaves the key without a passphrase, so openssl does not stop to ask for
    // one.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=Quorvel stand-in service CA"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-keyout"), dir.filePath(QStringLiteral("other.key")),
                   QStringLiteral("-out"), pem});
    // The outcome is not looked at here: if openssl is missing or fails, the caller's check finds
    // no certificate in the file.
    openssl.waitForFinished(10000);
    return pem;
}

} // namespace

TEST(WebProfileRules, HostResolverRulesSendEachSchemeToItsPortAndKeepLoopback)
{
    const platform::ServiceRoute route{QStringLiteral("127.0.0.1"), 4100, 4101};
    EXPECT_EQ(WebProfile::hostResolverRules(route),
              QStringLiteral("EXCLUDE localhost, EXCLUDE 127.0.0.1, EXCLUDE [::1], MAP *:443 127.0.0.1:4101, "
                             "MAP *:80 127.0.0.1:4100"));
    // Port 0 means no route for that scheme, so its MAP entry is left out. With no route at all,
    // as below, the rules are empty and even the exclusions go.
    EXPECT_EQ(WebProfile::hostResolverRules({QStringLiteral("127.0.0.1"), 0, 4101}),
              QStringLiteral("EXCLUDE localhost, EXCLUDE 127.0.0.1, EXCLUDE [::1], MAP *:443 127.0.0.1:4101"));
    EXPECT_EQ(WebProfile::hostResolverRules({}), QString());
    // Flags given by the user stay, the rules are quoted as one switch.
    EXPECT_EQ(WebProfile::chromiumFlags(QStringLiteral(" --no-sandbox "), {QStringLiteral("127.0.0.1"), 4100, 0}),
              QStringLiteral("--no-sandbox --host-resolver-rules=\"EXCLUDE localhost, EXCLUDE 127.0.0.1, "
                             "EXCLUDE [::1], MAP *:80 127.0.0.1:4100\""));
}

TEST(WebProfileRules, ACertificateErrorIsOverriddenOnlyForAChainToTheTestAuthorityNamingTheHost)
{
    const QList<QSslCertificate> chain = serverChain();
    // The server's certificate stands alone, without its issuer, so the link to an authority
    // depends on the one given to configureNetwork.
    ASSERT_EQ(chain.size(), 1);
    QTemporaryDir dir;
    const QString other = otherAuthority(dir);
    ASSERT_FALSE(platform::readCertificateAuthorities(other).isEmpty());
    const QUrl page(QStringLiteral("https://www.zarn.example/life/help"));

    // Production: no test authority, nothing is overridden.
    WebProfile::configureNetwork(std::nullopt, QString());
    EXPECT_FALSE(WebProfile::acceptsCertificateChain(chain, page));

    WebProfile::configureNetwork(std::nullopt, StandInService::shared().caFile());
    EXPECT_TRUE(WebProfile::acceptsCertificateChain(chain, page));
    // The scheme plays no part here, and the bare domain is named as well as www; what counts is
    // the host.
    EXPECT_TRUE(WebProfile::acceptsCertificateChain(chain, QUrl(QStringLiteral("http://zarn.example/"))));
    EXPECT_FALSE(WebProfile::acceptsCertificateChain(chain, QUrl(QStringLiteral("https://www.elsewhere.example/"))))
        << "a host the certificate does not name";
    EXPECT_FALSE(WebProfile::acceptsCertificateChain({}, page));

    // The same subject name, another key: not the test authority.
    WebProfile::configureNetwork(std::nullopt, other);
    // The signature is what tells the two authorities apart; comparing names alone would accept
    // this chain.
    EXPECT_FALSE(WebProfile::acceptsCertificateChain(chain, page));
    // Clears the shared setting, so tests that run later in this process start without a test
    // authority.
    WebProfile::configureNetwork(std::nullopt, QString());
}

TEST(WebProfileRules, SessionCookiesAreSecureHttpOnlyForTheServiceDomainOnly)
{
    // The domain handed (a deployment's), not the program's default one.
    const auto cookies = WebProfile::sessionCookies({{QStringLiteral("SEID"), QStringLiteral("a b")},
                                                     {QStringLiteral("UID"), QStringLiteral("42")},
                                                     {QString(), QStringLiteral("x")},
                                                     {QStringLiteral("bad;name"), QStringLiteral("x")},
                                                     {QStringLiteral("KID"), QStringLiteral("x;Domain=evil.example")}},
                                                    QStringLiteral("deployment.example"));
    // Two of the five pairs remain. An empty name is dropped, and so is a pair with a semicolon in
    // its name or value, which would end the cookie early and let the rest pass as an attribute
    // such as Domain.
    ASSERT_EQ(cookies.size(), 2);
    for (const auto &cookie : cookies) {
        EXPECT_EQ(cookie.domain(), QStringLiteral(".deployment.example"));
        EXPECT_EQ(cookie.path(), QStringLiteral("/"));
        EXPECT_TRUE(cookie.isSecure());
        EXPECT_TRUE(cookie.isHttpOnly());
        EXPECT_TRUE(cookie.isSessionCookie());
    }
    EXPECT_EQ(cookies[0].name(), "SEID");
    // The space is kept as it is, neither quoted nor escaped.
    EXPECT_EQ(cookies[0].value(), "a b");
}

TEST(WebProfileRules, PagesLoadOnlyWebAddressesAndTheBrowserGetsOnlyThose)
{
    struct Case {
        const char *url;
        bool page;
        bool browser;
    };
    // about:blank is the one row where the columns differ: a view may show it, but it is not
    // handed to the browser. The capitals change nothing, since QUrl lowers the scheme. An https
    // address without a host is refused by both, as is an empty one.
    const Case cases[] = {
        {"https://www.zarn.example/life/help", true, true},
        {"http://www.zarn.example/", true, true},
        {"HTTPS://WWW.ZARN.EXAMPLE/", true, true},
        {"about:blank", true, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"data:text/html,<b>x</b>", false, false},
        {"quorvel://quickupload", false, false},
        {"magnet:?xt=urn:btih:0", false, false},
        {"https://", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(WebProfile::allowsPageUrl(url), c.page) << c.url;
        EXPECT_EQ(WebProfile::allowsBrowserUrl(url), c.browser) << c.url;
    }
}
