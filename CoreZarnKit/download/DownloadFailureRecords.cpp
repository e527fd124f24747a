/*
 * Builds a TransferFailure from a download task and hands it to the logger; with no logger set,
 * both recording methods return at once. recordBase() copies what the task itself knows, and the
 * recording methods add phase, category and error text, recordFailure() also the details of the
 * pending failure. The start times are kept between calls: noteStarted() stores one, and
 * recordFailure() takes it out again to work out how long the run took.
 */
#include "CoreZarnKit/download/DownloadFailureRecords.h"

#include "CoreZarnKit/support/HashEntries.h"

namespace czk {

// What the task or the hook cannot supply is left at the record's default: no segment count
// without a plan, no reachability without a hook.
TransferFailure DownloadFailureRecords::recordBase(const DownloadTaskState &task, qint64 concurrency) const
{
    TransferFailure record;
    record.kind = TransferFailure::Kind::download;
    record.id = task.id;
    record.fileName = task.fileName;
    record.fileSize = task.totalBytes;
    record.doneBytes = task.receivedBytes;
    if (task.segments)
        record.segments = task.segments->size();
    record.relativePath = task.relativePath;
    record.groupName = task.groupName;
    if (m_networkReachable)
        record.networkReachable = m_networkReachable();
    record.concurrency = concurrency;
    return record;
}

void DownloadFailureRecords::recordInterruptedPreparations(const QList<DownloadTaskState> &tasks, qint64 concurrency,
                                                           const QDateTime &stamp)
{
    if (!m_logger)
        return;
    for (const DownloadTaskState &task : tasks) {
        TransferFailure record = recordBase(task, concurrency);
        record.phase = QStringLiteral("enumerate");
        record.category = QStringLiteral("enumerate");
        record.error = task.errorMessage.value_or(UserText::of(QStringLiteral("文件列表计算中断"))).worded();
        m_logger->log(record, stamp);
    }
}

void DownloadFailureRecords::recordFailure(const DownloadTaskState &task, const std::optional<PendingFailure> &pending,
                                           const QStringList &trace, const std::optional<qint64> &traceTotal,
                                           qint64 concurrency, const QDateTime &stamp)
{
    if (!m_logger)
        return;
    // Taken out rather than read: noteStarted() keeps an entry it finds, so a start left here
    // would make the task's next run seem to have begun with this one.
    const auto startedAt = takeHashEntry(m_taskStartedAt, task.id);
    TransferFailure record = recordBase(task, concurrency);
    record.phase = pending && pending->phase ? *pending->phase : QStringLiteral("unknown");
    record.category = pending && pending->category ? *pending->category : QStringLiteral("unknown");
    record.error = task.errorMessage.value_or(UserText::of(QStringLiteral("未知错误"))).worded();
    if (startedAt)
        record.elapsedMs = startedAt->msecsTo(stamp);
    if (!trace.isEmpty())
        record.trace = trace;
    if (pending) {
        record.attempt = pending->attempt;
        record.code = pending->code;
        record.underlying = pending->underlying;
        record.endpoint = pending->endpoint;
        record.segIndex = pending->segIndex;
        record.segRange = pending->segRange;
        record.httpOrigin = pending->httpOrigin;
        record.httpBody = pending->httpBody;
        record.redirects = pending->redirects;
        record.cookieCount = pending->cookieCount;
        record.cookieBytes = pending->cookieBytes;
        record.urlAgeMs = pending->urlAgeMs;
        record.expiresInMs = pending->expiresInMs;
        record.requestRange = pending->requestRange;
    }
    // A retry count set with the failure wins over the caller's trace total; if neither exists,
    // the field stays empty.
    record.retryCount = pending && pending->retryCount ? pending->retryCount : traceTotal;
    m_logger->log(record, stamp);
}

} // namespace czk
