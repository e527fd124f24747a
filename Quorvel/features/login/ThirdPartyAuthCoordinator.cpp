/*
 * Runs a provider's authorisation page in the sheet's web view and turns the callback address into
 * the map that result() delivers. The view and the inputs arrive through setters, and start() is
 * queued until the component is complete and has both a view and an address. The page is then
 * loaded at once or, in the gray environment, after the cookie store reports the gray cookie or a
 * timer runs out. Navigation requests and failed loads are both searched for the callback, and the
 * first one found ends the flow. m_started, m_loaded and m_finished go up once and are not
 * lowered, which keeps each of these steps from repeating.
 */
#include "Quorvel/features/login/ThirdPartyAuthCoordinator.h"

#include "CoreZarnKit/auth/ThirdPartyOAuth.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QTimer>
#include <QVariantMap>

namespace quorvel {

// Without a web engine backend m_profile stays unset, which is why the later uses of it test it
// first.
ThirdPartyAuthCoordinator::ThirdPartyAuthCoordinator(QObject *parent)
    : QObject(parent), m_log(AppLog::thirdPartyAuth())
{
    // No storage name: off the record, in memory only, and this sheet's alone.
    WebEngineBackend *engine = weblink::backend();
    if (!engine)
        return;
    m_profile = engine->newProfile(this);
    // The old entry with the same name, domain and path goes first, so an updated cookie replaces
    // its former value and the list has one entry for each identity.
    auto added = [this](const QNetworkCookie &cookie) {
        m_cookies.erase(std::remove_if(m_cookies.begin(), m_cookies.end(),
                                       [&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); }),
                        m_cookies.end());
        m_cookies.append(cookie);
        // m_cookieWait is set only between start() and load(), so a gray cookie reported at
        // another time loads nothing.
        if (m_cookieWait && cookie.name() == kGrayCookieName.toLatin1())
            load();
    };
    auto removed = [this](const QNetworkCookie &cookie) {
        m_cookies.erase(std::remove_if(m_cookies.begin(), m_cookies.end(),
                                       [&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); }),
                        m_cookies.end());
    };
    engine->watchCookies(m_profile, this, added, removed);
}

ThirdPartyAuthCoordinator::~ThirdPartyAuthCoordinator() = default;

QObject *ThirdPartyAuthCoordinator::profileObject() const
{
    return m_profile;
}

void ThirdPartyAuthCoordinator::setWeb(QObject *web)
{
    if (m_web == web)
        return;
    // The former view must no longer deliver its navigation and loading events to this object.
    if (m_web)
        disconnect(m_web, nullptr, this, nullptr);
    m_web = web;
    if (web) {
        // The profile must outlive the view's page: it goes with the view.
        if (m_profile && m_profile->parent() == this)
            m_profile->setParent(web);
    }
    if (!weblink::watch(web, this,
                        {.loading = [this](const WebLoading &info) { loadingChanged(info); },
                         .navigation = [this](const WebNavigation &request) { navigationRequested(request); }}))
        m_log.warning(QStringLiteral("ThirdPartyAuthCoordinator 需要一个 WebEngineView"));
    emit webChanged();
    scheduleStart();
}

void ThirdPartyAuthCoordinator::setProvider(int provider)
{
    if (provider == int(m_provider))
        return;
    m_provider = czk::ThirdPartyProvider(provider);
    emit providerChanged();
}

void ThirdPartyAuthCoordinator::setUrl(const QUrl &url)
{
    if (!setIfChanged(m_url, url))
        return;
    emit urlChanged();
    scheduleStart();
}

void ThirdPartyAuthCoordinator::setServiceDomain(const QString &domain)
{
    // Changing a host does not schedule a start. start() reads the value when it runs, so it has
    // to be set by then; the same holds for the two setters that follow.
    if (setIfChanged(m_serviceDomain, domain))
        emit hostsChanged();
}

void ThirdPartyAuthCoordinator::setMainSite(const QString &host)
{
    if (setIfChanged(m_mainSite, host))
        emit hostsChanged();
}

void ThirdPartyAuthCoordinator::setGrayEnvironment(bool on)
{
    if (setIfChanged(m_grayEnvironment, on))
        emit grayEnvironmentChanged();
}

void ThirdPartyAuthCoordinator::componentComplete()
{
    // Until this is set scheduleStart() does nothing, so setters called while the component is
    // being built queue no start.
    m_complete = true;
    scheduleStart();
}

// Several setters may queue several starts; m_started lets one of them through.
void ThirdPartyAuthCoordinator::scheduleStart()
{
    // On the next turn, when the whole sheet is made: the view has its profile and the
    // certificate guard listens before the first request.
    if (m_complete)
        QMetaObject::invokeMethod(this, &ThirdPartyAuthCoordinator::start, Qt::QueuedConnection);
}

QNetworkCookie ThirdPartyAuthCoordinator::grayCookie(const QString &serviceDomain)
{
    QNetworkCookie cookie(kGrayCookieName.toLatin1(), QByteArrayLiteral("1"));
    // The leading dot makes the cookie valid for the subdomains too: "d.test" becomes ".d.test".
    // With no expiry date set, it is a session cookie.
    cookie.setDomain(QLatin1Char('.') + serviceDomain);
    cookie.setPath(QStringLiteral("/"));
    return cookie;
}

