#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QQmlAbstractUrlInterceptor>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace quorvel {

// Qt WebEngine lives in a library of its own (libQuorvelWebEngine.so), opened when the first
// web view or web profile is needed: the program that shows no web page never maps Chromium.
// Nothing outside that library includes a Qt WebEngine header; what the views' helpers need of
// it is below, in types of their own.

// What a web view reports as a page loads (the values are Qt WebEngine's).
struct WebLoading {
    enum Status { started, stopped, succeeded, failed };
    enum Domain { noError, internalError, connectionError, certificateError, httpError, ftpError, dnsError, httpStatusCode };
    Status status = started;
    QUrl url;
    Domain domain = noError;
    int errorCode = 0;
};

// A navigation a web view asks leave for; reject() within the handler refuses it.
struct WebNavigation {
    enum Type { linkClicked, typed, formSubmitted, backForward, reload, other, redirect };
    QUrl url;
    Type type = other;
    bool mainFrame = true;
    std::function<void()> reject;
};

// A page's certificate error: the handler answers whether to go on.
struct WebCertificateError {
    QUrl url;
    QList<QSslCertificate> chain;
};

// The signals of a web view a helper listens to; a handler left empty is not connected.
struct WebViewHandlers {
    std::function<void(const WebLoading &)> loading;
    std::function<void(const WebNavigation &)> navigation;
    // The address a page asked a new window for (the request is left unanswered).
    std::function<void(const QUrl &)> newWindow;
    std::function<bool(const WebCertificateError &)> certificateError;
};

// A user script of a web view, run in the page's own world.
struct WebUserScript {
    enum Injection { deferred, documentReady, documentCreation };
    // Qt WebEngine's number of the page's own world (QWebEngineScript::MainWorld).
    static constexpr int kMainWorld = 0;
    QString name;
    Injection injection = documentReady;
    bool subFrames = false;
    QString source;
    QUrl sourceUrl;
};

// What the library does for the program. Main thread.
class WebEngineBackend {
public:
    virtual ~WebEngineBackend() = default;
    // A profile off the record (cookies, cache and storage in memory only), a child of `parent`.
    virtual QObject *newProfile(QObject *parent) = 0;
    // Cookies the profile's store adds and removes, while `context` lives.
    virtual void watchCookies(QObject *profile, QObject *context, std::function<void(const QNetworkCookie &)> added,
                              std::function<void(const QNetworkCookie &)> removed) = 0;
    virtual void setCookie(QObject *profile, const QNetworkCookie &cookie, const QUrl &origin) = 0;
    virtual void deleteAllCookies(QObject *profile) = 0;
    // The profile's HTTP cache; nullptr: the default profile's, which views without a profile use.
    virtual void clearHttpCache(QObject *profile) = 0;
    // Connects the view's signals to the handlers through an object made a child of `owner`;
    // nullptr when the view lacks one of the signals asked for.
    virtual QObject *watchView(QObject *view, QObject *owner, const WebViewHandlers &handlers) = 0;
};

// Keeps Qt WebEngine's QML module from loading in an engine while web pages cannot open: its
// qmldir is answered with an address that does not exist, so that a view holding a web view fails
// to load (with a QML error) instead of starting Chromium; `refused` runs at each refusal.
class WebEngineImportGate : public QQmlAbstractUrlInterceptor {
public:
    explicit WebEngineImportGate(std::function<void()> refused) : m_refused(std::move(refused)) {}
    QUrl intercept(const QUrl &path, DataType type) override;

private:
    std::function<void()> m_refused;
};

namespace weblink {

// Whether Chromium's sandbox ends a process of this user at its start: it refuses root unless the
// sandbox is switched off (QTWEBENGINE_DISABLE_SANDBOX=1, or --no-sandbox among the flags given).
bool sandboxRefuses(uint effectiveUser, const QByteArray &disableSandbox, const QByteArray &chromiumFlags);
// The same for this process: web pages cannot open in it. Qt WebEngine is then never started.
// The effective user is the process's own, or root where QUORVEL_TEST_EFFECTIVE_USER is "0" in
// a build other than a release (the end-to-end tests start the program as root so, whatever user
// they run as).
bool pagesCannotOpen();
// What every way to a web page asks before it makes anything of one (a window, a sheet, a view):
// true when pages can open. Else the user is told why and the caller goes on without its page.
bool mayOpenPages();
// Tells the user, in their language, why web pages cannot open: one notice, not modal, brought to
// the front when it shows already.
void tellPagesCannotOpen();
// Tests: what pagesCannotOpen() judges in place of this process's user and environment (the test
// programs switch Chromium's sandbox off when they run as root); nullopt gives them back.
struct SandboxFacts {
    uint effectiveUser = 0;
    QByteArray disableSandbox;
    QByteArray chromiumFlags;
};
void setSandboxFactsForTesting(std::optional<SandboxFacts> facts);
// What the user is told.
QString cannotOpenTitle();
QString cannotOpenMessage();

// Before the application object is made: what Qt WebEngine needs of the application to start
// later (the shared OpenGL contexts, Qt Quick on OpenGL).
void prepareApplication();
// The library, opened on the first call; nullptr (with a warning) when it cannot be opened, and
// nullptr while pages cannot open.
WebEngineBackend *backend();
// Whether the library is open. The library is never opened while pages cannot open.
bool isLoaded();
// The view's signals to `receiver`'s handlers, replacing what `receiver` watched before; a null
// view (or no library) only ends the watch. False when the view lacks a signal asked for.
bool watch(QObject *view, QObject *receiver, const WebViewHandlers &handlers);
// Adds the script to a QML web view's `userScripts` (through a view of its own: the collection's
// type has no public C++ header); false, with a warning, when it could not (no library, a view
// of no engine, the view failed).
bool insertUserScript(QObject *view, const WebUserScript &script);
// Runs `routine` when the application ends, before Qt WebEngine's own clean-up (routines given
// later run earlier): the QML engines whose windows hold web views, the profiles.
void beforeEngineEnds(std::function<void()> routine);

} // namespace weblink

} // namespace quorvel
