/*
 * Carries a folder upload's group through its life: prepare() registers and runs the work that
 * must come before its members can start, activate() hands the members their target folders, and
 * seal() with checkFinished() reports the end once. Member counts come from the engine's task
 * book, while the sealed and notified sets and the registrations are held here. runPreparation()
 * is a coroutine that can outlive both its registration and the engine, so after each wait it
 * checks that both are still there before touching shared state.
 */
#include "CoreZarnKit/upload/UploadGroups.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/FolderUploadOrchestratorError.h"
#include "CoreZarnKit/upload/UploadEngine.h"

namespace czk {

namespace {

bool isGroupCancelled(const std::exception_ptr &error)
{
    // An exception_ptr can only be inspected by rethrowing it; any other exception type counts as
    // not cancelled.
    try {
        std::rethrow_exception(error);
    } catch (const FolderUploadOrchestratorError &e) {
        return e.kind() == FolderUploadOrchestratorError::Case::groupCancelled;
    } catch (...) {
        return false;
    }
}

} // namespace

// ---- sealing and the finished report

void UploadGroups::reopen(const QString &groupId)
{
    // Both marks go together: checkFinished() returns early on a notified group, so a leftover
    // mark would silence the report for the new members.
    m_notifiedGroups.remove(groupId);
    m_sealedGroups.remove(groupId);
}

void UploadGroups::seal(const QString &groupId)
{
    m_sealedGroups.insert(groupId);
    // Members may all have finished before the seal, in which case no later change would trigger
    // the report.
    checkFinished(groupId);
}

void UploadGroups::checkFinished(const QString &groupId)
{
    if (!m_sealedGroups.contains(groupId) || m_notifiedGroups.contains(groupId))
        return;
    const auto &groupStats = m_engine.book().groupStats();
    const auto found = groupStats.find(groupId);
    if (found == groupStats.end())
        return;
    const UploadGroupStats &stats = found->second;
    // Failed members do not hold the report back, but at least one must have completed: 3
    // completed and 1 failed is reported as 3 and 1, while 4 failed and none completed is not
    // reported.
    const bool finished = stats.memberCount > 0
        && stats.waitingCount + stats.hashingCount + stats.runningCount + stats.pausedCount <= 0
        && stats.completedCount > 0;
    if (!finished)
        return;
    // Marked before the callback runs, so that a callback leading back here cannot report the
    // group twice.
    m_notifiedGroups.insert(groupId);
    if (m_engine.onGroupFinished)
        m_engine.onGroupFinished(UploadGroupCompletion{groupId, stats.groupName.value_or(groupId),
                                                       stats.completedCount, stats.failedCount});
}

bool UploadGroups::isPaused(const QString &groupId) const
{
    const auto &groupStats = m_engine.book().groupStats();
    const auto found = groupStats.find(groupId);
    if (found == groupStats.end())
        return false;
    const UploadGroupStats &stats = found->second;
    // Completed and failed members do not matter: 1 paused with 5 completed is paused, 1 paused
    // with 1 running is not.
    return stats.pausedCount >= 1
        && stats.preparingCount + stats.waitingCount + stats.hashingCount + stats.runningCount == 0;
}

// ---- activation

void UploadGroups::activate(const QString &groupId, const QMap<QString, QString> &targets)
{
    emit m_engine.changed();
    UploadTaskBook &book = m_engine.book();
    bool touched = false;
    for (qsizetype i = 0; i < book.tasks().size(); ++i) {
        // A copy, because changeTask() below replaces the list element it was read from.
        const UploadTaskState before = book.tasks()[i];
        if (before.groupId != groupId)
            continue;
        UploadTaskState after = before;
        const auto target = targets.constFind(before.sourcePath);
        if (before.status == UploadTaskState::Status::preparing) {
            if (target != targets.constEnd()) {
                after.targetDirectoryId = *target;
                after.status = UploadTaskState::Status::waiting;
                after.errorMessage.reset();
            } else {
                UploadFailures::PendingFailure pending;
                pending.phase = QStringLiteral("activate");
                pending.category = QStringLiteral("config");
                m_engine.failures().setPendingFailure(before.id, pending);
                after.status = UploadTaskState::Status::failed;
                after.errorMessage = UserText::of(QStringLiteral("目标目录缺失"));
            }
        } else if ((before.status == UploadTaskState::Status::paused || before.status == UploadTaskState::Status::failed)
                   && before.targetDirectoryId.isEmpty()) {
            // Only the folder is filled in; the member stays paused or failed. Members that
            // already have a folder keep it, even if the map names another.
            if (target != targets.constEnd())
                after.targetDirectoryId = *target;
        } else {
            continue;
        }
        touched = true;
        book.changeTask(i, [&after](UploadTaskState &task) { task = std::move(after); });
    }
    if (!touched)
        return;
    m_engine.saving().schedule();
    // Called once after the loop, when all members of the group have been given their folders.
    m_engine.pump();
}

void UploadGroups::failPreparingTasks(const QString &groupId, const UserText &message)
{
    emit m_engine.changed();
    UploadTaskBook &book = m_engine.book();
    bool changedAny = false;
    for (qsizetype i = 0; i < book.tasks().size(); ++i) {
        const UploadTaskState before = book.tasks()[i];
        if (before.groupId != groupId || before.status != UploadTaskState::Status::preparing)
            continue;
        UploadFailures::PendingFailure pending;
        pending.phase = QStringLiteral("prepare-folder");
        pending.category = QStringLiteral("server");
        m_engine.failures().setPendingFailure(before.id, pending);
        UploadTaskState after = before;
        after.status = UploadTaskState::Status::failed;
        after.errorMessage = message;
        book.changeTask(i, [&after](UploadTaskState &task) { task = std::move(after); });
        changedAny = true;
    }
    // No pump() here, unlike in activate(): no member went to waiting.
    if (changedAny)
        m_engine.saving().schedule();
}

// ---- preparations

QCoro::Task<bool> UploadGroups::prepare(QString groupId, std::function<QCoro::Task<bool>()> prepare)
{
    if (m_engine.isTerminating() || m_preparations.count(groupId))
        co_return false;
    auto preparation = std::make_shared<GroupPreparation>();
    preparation->prepare = std::move(prepare);
    // Registered before the first run, so that a second prepare() for the group is refused
    // meanwhile and runPreparation() finds its own entry.
    m_preparations.emplace(groupId, preparation);
    const platform::CancelToken token;
    preparation->running = token;
    co_return co_await runPreparation(&m_engine, groupId, preparation, token);
}

void UploadGroups::resumePreparations(const std::map<QString, bool> &groups)
{
    for (const auto &[groupId, failedResumed] : groups) {
        const auto found = m_preparations.find(groupId);
        if (found == m_preparations.end())
            continue;
        const std::shared_ptr<GroupPreparation> preparation = found->second;
        // The requests are combined with "or", so a later resume without a failed member does not
        // cancel a retry already asked for.
        if (preparation->running)
            preparation->retryRequested = preparation->retryRequested || failedResumed;
        else
            startPreparation(groupId, preparation);
    }
}

void UploadGroups::startPreparation(const QString &groupId, const std::shared_ptr<GroupPreparation> &preparation)
{
    const platform::CancelToken token;
    preparation->running = token;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    runPreparation(&m_engine, groupId, preparation, token);
}

// Static, with all arguments by value: the coroutine may go on after the caller's references and
// the engine itself are gone, which `self` then shows.
QCoro::Task<bool> UploadGroups::runPreparation(QPointer<UploadEngine> self, QString groupId,
                                               std::shared_ptr<GroupPreparation> preparation,
                                               platform::CancelToken token)
{
    for (;;) {
        bool succeeded = false;
        bool cancelled = token.isCancelled();
        if (!cancelled) {
            try {
                // A plain false result counts as a failure too, but unlike an exception it leaves
                // the members' statuses alone.
                succeeded = co_await preparation->prepare();
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                // A failure arriving after the token was cancelled is not passed on to the
                // members, since the registration may already have been dropped.
                if (platform::isCancellation(error) || isGroupCancelled(error))
                    cancelled = true;
                else if (self && !token.isCancelled())
                    self->groups().failPreparingTasks(groupId, UploadFailures::failureText(error, false));
            }
        }
        if (!self) {
            preparation->running.reset();
            co_return false;
        }
        auto &preparations = self->groups().m_preparations;
        const auto found = preparations.find(groupId);
        // Comparing the pointer as well as the id matters: during the wait the group's
        // registration may have been dropped and a new one made under the same id, which this run
        // must not erase.
        if (found == preparations.end() || found->second != preparation) {
            preparation->running.reset();
            co_return false;
        }
        // A cancellation that arrives during a successful run still wins, and the result is false.
        cancelled = cancelled || token.isCancelled();
        // A group without stats has no members left to retry for, so its registration goes even
        // after a failure.
        if (succeeded || cancelled || !self->book().groupStats().count(groupId)) {
            preparations.erase(found);
            preparation->running.reset();
            co_return succeeded && !cancelled;
        }
        if (preparation->retryRequested) {
            // Cleared before the next pass, so one request gives one extra run.
            preparation->retryRequested = false;
            continue;
        }
        // Kept, idle, until members are resumed.
        preparation->running.reset();
        co_return false;
    }
}

void UploadGroups::dropPreparations(const std::optional<QSet<QString>> &groupIds)
{
    for (auto it = m_preparations.begin(); it != m_preparations.end();) {
        if (groupIds && !groupIds->contains(it->first)) {
            ++it;
            continue;
        }
        const std::shared_ptr<GroupPreparation> preparation = it->second;
        // Erased before the cancel, so that a run woken by it no longer finds its registration;
        // the local pointer keeps the object alive until then.
        it = m_preparations.erase(it);
        if (preparation->running)
            preparation->running->cancel();
        preparation->running.reset();
    }
}

void UploadGroups::cancelPreparations()
{
    // Entries are not erased here: runPreparation() removes its own when it sees the cancellation.
    // Idle ones have no token and stay as they are.
    for (const auto &[id, preparation] : m_preparations) {
        if (preparation->running)
            preparation->running->cancel();
    }
}

} // namespace czk
