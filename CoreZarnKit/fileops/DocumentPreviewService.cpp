/*
 * Posts the pick code as a form to the web API host and awaits the answer envelope, whose
 * ensureSuccess turns a refusal into an error.
 */
#include "CoreZarnKit/fileops/DocumentPreviewService.h"

namespace czk {

QCoro::Task<void> DocumentPreviewService::reportBehavior(QString pickCode)
{
    if (pickCode.isEmpty())
        co_return;
    const QString url = QStringLiteral("https://") + m_client.hosts().webAPI + QStringLiteral("/files/doc_behavior");
    const auto envelope = co_await m_client.request<EmptyData>(
        Endpoint::post(url, {}, QMap<QString, QString>{{QStringLiteral("pickcode"), pickCode}}));
    envelope.ensureSuccess();
}

} // namespace czk
