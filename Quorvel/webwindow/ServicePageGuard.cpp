/*
 * Guards one web view at a time: it answers the view's certificate errors and turns away
 * navigations that WebProfile does not allow. setWeb attaches both signals by name.
 */
#include "Quorvel/webwindow/ServicePageGuard.h"

#include "Quorvel/webwindow/WebProfile.h"

#include "Quorvel/webwindow/WebViewSignals.h"

namespace quorvel {

void ServicePageGuard::setWeb(QObject *web)
{
    if (m_web == web)
        return;
    // Without this the previous view would still reach the guard's slots.
    if (m_web)
        disconnect(m_web, nullptr, this, nullptr);
    m_web = web;
    if (web) {
        // The && stops at the first failure: if certificateError cannot be connected,
        // navigationRequested is not tried.
        const bool connected =
            connectByName(web, "certificateError(QWebEngineCertificateError)", this,
                          "certificateError(QWebEngineCertificateError)")
            && connectByName(web, "navigationRequested(QWebEngineNavigationRequest*)", this,
                             "navigationRequested(QWebEngineNavigationRequest*)");
        if (!connected)
            qWarning("Quorvel: ServicePageGuard needs a WebEngineView");
    }
    emit webChanged();
}

void ServicePageGuard::certificateError(const QWebEngineCertificateError &error)
{
    // A copy answers for the same error (it shares its state).
    QWebEngineCertificateError answer = error;
    if (WebProfile::acceptsCertificateChain(answer.certificateChain(), answer.url()))
        answer.acceptCertificate();
    else
        answer.rejectCertificate();
}

void ServicePageGuard::navigationRequested(QWebEngineNavigationRequest *request)
{
    // A permitted request is left untouched and goes ahead by default.
    if (request && !WebProfile::allowsPageUrl(request->url()))
        request->reject();
}

} // namespace quorvel
