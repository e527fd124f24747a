/*
 * Ties a web view's navigation and certificate errors to WebProfile's rules. Both handlers are
 * static and keep no state, so a verdict depends on the request or error alone.
 */
#include "Quorvel/foundation/ui/ServicePageGuard.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/WebProfile.h"

namespace quorvel {

void ServicePageGuard::setWeb(QObject *web)
{
    if (m_web == web)
        return;
    // The old view's connections to this object are cut before the new one is watched.
    if (m_web)
        disconnect(m_web, nullptr, this, nullptr);
    m_web = web;
    if (!weblink::watch(web, this, {.navigation = navigationRequested, .certificateError = certificateError}))
        AppLog::web().warning(QStringLiteral("ServicePageGuard 需要一个 WebEngineView"));
    emit webChanged();
}

bool ServicePageGuard::certificateError(const WebCertificateError &error)
{
    return WebProfile::acceptsCertificateChain(error.chain, error.url);
}

void ServicePageGuard::navigationRequested(const WebNavigation &request)
{
    if (!WebProfile::allowsPageUrl(request.url))
        request.reject();
}

} // namespace quorvel
