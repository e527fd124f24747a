/*
 * Opens web pages in windows of their own and looks after each window until it closes. A main
 * window goes from show() through makeWindow() to load(), with the cookies stored before the
 * address is set. A pop-up instead starts from a page's request, which is handed to the new view
 * in newWindowRequested(). The views share one lazily made QML engine, and a controller owns its
 * window. Closing runs through windowWillClose(), which cuts off the view, schedules the
 * controller's deletion and takes it out of the shared lists.
 */
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/components/QuickFileChooser.h"
#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "Quorvel/foundation/ui/WindowSlot.h"
#include "Quorvel/foundation/ui/WindowTitle.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"
#include "Quorvel/foundation/components/webwindow/WebPopup.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

namespace quorvel {

namespace {

const QUrl kWindowView(QStringLiteral("qrc:/Quorvel/foundation/components/webwindow/AppWebWindow.qml"));

// The file inputs' modes (Qt WebEngine's FileDialogRequest.FileMode).
enum FileDialogMode { fileModeOpen = 0, fileModeOpenMultiple = 1, fileModeUploadFolder = 2, fileModeSave = 3 };

// What every web window shares: the engine their views live in (made on first use, gone before
// the web engine ends) and where "在浏览器中打开" goes.
struct Registry {
    // A QPointer, so it reads null again once the engine has been deleted at exit.
    QPointer<QQmlEngine> engine;
    std::function<void(const QUrl &)> browserOpener;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// The application's main window, else its focused window; never one of the web windows. A
// page's window of its own (PageWindowArea) stands for the window it lies over.
QWindow *referenceWindow()
{
    for (QWindow *window : eligibleMainWindows()) {
        if (window->isVisible())
            return window;
    }
    QWindow *focused = QGuiApplication::focusWindow();
    // A focused window marked as part of its parent is swapped for that parent, repeatedly, until
    // an unmarked window or none is left.
    while (focused && focused->property("partOfTransientParent").toBool())
        focused = focused->transientParent();
    // makeWindow() marks web windows as panels, so this test is what keeps a new one from being
    // placed over another.
    if (focused && focused->isVisible() && windowKind(focused) != WindowKind::panel)
        return focused;
    return nullptr;
}

} // namespace

AppWebWindows::AppWebWindows(AppEvents &events, czk::ServiceHosts hosts, QObject *parent)
    : QObject(parent), m_events(&events), m_hosts(std::move(hosts))
{
}

void AppWebWindows::show(const QString &title, const QUrl &url, const std::map<QString, QString> &cookies)
{
    // about:blank is turned away by name: it is a starting point for scripted pop-ups, not a page
    // to show in the main window.
    if (!WebProfile::allowsPageUrl(url) || url.toString() == QLatin1String("about:blank")) {
        AppLog::web().warning(QStringLiteral("网页窗口只打开 http 和 https 页面"));
        return;
    }
    // Where pages cannot open no window is made; the user is told why.
    if (!weblink::mayOpenPages())
        return;
    // close() does its bookkeeping at once, so m_open is already cleared before the new controller
    // is made.
    if (m_open)
        m_open->close();

    QWindow *reference = referenceWindow();
    auto *controller = new AppWebWindowController(*this, false, url);
    // makeWindow() can fail after the window exists (no web view in it); deleting the controller
    // then takes that window along.
    if (!controller->makeWindow()) {
        delete controller;
        return;
    }
    QQuickWindow *window = controller->m_window;
    WindowTitle::follow(*window, UiText::composed([title] { return LanguageForwardingBundle::localizedString(title); }));
    m_open = controller;
    if (reference) {
        window->setGeometry(reference->geometry());
    } else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize size = AppWebWindowController::kDefaultSize;
        window->setGeometry(screen ? webpopup::centred(size, screen->availableGeometry()) : QRect(QPoint(0, 0), size));
    }
    bringForward(*window);

