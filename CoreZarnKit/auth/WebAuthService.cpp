/*
 * Sends the three steps of a web login as posts that differ only in the action at the end of the
 * address; prompt, slogin and cancel all go through send.
 */
#include "CoreZarnKit/auth/WebAuthService.h"

namespace czk {

QString WebAuthService::actionURL(const QString &action) const
{
    return m_client.clientInfo().apiURL(m_client.hosts().qrcode, action);
}

// The texts and the token are taken by value, so the coroutine owns them while it is suspended. An
// answer that arrives but reports failure is turned into an error by ensureSuccess.
QCoro::Task<void> WebAuthService::send(QString action, QString uid, platform::CancelToken token)
{
    const auto envelope = co_await m_client.request<EmptyData>(
        Endpoint::post(actionURL(action), {},
                       QMap<QString, QString>{{QStringLiteral("uid"), uid},
                                              {QStringLiteral("scanfrom"), m_client.clientInfo().clientType}}),
        token);
    envelope.ensureSuccess();
}

QCoro::Task<void> WebAuthService::prompt(QString uid, platform::CancelToken token)
{
    co_await send(QStringLiteral("prompt"), std::move(uid), std::move(token));
}

QCoro::Task<void> WebAuthService::slogin(QString uid, platform::CancelToken token)
{
    co_await send(QStringLiteral("slogin"), std::move(uid), std::move(token));
}

QCoro::Task<void> WebAuthService::cancel(QString uid, platform::CancelToken token)
{
    co_await send(QStringLiteral("cancel"), std::move(uid), std::move(token));
}

} // namespace czk
