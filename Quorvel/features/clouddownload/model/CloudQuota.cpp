/*
 * Keeps the quota numbers that loaded task pages bring and fetches the fuller detail on request;
 * both paths announce themselves through the model's quotaChanged.
 */
#include "Quorvel/features/clouddownload/model/CloudQuota.h"

#include "CoreZarnKit/clouddownload/CloudDownloadService.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/model/CloudCallOutcome.h"

#include <QPointer>

namespace quorvel {

CloudQuota::CloudQuota(CloudDownloadViewModel &model) : m_model(model) {}

void CloudQuota::applyPageQuota(qint64 remaining, qint64 total)
{
    m_remaining = remaining;
    m_total = total;
    emit m_model.quotaChanged();
}

QCoro::Task<void> CloudQuota::loadDetail()
{
    QPointer<CloudDownloadViewModel> model(&m_model);
    const auto service = m_model.service();
    std::optional<czk::CloudQuotaInfo> quota;
    const std::exception_ptr failure = co_await cloudcalls::failureOf(service->fetchQuota(m_model.lifetime()), quota);
    // The model may have gone during the request, so m_model is untouched until this check.
    if (!model)
        co_return;
    if (failure) {
        // The earlier detail stays in place when a fetch fails.
        m_model.handleError(failure);
        co_return;
    }
    m_detail = std::move(quota);
    emit m_model.quotaChanged();
}

} // namespace quorvel
