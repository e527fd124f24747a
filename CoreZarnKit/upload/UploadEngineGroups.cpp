/*
 * Runs the asynchronous preparation of a folder group and settles its members when it fails.
 * Registrations live in a map by group id, and each carries the cancel token of its present run,
 * or none while idle. A run checks after every wait that the engine and its own registration still
 * exist before it changes either. Failure moves the members still preparing to failed, which
 * resuming can undo.
 */
#include "CoreZarnKit/upload/UploadEngine.h"

#include "CoreZarnKit/upload/FolderUploadOrchestratorError.h"

// Folder-group preparations: a registered preparation runs until it succeeds, is cancelled,
// or fails; a failure fails the members still preparing and leaves the registration idle
// until a member is resumed (UploadEngine::resume starts it again) or runs it once more when a
// retry was asked for meanwhile. Removal, the store switch and quitting cancel and drop
// registrations.

namespace czk {

namespace {

// The type of a stored exception can be seen only by rethrowing it. Anything but the group's own
// cancellation, including unrelated exceptions, gives false.
bool isGroupCancelled(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FolderUploadOrchestratorError &e) {
        return e.kind() == FolderUploadOrchestratorError::Case::groupCancelled;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<bool> UploadEngine::prepareGroup(QString groupId, std::function<QCoro::Task<bool>()> prepare)
{
    // An idle registration left by a failure counts too, so a group cannot be registered again
    // until that one is erased.
    if (m_isTerminating || m_groupPreparations.count(groupId))
        co_return false;
    auto preparation = std::make_shared<GroupPreparation>();
    preparation->prepare = std::move(prepare);
    m_groupPreparations.emplace(groupId, preparation);
    const platform::CancelToken token;
    preparation->running = token;
    co_return co_await runPreparation(this, groupId, preparation, token);
}

void UploadEngine::startPreparation(const QString &groupId, const std::shared_ptr<GroupPreparation> &preparation)
{
    const platform::CancelToken token;
    preparation->running = token;
    // The returned task is discarded: a QCoro coroutine starts at once and goes on by itself.
    runPreparation(this, groupId, preparation, token);
}

// Takes its arguments by value, and the engine as a QPointer, because it can outlive both the
// caller and the engine. The shared pointer keeps the prepare function alive even after the
// registration is dropped.
QCoro::Task<bool> UploadEngine::runPreparation(QPointer<UploadEngine> self, QString groupId,
                                               std::shared_ptr<GroupPreparation> preparation,
                                               platform::CancelToken token)
{
    for (;;) {
        bool succeeded = false;
        bool cancelled = token.isCancelled();
        if (!cancelled) {
            try {
                succeeded = co_await preparation->prepare();
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                if (platform::isCancellation(error) || isGroupCancelled(error))
                    cancelled = true;
                else if (self && !token.isCancelled())
                    self->failPreparingTasks(groupId, failureText(error, false));
            }
        }
        if (!self) {
            preparation->running.reset();
            co_return false;
        }
        const auto found = self->m_groupPreparations.find(groupId);
        // The group may have been dropped and registered anew during the wait. Comparing the
        // pointers keeps this older run from erasing the newer registration.
        if (found == self->m_groupPreparations.end() || found->second != preparation) {
            preparation->running.reset();
            co_return false;
        }
        cancelled = cancelled || token.isCancelled();
        // Success after a cancellation still returns false. A failed group without members is
        // dropped as well, since no resume could reach it.
        if (succeeded || cancelled || !self->m_groupStats.count(groupId)) {
            self->m_groupPreparations.erase(found);
            preparation->running.reset();
            co_return succeeded && !cancelled;
        }
        // The request is used up before the next pass, so one request gives one more attempt.
        if (preparation->retryRequested) {
            preparation->retryRequested = false;
            continue;
        }
        // Kept, idle, until members are resumed.
        preparation->running.reset();
        co_return false;
    }
}

void UploadEngine::failPreparingTasks(const QString &groupId, const QString &message)
{
    emit changed();
    bool changedAny = false;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const UploadTaskState before = m_tasks[i];
        // Of five members with two waiting and three preparing, just the three fail.
        if (before.groupId != groupId || before.status != Status::preparing)
            continue;
        PendingFailure pending;
        pending.phase = QStringLiteral("prepare-folder");
        pending.category = QStringLiteral("server");
        m_pendingFailure.insert(before.id, pending);
        UploadTaskState after = before;
        after.status = Status::failed;
        after.errorMessage = message;
        m_tasks.replace(i, after);
        noteTaskChange(before, after);
        changedAny = true;
    }
    if (changedAny)
        schedulePersist();
}

bool UploadEngine::isGroupPaused(const QString &groupId) const
{
    const auto found = m_groupStats.find(groupId);
    if (found == m_groupStats.end())
        return false;
    // Failed and completed members do not count against a pause: two paused and three completed
    // give true, one paused and one waiting give false.
    const UploadGroupStats &stats = found->second;
    return stats.pausedCount >= 1
        && stats.preparingCount + stats.waitingCount + stats.hashingCount + stats.runningCount == 0;
}

} // namespace czk
