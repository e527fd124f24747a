#pragma once

#include "CoreZarnKit/download/DownloadActiveAddress.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
#include "CoreZarnKit/download/DownloadFailures.h"
#include "CoreZarnKit/download/DownloadPartContext.h"
#include "CoreZarnKit/download/DownloadSegment.h"
#include "CoreZarnKit/download/DownloadTaskState.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace czk {

class DownloadTaskBook;

// The end of a download: the SHA-1 check of the partial file off the main thread, the rename
// to a free final name and the change to completed with its immediate save and the completion
// hook; and a finished file found under its final name, taken after the same check. A check
// is named by a token: a pause, a failure or a new check voids the one running. Main thread;
// the checks run on the thread pool and end with the engine.
class DownloadCompletion {
public:
    using PendingFailure = DownloadFailures::PendingFailure;

    // What the completion asks of the engine: the task list's changes, the failures' book and
    // back-off, and the transfer state a finished or refetched file no longer needs.
    class Host {
    public:
        virtual ~Host() = default;
        virtual const DownloadTaskBook &book() const = 0;
        virtual void updateTask(const QString &id, const std::function<void(DownloadTaskState &)> &change) = 0;
        virtual void clearSegments(const QString &id) = 0;
        virtual void failTask(const QString &id, const UserText &message) = 0;
        // Saves the list now in place of a pending debounced save.
        virtual void saveNowInPlaceOfPending() = 0;
        virtual void forgetPartSync(const QString &id) = 0;
        // The completion hook, when one is set.
        virtual void notifyCompleted(const DownloadTaskState &task) = 0;
        virtual void pump() = 0;
        // The transfer goes on from `segments` (a finished file under the final name did not match).
        virtual void planTransfer(const QString &id, const DownloadActiveAddress &active, qint64 size,
                                  QList<DownloadSegment> segments)
            = 0;
        virtual void forgetTransferState(const QString &id) = 0;
        virtual void appendRetryTrace(const QString &entry, const QString &id) = 0;
        virtual double backoffDelay(qint64 attempt) const = 0;
        virtual void failTransfer(const QString &id, const PendingFailure &failure, const UserText &message) = 0;
        virtual void restartAfterDelay(const QString &id, double delay) = 0;
        virtual void setPendingFailure(const QString &id, const PendingFailure &failure) = 0;
        virtual void setRetryPending(const QString &id) = 0;
        virtual bool takeIntegrityRefetch(const QString &id) = 0;
        virtual void resetTracking(const QString &id, bool dropBaseline) = 0;
        virtual void dropLiveCounts(const QString &id) = 0;
        virtual void dropSegmentStarts(const QString &taskId) = 0;
        // Both the address the task transfers from and its cached address go.
        virtual void forgetAddresses(const QString &id) = 0;
        virtual void forgetLiveCount(const QString &key) = 0;
        virtual void forgetPlan(const QString &id) = 0;
    };

    DownloadCompletion(Host &host, const DownloadPartContext &context, const DownloadEngineDefaults &defaults);

    bool integrityCheckEnabled() const { return m_integrityCheckEnabled; }
    void setIntegrityCheckEnabled(bool on) { m_integrityCheckEnabled = on; }

    // Every byte of a running task is written: the check (when a SHA-1 counts), then the rename.
    void beginCompletion(const QString &id);
    // The files that may be the finished file of a task without partial file, in the order of
    // the names a finished file takes (its final name, then the numbered ones up to the first
    // free name): each of the task's size, written since the task was added and no other
    // task's finished file. A file can be told for the task's only by its SHA-1: without one
    // only the final name of a task planned earlier is a candidate, as a run that ended between
    // the rename and the save leaves it.
    QStringList finishedFileCandidates(const QString &id, qint64 size, bool planned) const;
    // Completes the task with the first candidate that has the announced SHA-1 (checked off
    // the main thread) or, when no SHA-1 was announced, with the first candidate; otherwise
    // the transfer starts from `fallback`.
    void takeFinishedFile(const QString &id, const DownloadActiveAddress &active, qint64 size,
                          const QList<DownloadSegment> &fallback, const QStringList &candidates);
    // The task's running check no longer counts.
    void cancelCheck(const QString &id) { m_integrityVerificationTokens.remove(id); }
    // Forgets every check (another user's queue).
    void clear() { m_integrityVerificationTokens.clear(); }

private:
    struct IntegrityResult {
        std::optional<QString> digest;
        std::exception_ptr error;
    };

    void handleIntegrityResult(const QString &id, const QUuid &token, const IntegrityResult &result,
                               const QString &expectedSHA1);
    void finalize(const QString &id);
    // Drops what a task's transfer kept beside the task list once its file is finished.
    void releaseFinishedTransfer(const QString &id, const DownloadTaskState &task);
    // The task's change to completed at `destination` (after `change`, when given), its
    // immediate save and the completion hook.
    void markCompleted(const QString &id, const QString &destination,
                       const std::function<void(DownloadTaskState &)> &change);
    void adoptFinishedFile(const QString &id, qint64 size, const QString &path);
    // Whether another task of the list is completed with its file at the path.
    bool isOthersFinishedFile(const QString &id, const QString &path) const;
    // Fails the task whose partial file is gone with the text that says so (the caller pumps);
    // false while the file is there.
    bool failIfPartialFileMissing(const QString &id, const QString &phase);
    static QCoro::Task<void> verifyIntegrity(QPointer<QObject> owner, DownloadCompletion *self, QString id,
                                             QUuid token, QString path, QString expected);
    static QCoro::Task<void> checkFinishedFile(QPointer<QObject> owner, DownloadCompletion *self, QString id,
                                               QUuid token, QStringList candidates, QString expected,
                                               DownloadActiveAddress active, qint64 size,
                                               QList<DownloadSegment> fallback);

    Host &m_host;
    DownloadPartContext m_context;
    bool m_integrityCheckEnabled = true;
    QHash<QString, QUuid> m_integrityVerificationTokens;
};

} // namespace czk