    if (cookies.empty()) {
        controller->load(url);
        return;
    }
    // Storing the cookies may finish after the user has closed the window; the guard is null by
    // then and nothing is loaded. Loading earlier would send the first request without the
    // session.
    QPointer<AppWebWindowController> guard(controller);
    WebProfile::shared().placeSessionCookies(cookies, m_hosts, controller, [guard, url] {
        if (guard)
            guard->load(url);
    });
}

AppWebWindowController *AppWebWindows::open() const
{
    return m_open;
}

QList<AppWebWindowController *> AppWebWindows::popups() const
{
    QList<AppWebWindowController *> controllers;
    for (const auto &popup : std::as_const(m_popups)) {
        if (popup)
            controllers.append(popup);
    }
    return controllers;
}

void AppWebWindows::setFileChooserFactory(std::function<std::unique_ptr<FileChooser>(QQuickWindow *)> factory)
{
    // Looked up at each file request, so a change also reaches windows already open. An empty
    // function brings back the built-in chooser.
    m_fileChooserFactory = std::move(factory);
}

void AppWebWindowController::setBrowserOpener(std::function<void(const QUrl &)> opener)
{
    // An empty function restores the desktop's browser, as openExternally() tests for one before
    // calling it.
    registry().browserOpener = std::move(opener);
}

AppWebWindowController::AppWebWindowController(AppWebWindows &windows, bool popup, std::optional<QUrl> pageURL)
    : m_windows(&windows), m_popup(popup), m_pageURL(std::move(pageURL))
{
}

AppWebWindowController::~AppWebWindowController()
{
    // The window may have gone already; the QPointer is then null and the delete does nothing.
    delete m_window.data();
}

QQmlEngine &AppWebWindowController::engine()
{
    Registry &r = registry();
    if (!r.engine) {
        // The profile first: its clean-up at exit must run after the engine's (routines added
        // later run earlier), as the views go with the engine.
        WebProfile::shared();
        r.engine = new QQmlEngine;
        QuickUi::setUpEngine(*r.engine);
        weblink::beforeEngineEnds([] { delete registry().engine.data(); });
    }
    return *r.engine;
}

bool AppWebWindowController::makeWindow()
{
    QQuickWindow *window = makeOwnWindow(engine(), kWindowView,
                                         {{QStringLiteral("controller"), QVariant::fromValue(this)}, {QStringLiteral("popup"), m_popup}},
                                         AppLog::window(), QStringLiteral("网页窗口"));
    if (!window)
        return false;
    // Stored before the view is checked, so that the destructor cleans up the window even when
    // this returns false.
    m_window = window;
    m_webView = window->property("webView").value<QObject *>();
    setWindowKind(window, WindowKind::panel);
    window->setMinimumSize(minimumSize());
    return m_webView != nullptr;
}

void AppWebWindowController::load(const QUrl &url)
{
    // Setting the property starts the navigation. After windowWillClose() the view is null and a
    // late call has no effect.
    if (m_webView)
        m_webView->setProperty("url", url);
}

void AppWebWindowController::reloadPage()
{
    if (!m_webView)
        return;
    if (!m_webView->property("url").toUrl().isEmpty()) {
        emit reloadRequested();
        return;
    }
    // The first page has no address yet (slow or failed): ask for it again. Its cookies are
    // still in the store.
    if (m_pageURL)
        load(*m_pageURL);
}

void AppWebWindowController::openInBrowser()
{
    QUrl address = m_webView ? m_webView->property("url").toUrl() : QUrl();
    // A pop-up has no address of its own to fall back on, so one whose view has none yet passes an
    // empty URL, which openExternally() refuses.
    if (address.isEmpty() && m_pageURL)
        address = *m_pageURL;
    openExternally(address);
}

bool AppWebWindowController::openExternally(const QUrl &url)
{
    // The scheme is checked here rather than by callers, so it holds for the toolbar as well as
    // for direct calls.
    if (url.isEmpty() || !WebProfile::allowsBrowserUrl(url))
        return false;
    if (registry().browserOpener)
        registry().browserOpener(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void AppWebWindowController::newWindowRequested(QObject *request)
{
    const std::optional<QSize> size = webpopup::admittedSize(request, kPopupDefaultSize);
    if (!size)
        return; // refused: the page stays without its pop-up
    // The pop-up is centred over the window that asked for it, or over the screen when that window
    // is gone.
    QRect reference;
    if (m_window)
        reference = m_window->geometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        reference = screen->availableGeometry();
    else
        reference = QRect(QPoint(0, 0), kDefaultSize);

    // The windows went first (the program ends): no pop-up opens.
    if (!m_windows)
        return;
    // It gets no address: its page arrives with the request, so load() is not used for it.
    auto *popup = new AppWebWindowController(*m_windows, true, std::nullopt);
    if (!popup->makeWindow()) {
        delete popup;
        return;
    }
    // Set before the request is opened, so that the page's first title change is already followed;
    // until then the title is empty.
    popup->m_followsTitle = true;
    popup->m_window->setTitle(QString());
    m_windows->m_popups.append(popup);
    if (!webpopup::open(request, popup->m_window, popup->m_webView, webpopup::centred(*size, reference), popup)) {
        AppLog::web().warning(QStringLiteral("弹出窗口未能接收它的页面"));
        // By now the pop-up is in m_popups, so it is closed rather than deleted directly:
        // windowWillClose() removes the entry and defers the deletion.
        popup->close();
        return;
    }
    popup->m_window->raise();
    popup->m_window->requestActivate();
}

void AppWebWindowController::windowCloseRequested()
{
    close();
}

void AppWebWindowController::fileDialogRequested(QObject *request)
{
    if (!request)
        return;
    // Answered here, not by Qt WebEngine's own dialog.
    request->setProperty("accepted", true);
    // The request must outlive this call while the chooser is open. C++ ownership keeps the QML
    // garbage collector from taking it; answerFileDialog() deletes it when done.
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    answerFileDialog(request);
}

// Runs as a coroutine, suspended while the user chooses. The request is taken as a QPointer by
// value, so the coroutine keeps its own copy and can tell afterwards whether the request still
// exists.
QCoro::Task<void> AppWebWindowController::answerFileDialog(QPointer<QObject> request)
{
    FileChooserRequest ask;
    switch (request->property("mode").toInt()) {
    case fileModeOpenMultiple:
        ask.mode = FileChooserRequest::Mode::openFiles;
        break;
    case fileModeUploadFolder:
        ask.mode = FileChooserRequest::Mode::openFolder;
        break;
    case fileModeSave:
        ask.mode = FileChooserRequest::Mode::saveFile;
        ask.suggestedName = request->property("defaultFileName").toString();
        break;
    // Covers fileModeOpen and any value not listed above: a single file is asked for.
    default:
        ask.mode = FileChooserRequest::Mode::openFile;
        break;
    }
    std::unique_ptr<FileChooser> chooser = m_windows && m_windows->m_fileChooserFactory
                                               ? m_windows->m_fileChooserFactory(m_window)
                                               : std::make_unique<QuickFileChooser>(m_window);
    std::optional<QList<QUrl>> chosen;
    try {
        chosen = co_await chooser->choose(ask);
    } catch (const std::exception &) {
        // A chooser that throws counts as a cancelled one, so the page still gets its refusal
        // below.
        chosen.reset();
    }
    if (!request)
        co_return;
    if (chosen && !chosen->isEmpty()) {
        QStringList files;
        for (const QUrl &url : std::as_const(*chosen))
            files.append(url.toLocalFile());
        emit fileDialogAnswered(request, files);
    } else {
        emit fileDialogRefused(request);
    }
    // Ends the ownership taken in fileDialogRequested(); the view has answered the request by now,
    // during the emit.
    request->deleteLater();
}

void AppWebWindowController::titleChanged()
{
    // Only pop-ups set m_followsTitle, so a main window keeps the translated title show() gave it.
    if (!m_followsTitle || !m_window || !m_webView)
        return;
    m_window->setTitle(m_webView->property("title").toString());
}

void AppWebWindowController::close()
{
    // Bookkeeping comes first. If closing the window makes the view report it again, m_closed
    // turns that second call into a no-op.
    windowWillClose();
    if (m_window)
        m_window->close();
}

void AppWebWindowController::windowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_followsTitle = false;
    if (m_webView) {
        // Must precede the lines below: the view is asked to stop loading while it is still
        // attached.
        emit stopRequested();
        // Nothing the view says from now on reaches this controller; the view goes with the
        // window, which goes with this controller.
        m_webView->blockSignals(true);
        m_webView = nullptr;
    }
    // Deferred, because this can be called from the window's own closing handler, and deleting the
    // controller deletes that window.
    deleteLater();
    if (!m_windows)
        return;
    // A closing pop-up does not match here, so the main window stays registered.
    if (m_windows->m_open == this)
        m_windows->m_open = nullptr;
    m_windows->m_popups.removeAll(this);
    // Also drops entries whose controllers have already been destroyed.
    m_windows->m_popups.removeAll(nullptr);
    if (m_windows->m_events)
        emit m_windows->m_events->userProfileChanged();
}

} // namespace quorvel
