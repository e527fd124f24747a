/*
 * Gathers byte counts from running requests in a side table and folds them into the task book in
 * batches. A reporter passes each count to record(), which raises the live value and starts at
 * most one delayed flush() at a time.
 */
#include "CoreZarnKit/upload/UploadLiveProgress.h"

#include "CoreZarnKit/upload/UploadEngine.h"
#include "platform/async/Clock.h"

#include <QMetaObject>

#include <algorithm>

namespace czk {

namespace {

// Seconds from a first report to the fold of live progress.
constexpr double kLiveSentFlushSeconds = 0.25;

} // namespace

void UploadLiveProgress::record(const QString &id, qint64 sentBytes)
{
    const UploadTaskBook &book = m_engine.book();
    const auto index = book.indexOfTask(id);
    if (!index || book.tasks()[*index].status != UploadTaskState::Status::running)
        return;
    const UploadTaskState &task = book.tasks()[*index];
    const qint64 current = m_liveSent.value(id, task.sentBytes);
    // Counts never fall or pass the total: with 40 of 100 recorded, a report of 30 changes nothing
    // and one of 120 gives 100.
    const qint64 next = std::min(std::max(sentBytes, current), task.totalBytes);
    if (next == current)
        return;
    m_liveSent.insert(id, next);
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    flushAfterDelay(&m_engine, m_engine.clock(), m_engine.lifetime());
}

QCoro::Task<void> UploadLiveProgress::flushAfterDelay(QPointer<UploadEngine> self,
                                                      std::shared_ptr<platform::Clock> clock,
                                                      platform::CancelToken lifetime)
{
    try {
        co_await clock->sleep(kLiveSentFlushSeconds, lifetime);
    } catch (const platform::CancellationError &) {
        // A cancelled wait counts as elapsed.
    }
    if (!self)
        co_return;
    // Cleared first, so that the next report can schedule another flush.
    self->liveProgress().m_flushScheduled = false;
    self->liveProgress().flush();
}

void UploadLiveProgress::flush()
{
    if (m_liveSent.isEmpty())
        return;
    emit m_engine.changed();
    UploadTaskBook &book = m_engine.book();
    // Iterates over a copy, so entries removed while changeTask() runs cannot disturb the loop.
    // Folded entries stay in the table and are skipped next time by the sentBytes comparison.
    const QHash<QString, qint64> live = m_liveSent;
    for (auto it = live.constBegin(); it != live.constEnd(); ++it) {
        const auto index = book.indexOfTask(it.key());
        if (!index || book.tasks()[*index].status != UploadTaskState::Status::running
            || book.tasks()[*index].sentBytes >= it.value())
            continue;
        const qint64 sent = it.value();
        book.changeTask(*index, [sent](UploadTaskState &task) { task.sentBytes = std::min(sent, task.totalBytes); });
    }
}

std::function<void(qint64)> UploadLiveProgress::bytesSentReporter(const QString &taskId, qint64 base)
{
    QPointer<UploadEngine> self(&m_engine);
    return [self, taskId, base](qint64 sent) {
        if (!self)
            return;
        // Runs directly on the engine's thread and is queued from any other, hence the second
        // check of `self`. With a base of 800, 50 bytes sent are recorded as 850.
        QMetaObject::invokeMethod(self.data(), [self, taskId, bytes = base + sent] {
            if (self)
                self->liveProgress().record(taskId, bytes);
        });
    };
}

} // namespace czk
