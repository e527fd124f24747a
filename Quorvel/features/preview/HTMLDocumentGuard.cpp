/*
 * Decides where each navigation of the watched web view goes. A clicked link is rejected in the
 * view and handed to openOutside; other navigations go on unless allowsLoad refuses the address.
 */
#include "Quorvel/features/preview/HTMLDocumentGuard.h"

#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/webwindow/WebEngineLink.h"

namespace quorvel {

HTMLDocumentGuard::HTMLDocumentGuard(QObject *parent) : QObject(parent) {}

void HTMLDocumentGuard::setWeb(QObject *web)
{
    if (web == m_web)
        return;
    if (m_web)
        disconnect(m_web, nullptr, this, nullptr);
    m_web = web;
    weblink::watch(web, this,
                   {.navigation = navigationRequested, .newWindow = [](const QUrl &url) { openOutside(url); }});
    emit webChanged();
}

bool HTMLDocumentGuard::allowsLoad(const QUrl &url)
{
    // The second test compares the whole address, so about:blank#x is refused.
    return url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0
           || url.toString() == QLatin1String("about:blank");
}

bool HTMLDocumentGuard::openOutside(const QUrl &url)
{
    return AppWebWindowController::openExternally(url);
}

void HTMLDocumentGuard::navigationRequested(const WebNavigation &request)
{
    // Clicks are tested before the address, so even a clicked data: link is rejected here.
    if (request.type == WebNavigation::linkClicked) {
        request.reject();
        openOutside(request.url);
        return;
    }
    if (!allowsLoad(request.url))
        request.reject();
}

} // namespace quorvel
