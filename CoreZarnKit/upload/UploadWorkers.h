#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace czk {

class UploadEngine;
struct UploadTaskState;

// The runs of the upload engine's tasks. A run finds the source file, hashes it off the main
// thread, initialises the upload (retrying passing failures), completes at once on a fast
// upload or hands the file to the object-storage transfer, and records completion or failure.
// The pump starts a run (a worker) per task it takes; a finished worker pumps again. Main
// thread; the hash runs on the thread pool.
class UploadWorkers {
public:
    explicit UploadWorkers(UploadEngine &engine) : m_engine(engine) {}

    // The cancel token of each task's run, from its start by the pump until it ends.
    const QHash<QString, platform::CancelToken> &tokens() const { return m_workers; }
    bool isWorking(const QString &id) const { return m_workers.contains(id); }
    // A run of the task, which the pump has set hashing; it begins at a later turn of the
    // event loop.
    void start(const QString &id);
    void cancel(const QString &id);
    // Wakes every run (at exit).
    void cancelAll();
    // Cancels and forgets every run, and the speeds and live counts of their tasks.
    void dropAll();

    // Completes a task whose result is written: side tables cleared, status completed.
    void finishCompletedTask(const QString &id);
    // The source file's path: the bookmark's, else sourcePath while a file is there; else
    // throws UploadSourceFileError "源文件不存在或已被移动：<path>".
    static QString resolveSourceURL(const UploadTaskState &task);
    // Work that reads a source (a digest of it, told through `read` the bytes done so far as
    // they grow), run on a thread of its own. Work that gets no further for
    // UploadSourceWatch::kSilenceLimit on `clock` (its reads give nothing: a stuck network
    // mount) is given up on, its late result dropped, and fails with UploadSourceFileError
    // "源文件已被修改或无法读取"; else it ends as the work does.
    using SourceRead =
        std::function<QString(const platform::CancelToken &token, const std::function<void(qint64)> &read)>;
    static QCoro::Task<QString> readSource(std::shared_ptr<platform::Clock> clock, SourceRead work,
                                           platform::CancelToken token);
    // The source's SHA-1 (the engine's computeSHA1) as readSource works it out, on the engine's
    // source clock. `hashedBytes`, when given, gets the count of bytes hashed as the hash tells
    // it (it stays as it was when the hash tells none, as for an empty file).
    QCoro::Task<QString> hashSource(QString path, platform::CancelToken token,
                                    std::shared_ptr<std::atomic<qint64>> hashedBytes = {});
    // Called with a failed attempt's error; rethrows it when it does not pass or was the last
    // attempt, else logs, traces and waits, and throws APIError::cancelled when the task is
    // no longer running afterwards.
    QCoro::Task<void> backOff(QString taskId, QString phase, qint64 attempt, std::exception_ptr failure,
                              platform::CancelToken token);

private:
    QCoro::Task<void> run(QString taskId, platform::CancelToken token);
    static QCoro::Task<void> runWorker(QPointer<UploadEngine> self, QString taskId, platform::CancelToken token);

    UploadEngine &m_engine;
    QHash<QString, platform::CancelToken> m_workers;
};

} // namespace czk
