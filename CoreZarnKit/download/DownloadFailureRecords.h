#pragma once

#include "CoreZarnKit/download/DownloadFailures.h"
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace czk {

// The failure records of the download engine's tasks: what the task is, where, how busy the
// engine was and whether the network was reachable, with the failure's details, its retry
// trace and how long the task's run had taken. Nothing is written without a logger. Main thread.
class DownloadFailureRecords {
public:
    using PendingFailure = DownloadFailures::PendingFailure;

    explicit DownloadFailureRecords(std::shared_ptr<TransferFailureLogger> logger) : m_logger(std::move(logger)) {}

    void setLogger(std::shared_ptr<TransferFailureLogger> logger) { m_logger = std::move(logger); }
    const std::shared_ptr<TransferFailureLogger> &logger() const { return m_logger; }
    void setNetworkReachable(std::function<bool()> hook) { m_networkReachable = std::move(hook); }

    // A task's run starts; its first start since it was last forgotten counts.
    void noteStarted(const QString &id, const QDateTime &at)
    {
        if (!m_taskStartedAt.contains(id))
            m_taskStartedAt.insert(id, at);
    }
    void forgetStart(const QString &id) { m_taskStartedAt.remove(id); }

    // The record of a task that failed at `stamp` (its start goes); `concurrency`: the running
    // tasks. The caller takes the failure's details and trace only when a logger is set.
    void recordFailure(const DownloadTaskState &task, const std::optional<PendingFailure> &pending,
                       const QStringList &trace, const std::optional<qint64> &traceTotal, qint64 concurrency,
                       const QDateTime &stamp);
    // The folder preparations that an earlier run left unfinished, found when the store loads.
    void recordInterruptedPreparations(const QList<DownloadTaskState> &tasks, qint64 concurrency,
                                       const QDateTime &stamp);

private:
    TransferFailure recordBase(const DownloadTaskState &task, qint64 concurrency) const;

    std::shared_ptr<TransferFailureLogger> m_logger;
    std::function<bool()> m_networkReachable;
    // When each task's run started.
    QHash<QString, QDateTime> m_taskStartedAt;
};

} // namespace czk
