/*
 * Moves cloud files into a folder, from the first request to the closing message. A move goes
 * through moveWithConflictCheck(), which either publishes a prompt and stops or calls perform();
 * resolveConflict() later enters perform() with the user's choices. A large drag stops even
 * earlier, as a pending request that confirmPathMove() takes up again. While perform() awaits the
 * service, pollProgress() runs beside it and publishes the percentage until its token is
 * cancelled. The prompt and the pending request carry all arguments of the move, so nothing else
 * has to be remembered between the steps.
 */
#include "Quorvel/files/model/FilesMoveRunner.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/files/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/files/model/FilesPaneHost.h"
#include "platform/async/Clock.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace quorvel {

namespace {
// Keeps the first of equal values, in order: "a", "", "b", "a" gives "a", "b".
QStringList distinctNonEmpty(const QStringList &values)
{
    QStringList result;
    for (const auto &value : values) {
        if (!value.isEmpty() && !result.contains(value))
            result.append(value);
    }
    return result;
}
} // namespace

FilesMoveRunner::FilesMoveRunner(FilesPaneHost &host, std::shared_ptr<czk::FileService> service,
                                 platform::CancelToken lifetime, QObject *parent)
    : QObject(parent), m_host(host), m_service(std::move(service)), m_lifetime(std::move(lifetime))
{
}

void FilesMoveRunner::setPendingPathMove(std::optional<PathMoveRequest> request)
{
    m_pendingPathMove = std::move(request);
    emit pendingPathMoveChanged();
}

void FilesMoveRunner::setConflictPrompt(std::optional<MoveConflictPrompt> prompt)
{
    m_conflictPrompt = std::move(prompt);
    emit conflictPromptChanged();
}

void FilesMoveRunner::setProgress(std::optional<MoveProgressState> progress)
{
    m_progress = std::move(progress);
    emit progressChanged();
}

QString FilesMoveRunner::makeProgressId()
{
    // Id128 has no braces or dashes, so the 13 characters are all hexadecimal digits and the id is
    // 16 long.
    return QStringLiteral("mac") + QUuid::createUuid().toString(QUuid::Id128).left(13);
}

void FilesMoveRunner::moveItems(const QList<czk::FileItem> &items, const QString &targetId)
{
    QStringList ids, parents;
    for (const auto &item : items) {
        ids.append(item.id);
        parents.append(item.parentId);
    }
    if (ids.isEmpty())
        return;
    const QStringList sources = distinctNonEmpty(parents);
    // Without a target name the success message gives only the count.
    startQueuedTask(this, [this, ids, targetId, sources]() -> QCoro::Task<void> {
        co_await moveWithConflictCheck(ids, targetId, std::nullopt, sources);
    });
}

void FilesMoveRunner::moveDroppedItems(const QStringList &ids, const QStringList &sourceDirectoryIds,
                                       const QString &targetId, const QString &targetName)
{
    const QStringList sources = distinctNonEmpty(sourceDirectoryIds);
    if (ids.isEmpty())
        return;
    // Dropped only when the drag comes wholly from the target: sources "a" and "b" onto "a" still
    // go on, with all ids.
    if (!sources.isEmpty()
        && std::all_of(sources.cbegin(), sources.cend(), [&](const QString &source) { return source == targetId; }))
        return;
    // When no source is known, the pane's current directory stands in for it.
    if (sources.isEmpty() && targetId == m_host.currentDirectoryId())
        return;
    // 100 items start at once, 101 wait for confirmPathMove().
    if (ids.size() > kDragMoveConfirmAbove) {
        setPendingPathMove(PathMoveRequest{QUuid::createUuid(), ids, targetId, targetName, sources});
        return;
    }
    startQueuedTask(this, [this, ids, targetId, targetName, sources]() -> QCoro::Task<void> {
        co_await moveWithConflictCheck(ids, targetId, targetName, sources);
    });
}

void FilesMoveRunner::confirmPathMove(const PathMoveRequest &request)
{
    startQueuedTask(this, [this, request]() -> QCoro::Task<void> {
        co_await moveWithConflictCheck(request.ids, request.targetId, request.targetName, request.sourceDirectoryIds);
    });
}

QCoro::Task<void> FilesMoveRunner::moveWithConflictCheck(QStringList ids, QString targetId,
                                                         std::optional<QString> targetName,
                                                         QStringList sourceDirectoryIds)
{
    if (!m_service)
        co_return;
    // The runner can be destroyed during a wait, so self is tested after it and before a member is
    // used. The local pointer keeps the service alive through the call.
    QPointer<FilesMoveRunner> self(this);
    auto service = m_service;
    std::optional<czk::MoveConflictCheck> check;
    try {
        check = co_await service->checkMoveConflict(ids, targetId);
    } catch (...) {
        // A failed check never blocks the move: the service decides.
    }
    if (!self)
        co_return;
    // A conflict reported without entries leaves nothing to choose, so the move goes ahead, as it
    // does after a failed check.
    if (check && check->hasConflict && !check->conflicts.isEmpty()) {
        setConflictPrompt(MoveConflictPrompt{QUuid::createUuid(), ids, targetId, targetName,
                                             czk::MoveConflictCheck{true, check->moveTotal, check->conflicts},
                                             sourceDirectoryIds});
        co_return;
    }
    co_await perform(ids, targetId, targetName, {}, sourceDirectoryIds);
}

