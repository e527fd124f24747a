// Moving files: the conflict check, the user's choices, the move with its progress, and the
// directory-tree export.
#include "Quorvel/files/model/FilesViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/files/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/app/AppNotifications.h"
#include "platform/async/Clock.h"

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");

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

QString FilesViewModel::makeMoveProgressId()
{
    return QStringLiteral("mac") + QUuid::createUuid().toString(QUuid::Id128).left(13);
}

void FilesViewModel::moveItems(const QList<czk::FileItem> &items, const QString &targetId)
{
    QStringList ids, parents;
    for (const auto &item : items) {
        ids.append(item.id);
        parents.append(item.parentId);
    }
    if (ids.isEmpty())
        return;
    const QStringList sources = distinctNonEmpty(parents);
    startTask([this, ids, targetId, sources]() -> QCoro::Task<void> {
        co_await moveWithConflictCheck(ids, targetId, std::nullopt, sources);
    });
}

void FilesViewModel::moveDroppedItems(const QStringList &ids, const QStringList &sourceDirectoryIds,
                                      const QString &targetId, const QString &targetName)
{
    const QStringList sources = distinctNonEmpty(sourceDirectoryIds);
    if (ids.isEmpty())
        return;
    if (!sources.isEmpty()
        && std::all_of(sources.cbegin(), sources.cend(), [&](const QString &source) { return source == targetId; }))
        return;
    if (sources.isEmpty() && targetId == m_currentDirectoryId)
        return;
    if (ids.size() > kDragMoveConfirmAbove) {
        setPendingPathMove(PathMoveRequest{QUuid::createUuid(), ids, targetId, targetName, sources});
        return;
    }
    startTask([this, ids, targetId, targetName, sources]() -> QCoro::Task<void> {
        co_await moveWithConflictCheck(ids, targetId, targetName, sources);
    });
}

void FilesViewModel::confirmPathMove(const PathMoveRequest &request)
{
    startTask([this, request]() -> QCoro::Task<void> {
        co_await moveWithConflictCheck(request.ids, request.targetId, request.targetName, request.sourceDirectoryIds);
    });
}

QCoro::Task<void> FilesViewModel::moveWithConflictCheck(QStringList ids, QString targetId,
                                                        std::optional<QString> targetName,
                                                        QStringList sourceDirectoryIds)
{
    if (!m_fileService)
        co_return;
    QPointer<FilesViewModel> self(this);
    auto service = m_fileService;
    std::optional<czk::MoveConflictCheck> check;
    try {
        check = co_await service->checkMoveConflict(ids, targetId);
    } catch (...) {
        // A failed check never blocks the move: the service decides.
    }
    if (!self)
        co_return;
    if (check && check->hasConflict && !check->conflicts.isEmpty()) {
        setMoveConflictPrompt(MoveConflictPrompt{QUuid::createUuid(), ids, targetId, targetName,
                                                 czk::MoveConflictCheck{true, check->moveTotal, check->conflicts},
                                                 sourceDirectoryIds});
        co_return;
    }
    co_await performMove(ids, targetId, targetName, {}, sourceDirectoryIds);
}

QCoro::Task<void> FilesViewModel::resolveMoveConflict(MoveConflictPrompt prompt,
                                                      QMap<QString, czk::MoveConflictAction> policies)
{
    co_await performMove(prompt.ids, prompt.targetId, prompt.targetName, policies, prompt.sourceDirectoryIds);
}

QCoro::Task<void> FilesViewModel::performMove(QStringList ids, QString targetId, std::optional<QString> targetName,
                                              QMap<QString, czk::MoveConflictAction> policies,
                                              QStringList sourceDirectoryIds)
{
    if (!m_fileService)
        co_return;
    QPointer<FilesViewModel> self(this);
    auto service = m_fileService;
    const QString progressId = makeMoveProgressId();
    const qint64 count = ids.size();
    const platform::CancelToken progressToken = m_lifetime.child();
    auto progress = pollMoveProgress(progressId, count, progressToken);
    Q_UNUSED(progress);
    const std::exception_ptr failure = co_await attempt(service->move(ids, targetId, progressId, policies.isEmpty() ? std::nullopt : std::optional(policies)));
    if (!self) {
        progressToken.cancel();
        co_return;
    }
    if (failure) {
        progressToken.cancel();
        setMovingProgress(std::nullopt);
        if (signOutIfExpired(failure) || platform::isCancellation(failure))
            co_return;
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
            showToast(czk::AppLanguageBundle::localized(QStringLiteral("移动失败：空文件夹暂不支持合并，请改选「保留两者」")),
                      true);
        else
            showToast(czk::AppLanguageBundle::localized(QStringLiteral("移动失败: ")) + errorText(failure), true);
        co_return;
    }
    setSelection({});
    QStringList folders = distinctNonEmpty(QStringList{targetId} + sourceDirectoryIds);
    co_await refresh(folders);
    if (!self) {
        progressToken.cancel();
        co_return;
    }
    platform::NotificationCenter::defaultCenter().post(
        AppNotification::filesDidMove, {{QStringLiteral("dirIds"), folders}, {QStringLiteral("ids"), ids}}, this);
    if (targetName)
        showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("已移动%lld个文件到 %@"), count, *targetName),
                  false);
    else
        showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("已移动 %lld 个文件"), count), false);
    progressToken.cancel();
    setMovingProgress(std::nullopt);
}

