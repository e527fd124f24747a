// libQuorvelWebEngine.so: the one part of the program that links Qt WebEngine, opened by
// weblink::backend() (webwindow/WebEngineLink) when the first web view or profile is needed.
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QMetaMethod>
#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

#include <memory>

namespace quorvel {

static_assert(int(WebLoading::failed) == QWebEngineLoadingInfo::LoadFailedStatus
              && int(WebLoading::succeeded) == QWebEngineLoadingInfo::LoadSucceededStatus
              && int(WebLoading::stopped) == QWebEngineLoadingInfo::LoadStoppedStatus);
static_assert(int(WebLoading::httpStatusCode) == QWebEngineLoadingInfo::HttpStatusCodeDomain
              && int(WebLoading::dnsError) == QWebEngineLoadingInfo::DnsErrorDomain);
static_assert(int(WebNavigation::redirect) == QWebEngineNavigationRequest::RedirectNavigation
              && int(WebNavigation::typed) == QWebEngineNavigationRequest::TypedNavigation);
static_assert(int(WebUserScript::documentCreation) == QWebEngineScript::DocumentCreation
              && int(WebUserScript::documentReady) == QWebEngineScript::DocumentReady);
static_assert(WebUserScript::kMainWorld == QWebEngineScript::MainWorld);

namespace {

QQuickWebEngineProfile *profileOf(QObject *object)
{
    return qobject_cast<QQuickWebEngineProfile *>(object);
}

// The view's signal to the relay's slot by their normalised signatures. `slot` may take a base
// class of the signal's pointer type (the QML view sends QQuickWebEngineNewWindowRequest, which
// has no public header): the types are then not compared.
bool connectByName(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    const int signalIndex = sender->metaObject()->indexOfSignal(signal);
    const int slotIndex = receiver->metaObject()->indexOfSlot(slot);
    if (signalIndex < 0 || slotIndex < 0)
        return false;
    return bool(QMetaObject::connect(sender, signalIndex, receiver, slotIndex));
}

} // namespace

// A web view's signals (of Qt WebEngine's types, which its QML type has no C++ header for) to
// the handlers' plain values.
class WebViewRelay : public QObject {
    Q_OBJECT

public:
    WebViewRelay(WebViewHandlers handlers, QObject *parent) : QObject(parent), m_handlers(std::move(handlers)) {}

    bool connectTo(QObject *view)
    {
        bool ok = true;
        if (m_handlers.loading)
            ok = connectByName(view, "loadingChanged(QWebEngineLoadingInfo)", this, "loadingChanged(QWebEngineLoadingInfo)") && ok;
        if (m_handlers.navigation)
            ok = connectByName(view, "navigationRequested(QWebEngineNavigationRequest*)", this,
                               "navigationRequested(QWebEngineNavigationRequest*)")
                 && ok;
        if (m_handlers.newWindow)
            ok = connectByName(view, "newWindowRequested(QQuickWebEngineNewWindowRequest*)", this,
                               "newWindowRequested(QWebEngineNewWindowRequest*)")
                 && ok;
        if (m_handlers.certificateError)
            ok = connectByName(view, "certificateError(QWebEngineCertificateError)", this,
                               "certificateError(QWebEngineCertificateError)")
                 && ok;
        return ok;
    }

public slots:
    void loadingChanged(const QWebEngineLoadingInfo &info)
    {
        m_handlers.loading({.status = WebLoading::Status(info.status()),
                            .url = info.url(),
                            .domain = WebLoading::Domain(info.errorDomain()),
                            .errorCode = info.errorCode()});
    }
    void navigationRequested(QWebEngineNavigationRequest *request)
    {
        if (!request)
            return;
        QPointer<QWebEngineNavigationRequest> guarded(request);
        m_handlers.navigation({.url = request->url(),
                               .type = WebNavigation::Type(request->navigationType()),
                               .mainFrame = request->isMainFrame(),
                               .reject = [guarded] {
                                   if (guarded)
                                       guarded->reject();
                               }});
    }
    void newWindowRequested(QWebEngineNewWindowRequest *request)
    {
        if (request)
            m_handlers.newWindow(request->requestedUrl());
    }
    void certificateError(const QWebEngineCertificateError &error)
    {
        // A copy answers for the same error (it shares its state).
        QWebEngineCertificateError answer = error;
        if (m_handlers.certificateError({.url = answer.url(), .chain = answer.certificateChain()}))
            answer.acceptCertificate();
        else
            answer.rejectCertificate();
    }

private:
    WebViewHandlers m_handlers;
};

class QtWebEngineBackend final : public WebEngineBackend {
public:
    QObject *newProfile(QObject *parent) override
    {
        // No storage name: Chromium keeps the profile off the record, in memory only.
        auto *profile = new QQuickWebEngineProfile(parent);
        profile->setOffTheRecord(true);
        profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
        profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
        return profile;
    }

    void watchCookies(QObject *profile, QObject *context, std::function<void(const QNetworkCookie &)> added,
                      std::function<void(const QNetworkCookie &)> removed) override
    {
        QWebEngineCookieStore *store = profileOf(profile)->cookieStore();
        if (added)
            QObject::connect(store, &QWebEngineCookieStore::cookieAdded, context, std::move(added));
        if (removed)
            QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, context, std::move(removed));
    }

    void setCookie(QObject *profile, const QNetworkCookie &cookie, const QUrl &origin) override
    {
        profileOf(profile)->cookieStore()->setCookie(cookie, origin);
    }

    void deleteAllCookies(QObject *profile) override { profileOf(profile)->cookieStore()->deleteAllCookies(); }

    void clearHttpCache(QObject *profile) override
    {
        (profile ? profileOf(profile) : QQuickWebEngineProfile::defaultProfile())->clearHttpCache();
    }

    QObject *watchView(QObject *view, QObject *owner, const WebViewHandlers &handlers) override
    {
        auto *relay = new WebViewRelay(handlers, owner);
        if (!relay->connectTo(view)) {
            delete relay;
            return nullptr;
        }
        return relay;
    }
};

} // namespace quorvel

extern "C" Q_DECL_EXPORT quorvel::WebEngineBackend *quorvel_web_engine_backend()
{
    // Qt WebEngine's context (and its clean-up at exit) comes with the default profile: made
    // here, so that what the program adds to run before that clean-up is added after it.
    QQuickWebEngineProfile::defaultProfile();
    static quorvel::QtWebEngineBackend backend;
    return &backend;
}

#include "WebEngineModule.moc"
