#pragma once

#include "CoreZarnKit/download/DownloadActiveAddress.h"
#include "CoreZarnKit/download/DownloadDefaults.h"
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

class DownloadEngine;

// The end of a download: the SHA-1 check of the partial file off the main thread, the rename
// to a free final name and the change to completed with its immediate save and the completion
// hook; and a finished file found under its final name, taken after the same check. A check
// is named by a token: a pause, a failure or a new check voids the one running. Main thread;
// the checks run on the thread pool and end with the engine.
class DownloadCompletion {
public:
    DownloadCompletion(DownloadEngine &engine, const DownloadEngineDefaults &defaults);

    bool integrityCheckEnabled() const { return m_integrityCheckEnabled; }
    void setIntegrityCheckEnabled(bool on) { m_integrityCheckEnabled = on; }

    // Every byte of a running task is written: the check (when a SHA-1 counts), then the rename.
    void beginCompletion(const QString &id);
    // A planned task without partial file whose final name holds a file of the task's size.
    static bool finishedFileMayBeThere(const QString &destination, qint64 size);
    // Completes the task with the file under its final name when that file has the announced
    // SHA-1 (checked off the main thread) or no SHA-1 was announced; otherwise the transfer
    // starts from `fallback`.
    void takeFinishedFile(const QString &id, const DownloadActiveAddress &active, qint64 size,
                          const QList<DownloadSegment> &fallback);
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
    void adoptFinishedFile(const QString &id, qint64 size);
    static QCoro::Task<void> verifyIntegrity(QPointer<DownloadEngine> self, QString id, QUuid token, QString path,
                                             QString expected);
    static QCoro::Task<void> checkFinishedFile(QPointer<DownloadEngine> self, QString id, QUuid token, QString path,
                                               QString expected, DownloadActiveAddress active, qint64 size,
                                               QList<DownloadSegment> fallback);

    DownloadEngine &m_engine;
    bool m_integrityCheckEnabled = true;
    QHash<QString, QUuid> m_integrityVerificationTokens;
};

} // namespace czk