QString ThirdPartyAuthCoordinator::loggable(const QUrl &url)
{
    if (url.isEmpty())
        return QStringLiteral("?");
    // The query and the fragment are cut because a callback address may carry its credential
    // there, which must not reach the log.
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

void ThirdPartyAuthCoordinator::start()
{
    // Once per sheet, when its inputs are all there; a later change neither reloads nor
    // re-targets the page.
    if (m_started || !m_complete || !m_web || m_url.isEmpty())
        return;
    m_started = true;
    if (!m_grayEnvironment) {
        load();
        return;
    }
    // The timer must exist before the cookie is set at the end of this method, because the store's
    // handler loads the page only while it is there.
    m_cookieWait = new QTimer(this);
    m_cookieWait->setSingleShot(true);
    connect(m_cookieWait, &QTimer::timeout, this, [this] {
        AppLog::thirdPartyAuth().warning(QStringLiteral("授权页的 Cookie 存储未报告灰度 Cookie，不再等待，直接加载"));
        load();
    });
    // Bounds the wait: without a profile, or if the store does not report the cookie, the timeout
    // loads the page.
    m_cookieWait->start(kCookieWaitMs);
    const QUrl origin(QStringLiteral("https://%1/").arg(m_mainSite));
    if (m_profile)
        weblink::backend()->setCookie(m_profile, grayCookie(m_serviceDomain), origin);
}

void ThirdPartyAuthCoordinator::load()
{
    // The cookie's arrival and the timeout can both lead here; the first one loads the page.
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_cookieWait) {
        m_cookieWait->stop();
        // deleteLater() and not delete, as this may be running inside the timer's own timeout
        // handler.
        m_cookieWait->deleteLater();
        m_cookieWait = nullptr;
    }
    if (m_web)
        m_web->setProperty("url", m_url);
}

bool ThirdPartyAuthCoordinator::navigationAllowed(const QUrl &url)
{
    // The result is already out, so later requests are judged by the general page rule alone and a
    // second callback is not parsed.
    if (m_finished)
        return WebProfile::allowsPageUrl(url);
    if (url.isEmpty())
        return true;
    const QString host = url.host().isEmpty() ? QStringLiteral("?") : url.host();
    // Just the host and the path are logged, without the query.
    m_log.notice(QStringLiteral("%{public}s nav: %{public}s%{public}s"), czk::toRaw(m_provider), host, url.path());
    // The callback page itself is not opened: its address is all that is needed, so the request is
    // refused once finish() has read it.
    if (czk::ThirdPartyOAuth::isCallbackURL(url)) {
        finish(url);
        return false;
    }
    return WebProfile::allowsPageUrl(url);
}

void ThirdPartyAuthCoordinator::loadFailed(const QUrl &failingUrl, int errorDomain, int errorCode)
{
    m_log.notice(QStringLiteral("%{public}s navFail: %{public}s err=%{public}d#%{public}d"), czk::toRaw(m_provider),
                 loggable(failingUrl), errorDomain, errorCode);
    if (m_finished)
        return;
    // A second way to the callback: if its address comes up as a failed load before a navigation
    // request has ended the flow, it is still accepted.
    if (!failingUrl.isEmpty() && czk::ThirdPartyOAuth::isCallbackURL(failingUrl))
        finish(failingUrl);
}

void ThirdPartyAuthCoordinator::loadFinished(const QUrl &url)
{
    if (m_finished)
        return;
    QStringList names;
    for (const QNetworkCookie &cookie : std::as_const(m_cookies)) {
        // Lists the cookies of the service's domain as name@domain, such as "a@.d.test", and
        // leaves their values out of the log.
        if (cookie.domain().contains(m_serviceDomain))
            names.append(QString::fromLatin1(cookie.name()) + QLatin1Char('@') + cookie.domain());
    }
    m_log.notice(QStringLiteral("%{public}s didFinish: %{public}s cookiesZarn=[%{public}s]"), czk::toRaw(m_provider),
                 loggable(url), names.join(QLatin1Char(',')));
}

void ThirdPartyAuthCoordinator::finish(const QUrl &callback)
{
    // Raised before the signals, so that a handler which causes another navigation cannot make the
    // flow finish twice.
    m_finished = true;
    emit finishedChanged();
    const std::optional<czk::ThirdPartyCredential> credential = czk::ThirdPartyOAuth::parseCallback(callback, m_provider);
    // A callback that gives no credential is still answered, with an invalid QVariant, so the
    // receiver learns that the flow has ended.
    if (!credential) {
        emit result(QVariant());
        return;
    }
    QVariantMap map;
    // Absent parts get no key, since presentThirdPartyAuth() tells a missing value by the key's
    // absence.
    if (credential->code)
        map.insert(QStringLiteral("code"), *credential->code);
    if (credential->authCode)
        map.insert(QStringLiteral("authCode"), *credential->authCode);
    emit result(map);
}

void ThirdPartyAuthCoordinator::navigationRequested(const WebNavigation &request)
{
    // A request that is not rejected simply goes on, so nothing is called for an allowed one.
    if (!navigationAllowed(request.url))
        request.reject();
}

void ThirdPartyAuthCoordinator::loadingChanged(const WebLoading &info)
{
    // Other states, such as a load that has just begun, are ignored.
    if (info.status == WebLoading::failed)
        loadFailed(info.url, int(info.domain), info.errorCode);
    else if (info.status == WebLoading::succeeded)
        loadFinished(info.url);
}

} // namespace quorvel
