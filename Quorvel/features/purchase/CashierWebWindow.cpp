/*
 * Runs a payment page in a web window: it opens an address or posts a form to it, follows the
 * answer and notes when the flow has settled. Showing the window stores the session cookies, if
 * there are some to send, before the first load. A finished page either receives the waiting form
 * script or is asked for its text, which can lead on to one landing page or be replaced by a local
 * result page. Closing can wait for the settling, up to a time limit. Pop-ups are windows of the
 * same class that borrow the opener's profile.
 */
#include "Quorvel/features/purchase/CashierWebWindow.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/purchase/PaymentService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/purchase/PurchaseCenterTasks.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "Quorvel/foundation/ui/WindowSlot.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"
#include "Quorvel/foundation/components/webwindow/WebPopup.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace quorvel {

namespace {

const QUrl kWindowView(QStringLiteral("qrc:/Quorvel/features/purchase/CashierWebWindowView.qml"));
// The form script appends to document.body, so it needs a loaded page with a body to run in.
const QString kBlankPage = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"></head><body></body></html>");

QRect screenArea()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(QPoint(0, 0), CashierWebWindow::kSize);
}

} // namespace

std::unique_ptr<CashierWindow> makeCashierWebWindow(const QUrl &url, const QMap<QString, QString> &form,
                                                    const std::map<QString, QString> &cookies, const QString &title,
                                                    const QString &serviceDomain)
{
    // A null result means that web pages cannot be opened here, so the caller has to check for it.
    if (!weblink::mayOpenPages())
        return nullptr;
    return std::make_unique<CashierWebWindow>(url, form, cookies, title, serviceDomain);
}

QQmlEngine &CashierWebWindow::engine()
{
    // One engine serves the windows of this class. The QPointer turns null when the clean-up
    // callback deletes the engine, so the variable never keeps a dangling address.
    static QPointer<QQmlEngine> engine;
    if (!engine) {
        // The shared profile first: Qt WebEngine's clean-up at exit must run after the engine's.
        WebProfile::shared();
        engine = new QQmlEngine;
        QuickUi::setUpEngine(*engine);
        weblink::beforeEngineEnds([] { delete engine.data(); });
    }
    return *engine;
}

CashierWebWindow::CashierWebWindow(QUrl url, QMap<QString, QString> form, std::map<QString, QString> cookies,
                                   const QString &title, QString serviceDomain)
    : m_url(std::move(url)), m_form(std::move(form)), m_cookies(std::move(cookies)),
      m_serviceDomain(std::move(serviceDomain))
{
    // Without a storage name the profile is off the record: cookies and cache stay in memory.
    engine();
    if (WebEngineBackend *web = weblink::backend())
        m_profile = web->newProfile(this);
    // Marks this window as the one that deletes the profile; a pop-up copies the pointer without
    // setting the flag.
    m_ownsProfile = true;
    if (makeWindow(title, kSize))
        m_window->setMinimumSize(kMinimumSize);
}

// A pop-up has no form or cookies of its own, since its session comes from the opener's profile.
// It starts out settled, so closeWhenSettled closes it at once.
CashierWebWindow::CashierWebWindow(CashierWebWindow *opener, QSize size)
    : m_url(QStringLiteral("about:blank")), m_popup(true), m_profile(opener->m_profile), m_flowSettled(true)
{
    makeWindow(QString(), size);
}

CashierWebWindow::~CashierWebWindow()
{
    // Cleared first, so that nothing in the teardown below calls back into the owner. For a pop-up
    // this also keeps m_popups of its opener unchanged while the opener's destructor loops over
    // it.
    onClosed = nullptr;
    for (const QPointer<CashierWebWindow> &popup : std::as_const(m_popups))
        delete popup.data();
    m_popups.clear();
    // The window holds the web view that uses the profile, so it goes before the profile does; the
    // pop-ups, which share that profile, are already gone.
    delete m_window.data();
    if (m_ownsProfile)
        delete m_profile;
}

