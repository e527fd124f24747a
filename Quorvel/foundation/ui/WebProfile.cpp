/*
 * Holds the one web profile that pages share, and loads a page only after its session cookies have
 * reached the cookie store. Network settings come first: configuring writes Chromium's flags into
 * the environment, which the engine reads when it starts. Placing cookies then records a wait with
 * the keys of the cookies it expects, and each report from the store strikes its key from the
 * waits. A wait ends through finish() when its last key goes or its timer fires, whichever is
 * earlier. The URL and certificate checks stand apart and use only the test authorities.
 */
#include "Quorvel/foundation/ui/WebProfile.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"
#include "platform/net/CertificateTrust.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>
#include <optional>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

// How long a page waits for the cookie store to report its cookies before it loads anyway.
constexpr auto kCookieWait = 10s;
const char *const kChromiumFlags = "QTWEBENGINE_CHROMIUM_FLAGS";

// The test deployment's CA file, read on first use: configuring runs before the application
// object exists, when Qt's TLS backend cannot yet be loaded cleanly.
struct TestAuthorities {
    // The optional tells "not read yet" from "read, but no certificates found", so a file without
    // any is not read again at each check.
    QString path;
    std::optional<QList<QSslCertificate>> read;
};

TestAuthorities &testAuthorityFile()
{
    static TestAuthorities file;
    return file;
}

const QList<QSslCertificate> &testAuthorities()
{
    TestAuthorities &file = testAuthorityFile();
    if (!file.read)
        file.read = platform::readCertificateAuthorities(file.path);
    return *file.read;
}

// Null before the first use and again after the profile is deleted, so callers can look for a
// profile without making one.
QPointer<WebProfile> &sharedProfile()
{
    static QPointer<WebProfile> profile;
    return profile;
}

