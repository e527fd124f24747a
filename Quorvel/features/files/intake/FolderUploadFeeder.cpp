/*
 * Feeds one folder's files to the engine slice by slice: each slice is turned into upload items on
 * the thread pool, and the group's state is looked at before and after that hop. GroupWaiter
 * answers those looks; its waiting rule reports a cancelled token, a lost engine or a removed
 * group as an exception, while the feeder polls and returns false for the same conditions. The
 * engine is held through a QPointer because it can go away during a co_await.
 */
#include "Quorvel/features/files/intake/FolderUploadFeeder.h"

#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "platform/log/LogCaught.h"

#include <utility>

namespace quorvel::FilesUploadIntake {

using czk::UploadEngine;

QByteArray makeUploadBookmark(const QString &path)
{
    return UploadEngine::makeItem(QUrl::fromLocalFile(path), QString(), std::nullopt).bookmark.value_or(QByteArray());
}

// ---- waiting rules

GroupWaiter::GroupWaiter(GroupHold hold, QString groupId, bool checkGroup)
    : m_hold(std::move(hold)), m_groupId(std::move(groupId)), m_checkGroup(checkGroup)
{
}

bool GroupWaiter::isSuspended() const
{
    // A lost engine reads as not suspended, so a polling loop leaves its hold and meets the engine
    // check that follows instead of waiting on.
    if (!m_hold.engine)
        return false;
    // An unset function is skipped, as calling an empty std::function throws.
    return (m_hold.isSuspendedByUser && m_hold.isSuspendedByUser(m_groupId)) || m_hold.engine->isGroupPaused(m_groupId);
}

bool GroupWaiter::isAlive() const
{
    return m_hold.engine && m_hold.engine->groupStats().count(m_groupId) > 0;
}

void GroupWaiter::check(const platform::CancelToken &token) const
{
    // Cancellation is tested before the group, so a cancelled upload whose group is also gone ends
    // as cancelled and not as groupCancelled.
    token.throwIfCancelled();
    if (!m_hold.engine)
        throw platform::CancellationError();
    if (m_checkGroup && !isAlive())
        throw czk::FolderUploadOrchestratorError::groupCancelled();
}

QCoro::Task<void> GroupWaiter::waitWhileGroupSuspended(platform::CancelToken token) const
{
    for (;;) {
        check(token);
        if (!isSuspended())
            co_return;
        const std::shared_ptr<platform::Clock> clock = m_hold.clock;
        co_await clock->sleep(kSuspendedPoll, token);
    }
}

QCoro::Task<bool> GroupWaiter::pauseFor(double seconds, platform::CancelToken token) const
{
    // Both are copied into the coroutine before the wait; nothing of this object is read after it.
    const std::shared_ptr<platform::Clock> clock = m_hold.clock;
    const QPointer<UploadEngine> engine = m_hold.engine;
    try {
        co_await clock->sleep(seconds, token);
    } catch (...) {
        platform::logCaught("GroupWaiter：投递暂停期间等待");
        co_return false;
    }
    co_return bool(engine);
}

// ---- feeder

QCoro::Task<bool> enqueueFolderFilesInBatches(QList<Entry> entries, QString groupId, QString groupName,
                                              GroupHold hold, platform::CancelToken token)
{
    if (entries.isEmpty())
        co_return true;
    // Taken before the next line moves hold away.
    const QPointer<UploadEngine> engine = hold.engine;
    const GroupWaiter waiter(std::move(hold), groupId, true);
    // With 1200 entries the slices start at 0, 500 and 1000; mid clips the last one to 200.
    for (qsizetype start = 0; start < entries.size(); start += kBatchSize) {
        if (token.isCancelled() || !engine)
            co_return false;
        while (waiter.isSuspended()) {
            if (token.isCancelled() || !waiter.isAlive())
                co_return false;
            if (!co_await waiter.pauseFor(kFeederSuspendedPoll, token))
                co_return false;
        }
        const QList<Entry> slice = entries.mid(start, kBatchSize);
        const QList<UploadEngine::UploadItem> batch = co_await czk::runOnThreadPool([slice] {
            QList<UploadEngine::UploadItem> items;
            items.reserve(slice.size());
            for (const Entry &entry : slice) {
                UploadEngine::UploadItem item =
                    UploadEngine::makeItem(QUrl::fromLocalFile(entry.url), QString(), std::nullopt);
                item.relativePath = entry.rel;
                item.size = entry.size;
                items.append(std::move(item));
            }
            return items;
        });
        // The group may have been suspended or removed while the pool built the batch, so the
        // state is read again. No co_await stands between the break and the hand-over, so the
        // state just seen still applies there.
        for (;;) {
            if (token.isCancelled() || !engine || !waiter.isAlive())
                co_return false;
            if (!waiter.isSuspended())
                break;
            if (!co_await waiter.pauseFor(kSuspendedPoll, token))
                co_return false;
        }
        engine->enqueueGroupItems(batch, groupId, groupName);
    }
    co_return true;
}

} // namespace quorvel::FilesUploadIntake