// False can also mean that the window exists but has no web view, so callers that need both check
// both members.
bool CashierWebWindow::makeWindow(const QString &title, QSize size)
{
    QQuickWindow *window = makeOwnWindow(engine(), kWindowView, {{QStringLiteral("controller"), QVariant::fromValue(this)}},
                                         AppLog::window(), QStringLiteral("收银台窗口"));
    if (!window)
        return false;
    m_window = window;
    m_webView = window->property("webView").value<QObject *>();
    setWindowKind(window, WindowKind::panel);
    window->setTitle(title);
    window->resize(size);
    weblink::watch(m_webView, this,
                   {.loading = [this](const WebLoading &info) { loadingChanged(info); },
                    .navigation = [this](const WebNavigation &request) { navigationRequested(request); },
                    .certificateError = [](const WebCertificateError &error) {
                        return WebProfile::acceptsCertificateChain(error.chain, error.url);
                    }});
    return m_webView != nullptr;
}

QObject *CashierWebWindow::profileObject() const
{
    return m_profile;
}

QList<CashierWebWindow *> CashierWebWindow::popups() const
{
    QList<CashierWebWindow *> list;
    for (const auto &popup : m_popups) {
        // An entry turns null when its pop-up is deleted elsewhere; such entries are left out.
        if (popup)
            list.append(popup);
    }
    return list;
}

// ---- showing and the start of the flow

void CashierWebWindow::show(QWindow *parent)
{
    if (!m_window || !m_webView)
        return;
    m_window->setGeometry(webpopup::centred(kSize, parent ? parent->geometry() : screenArea()));
    startFlow();
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

// Session cookies go only to an https address whose host lies in the service domain. For plain
// http or a foreign host the list is empty, and the flow starts without them.
QList<QNetworkCookie> CashierWebWindow::cookiesFor(const QUrl &url, const std::map<QString, QString> &cookies,
                                                   const QString &serviceDomain)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || !czk::ServiceHosts::isInDomains(url.host(), {serviceDomain}))
        return {};
    return WebProfile::sessionCookies(cookies, serviceDomain);
}

void CashierWebWindow::startFlow()
{
    std::function<void()> first;
    if (m_form.isEmpty()) {
        // A plain address is the payment page itself, so its first finished load may already
        // settle the flow.
        m_flowStage = 1;
        first = [this] { load(m_url); };
    } else {
        // With a form the stage is raised only when the script is handed over in
        // finishedNavigation, so the blank page does not count as the payment page.
        m_pendingSubmitScript = formSubmitScript(m_url, m_form);
        first = [this] { loadHtml(kBlankPage, submitBaseURL(m_url)); };
    }
    const QList<QNetworkCookie> cookies = cookiesFor(m_url, m_cookies, m_serviceDomain);
    if (cookies.isEmpty())
        return first();
    // The first load waits until the store has reported every cookie (or a while at most).
    auto pending = std::make_shared<QList<QByteArray>>();
    for (const QNetworkCookie &cookie : cookies)
        pending->append(cookie.name());
    // Shared by the timer and the cookie watcher: whichever comes first starts the load, and the
    // later one finds the flag set and does nothing.
    auto started = std::make_shared<bool>(false);
    auto go = [started, first] {
        if (*started)
            return;
        *started = true;
        first();
    };
    // Armed before the backend is checked, so the first load still happens after the wait when
    // there is no backend or profile, or when a cookie is never reported.
    QTimer::singleShot(kCookieWaitMs, this, go);
    WebEngineBackend *web = weblink::backend();
    if (!web || !m_profile)
        return;
    // The watcher is in place before the cookies are set, so no report is missed. With two names
    // pending, the first report removes one and the second empties the list and starts the load;
    // an unrelated cookie changes nothing.
    web->watchCookies(
        m_profile, this,
        [pending, go](const QNetworkCookie &cookie) {
            if (pending->removeOne(cookie.name()) && pending->isEmpty())
                go();
        },
        {});
    const QUrl origin(QStringLiteral("https://%1/").arg(m_url.host()));
    for (const QNetworkCookie &cookie : cookies)
        web->setCookie(m_profile, cookie, origin);
}

