#pragma once

#include "platform/net/NetworkAccess.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace czk {
struct ServiceHosts;
} // namespace czk

namespace quorvel {

class AppEvents;

// The one web profile of the program's web views that show the service's pages (the web
// window, its pop-ups, the captcha page). It keeps everything in memory: cookies, cache and
// storage never reach a file, and the session's cookies go at logout.
//
// Under a test deployment (QUORVEL_SERVICE_BASE, QUORVEL_TEST_CA) the pages reach the service
// the way the program's own HTTP does: Chromium's host resolver sends every remote host to the
// route's address (https to its https port, http to its http port) while the page keeps its
// host name, and a certificate error is overridden only for a chain that leads to the test CA
// and names the page's host. Without that setting no certificate error is ever overridden.
//
// QML: `WebEngineView { profile: WebProfile.profile }` together with `ServicePageGuard { web: … }`
// (the certificate and address rules). Main thread.
class WebProfile : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The QQuickWebEngineProfile (as a QObject: qmllint does not know Qt WebEngine's types).
    Q_PROPERTY(QObject *profile READ profileObject CONSTANT FINAL)

public:
    // The program's profile, made on first use.
    static WebProfile &shared();
    // QML's singleton is the shared one.
    static WebProfile *create(QQmlEngine *, QJSEngine *);
    // At every logout the shared profile's cookies go (a profile not made yet has none). The
    // shell follows its events object with it once.
    static void clearCookiesAtLogout(AppEvents &events);

    // The test deployment, before the first web view of the process exists (Chromium reads
    // its switches once): the host-resolver rules of the route are added to
    // QTWEBENGINE_CHROMIUM_FLAGS, and the CA file's authorities are what a certificate error
    // may lead to. No route and no CA (the production setting) changes nothing.
    static void configureNetwork(const std::optional<platform::ServiceRoute> &route, const QString &caPemPath);
    // The same from QUORVEL_SERVICE_BASE and QUORVEL_TEST_CA; false when a value is unusable.
    static bool applyNetworkEnvironment();
    // Chromium's --host-resolver-rules for the route ("MAP *:443 127.0.0.1:P, …"); loopback
    // hosts keep their own address. Empty for a route without ports.
    static QString hostResolverRules(const platform::ServiceRoute &route);
    // QTWEBENGINE_CHROMIUM_FLAGS with the rules added (the flags given are kept).
    static QString chromiumFlags(const QString &existing, const platform::ServiceRoute &route);

    // Whether a certificate error of the page at `url` is to be overridden: only with a test
    // CA configured, and only for a chain that leads to it and names the url's host.
    static bool acceptsCertificateChain(const QList<QSslCertificate> &chain, const QUrl &url);
    // Whether a page or pop-up may load the address: http and https, and about:blank (a
    // pop-up a script fills). Everything else is refused and never handed to the desktop.
    static bool allowsPageUrl(const QUrl &url);
    // Whether "open in the browser" may hand the address to the desktop: http and https only.
    static bool allowsBrowserUrl(const QUrl &url);

    // The session's cookies as the web views get them: for the service's domain and its hosts
    // (".<serviceDomain>"), path "/", Secure and HttpOnly, without expiry (session cookies).
    // Entries with an empty name, or a name or value that a cookie cannot carry, are left out.
    static QList<QNetworkCookie> sessionCookies(const std::map<QString, QString> &cookies, const QString &serviceDomain);

    // The QQuickWebEngineProfile, made (and Qt WebEngine opened) on first use; nullptr
    // without the web engine library.
    QObject *profile();
    QObject *profileObject() { return profile(); }

    // Puts the session's cookies into the profile's store (for the service domain of `hosts`,
    // set from its main site) and calls `ready` (on the main thread, unless `context` is gone by
    // then) once the store has reported every one of them, so the page asked for afterwards is
    // requested with them. No cookies: `ready` is called at once (queued). A store that stays
    // silent for kCookieWait lets the page load anyway.
    void placeSessionCookies(const std::map<QString, QString> &cookies, const czk::ServiceHosts &hosts,
                             QObject *context, std::function<void()> ready);
    // Logout: every cookie of the profile goes.
    void removeAllCookies();

    ~WebProfile() override;

private:
    WebProfile();
    struct Pending;
    void cookieAdded(const QNetworkCookie &cookie);
    void finish(Pending *pending);

    QObject *m_profile = nullptr;
    std::vector<std::unique_ptr<Pending>> m_pending;
};

} // namespace quorvel
