#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

namespace quorvel {

class AppEnvironment;

// The online document window. A page of the service opens in the main web window, signed in
// with the session's cookies. A downloaded HTML file opens in a window of its own that shows
// the text without any origin of the service, without the session's cookies and without
// running its scripts; its links go to the browser (HTMLDocumentWindow.qml). Opening either
// closes the document window opened before. Main thread.
class DocEditorWindowController {
public:
    using PageOpener = std::function<void(const QString &title, const QUrl &url, const std::map<QString, QString> &)>;
    using HTMLOpener = std::function<void(const QString &title, const QString &html)>;

    // With `html`, the text is shown (pageURL is the file's location, not loaded); otherwise
    // the page at pageURL.
    static void open(AppEnvironment *env, const czk::FileItem &item, const QString &title, const QUrl &pageURL,
                     const std::optional<QString> &html);

    // Where pages and HTML texts go (the main web window and the HTML window unless set; tests).
    static void setPageOpener(PageOpener opener);
    static void setHTMLOpener(HTMLOpener opener);
    // The open HTML window, if any.
    static QQuickWindow *htmlWindow();
};

} // namespace quorvel
