#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QQmlEngine;

namespace quorvel {

class AppEvents;
class AppWebWindowController;
class FileChooser;

// The program's in-app web windows: a service page in a window of its own, signed in with the
// session's cookies (WebProfile: in memory, Secure, HttpOnly, for the service's domain of the
// hosts given). At most one main web window is open (`open()`); show() closes it before opening
// the next. Pages may open pop-up windows by script (any number, each with its own controller,
// sized by the page and titled by the page) and ask for files (a file chooser answers). Closing
// any of these windows announces a profile change on the events given, so the account header
// re-reads what a page may have changed (a membership bought). The shell keeps one and hands
// its show() along; a test its own. It may go before its windows, which then close unannounced.
// Main thread.
class AppWebWindows : public QObject {
public:
    AppWebWindows(AppEvents &events, czk::ServiceHosts hosts, QObject *parent = nullptr);

    // Opens the main web window over the application's main window (else its focused window;
    // else 1180 × 680 centred on the screen), titled by the key `title` in the interface language
    // (anew at a change of it), and loads `url` once the cookies are in the profile's store. An
    // address that is no http or https one is refused: no window opens; nor does one where web
    // pages cannot open (weblink::mayOpenPages, which tells the user why).
    void show(const QString &title, const QUrl &url, const std::map<QString, QString> &cookies);
    // The main web window's controller; none while none is open.
    AppWebWindowController *open() const;
    // The pages' pop-ups still open.
    QList<AppWebWindowController *> popups() const;
    // The file chooser of a window's file inputs (Qt Quick Dialogs' unless changed; tests).
    void setFileChooserFactory(std::function<std::unique_ptr<FileChooser>(QQuickWindow *)> factory);

private:
    friend class AppWebWindowController;

    QPointer<AppEvents> m_events;
    czk::ServiceHosts m_hosts;
    QPointer<AppWebWindowController> m_open;
    QList<QPointer<AppWebWindowController>> m_popups;
    std::function<std::unique_ptr<FileChooser>(QQuickWindow *)> m_fileChooserFactory;
};

// One web window of AppWebWindows: the main one or a page's pop-up.
//
// Pages and pop-ups load only http and https addresses (a scripted pop-up starts at
// about:blank); other schemes are refused and never handed to the desktop, and "在浏览器中打开"
// hands the desktop only http and https addresses. Main thread.
class AppWebWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AppWebWindows::show and by the pages' pop-ups")
    Q_PROPERTY(bool popup READ isPopup CONSTANT FINAL)
    Q_PROPERTY(QSize minimumSize READ minimumSize CONSTANT FINAL)

public:
    static constexpr QSize kDefaultSize{1180, 680};
    static constexpr QSize kMinimumSize{900, 600};
    static constexpr QSize kPopupDefaultSize{1000, 700};
    static constexpr QSize kPopupMinimumSize{480, 360};

    // Where "在浏览器中打开" goes (the desktop's browser unless changed; tests).
    static void setBrowserOpener(std::function<void(const QUrl &)> opener);
    // Hands an http or https address to that browser; any other address is refused (false).
    static bool openExternally(const QUrl &url);

    ~AppWebWindowController() override;

    bool isPopup() const { return m_popup; }
    QSize minimumSize() const { return m_popup ? kPopupMinimumSize : kMinimumSize; }
    QQuickWindow *window() const { return m_window; }
    // The window's WebEngineView; null once the window closed.
    QObject *webView() const { return m_webView; }
    // The address asked for; none for pop-ups.
    std::optional<QUrl> pageURL() const { return m_pageURL; }

    // Toolbar: reload (the page's address, else the address asked for again) and open in the
    // default browser (the page's address, else the one asked for).
    Q_INVOKABLE void reloadPage();
    Q_INVOKABLE void openInBrowser();

    // The web view's requests, forwarded by the window's view.
    Q_INVOKABLE void newWindowRequested(QObject *request);
    Q_INVOKABLE void windowCloseRequested();
    Q_INVOKABLE void fileDialogRequested(QObject *request);
    Q_INVOKABLE void titleChanged();
    // The window is closing (by the user, by script, or replaced).
    Q_INVOKABLE void windowWillClose();

signals:
    // What it asks of its view (the web view's and the file dialog request's types have no C++
    // header): the view does it at once, `webView.reload()`, `webView.stop()`,
    // `request.dialogAccept(files)`, `request.dialogReject()`.
    void reloadRequested();
    void stopRequested();
    void fileDialogAnswered(QObject *request, const QStringList &files);
    void fileDialogRefused(QObject *request);

private:
    friend class AppWebWindows;

    AppWebWindowController(AppWebWindows &windows, bool popup, std::optional<QUrl> pageURL);
    static QQmlEngine &engine();
    // Makes the window and its view; false when the view cannot be made.
    bool makeWindow();
    void load(const QUrl &url);
    void close();
    QCoro::Task<void> answerFileDialog(QPointer<QObject> request);

    // The windows it was shown among; none once they are gone.
    QPointer<AppWebWindows> m_windows;
    bool m_popup = false;
    std::optional<QUrl> m_pageURL;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_webView;
    bool m_followsTitle = false;
    bool m_closed = false;
};

} // namespace quorvel
