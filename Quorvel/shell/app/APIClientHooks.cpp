/*
 * Ties an API client to the rest of the program. A successful POST to one of four fixed paths
 * becomes a space-usage signal, and a demand for verification opens a page in the presenter, whose
 * result goes back to the client as the awaited value.
 */
#include "Quorvel/shell/app/APIClientHooks.h"


namespace quorvel {

void postSpaceUsageChangeIfNeeded(const czk::URLRequest &request, AppEvents &events)
{
    if (!request.url || request.httpMethod != "POST")
        return;
    const QString path = request.url->path();
    static const QStringList kPaths = {QStringLiteral("/rb/clean"), QStringLiteral("/multimedia/relate_file"),
                                       QStringLiteral("/multimedia/listen"), QStringLiteral("/multimedia/watch")};
    // The comparison is exact and on the path alone: a query string makes no difference, while a
    // trailing slash or a longer path emits nothing.
    if (kPaths.contains(path))
        emit events.spaceUsageChanged();
}

namespace {

QCoro::Task<std::optional<QString>> presentVerification(SecurityVerificationPresenter *presenter, QUrl url,
                                                        platform::CancelToken token)
{
    if (!presenter || presenter->isPresented() || token.isCancelled())
        co_return std::nullopt;
    co_return co_await presenter->present(url, token);
}

} // namespace

void installAPIClientHooks(czk::APIClient &client, AppEvents &events, SecurityVerificationPresenter *presenter)
{
    client.onRequestSucceeded = [&events](const czk::URLRequest &request) {
        postSpaceUsageChangeIfNeeded(request, events);
    };
    client.onSecurityVerificationRequired = [presenter](QUrl url, platform::CancelToken token) {
        return presentVerification(presenter, url, std::move(token));
    };
}

} // namespace quorvel