void CashierWebWindow::load(const QUrl &url)
{
    if (m_webView)
        m_webView->setProperty("url", url);
}

void CashierWebWindow::loadHtml(const QString &html, const QUrl &baseURL)
{
    if (m_webView)
        emit loadHtmlRequested(html, baseURL);
}

// Gives the blank page the origin of the form's target, so the post comes from the same scheme,
// host and port. Port 8443 with path /pay?id=1 keeps the port and gets the path /; an unset port
// stays unset. Without a usable host the address is returned unchanged.
QUrl CashierWebWindow::submitBaseURL(const QUrl &url)
{
    QUrl base;
    base.setScheme(url.scheme());
    base.setHost(url.host());
    base.setPort(url.port());
    base.setPath(QStringLiteral("/"));
    return base.isValid() && !base.host().isEmpty() ? base : url;
}

// Lets the JSON writer do the escaping: the text is put in an array of one and the outer brackets
// are cut off. So a"b becomes ["a\"b"] and then "a\"b", which a script can take as a string
// literal.
QString CashierWebWindow::jsonQuoted(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    if (array.size() < 2)
        return QStringLiteral("\"\"");
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString CashierWebWindow::formSubmitScript(const QUrl &action, const QMap<QString, QString> &fields)
{
    // The wrapping function keeps f and i out of the page's global names. The address and each
    // field's name and value pass through jsonQuoted, so quotes or line breaks in them cannot end
    // the literal early.
    QString script = QStringLiteral("(function(){var f=document.createElement('form');f.method='post';"
                                    "f.acceptCharset='utf-8';f.action=")
                     + jsonQuoted(action.toString(QUrl::FullyEncoded)) + QLatin1Char(';');
    // QMap keeps its keys in ascending order.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        script += QStringLiteral("var i=document.createElement('input');i.type='hidden';i.name=") + jsonQuoted(it.key())
                  + QStringLiteral(";i.value=") + jsonQuoted(it.value()) + QStringLiteral(";f.appendChild(i);");
    }
    return script + QStringLiteral("document.body.appendChild(f);f.submit();})();");
}

QString CashierWebWindow::htmlEscaped(const QString &text)
{
    QString escaped = text;
    // The ampersand has to come first: replaced later, it would turn the &lt; made from < into
    // &amp;lt;, which the page would show as text.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return escaped;
}

QString CashierWebWindow::resultPageHTML(bool success, const std::optional<QString> &message)
{
    using czk::AppLanguageBundle;
    const QString title = htmlEscaped(AppLanguageBundle::localized(success ? QStringLiteral("支付成功") : QStringLiteral("支付未完成")));
    const QString hint = htmlEscaped(AppLanguageBundle::localized(QStringLiteral("可关闭此窗口，返回客户端查看结果")));
    // The message is taken from what a page answered, so it is escaped before it goes into the
    // markup; without one the paragraph is left out.
    const QString paragraph = message ? QStringLiteral("<p>") + htmlEscaped(*message) + QStringLiteral("</p>") : QString();
    // This piece starts by closing the title element and ends inside an open class attribute, so
    // it fits only between the title and the ok or bad that follow it.
    const QString style = QStringList{
        QStringLiteral("</title><style>"),
        QStringLiteral("body{margin:0;font-family:-apple-system,\"PingFang SC\",\"Microsoft YaHei\",sans-serif;"
                       "background:#f5f6f8;color:#1f2329;display:flex;align-items:center;justify-content:center;min-height:100vh}"),
        QStringLiteral(".card{background:#fff;border-radius:12px;padding:40px 48px;text-align:center;"
                       "box-shadow:0 2px 12px rgba(0,0,0,.06);max-width:520px}"),
        QStringLiteral(".icon{width:56px;height:56px;border-radius:50%;margin:0 auto 16px;color:#fff;font-size:30px;"
                       "line-height:56px}.ok{background:#21c35b}.bad{background:#f5222d}"),
        QStringLiteral("h1{font-size:20px;margin:0 0 12px;font-weight:600}p{margin:0;font-size:14px;color:#646a73;"
                       "line-height:1.6}.hint{margin-top:20px;font-size:12px;color:#8f959e}"),
        QStringLiteral("</style></head><body><div class=\"card\"><div class=\"icon ")}.join(QLatin1Char('\n'));
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + title + style
           + (success ? QStringLiteral("ok") : QStringLiteral("bad")) + QStringLiteral("\">")
           + (success ? QStringLiteral("\u2713") : QStringLiteral("!")) + QStringLiteral("</div><h1>") + title
           + QStringLiteral("</h1>") + paragraph + QStringLiteral("<p class=\"hint\">") + hint
           + QStringLiteral("</p></div></body></html>");
}