QCoro::Task<void> FilesViewModel::pollMoveProgress(QString progressId, qint64 count, platform::CancelToken token)
{
    QPointer<FilesViewModel> self(this);
    auto service = m_fileService;
    auto timeSource = clock();
    try {
        co_await timeSource->sleep(kMoveProgressInterval, token);
    } catch (...) {
    }
    for (;;) {
        if (token.isCancelled() || !self)
            co_return;
        try {
            const qint64 percent = co_await service->moveProgress(progressId);
            if (self && !token.isCancelled())
                setMovingProgress(MoveProgressState{count, percent});
        } catch (...) {
            // The last progress stays.
        }
        try {
            co_await timeSource->sleep(kMoveProgressInterval, token);
        } catch (...) {
        }
    }
}

// ---- directory-tree export

bool FilesViewModel::isSpecialListing() const
{
    return m_starredOnly || m_isSearchResult || m_isHistoryList || m_labelFilter.has_value();
}

void FilesViewModel::requestTreeExport(const QList<czk::FileItem> &items)
{
    if (m_exportingTree || items.isEmpty() || (items.size() == 1 && !items.first().isFolder))
        return;
    if (!isSpecialListing()) {
        setTreeExportRequest(TreeExportRequest{QUuid::createUuid(), items, m_currentDirectoryId, currentFolderName()});
        return;
    }
    QSet<QString> parents;
    for (const auto &item : items) {
        if (!item.parentId.isEmpty())
            parents.insert(item.parentId);
    }
    if (parents.size() != 1) {
        showToast(czk::AppLanguageBundle::localized(QStringLiteral("请选择同一目录下的项目导出")), true);
        return;
    }
    const QString folder = *parents.cbegin();
    QString name;
    if (folder == kRoot)
        name = czk::AppLanguageBundle::localized(QStringLiteral("根目录"));
    else
        name = parentName(folder).value_or(czk::AppLanguageBundle::localized(QStringLiteral("所在目录")));
    setTreeExportRequest(TreeExportRequest{QUuid::createUuid(), items, folder, name});
}

void FilesViewModel::startTreeExport(const TreeExportRequest &request, qint64 layerLimit, bool allLayers)
{
    if (m_exportingTree)
        return;
    setTreeExportRequest(std::nullopt);
    setExportingTree(true);
    const QString subject =
        request.items.size() == 1
            ? QStringLiteral("「") + request.items.first().name + QStringLiteral("」")
            : czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个项目"), qint64(request.items.size()));
    showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("正在导出%@目录树…"), subject), false);
    startTask([this, request, layerLimit, allLayers]() -> QCoro::Task<void> {
        co_await exportTree(request, layerLimit, allLayers);
    });
}

QCoro::Task<void> FilesViewModel::exportTree(TreeExportRequest request, qint64 layerLimit, bool allLayers)
{
    if (!m_fileService)
        co_return;
    QPointer<FilesViewModel> self(this);
    auto service = m_fileService;
    auto timeSource = clock();
    const platform::CancelToken token = m_lifetime;
    std::exception_ptr failure;
    std::optional<czk::DirTreeExport> ready;
    std::optional<QString> text;
    bool tooLarge = false;
    try {
        QStringList ids;
        for (const auto &item : request.items)
            ids.append(item.id);
        const QString exportId = co_await service->exportDirTree(ids, QStringLiteral("U_1_") + request.destinationId,
                                                                 std::clamp<qint64>(layerLimit, 1, 25), allLayers);
        for (int pending = 0; pending < kTreeExportMaxPolls && !ready;) {
            co_await timeSource->sleep(kTreeExportPollInterval, token);
            ready = co_await service->fetchTreeExport(exportId);
            if (!ready)
                ++pending;
        }
        if (ready && self)
            text = co_await downloadText(ready->pickCode, &tooLarge);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!signOutIfExpired(failure))
            showToast(czk::AppLanguageBundle::localized(QStringLiteral("导出目录树失败：")) + errorText(failure), true);
        setExportingTree(false);
        co_return;
    }
    if (!ready) {
        showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("目录树导出超时，请稍后在「%@」查看"),
                                                          request.destinationName),
                  true);
        setExportingTree(false);
        co_return;
    }
    if (text && !text->isEmpty())
        setTreeExport(TreeExportResult{QUuid::createUuid(), ready->fileName, *text, request.destinationName});
    else
        showToast(czk::AppLanguageBundle::localizedFormat(QStringLiteral("目录树已导出到「%@」：%@"),
                                                          request.destinationName, ready->fileName),
                  false);
    invalidate(request.destinationId);
    if (!isSpecialListing() && m_currentDirectoryId == request.destinationId)
        co_await reload(false);
    if (self)
        setExportingTree(false);
}

} // namespace quorvel
