#pragma once

#include "CoreZarnKit/support/UserText.h"
#include "CoreZarnKit/transfer/TransferFailure.h"
#include "CoreZarnKit/upload/UploadTaskState.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace czk {

class UploadEngine;

// What the upload engine knows of a task's failure until it is written: the phase a run is
// in, when it started, the retries it made, the object-storage context of its multipart upload
// and the details of the failure that ended it; with the record written to the engine's
// failureLogger once the task turns failed, and the ids of tasks that failed for lack of
// network. Main thread.
class UploadFailures {
public:
    // The details of a failure (phase, category, code, attempt, underlying errors, storage
    // context), kept until the task turns failed and its record is completed and written.
    using PendingFailure = TransferFailure;

    // The object-storage context of a running multipart upload, for failure records.
    struct OSSContext {
        QString bucket;
        qint64 part = 0;
        QString uploadId;
        bool operator==(const OSSContext &) const = default;
    };

    explicit UploadFailures(UploadEngine &engine) : m_engine(engine) {}

    // Whether the error, or one beneath it, says that a local file is missing or unreadable:
    // POSIX 2, 13 or 5; Cocoa 4 or 256-511; URL -1100, -1102 or -3001.
    static bool isSourceFileError(const std::exception &error);
    // The task's error text for a failure, in the program's words (the system's and the
    // libraries' own descriptions go to the log only), worded when it is read.
    static UserText failureText(const std::exception_ptr &error, bool sourceMissing);

    // Records the failure that ended a hashing or running task's run and fails it.
    void record(const QString &id, const std::exception_ptr &error);
    // The record of a task that turned failed, to the failure logger (which the caller checks).
    void writeRecord(const UploadTaskState &task);

    std::optional<PendingFailure> pendingFailure(const QString &id) const;
    void setPendingFailure(const QString &id, const PendingFailure &pending) { m_pendingFailure.insert(id, pending); }
    std::optional<QString> uploadPhase(const QString &id) const;
    void setUploadPhase(const QString &id, const QString &phase) { m_uploadPhase.insert(id, phase); }
    void markStarted(const QString &id, const QDateTime &at) { m_taskStartedAt.insert(id, at); }
    QStringList retryTrace(const QString &id) const { return m_retryTrace.value(id); }
    void appendRetryTrace(const QString &id, const QString &entry) { m_retryTrace[id].append(entry); }
    void setOSSContext(const QString &id, const OSSContext &context) { m_ossContext.insert(id, context); }
    // A completed task leaves nothing behind.
    void forgetCompleted(const QString &id);

    const QSet<QString> &networkInterruptedIds() const { return m_networkInterruptedIds; }
    void forgetNetworkInterrupted(const QString &id) { m_networkInterruptedIds.remove(id); }
    void clearNetworkInterrupted() { m_networkInterruptedIds.clear(); }

private:
    UploadEngine &m_engine;
    QHash<QString, PendingFailure> m_pendingFailure;
    QHash<QString, QString> m_uploadPhase;
    QHash<QString, QDateTime> m_taskStartedAt;
    QHash<QString, OSSContext> m_ossContext;
    QHash<QString, QStringList> m_retryTrace;
    QSet<QString> m_networkInterruptedIds;
};

} // namespace czk
