/*
 * Keeps a web view on the text it was given by filtering its navigation requests and passing
 * clicked links and new-window requests to openExternally().
 */
#include "Quorvel/preview/HTMLDocumentGuard.h"

#include "Quorvel/webwindow/AppWebWindowController.h"
#include "Quorvel/webwindow/WebViewSignals.h"

#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>

namespace quorvel {

HTMLDocumentGuard::HTMLDocumentGuard(QObject *parent) : QObject(parent) {}

void HTMLDocumentGuard::setWeb(QObject *web)
{
    if (web == m_web)
        return;
    // Without this, requests from the former view would still reach the guard. The signals below
    // are connected by signature text because the view is held as a plain QObject.
    if (m_web)
        disconnect(m_web, nullptr, this, nullptr);
    m_web = web;
    if (web) {
        connectByName(web, "navigationRequested(QWebEngineNavigationRequest*)", this,
                      "navigationRequested(QWebEngineNavigationRequest*)");
        connectByName(web, "newWindowRequested(QWebEngineNewWindowRequest*)", this,
                      "newWindowRequested(QWebEngineNewWindowRequest*)");
    }
    emit webChanged();
}

bool HTMLDocumentGuard::allowsLoad(const QUrl &url)
{
    // Qt WebEngine loads HTML text as a data: URL, so refusing that scheme would leave the view
    // empty. "DATA:text/html,x" passes, while "about:blank#a" and https addresses do not.
    return url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0
           || url.toString() == QLatin1String("about:blank");
}

bool HTMLDocumentGuard::openOutside(const QUrl &url)
{
    return AppWebWindowController::openExternally(url);
}

void HTMLDocumentGuard::navigationRequested(QWebEngineNavigationRequest *request)
{
    if (!request)
        return;
    // Tested before allowsLoad(), so even a clicked data: link is rejected here and handed
    // outside.
    if (request->navigationType() == QWebEngineNavigationRequest::LinkClickedNavigation) {
        request->reject();
        openOutside(request->url());
        return;
    }
    if (!allowsLoad(request->url()))
        request->reject();
}

void HTMLDocumentGuard::newWindowRequested(QWebEngineNewWindowRequest *request)
{
    if (request)
        openOutside(request->requestedUrl());
}

} // namespace quorvel
