#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/preview/DocEditorHook.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/ShareRequest.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "Quorvel/foundation/ui/WindowSlot.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>
#include <map>
#include <optional>

#include <qcoro/qcorotask.h>

namespace quorvel {

// The online document window. An office document's page of the service opens in the editor
// window (DocEditorWindow.qml): 1180 × 760 over the focused window (else the main window, else
// centred), at least 800 × 560, signed in with the session's cookies, with "在浏览器中打开" in
// its toolbar. The page's own download and share controls (DocEditorHook) and any answer the
// view cannot show become the program's download, with a toast, and its share-link dialog over
// the one file (one at a time; "manage" there leads to the share-link list); pages asking for a new window load in the same view, and only http and https
// addresses are loaded. At most one editor window is open in the slot it is opened in (the
// shell's).
//
// A downloaded HTML file opens in a window of its own that shows the text without any origin of
// the service, without the session's cookies and without running its scripts; its links go to
// the browser (HTMLDocumentWindow.qml). Opening either closes the document window opened
// before. Main thread.
class DocEditorWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DocEditorWindowController::open")
    // The share-link dialog is shown over the page.
    Q_PROPERTY(bool shareSheetShown READ shareSheetShown NOTIFY shareSheetChanged FINAL)
    // The file's name as last known (refreshed before a download or a share).
    Q_PROPERTY(QString itemName READ itemName NOTIFY itemChanged FINAL)
    // The window's toast.
    Q_PROPERTY(quorvel::DocToastModel *toast READ toast CONSTANT FINAL)

public:
    static constexpr QSize kDefaultSize{1180, 760};
    static constexpr QSize kMinimumSize{800, 560};

    // (The title as it reads when the page is asked for.)
    using PageOpener = std::function<void(const QString &title, const QUrl &url, const std::map<QString, QString> &)>;
    using HTMLOpener = std::function<void(const QString &title, const QString &html)>;
    // The file's current properties; the name given to open() is kept when it fails (throws).
    using ItemResolver = std::function<QCoro::Task<czk::FileItem>(const czk::FileItem &)>;
    // Shows the share-link dialog for the file over the window until it ends or the token is
    // cancelled, leaving through one of the exits.
    using SharePresenter = std::function<QCoro::Task<void>(QQuickWindow *, czk::FileItem, ShareDialogExits, platform::CancelToken)>;

    // With `html`, the text is shown (pageURL is the file's location, not loaded); otherwise
    // the page at pageURL in the editor window. Without services (tests) the page opens without
    // the session's cookies, and downloads and shares need their stand-ins.
    // `from`: the window the request comes from, whose frame the editor takes unless another
    // window has the focus. Where web pages cannot open neither window opens (the user is told).
    using Slot = WindowSlot<DocEditorWindowController>;

    // The window is titled by `title`, anew at a change of the language.
    static void open(Slot &slot, std::optional<ScreenServices> services, const czk::FileItem &item, const UiText &title,
                     const QUrl &pageURL, const std::optional<QString> &html, QWindow *from = nullptr);

    // Where pages and HTML texts go instead of the editor and HTML windows (tests).
    static void setPageOpener(PageOpener opener);
    static void setHTMLOpener(HTMLOpener opener);
    // Where the file's name is refreshed (the service's properties unless set; tests).
    static void setItemResolver(ItemResolver resolver);
    // Where the editor's downloads go (the program's download unless set; tests).
    static void setDownloader(std::function<void(const czk::FileItem &)> downloader);
    // What shows the share-link dialog (the program's dialog unless set; tests).
    static void setSharePresenter(SharePresenter presenter);
    // The open HTML window, if any.
    static QQuickWindow *htmlWindow();

    ~DocEditorWindowController() override;

    QQuickWindow *window() const { return m_window; }
    QObject *webView() const { return m_webView; }
    DocToastModel *toast() const { return m_toast; }
    QUrl pageURL() const { return m_pageURL; }
    const czk::FileItem &item() const { return m_item; }
    QString itemName() const { return m_item.name; }
    bool shareSheetShown() const { return m_shareSheetShown; }

    // The page's download and share controls, and answers the view cannot show.
    Q_INVOKABLE void downloadDocument();
    Q_INVOKABLE void shareDocument();
    Q_INVOKABLE void dismissShareSheet();
    // Toolbar: the page asked for, in the default browser.
    Q_INVOKABLE void openInBrowser();
    // The web view's requests, forwarded by the window's view.
    Q_INVOKABLE void newWindowRequested(QObject *request);
    // The window is closing (by the user or replaced).
    Q_INVOKABLE void windowWillClose();

signals:
    void shareSheetChanged();
    void itemChanged();

private:
    DocEditorWindowController(Slot &slot, std::optional<ScreenServices> services, czk::FileItem item, QUrl pageURL);
    bool makeWindow(const UiText &title);
    QCoro::Task<std::optional<czk::FileItem>> resolvedItem();
    QCoro::Task<void> runDownload();
    QCoro::Task<void> runShare();

    QPointer<WindowSlotBase> m_slot;
    std::optional<ScreenServices> m_services;
    czk::FileItem m_item;
    QUrl m_pageURL;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_webView;
    DocToastModel *m_toast = nullptr;
    bool m_shareSheetShown = false;
    bool m_shareResolving = false;
    // Ends the dialog shown (a dismissal from here, the window closing).
    platform::CancelToken m_shareToken;
    quint64 m_shareRound = 0;
};

} // namespace quorvel
