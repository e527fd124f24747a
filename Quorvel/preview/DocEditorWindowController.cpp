/*
 * Sends a document either to a QML window showing its HTML text or to a web window loading its
 * address with the session's cookies. Replaceable openers and the current HTML window sit in one
 * static registry, which open() consults after closing the previous window.
 */
#include "Quorvel/preview/DocEditorWindowController.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/preview/ViewerWindowController.h"
#include "Quorvel/webwindow/AppWebWindowController.h"

#include <QQmlComponent>

namespace quorvel {

namespace {

const QUrl kHTMLWindow(QStringLiteral("qrc:/Quorvel/preview/HTMLDocumentWindow.qml"));

struct Registry {
    DocEditorWindowController::PageOpener pageOpener;
    DocEditorWindowController::HTMLOpener htmlOpener;
    // QPointer turns null when the window is destroyed elsewhere, so htmlWindow() does not return
    // a dangling pointer.
    QPointer<QQuickWindow> htmlWindow;
};

Registry &registry()
{
    static Registry r;
    return r;
}

void closeHTMLWindow()
{
    if (QQuickWindow *window = registry().htmlWindow) {
        // Cleared before close(), so code that runs during closing already sees no open window.
        // deleteLater() then leaves the deletion to the event loop, in case the call came from one
        // of the window's own handlers.
        registry().htmlWindow = nullptr;
        window->close();
        window->deleteLater();
    }
}

void showHTML(const QString &title, const QString &html)
{
    QQmlComponent component(&ViewerWindowController::engine(), kHTMLWindow);
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("title"), title}, {QStringLiteral("html"), html}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qWarning("Quorvel: the document window cannot be made: %s", qUtf8Printable(component.errorString()));
        // The object is null if creation failed, but not if the QML root is some other type, which
        // would leak without this.
        delete object;
        return;
    }
    registry().htmlWindow = window;
    window->show();
}

} // namespace

void DocEditorWindowController::open(AppEnvironment *env, const czk::FileItem &item, const QString &title,
                                     const QUrl &pageURL, const std::optional<QString> &html)
{
    Q_UNUSED(item);
    closeHTMLWindow();
    // The test is for presence, not content: an empty string still counts as HTML.
    if (html) {
        if (registry().htmlOpener)
            registry().htmlOpener(title, *html);
        else
            showHTML(title, *html);
        return;
    }
    // Without an environment or session the map stays empty and the page is opened all the same.
    std::map<QString, QString> cookies;
    if (env && env->session())
        cookies = env->session()->cookies;
    if (registry().pageOpener)
        registry().pageOpener(title, pageURL, cookies);
    else
        AppWebWindowController::show(title, pageURL, cookies);
}

void DocEditorWindowController::setPageOpener(PageOpener opener)
{
    registry().pageOpener = std::move(opener);
}

void DocEditorWindowController::setHTMLOpener(HTMLOpener opener)
{
    registry().htmlOpener = std::move(opener);
}

QQuickWindow *DocEditorWindowController::htmlWindow()
{
    return registry().htmlWindow;
}

} // namespace quorvel