QCoro::Task<void> FilesMoveRunner::resolveConflict(MoveConflictPrompt prompt,
                                                   QMap<QString, czk::MoveConflictAction> policies)
{
    co_await perform(prompt.ids, prompt.targetId, prompt.targetName, policies, prompt.sourceDirectoryIds);
}

QCoro::Task<void> FilesMoveRunner::perform(QStringList ids, QString targetId, std::optional<QString> targetName,
                                           QMap<QString, czk::MoveConflictAction> policies,
                                           QStringList sourceDirectoryIds)
{
    if (!m_service)
        co_return;
    QPointer<FilesMoveRunner> self(this);
    auto service = m_service;
    const QString progressId = makeProgressId();
    const qint64 count = ids.size();
    // A child token: the polling ends with the pane or with this move, and cancelling it here
    // leaves the lifetime that other moves share untouched.
    const platform::CancelToken progressToken = m_lifetime.child();
    // Started before the move so that it runs while the move is awaited; the shared id ties the
    // two together.
    auto progress = pollProgress(progressId, count, progressToken);
    Q_UNUSED(progress);
    const std::exception_ptr failure = co_await attemptCall(
        service->move(ids, targetId, progressId, policies.isEmpty() ? std::nullopt : std::optional(policies)));
    if (!self) {
        progressToken.cancel();
        co_return;
    }
    if (failure) {
        // Cancelled before the progress is cleared: a poll whose answer is still on its way then
        // finds the token cancelled and can't put the progress back.
        progressToken.cancel();
        setProgress(std::nullopt);
        // An expired session or a cancelled move gets no failure message here.
        if (m_host.signOutIfExpired(failure) || platform::isCancellation(failure))
            co_return;
        bool emptyFolderMerge = false;
        try {
            // Rethrown to get at the typed error. The special message needs a server error, code
            // 90008 and at least one merge among the choices; code 90008 without a merge gets the
            // general text.
            std::rethrow_exception(failure);
        } catch (const czk::APIError &e) {
            const bool merging = std::any_of(policies.cbegin(), policies.cend(), [](czk::MoveConflictAction action) {
                return action == czk::MoveConflictAction::merge;
            });
            emptyFolderMerge = e.kind() == czk::APIError::Case::server && e.code() == 90008 && merging;
        } catch (...) {
        }
        if (emptyFolderMerge)
            m_host.showToast(
                czk::AppLanguageBundle::localized(QStringLiteral("移动失败：空文件夹暂不支持合并，请改选「保留两者」")),
                true);
        else
            m_host.showToast(czk::AppLanguageBundle::localized(QStringLiteral("移动失败: ")) + paneErrorText(failure),
                             true);
        co_return;
    }
    // The host learns of the target and the sources, each once: target "t" with sources "a" and
    // "t" gives "t", "a". The progress stays up until the host is done.
    co_await m_host.movesDidLand(distinctNonEmpty(QStringList{targetId} + sourceDirectoryIds), ids);
    if (!self) {
        progressToken.cancel();
        co_return;
    }
    if (targetName)
        m_host.showToast(
            czk::AppLanguageBundle::localizedFormat(QStringLiteral("已移动%lld个文件到 %@"), count, *targetName), false);
    else
        m_host.showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("已移动 %lld 个文件"), count), false);
    progressToken.cancel();
    setProgress(std::nullopt);
}

QCoro::Task<void> FilesMoveRunner::pollProgress(QString progressId, qint64 count, platform::CancelToken token)
{
    QPointer<FilesMoveRunner> self(this);
    auto service = m_service;
    auto timeSource = m_host.clock();
    // The wait comes before the first request, so a move that ends within one interval asks for no
    // progress. An interrupted wait is swallowed, and the test at the top of the loop ends the
    // task.
    try {
        co_await timeSource->sleep(kProgressInterval, token);
    } catch (...) {
    }
    for (;;) {
        if (token.isCancelled() || !self)
            co_return;
        try {
            const qint64 percent = co_await service->moveProgress(progressId);
            // Tested again, since the move may have ended while the answer was awaited.
            if (self && !token.isCancelled())
                setProgress(MoveProgressState{count, percent});
        } catch (...) {
            // The last progress stays.
        }
        try {
            co_await timeSource->sleep(kProgressInterval, token);
        } catch (...) {
        }
    }
}

} // namespace quorvel
