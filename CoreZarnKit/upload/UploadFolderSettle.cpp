/*
 * Delays each folder's settled notice so that a burst of changes yields one. schedule() files a
 * cancel token under the folder id and starts a coroutine that sleeps, removes the entry and calls
 * the engine's handler.
 */
#include "CoreZarnKit/upload/UploadFolderSettle.h"

#include "CoreZarnKit/upload/UploadEngine.h"
#include "platform/async/Clock.h"

namespace czk {

void UploadFolderSettle::cancel(const QString &directoryId)
{
    if (auto pending = m_pending.take(directoryId); !pending.isCancelled())
        pending.cancel();
}

void UploadFolderSettle::schedule(const QString &directoryId)
{
    if (directoryId.isEmpty())
        return;
    cancel(directoryId);
    const platform::CancelToken token = m_engine.lifetime().child();
    m_pending.insert(directoryId, token);
    // Nanoseconds become seconds: 500,000,000 gives 0.5.
    settleAfterDelay(&m_engine, directoryId, double(m_engine.settleDebounceNanos) / 1e9, m_engine.clock(), token);
}

QCoro::Task<void> UploadFolderSettle::settleAfterDelay(QPointer<UploadEngine> self, QString directoryId,
                                                       double seconds, std::shared_ptr<platform::Clock> clock,
                                                       platform::CancelToken token)
{
    try {
        co_await clock->sleep(seconds, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (!self || token.isCancelled())
        co_return;
    // Removed before the handler runs, so a schedule() made from inside it keeps its new entry.
    self->folderSettle().m_pending.remove(directoryId);
    if (self->onDirectorySettled)
        self->onDirectorySettled(directoryId);
}

void UploadFolderSettle::cancelAll()
{
    // Entries stay in the hash, so isPending() still reports them until clear().
    for (const auto &token : std::as_const(m_pending))
        token.cancel();
}

void UploadFolderSettle::clear()
{
    cancelAll();
    m_pending.clear();
}

} // namespace czk
