#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class CloudDownloadViewModel;

// The account's link quota: what remains and the total, as each loaded page tells them, and the
// detail the quota sheet shows, asked for when it opens. The model publishes it (quotaChanged).
// Main thread.
class CloudQuota {
public:
    explicit CloudQuota(CloudDownloadViewModel &model);

    qint64 remaining() const { return m_remaining; }
    qint64 total() const { return m_total; }
    const std::optional<czk::CloudQuotaInfo> &detail() const { return m_detail; }
    void applyPageQuota(qint64 remaining, qint64 total);
    QCoro::Task<void> loadDetail();

private:
    CloudDownloadViewModel &m_model;
    qint64 m_remaining = 0;
    qint64 m_total = 0;
    std::optional<czk::CloudQuotaInfo> m_detail;
};

} // namespace quorvel