bool isWebScheme(const QUrl &url)
{
    // A host is required too, so "https:" alone does not count as a web address.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool isCookieName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        // Separators and anything outside printable ASCII are refused: "sid" passes, "a=b" and "a
        // b" do not.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || QStringLiteral("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

bool isCookieValue(const QString &value)
{
    for (const QChar c : value) {
        // A semicolon would end the value and start an attribute. Spaces and an empty value are
        // let through.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char(';'))
            return false;
    }
    return true;
}

QString bareDomain(QString domain)
{
    // Drops the leading dot and the case, so ".Host" and "host" give the same key whichever form
    // the store reports.
    while (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    return domain.toLower();
}

// What identifies a cookie in the store.
QString cookieKey(const QNetworkCookie &cookie)
{
    // The value is part of the key: a report of the same cookie with an older value does not end a
    // wait for the new one. An empty path counts as "/".
    return QString::fromUtf8(cookie.name()) + QLatin1Char('\n') + bareDomain(cookie.domain()) + QLatin1Char('\n')
           + (cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path()) + QLatin1Char('\n')
           + QString::fromUtf8(cookie.value());
}

} // namespace

// One page's wait: the keys still to be reported and what to run when none is left.
struct WebProfile::Pending {
    QStringList keys;
    QPointer<QObject> context;
    // Tells a caller that gave no context from one whose context has been destroyed; the pointer
    // is null in both cases.
    bool hasContext = false;
    std::function<void()> ready;
    // Deleted later: finish() may run inside its own time-out.
    QTimer *timer = nullptr;
};

WebProfile &WebProfile::shared()
{
    QPointer<WebProfile> &profile = sharedProfile();
    if (!profile) {
        profile = new WebProfile;
        // Chromium's profiles must go before Qt WebEngine's context, which ends in a routine
        // run when the application object goes; routines added later run earlier.
        weblink::beforeEngineEnds([] { delete sharedProfile().data(); });
    }
    return *profile;
}

WebProfile *WebProfile::create(QQmlEngine *, QJSEngine *)
{
    WebProfile *profile = &shared();
    // Otherwise the QML engine would own the singleton and delete it with itself, while C++ code
    // still uses it.
    QQmlEngine::setObjectOwnership(profile, QQmlEngine::CppOwnership);
    return profile;
}

WebProfile::WebProfile() = default;

void WebProfile::clearCookiesAtLogout(AppEvents &events)
{
    QObject::connect(&events, &AppEvents::userLoggedOut, &events, [] {
        // Goes through sharedProfile(), since shared() would make a profile merely to empty it.
        if (WebProfile *profile = sharedProfile())
            profile->removeAllCookies();
    });
}

WebProfile::~WebProfile() = default;

void WebProfile::configureNetwork(const std::optional<platform::ServiceRoute> &route, const QString &caPemPath)
{
    // Without a route, or with one that yields no rules, the flags variable stays as the user set
    // it.
    if (route && !hostResolverRules(*route).isEmpty())
        qputenv(kChromiumFlags, chromiumFlags(qEnvironmentVariable(kChromiumFlags), *route).toUtf8());
    // Replaces the certificates read so far, so the next check reads the file at the new path.
    testAuthorityFile() = TestAuthorities{caPemPath, std::nullopt};
}

bool WebProfile::applyNetworkEnvironment()
{
    bool ok = true;
    std::optional<platform::ServiceRoute> route;
    const QString base = qEnvironmentVariable("QUORVEL_SERVICE_BASE");
    if (!base.isEmpty()) {
        route = platform::parseServiceRoute(base);
        // A base that does not parse leaves the route empty; the CA path is still configured, and
        // the caller learns of the failure from the result.
        ok = route.has_value();
    }
    const QString ca = qEnvironmentVariable("QUORVEL_TEST_CA");
    configureNetwork(route, ca);
    return ok && (ca.isEmpty() || QFileInfo(ca).isReadable());
}

QString WebProfile::hostResolverRules(const platform::ServiceRoute &route)
{
    if (route.address.isEmpty() || (route.httpPort <= 0 && route.httpsPort <= 0))
        return {};
    // Chromium matches a pattern against the host alone, then against "host:port": the
    // scheme's default port tells https from http, as the program's own routing does.
    QStringList rules{QStringLiteral("EXCLUDE localhost"), QStringLiteral("EXCLUDE 127.0.0.1"),
                      QStringLiteral("EXCLUDE [::1]")};
    // With address A, httpsPort 8443 and httpPort 0, the exclusions are followed by "MAP *:443
    // A:8443" alone, and plain http keeps its usual way.
    if (route.httpsPort > 0)
        rules << QStringLiteral("MAP *:443 %1:%2").arg(route.address).arg(route.httpsPort);
    if (route.httpPort > 0)
        rules << QStringLiteral("MAP *:80 %1:%2").arg(route.address).arg(route.httpPort);
    return rules.join(QStringLiteral(", "));
}

QString WebProfile::chromiumFlags(const QString &existing, const platform::ServiceRoute &route)
{
    // The rules contain spaces, so the quotes keep them one argument when the variable is split.
    // Flags already set are kept in front.
    const QString flag = QStringLiteral("--host-resolver-rules=\"%1\"").arg(hostResolverRules(route));
    return existing.trimmed().isEmpty() ? flag : existing.trimmed() + QLatin1Char(' ') + flag;
}

bool WebProfile::acceptsCertificateChain(const QList<QSslCertificate> &chain, const QUrl &url)
{
    // With no test authorities the answer is false for every chain.
    return !testAuthorities().isEmpty() && isWebScheme(url)
           && platform::chainLeadsToAuthorities(chain, url.host(), testAuthorities());
}

bool WebProfile::allowsPageUrl(const QUrl &url)
{
    // about:blank has no host and so fails the web test, yet a page may show it; the browser is
    // not given it.
    return isWebScheme(url) || url.toString() == QLatin1String("about:blank");
}

bool WebProfile::allowsBrowserUrl(const QUrl &url)
{
    return isWebScheme(url);
}

QList<QNetworkCookie> WebProfile::sessionCookies(const std::map<QString, QString> &cookies, const QString &serviceDomain)
{
    // The leading dot makes each cookie valid for the subdomains of the service as well.
    const QString domain = QLatin1Char('.') + serviceDomain;
    QList<QNetworkCookie> result;
    for (const auto &[name, value] : cookies) {
        // A cookie left out here is not waited for either, because the keys are taken from this
        // list.
        if (!isCookieName(name) || !isCookieValue(value))
            continue;
        QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
        cookie.setDomain(domain);
        cookie.setPath(QStringLiteral("/"));
        cookie.setSecure(true);
        cookie.setHttpOnly(true);
        result.append(cookie);
    }
    return result;
}

QObject *WebProfile::profile()
{
    if (!m_profile) {
        WebEngineBackend *engine = weblink::backend();
        if (!engine)
            return nullptr;
        m_profile = engine->newProfile(this);
        // Watching starts as soon as the profile exists, before any cookie is set, so no report is
        // missed.
        engine->watchCookies(m_profile, this, [this](const QNetworkCookie &cookie) { cookieAdded(cookie); }, {});
    }
    return m_profile;
}

void WebProfile::placeSessionCookies(const std::map<QString, QString> &cookies, const czk::ServiceHosts &hosts,
                                     QObject *context, std::function<void()> ready)
{
    const QList<QNetworkCookie> list = sessionCookies(cookies, hosts.serviceDomain);
    auto pending = std::make_unique<Pending>();
    pending->context = context;
    pending->hasContext = context != nullptr;
    pending->ready = std::move(ready);
    for (const QNetworkCookie &cookie : list)
        pending->keys.append(cookieKey(cookie));
    // The timer may hold this pointer because the Pending stays at its address while m_pending
    // owns it, and finish() stops the timer before freeing it.
    Pending *raw = pending.get();
    pending->timer = new QTimer(this);
    pending->timer->setSingleShot(true);
    connect(pending->timer, &QTimer::timeout, this, [this, raw] {
        // No keys are left here only when there was nothing to place, so that case ends without
        // the warning.
        if (raw->keys.isEmpty())
            return finish(raw);
        AppLog::web().warning(QStringLiteral("网页视图的 Cookie 存储未报告会话 Cookie，不再等待，直接加载"));
        finish(raw);
    });
    m_pending.push_back(std::move(pending));
    if (list.isEmpty()) {
        // Even with nothing to place, ready runs from the event loop and not inside this call.
        raw->timer->start(0);
        return;
    }
    raw->timer->start(kCookieWait);
    // Cookies for secure pages are set from a secure origin of their domain.
    const QUrl origin(QStringLiteral("https://%1/").arg(hosts.mainSite));
    // The timer already runs, so without a web engine the wait still ends, after kCookieWait.
    if (!profile())
        return;
    for (const QNetworkCookie &cookie : list)
        weblink::backend()->setCookie(m_profile, cookie, origin);
}

void WebProfile::removeAllCookies()
{
    // A profile never made holds no cookie.
    if (m_profile)
        weblink::backend()->deleteAllCookies(m_profile);
}

void WebProfile::cookieAdded(const QNetworkCookie &cookie)
{
    const QString key = cookieKey(cookie);
    // Finished waits are gathered first: finish() erases from m_pending and runs a callback that
    // may add to it, which would break the loop above. One report can complete several waits for
    // the same cookie.
    std::vector<Pending *> done;
    for (const auto &pending : m_pending) {
        if (pending->keys.removeOne(key) && pending->keys.isEmpty())
            done.push_back(pending.get());
    }
    for (Pending *pending : done)
        finish(pending);
}

void WebProfile::finish(Pending *pending)
{
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [pending](const auto &p) { return p.get() == pending; });
    // Only the address is compared, so a wait that has already ended is passed over without being
    // read.
    if (it == m_pending.end())
        return;
    // Taken out of the list before ready runs, so the callback may place cookies again; the
    // Pending is freed on return.
    std::unique_ptr<Pending> owned = std::move(*it);
    m_pending.erase(it);
    owned->timer->stop();
    owned->timer->deleteLater();
    // The callback may refer to its context, so it is dropped when that object is gone.
    if (owned->hasContext && !owned->context)
        return;
    if (owned->ready)
        owned->ready();
}

} // namespace quorvel
