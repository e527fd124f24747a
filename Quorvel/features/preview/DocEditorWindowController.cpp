/*
 * Opens a document either as given HTML or as an editor page in a web view window, and runs the
 * download and share actions for it. open() closes what was shown before, then picks the way to
 * show the new document; an editor's controller stays in its slot until windowWillClose() releases
 * it and schedules its deletion. Functions set in the shared registry take the place of the
 * built-in ways. Download and share both look up the item's current name first and, as coroutines,
 * work with copies and guarded pointers, because the window can close during a wait.
 */
#include "Quorvel/features/preview/DocEditorWindowController.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/preview/DocEditorHook.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/WindowSlot.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/ViewerAnchor.h"
#include "Quorvel/foundation/ui/WebProfile.h"
#include "Quorvel/foundation/ui/WindowKind.h"
#include "Quorvel/foundation/ui/WindowTitle.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

#include <QGuiApplication>
#include <QScreen>

namespace quorvel {

namespace {

const QUrl kHTMLWindow(QStringLiteral("qrc:/Quorvel/features/preview/HTMLDocumentWindow.qml"));
const QUrl kEditorWindow(QStringLiteral("qrc:/Quorvel/features/preview/DocEditorWindow.qml"));

// One for the whole process: there is a single HTML window whatever slot was used, while editor
// windows are kept per slot. An empty function means the built-in way is taken.
struct Registry {
    DocEditorWindowController::PageOpener pageOpener;
    DocEditorWindowController::HTMLOpener htmlOpener;
    DocEditorWindowController::ItemResolver itemResolver;
    std::function<void(const czk::FileItem &)> downloader;
    DocEditorWindowController::SharePresenter sharePresenter;
    QPointer<QQuickWindow> htmlWindow;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Closed by its title bar the HTML window would only hide: it goes, with its web view and the web
// engine's page, as when another document replaces it. Hidden otherwise (the application lock
// hides it) it stays.
class HTMLWindowCloser : public QObject {
public:
    // A child of the window it watches, so it goes with the window and its plain pointer needs no
    // guard.
    explicit HTMLWindowCloser(QQuickWindow *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            // The registry may by now hold another window, or none when closeHTMLWindow() began
            // the close, so the entry is cleared only if it is this window.
            if (registry().htmlWindow == m_window)
                registry().htmlWindow = nullptr;
            // Deferred, because the window is still in the middle of receiving this very event.
            m_window->deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QQuickWindow *m_window;
};

void closeHTMLWindow()
{
    if (QQuickWindow *window = registry().htmlWindow) {
        // Cleared before close(), whose Close event runs HTMLWindowCloser. Both ask for deletion;
        // Qt deletes the object once however often deleteLater() is called.
        registry().htmlWindow = nullptr;
        window->close();
        window->deleteLater();
    }
}

void closeEditorWindow(DocEditorWindowController::Slot &slot)
{
    if (DocEditorWindowController *controller = slot.open()) {
        // The slot is emptied first, so it is free for the next controller. Closing the window may
        // already lead to windowWillClose(), which clears the controller's window; only if it has
        // not is the teardown run here. The controller is still valid at that point because its
        // own deletion is deferred.
        slot.release(controller);
        if (QQuickWindow *window = controller->window())
            window->close();
        if (controller->window())
            controller->windowWillClose();
    }
}

void showHTML(const UiText &title, const QString &html)
{
    QQuickWindow *window = makeOwnWindow(QuickUi::viewerWindowEngine(), kHTMLWindow, {{QStringLiteral("html"), html}},
                                         AppLog::window(), QStringLiteral("文档窗口"));
    if (!window)
        return;
    setWindowKind(window, WindowKind::viewer);
    WindowTitle::follow(*window, title);
    registry().htmlWindow = window;
    window->installEventFilter(new HTMLWindowCloser(window));
    window->show();
}

// The focused window, else the window the request came from; the editor takes its frame.
QWindow *referenceWindow(QWindow *from)
{
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    return from && from->isVisible() ? from : nullptr;
}

} // namespace

DocEditorWindowController::DocEditorWindowController(Slot &slot, std::optional<ScreenServices> services,
                                                     czk::FileItem item, QUrl pageURL)
    : m_slot(&slot), m_services(std::move(services)), m_item(std::move(item)), m_pageURL(std::move(pageURL)), m_toast(new DocToastModel(this))
{
}

// Covers a controller deleted without windowWillClose(), which clears the window itself.
DocEditorWindowController::~DocEditorWindowController()
{
    if (m_window)
        m_window->deleteLater();
}

void DocEditorWindowController::open(Slot &slot, std::optional<ScreenServices> services, const czk::FileItem &item,
                                     const UiText &title, const QUrl &pageURL, const std::optional<QString> &html,
                                     QWindow *from)
{
    // Both windows are web views: where pages cannot open neither is made (none is open).
    if (!weblink::mayOpenPages())
        return;
    // Done ahead of the checks below, so a page address that is then refused leaves the earlier
    // windows closed.
    closeHTMLWindow();
    closeEditorWindow(slot);
    if (html) {
        if (registry().htmlOpener)
            registry().htmlOpener(title.text(), *html);
        else
            showHTML(title, *html);
        return;
    }
    std::map<QString, QString> cookies;
    if (services && services->account.session())
        cookies = services->account.session()->cookies;
    if (registry().pageOpener) {
        registry().pageOpener(title.text(), pageURL, cookies);
        return;
    }
    if (!WebProfile::allowsPageUrl(pageURL))
        return;
    QWindow *reference = referenceWindow(from);
    auto *controller = new DocEditorWindowController(slot, services, item, pageURL);
    // On failure the controller is not yet in the slot and has no window, so a plain delete is
    // enough.
    if (!controller->makeWindow(title)) {
        delete controller;
        return;
    }
    slot.keep(controller);
    QQuickWindow *window = controller->m_window;
    const QRect frame = reference ? reference->geometry() : QRect();
    // Both sides must reach the minimum for the frame to be taken over. Without a reference the
    // frame is empty and fails the test, which leads to the default size.
    if (frame.width() >= kMinimumSize.width() && frame.height() >= kMinimumSize.height()) {
        window->setGeometry(frame);
    } else {
        const QScreen *screen = reference ? reference->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kDefaultSize);
        // Centred by taking half the window's size from the centre of the area. An area of
        // 1920×1080 at the origin has its centre at (959, 539), so a window of 1000×700 would
        // start at (459, 189).
        window->setGeometry(QRect(area.center() - QPoint(kDefaultSize.width() / 2, kDefaultSize.height() / 2),
                                  kDefaultSize));
    }
    // Guarded because the window may close before the cookies are in place; the callback then does
    // nothing.
    bringForward(*window);
    // The page loads once the session's cookies are in the profile's store.
    QPointer<QObject> view = controller->m_webView;
    // Without services there are no cookies to place, and no host is asked for.
    const czk::ServiceHosts hosts = services ? services->hosts : czk::ServiceHosts();
    WebProfile::shared().placeSessionCookies(cookies, hosts, controller, [view, pageURL] {
        if (view)
            view->setProperty("url", pageURL);
    });
}

bool DocEditorWindowController::makeWindow(const UiText &title)
{
    QQuickWindow *window = makeOwnWindow(
        QuickUi::viewerWindowEngine(), kEditorWindow,
        {{QStringLiteral("controller"), QVariant::fromValue(this)}, {QStringLiteral("pageUrl"), m_pageURL}},
        AppLog::window(), QStringLiteral("编辑器窗口"));
    if (!window)
        return false;
    setWindowKind(window, WindowKind::viewer);
    m_window = window;
    // The QML file exposes its web view under this property name. If it is missing the pointer is
    // null, and then neither the first load nor newWindowRequested() has any effect.
    m_webView = window->property("webView").value<QObject *>();
    WindowTitle::follow(*window, title);
    window->setMinimumSize(kMinimumSize);
    return true;
}

void DocEditorWindowController::setPageOpener(PageOpener opener) { registry().pageOpener = std::move(opener); }

void DocEditorWindowController::setHTMLOpener(HTMLOpener opener) { registry().htmlOpener = std::move(opener); }

void DocEditorWindowController::setItemResolver(ItemResolver resolver)
{
    registry().itemResolver = std::move(resolver);
}

void DocEditorWindowController::setDownloader(std::function<void(const czk::FileItem &)> downloader)
{
    registry().downloader = std::move(downloader);
}

void DocEditorWindowController::setSharePresenter(SharePresenter presenter)
{
    registry().sharePresenter = std::move(presenter);
}

QQuickWindow *DocEditorWindowController::htmlWindow() { return registry().htmlWindow; }

// Gives the item under its current name. The result is empty only when there is neither a service
// nor a resolver to ask; a failed lookup still gives the item with the name known so far, so
// download and share can go on.
QCoro::Task<std::optional<czk::FileItem>> DocEditorWindowController::resolvedItem()
{
    if (!m_services && !registry().itemResolver)
        co_return std::nullopt;
    // A copy in the coroutine's frame, since the controller may be gone when the lookup returns.
    czk::FileItem item = m_item;
    if (item.id.isEmpty())
        co_return item;
    QPointer<DocEditorWindowController> self(this);
    try {
        czk::FileItem fresh = item;
        if (registry().itemResolver) {
            fresh = co_await registry().itemResolver(item);
        } else {
            czk::FileService files(m_services->api);
            const czk::FileProperties properties = co_await files.fetchProperties(item.id, false);
            fresh.name = properties.name;
        }
        // Only the name is taken from the lookup, and an empty one is ignored; the other fields
        // stay as open() received them.
        if (!fresh.name.isEmpty())
            item.name = fresh.name;
    } catch (const std::exception &) {
        co_return item; // the name given to open()
    }
    // Remembered for the next action and announced only on a real change. The caller gets its item
    // even if the controller has gone.
    if (self && item.name != self->m_item.name) {
        self->m_item.name = item.name;
        emit self->itemChanged();
    }
    co_return item;
}

void DocEditorWindowController::downloadDocument()
{
    if (!m_services && !registry().downloader)
        return;
    runDownload();
}

QCoro::Task<void> DocEditorWindowController::runDownload()
{
    // Copied before the wait, because members cannot be read afterwards if the window was closed
    // meanwhile.
    const std::optional<ScreenServices> services = m_services;
    QPointer<DocToastModel> toast(m_toast);
    const std::optional<czk::FileItem> item = co_await resolvedItem();
    if (!item)
        co_return;
    // Every click downloads; a window closed meanwhile still gets its download queued. A refusal
    // before any byte is the toast in place of "started".
    const auto download = registry().downloader;
    if (!download && !services)
        co_return;
    startDownloadTellingRefusal(
        toast, [toast](UiText reason) { toast->show(reason.text()); },
        [&](Destinations::DownloadRefused refused) {
            // A downloader that was set wins over the services and is not given the refusal
            // callback.
            if (download)
                download(*item);
            else
                services->destinations.download(*item, std::move(refused));
        },
        [&] {
            toast->show(czk::AppLanguageBundle::localizedFormat(QStringLiteral("已开始下载「%@」，可在传输管理查看"),
                                                                item->name));
        });
}

void DocEditorWindowController::shareDocument()
{
    // Two flags cover one action: m_shareResolving the time of the name lookup, m_shareSheetShown
    // the time the dialog is up. A second click in either is ignored, so two dialogs cannot be
    // started.
    if ((!m_services && !registry().itemResolver) || m_shareSheetShown || m_shareResolving)
        return;
    runShare();
}

QCoro::Task<void> DocEditorWindowController::runShare()
{
    QPointer<DocEditorWindowController> self(this);
    m_shareResolving = true;
    const std::optional<czk::FileItem> item = co_await resolvedItem();
    if (!self)
        co_return;
    self->m_shareResolving = false;
    const std::optional<ScreenServices> services = self->m_services;
    const SharePresenter presenter = registry().sharePresenter;
    // Tested again after the wait: windowWillClose() clears the window at once but deletes the
    // controller later, so the controller can still be here without a window to show the dialog
    // on.
    if (!item || self->m_shareSheetShown || !self->m_window || (!presenter && !services))
        co_return;
    self->m_shareSheetShown = true;
    self->m_shareToken = platform::CancelToken();
    const platform::CancelToken token = self->m_shareToken;
    // Tells this dialog from a later one. If round 1 is dismissed and round 2 opens before the
    // first wait ends, the check at the end compares 2 with 1 and leaves the new dialog alone.
    const quint64 round = ++self->m_shareRound;
    emit self->shareSheetChanged();

    ShareDialogExits exits;
    exits.onClose = [self] {
        if (self)
            self->dismissShareSheet();
    };
    AppEvents *events = self->m_services ? &self->m_services->events : nullptr;
    exits.onOpenManage = [self, events] {
        // Only the dismissal depends on the controller; the share list is requested either way
        // when there are services.
        if (self)
            self->dismissShareSheet();
        if (events)
            emit events->shareListRequested();
    };
    if (presenter) {
        co_await presenter(self->m_window, *item, std::move(exits), token);
    } else {
        ShareRequest request;
        request.items = {*item};
        co_await services->destinations.showShareDialog(self->m_window, std::move(request), std::move(exits), token);
    }
    // However the dialog ended (its exits, the window closing), it is gone.
    if (self && self->m_shareRound == round)
        self->dismissShareSheet();
}

void DocEditorWindowController::dismissShareSheet()
{
    // Called by the exits and again when the dialog's wait ends, so a repeat must do nothing. The
    // flag is cleared before the cancel, so a call that comes back through the cancel also stops
    // here.
    if (!m_shareSheetShown)
        return;
    m_shareSheetShown = false;
    m_shareToken.cancel();
    emit shareSheetChanged();
}

void DocEditorWindowController::openInBrowser()
{
    if (!m_pageURL.isEmpty())
        AppWebWindowController::openExternally(m_pageURL);
}

void DocEditorWindowController::newWindowRequested(QObject *request)
{
    if (!request || !m_webView)
        return;
    // The page's new window loads in this view.
    const QUrl requested = request->property("requestedUrl").toUrl();
    // An empty or disallowed address is dropped and the view stays on its page.
    if (!requested.isEmpty() && WebProfile::allowsPageUrl(requested))
        m_webView->setProperty("url", requested);
}

// Ends the share dialog and lets go of the slot before anything is deleted. Both deletions are
// deferred, as callers such as closeEditorWindow() are still using these objects; the cleared
// pointers show a resumed coroutine that the window is gone, and keep the destructor from handling
// it again.
void DocEditorWindowController::windowWillClose()
{
    m_shareToken.cancel();
    if (m_slot)
        m_slot->release(this);
    if (m_window)
        m_window->deleteLater();
    m_window = nullptr;
    m_webView = nullptr;
    deleteLater();
}

} // namespace quorvel