// ---- navigations

bool CashierWebWindow::allowsNavigation(const QUrl &url, bool typedByWindow)
{
    if (WebProfile::allowsPageUrl(url))
        return true;
    // The blank page and the result page are HTML the window loads itself.
    return typedByWindow && url.scheme() == QLatin1String("data");
}

void CashierWebWindow::navigationRequested(const WebNavigation &request)
{
    if (!allowsNavigation(request.url, request.type == WebNavigation::typed))
        request.reject();
}

void CashierWebWindow::loadingChanged(const WebLoading &info)
{
    // An HTTP error status counts as an answer from the server and can settle the flow, unlike the
    // failures named below.
    if (info.status == WebLoading::succeeded)
        finishedNavigation();
    else if (info.status == WebLoading::failed && info.domain == WebLoading::httpStatusCode)
        failedNavigation();
    // Failures before any content arrived (connection, certificate, name) leave the flow as it is.
}

void CashierWebWindow::finishedNavigation()
{
    if (m_pendingSubmitScript) {
        // The script is taken out before it is used, so it runs once: the next page to finish is
        // the answer to the form, and its text is read instead.
        const QString script = *std::exchange(m_pendingSubmitScript, std::nullopt);
        m_flowStage = 1;
        if (m_webView)
            emit runJavaScriptRequested(script);
        return;
    }
    // The stage travels with the request, because the text comes back later, when m_flowStage may
    // have moved on.
    if (m_window)
        emit pageTextWanted(m_flowStage);
}

void CashierWebWindow::pageTextRead(const QString &text, bool isText, int stage)
{
    // The text arrives asynchronously and may come after the window has closed.
    if (m_closed)
        return;
    if (isText) {
        if (!m_followedLanding) {
            if (auto landing = czk::CashierResponseFollow::redirectURL(text)) {
                // One landing page is followed at most, so pages that keep answering with
                // addresses cannot loop. The flow is left unsettled here: the first answer raises
                // the stage to 2 and loads the landing page, and that page's own text then settles
                // it.
                m_followedLanding = true;
                m_flowStage = 2;
                load(*landing);
                return;
            }
        }
        // The result page replaces the raw answer on screen, and the flow settles below without
        // waiting for it to load.
        if (auto result = czk::CashierResponseFollow::resultPage(text))
            loadHtml(resultPageHTML(result->success, result->message), QUrl());
    }
    if (stage > 0)
        settleFlow();
}

void CashierWebWindow::failedNavigation()
{
    // Dropped so that a form script whose blank page failed is not run in some later page.
    m_pendingSubmitScript.reset();
    if (m_flowStage > 0)
        settleFlow();
}

// ---- settling and closing

void CashierWebWindow::settleFlow()
{
    if (m_flowSettled)
        return;
    m_flowSettled = true;
    // Taken out of the member before the loop, because an action can close this window, and
    // closing clears m_settleWaiters.
    const auto waiters = std::exchange(m_settleWaiters, {});
    for (const auto &[id, action] : waiters)
        action();
}

