/*
 * Runs file moves and directory-tree exports for a pane and reports their outcome through the
 * host's toasts and through published state. A move, whether from a list of items, a drop or a
 * confirmed request, passes a conflict check and then either waits as a prompt for the user's
 * choice or goes to the service, while a separate coroutine polls its progress. An export is
 * started on the service, polled until its file is ready, then read back as text. The coroutines
 * hold their own reference to the service and a QPointer to the runner, because the runner can be
 * destroyed during any wait; after a wait they check the pointer before touching members.
 */
#include "Quorvel/features/files/model/FilesOperationRunner.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace quorvel {

namespace {
// Keeps the first occurrence of each value in its original order: "5", "", "7", "5" becomes "5",
// "7". An empty id stands for no known folder, so it must not reach the comparisons or refreshes
// done with the result.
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

// The host is held by reference and has to outlive the runner. The lifetime token ends the waits
// of exports directly and is the parent of the token each move polls with.
FilesOperationRunner::FilesOperationRunner(FilesPaneHost &host, std::shared_ptr<czk::FileService> service,
                                           platform::CancelToken lifetime, QObject *parent)
    : QObject(parent), m_host(host), m_service(std::move(service)), m_lifetime(std::move(lifetime))
{
}

void FilesOperationRunner::setPendingPathMove(std::optional<PathMoveRequest> request)
{
    publishField(this, m_pendingPathMove, std::move(request), &FilesOperationRunner::pendingPathMoveChanged);
}

void FilesOperationRunner::setMoveConflictPrompt(std::optional<MoveConflictPrompt> prompt)
{
    publishField(this, m_moveConflictPrompt, std::move(prompt), &FilesOperationRunner::moveConflictPromptChanged);
}

void FilesOperationRunner::setMovingProgress(std::optional<MoveProgressState> progress)
{
    publishField(this, m_movingProgress, std::move(progress), &FilesOperationRunner::movingProgressChanged);
}

// Gives 16 characters: "mac" and the first 13 hex digits of a fresh UUID, which Id128 prints
// without braces or dashes. The same id must go to both the move and its polling, since it is what
// ties the two together.
QString FilesOperationRunner::makeMoveProgressId()
{
    return QStringLiteral("mac") + QUuid::createUuid().toString(QUuid::Id128).left(13);
}

// Takes the source folders from the items' parents, so a selection gathered from several folders
// reports each of them once. No target name is passed on, which makes the final toast give only
// the count.
void FilesOperationRunner::moveItems(const QList<czk::FileItem> &items, const QString &targetId)
{
    QStringList ids, parents;
    for (const auto &item : items) {
        ids.append(item.id);
        parents.append(item.parentId);
    }
    if (ids.isEmpty())
        return;
    const QStringList sources = distinctNonEmpty(parents);
    startQueuedTask(this, [this, ids, targetId, sources]() -> QCoro::Task<void> {
        co_await moveWithConflictCheck(ids, targetId, std::nullopt, sources);
    });
}

void FilesOperationRunner::moveDroppedItems(const QStringList &ids, const QStringList &sourceDirectoryIds,
                                            const QString &targetId, const QString &targetName)
{
    const QStringList sources = distinctNonEmpty(sourceDirectoryIds);
    if (ids.isEmpty())
        return;
    // A drop onto the one folder everything came from is no move. The emptiness test is needed
    // because all_of is true for an empty list, which would discard every drop with unknown
    // sources. With sources "5" and "7" and target "5" the move goes ahead for all ids.
    if (!sources.isEmpty()
        && std::all_of(sources.cbegin(), sources.cend(), [&](const QString &source) { return source == targetId; }))
        return;
    // With no known source the dragged files are taken to come from the folder on display.
    if (sources.isEmpty() && targetId == m_host.currentDirectoryId())
        return;
    // Above the threshold nothing moves yet: the request is published and the move starts only
    // through confirmPathMove. A drop of exactly kDragMoveConfirmAbove files still moves at once.
    if (ids.size() > kDragMoveConfirmAbove) {
        setPendingPathMove(PathMoveRequest{QUuid::createUuid(), ids, targetId, targetName, sources});
        return;
    }
    startQueuedTask(this, [this, ids, targetId, targetName, sources]() -> QCoro::Task<void> {
        co_await moveWithConflictCheck(ids, targetId, targetName, sources);
    });
}

void FilesOperationRunner::confirmPathMove(const PathMoveRequest &request)
{
    startQueuedTask(this, [this, request]() -> QCoro::Task<void> {
        co_await moveWithConflictCheck(request.ids, request.targetId, request.targetName, request.sourceDirectoryIds);
    });
}

// The parameters are taken by value because the coroutine outlives the caller's arguments once it
// suspends.
QCoro::Task<void> FilesOperationRunner::moveWithConflictCheck(QStringList ids, QString targetId,
                                                              std::optional<QString> targetName,
                                                              QStringList sourceDirectoryIds)
{
    if (!m_service)
        co_return;
    QPointer<FilesOperationRunner> self(this);
    auto service = m_service;
    std::optional<czk::MoveConflictCheck> check;
    try {
        check = co_await service->checkMoveConflict(ids, targetId);
    } catch (...) {
        platform::logCaught("FilesOperationRunner：检查移动冲突");
        // A failed check never blocks the move: the service decides.
    }
    if (!self)
        co_return;
    // Ends here with nothing moved; the prompt carries all that resolveMoveConflict needs to
    // resume. A conflict reported without any entries gives the user nothing to decide, so it goes
    // on to the move.
    if (check && check->hasConflict && !check->conflicts.isEmpty()) {
        setMoveConflictPrompt(MoveConflictPrompt{QUuid::createUuid(), ids, targetId, targetName,
                                             czk::MoveConflictCheck{true, check->moveTotal, check->conflicts},
                                             sourceDirectoryIds});
        co_return;
    }
    co_await performMove(ids, targetId, targetName, {}, sourceDirectoryIds);
}

// Goes straight to the move without a second check, so the same conflicts do not raise the prompt
// again.
QCoro::Task<void> FilesOperationRunner::resolveMoveConflict(MoveConflictPrompt prompt,
                                                            QMap<QString, czk::MoveConflictAction> policies)
{
    co_await performMove(prompt.ids, prompt.targetId, prompt.targetName, policies, prompt.sourceDirectoryIds);
}

QCoro::Task<void> FilesOperationRunner::performMove(QStringList ids, QString targetId,
                                                    std::optional<QString> targetName,
                                                    QMap<QString, czk::MoveConflictAction> policies,
                                                    QStringList sourceDirectoryIds)
{
    if (!m_service)
        co_return;
    QPointer<FilesOperationRunner> self(this);
    auto service = m_service;
    const QString progressId = makeMoveProgressId();
    const qint64 count = ids.size();
    const platform::CancelToken progressToken = m_lifetime.child();
    // QCoro tasks start at once and keep running when their Task object is destroyed, so the
    // polling goes on beside the move without being awaited. It stops through progressToken, which
    // is why each return below cancels it.
    auto progress = pollMoveProgress(progressId, count, progressToken);
    Q_UNUSED(progress);
    const std::exception_ptr failure = co_await attemptCall(
        service->move(ids, targetId, progressId, policies.isEmpty() ? std::nullopt : std::optional(policies)));
    if (!self) {
        progressToken.cancel();
        co_return;
    }
    if (failure) {
        progressToken.cancel();
        setMovingProgress(std::nullopt);
        // An expired login is dealt with by the host and a cancellation needs no message, so
        // neither shows a failure toast.
        if (m_host.signOutIfExpired(failure) || platform::isCancellation(failure))
            co_return;
        // The exception has to be rethrown to read its type and code. Code 90008 gets the message
        // about empty folders only if at least one policy was merge; otherwise, as with any other
        // error, the general message with the error text is shown.
        bool emptyFolderMerge = false;
        try {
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
                UiText::key(QStringLiteral("移动失败：空文件夹暂不支持合并，请改选「保留两者」")),
                true);
        else
            m_host.showToast(UiText::key(QStringLiteral("移动失败: ")).followedBy(errorText(failure)),
                             true);
        co_return;
    }
    // The target and the sources are both affected by the move. Target "9" with sources "5" and
    // "9" is reported as "9", "5". Progress stays visible until the host has finished with them.
    co_await m_host.movesDidLand(distinctNonEmpty(QStringList{targetId} + sourceDirectoryIds), ids);
    if (!self) {
        progressToken.cancel();
        co_return;
    }
    if (targetName)
        m_host.showToast(
            UiText::format(QStringLiteral("已移动%lld个文件到 %@"), count, *targetName), false);
    else
        m_host.showToast(UiText::format(QStringLiteral("已移动 %lld 个文件"), count), false);
    // Cancel before clearing: a progress answer still on its way checks the token and is dropped,
    // where otherwise it would bring the progress display back.
    progressToken.cancel();
    setMovingProgress(std::nullopt);
}

// Waits one interval before the first request, so a move that ends sooner never shows progress.
// Errors, including those of an interrupted wait, are logged and swallowed; the check at the top
// of the loop is what ends it.
QCoro::Task<void> FilesOperationRunner::pollMoveProgress(QString progressId, qint64 count, platform::CancelToken token)
{
    QPointer<FilesOperationRunner> self(this);
    auto service = m_service;
    auto timeSource = m_host.clock();
    try {
        co_await timeSource->sleep(kMoveProgressInterval, token);
    } catch (...) {
        platform::logCaught("FilesOperationRunner：等待首次进度");
    }
    for (;;) {
        if (token.isCancelled() || !self)
            co_return;
        try {
            const qint64 percent = co_await service->moveProgress(progressId);
            // Checked again because the move may have ended while the request was under way.
            if (self && !token.isCancelled())
                setMovingProgress(MoveProgressState{count, percent});
        } catch (...) {
            platform::logCaught("FilesOperationRunner：读取移动进度");
            // The last progress stays.
        }
        try {
            co_await timeSource->sleep(kMoveProgressInterval, token);
        } catch (...) {
            platform::logCaught("FilesOperationRunner：等待下次进度");
        }
    }
}

// ---- tree exports

void FilesOperationRunner::setTreeExportRequest(std::optional<TreeExportRequest> request)
{
    publishField(this, m_treeExportRequest, std::move(request), &FilesOperationRunner::treeExportRequestChanged);
}

void FilesOperationRunner::setTreeExport(std::optional<TreeExportResult> result)
{
    publishField(this, m_treeExport, std::move(result), &FilesOperationRunner::treeExportChanged);
}

void FilesOperationRunner::setExportingTree(bool exporting)
{
    publishField(this, m_exportingTree, std::move(exporting), &FilesOperationRunner::exportingTreeChanged);
}

// One export runs at a time. The flag is set before the task is queued, so a second call made
// before the task starts is refused as well.
void FilesOperationRunner::startTreeExport(const TreeExportRequest &request, qint64 layerLimit, bool allLayers)
{
    if (m_exportingTree)
        return;
    setTreeExportRequest(std::nullopt);
    setExportingTree(true);
    const QString subject =
        request.items.size() == 1
            ? QStringLiteral("「") + request.items.first().name + QStringLiteral("」")
            : czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个项目"), qint64(request.items.size()));
    m_host.showToast(UiText::format(QStringLiteral("正在导出%@目录树…"), subject), false);
    startQueuedTask(this, [this, request, layerLimit, allLayers]() -> QCoro::Task<void> {
        co_await exportTree(request, layerLimit, allLayers);
    });
}

QCoro::Task<void> FilesOperationRunner::exportTree(TreeExportRequest request, qint64 layerLimit, bool allLayers)
{
    if (!m_service)
        co_return;
    QPointer<FilesOperationRunner> self(this);
    auto service = m_service;
    auto timeSource = m_host.clock();
    const platform::CancelToken token = m_lifetime;
    std::exception_ptr failure;
    std::optional<czk::DirTreeExport> ready;
    std::optional<QString> text;
    bool tooLarge = false;
    try {
        QStringList ids;
        for (const auto &item : request.items)
            ids.append(item.id);
        // The depth is kept within 1 to 25: 0 is sent as 1 and 40 as 25.
        const QString exportId = co_await service->exportDirTree(ids, QStringLiteral("U_1_") + request.destinationId,
                                                                 std::clamp<qint64>(layerLimit, 1, 25), allLayers);
        // Each pass either gets the file or counts one empty answer, so the loop ends after at
        // most kTreeExportMaxPolls requests. An error in a wait or a request leaves the loop and
        // is reported as a failure.
        for (int pending = 0; pending < kTreeExportMaxPolls && !ready;) {
            co_await timeSource->sleep(kTreeExportPollInterval, token);
            ready = co_await service->fetchTreeExport(exportId);
            if (!ready)
                ++pending;
        }
        if (ready && self)
            text = co_await m_host.downloadText(ready->pickCode, &tooLarge);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!m_host.signOutIfExpired(failure))
            m_host.showToast(UiText::key(QStringLiteral("导出目录树失败：")).followedBy(errorText(failure)),
                             true);
        setExportingTree(false);
        co_return;
    }
    // The polls ran out without an error. The export may still finish on the service, so the
    // message names the destination folder to look in later.
    if (!ready) {
        m_host.showToast(UiText::format(QStringLiteral("目录树导出超时，请稍后在「%@」查看"),
                                                         request.destinationName),
                         true);
        setExportingTree(false);
        co_return;
    }
    // With text in hand the result is published for display. If the download gave none or an empty
    // one, the toast names the exported file and its folder instead.
    if (text && !text->isEmpty())
        setTreeExport(TreeExportResult{QUuid::createUuid(), ready->fileName, *text, request.destinationName});
    else
        m_host.showToast(UiText::format(QStringLiteral("目录树已导出到「%@」：%@"),
                                                         request.destinationName, ready->fileName),
                         false);
    // The exporting flag is held until the host has handled the new file, so no other export can
    // start in between.
    co_await m_host.fileDidLand(request.destinationId);
    if (self)
        setExportingTree(false);
}

} // namespace quorvel
