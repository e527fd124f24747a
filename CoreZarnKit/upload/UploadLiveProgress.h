#pragma once

#include "platform/async/CancelToken.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace platform {
class Clock;
} // namespace platform

namespace czk {

class UploadEngine;

// The bytes running tasks have sent, as the requests report them: held beside the task list
// and folded into it a quarter of a second after the first report (and before every save and
// command), so that a request's progress does not change the list for every chunk. Main
// thread; the reporters hand their counts over from any thread.
class UploadLiveProgress {
public:
    explicit UploadLiveProgress(UploadEngine &engine) : m_engine(engine) {}

    const QHash<QString, qint64> &liveSent() const { return m_liveSent; }
    // The bytes a request of a running task has sent in all; raises its live count.
    void record(const QString &id, qint64 sentBytes);
    // Folds the live byte counts of running tasks into the task list.
    void flush();
    void forget(const QString &id) { m_liveSent.remove(id); }
    void forgetAll() { m_liveSent.clear(); }
    // A progress callback for one request of a task: base + the request's bytes sent. Called
    // on any thread; the count reaches the engine on the main thread.
    std::function<void(qint64)> bytesSentReporter(const QString &taskId, qint64 base);

private:
    static QCoro::Task<void> flushAfterDelay(QPointer<UploadEngine> self, std::shared_ptr<platform::Clock> clock,
                                             platform::CancelToken lifetime);

    UploadEngine &m_engine;
    QHash<QString, qint64> m_liveSent;
    bool m_flushScheduled = false;
};

} // namespace czk