void CashierWebWindow::closeWhenSettled(double timeout)
{
    if (m_flowSettled)
        return close();
    // The number lets the timer find its own waiter again; if settling has already taken the
    // waiter, the search fails and the timer does nothing.
    const quint64 id = ++m_nextWaiter;
    QPointer<CashierWebWindow> self = this;
    m_settleWaiters.append({id, [self] {
                                if (self)
                                    self->close();
                            }});
    // The limit of one day gives 86,400,000 ms, which fits an int. A timeout of 2.5 becomes 2500
    // ms, and a negative one becomes 0 and closes on the next turn of the event loop.
    const int ms = int(std::clamp(timeout, 0.0, 86400.0) * 1000);
    QTimer::singleShot(ms, this, [this, id] {
        auto it = std::find_if(m_settleWaiters.begin(), m_settleWaiters.end(), [id](const auto &w) { return w.first == id; });
        if (it == m_settleWaiters.end())
            return;
        // Copied before the erase, since erasing destroys the stored function; it runs last
        // because it closes the window and clears the list.
        const auto action = it->second;
        m_settleWaiters.erase(it);
        action();
    });
}

void CashierWebWindow::close()
{
    if (m_window && m_window->isVisible())
        m_window->close(); // windowWillClose follows from the window's closing
    else
        windowWillClose();
}

void CashierWebWindow::windowCloseRequested()
{
    close();
}

void CashierWebWindow::titleChanged()
{
    if (!m_window || !m_webView)
        return;
    const QString title = m_webView->property("title").toString();
    // A page without a title leaves the last one standing, at first the title given by the caller.
    if (!title.isEmpty())
        m_window->setTitle(title);
}

void CashierWebWindow::windowWillClose()
{
    if (m_closed)
        return;
    // Closing can lead here more than once, through the window's own notice or a direct call; the
    // flag lets only the first do the work.
    m_closed = true;
    if (m_webView)
        emit stopRequested();
    m_flowSettled = true;
    // The waiters are dropped without being run, as the closing they ask for is already under way.
    m_settleWaiters.clear();
    // Looped over as a copy, because each pop-up that closes removes itself from m_popups through
    // its onClosed.
    const auto popups = m_popups;
    for (const QPointer<CashierWebWindow> &popup : popups) {
        if (popup)
            popup->close();
    }
    m_popups.clear();
    if (m_window && m_window->isVisible())
        m_window->hide();
    // Emptied before the call, so the owner is told once. It stays the last step: the owner may
    // let go of the window in it, and no member is used afterwards.
    if (auto closed = std::exchange(onClosed, nullptr))
        closed();
}

// ---- pop-ups

void CashierWebWindow::newWindowRequested(QObject *request)
{
    const std::optional<QSize> size = webpopup::admittedSize(request, kPopupDefaultSize, kPopupMinimumSize);
    if (!size)
        return; // refused: the page stays without its pop-up
    auto *popup = new CashierWebWindow(this, *size);
    // A pop-up missing its window or view is deleted directly; it is not yet in m_popups and has
    // no onClosed to run.
    if (!popup->m_window || !popup->m_webView) {
        delete popup;
        return;
    }
    popup->setParent(this);
    QPointer<CashierWebWindow> opener = this;
    QPointer<CashierWebWindow> weakPopup = popup;
    // Both ends are weak, as either window may be gone by then. The pop-up is deleted later and
    // not here, because this runs inside its own windowWillClose.
    popup->onClosed = [opener, weakPopup] {
        if (!opener || !weakPopup)
            return;
        opener->m_popups.removeAll(weakPopup);
        weakPopup->deleteLater();
    };
    // Listed before its page is handed over, so a failed hand-over can simply close the pop-up:
    // onClosed then takes it off the list and schedules its deletion.
    m_popups.append(popup);
    if (!webpopup::open(request, popup->m_window, popup->m_webView, webpopup::centred(*size, screenArea()), popup)) {
        AppLog::web().warning(QStringLiteral("收银台的弹出窗口未能接收它的页面"));
        popup->close();
    }
}

} // namespace quorvel
