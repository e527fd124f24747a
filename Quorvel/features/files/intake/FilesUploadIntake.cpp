/*
 * Turns local files and folders into work for the upload engine. Plain files are filtered, checked
 * against the membership's limits and queued without a group. A folder is scanned on the thread
 * pool, checked, and handed over as one group: a small first file starts at once while the rest
 * are fed in batches without a cloud folder. The preparation then finds the root, creates the
 * subfolders, gives the waiting members their folders, adds refused files as failed members and
 * seals the group. One shared FolderUpload carries the state between these steps and across
 * repeated preparation runs.
 */
#include "Quorvel/features/files/intake/FilesUploadIntake.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/FolderUploadCoordinator.h"
#include "CoreZarnKit/upload/FolderUploadOrchestrator.h"
#include "Quorvel/foundation/components/UploadFilterPatterns.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "platform/async/SharedTask.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <utility>

namespace quorvel::FilesUploadIntake {

namespace {

using czk::FolderUploadOrchestrator;
using czk::FolderUploadOrchestratorError;
using czk::UploadEngine;
using Status = czk::UploadTaskState::Status;

// A pane's services as a task holds them past the pane: gone with their owner.
struct HeldServices {
    std::shared_ptr<const FilesServices> held;

    // False when the pane had no services, and from the moment their owner is destroyed. The
    // copied struct stays allocated after that, but the engine it refers to belongs to others, so
    // the answer can change across a co_await.
    explicit operator bool() const { return held && held->owner; }
    const FilesServices *operator->() const { return held.get(); }
    const FilesServices &operator*() const { return *held; }
};

HeldServices holdServices(const FilesViewModel &pane)
{
    const FilesServices *services = pane.services();
    return HeldServices{services ? std::make_shared<const FilesServices>(*services) : nullptr};
}

void tell(const QPointer<FilesViewModel> &pane, UiText text, bool isError)
{
    // A closed pane just loses its messages; the upload itself goes on, because it depends on the
    // services' owner and not on the pane.
    if (pane)
        pane->showToast(std::move(text), isError);
}

template<typename... Args>
UiText text(const QString &key, const Args &...args)
{
    return UiText::format(key, args...);
}

QString parentPath(const QString &path)
{
    // "a/b/c.txt" gives "a/b"; a bare "c.txt" gives an empty string, which callers read as
    // directly in the folder.
    return path.section(QLatin1Char('/'), 0, -2);
}

// A path without the slashes it ends with (the file system's root stays "/").
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool isCase(const std::exception_ptr &error, FolderUploadOrchestratorError::Case kind)
{
    // Rethrowing is how the type behind an exception_ptr is reached. The pointer must not be null,
    // and the callers pass one they have just caught. Errors of other types answer false.
    try {
        std::rethrow_exception(error);
    } catch (const FolderUploadOrchestratorError &e) {
        return e.kind() == kind;
    } catch (...) {
        return false;
    }
}

// Everything one folder upload holds from its hand-off to the end of its preparation; shared
// by the uploadFolder call, the preparation runs the engine makes and the orchestrator's
// closures.
struct FolderUpload {
    QPointer<FilesViewModel> pane;
    HeldServices env;
    std::shared_ptr<czk::FileService> files;
    // Without and with a trailing slash.
    QString folderPath;
    QString rootPath;
    QString name;
    QString targetId;
    QStringList subdirs;
    qint64 filteredCount = 0;
    qint64 symlinkCount = 0;
    qint64 specialCount = 0;
    // The scan's files split by the size limit: kept ones are uploaded, refused ones are shown as
    // failed members. The first file is one of the kept, and rest is kept without it.
    QList<Entry> kept;
    QList<Entry> refused;
    std::optional<MembershipGuideConfig> prompt;
    QString groupId;
    std::optional<Entry> firstFile;
    QList<Entry> rest;
    platform::CancelToken feederToken;
    // Shared because both the normal path and failPreparation wait for it, possibly in several
    // runs. A false result is treated as the group having been cancelled.
    platform::SharedTask<bool> feeder;
    // The cloud root folder, kept for every later run of the preparation.
    std::optional<QString> rootCid;
    // Its closures hold the file service, the waiter and the clock but not this struct, which owns
    // the orchestrator; holding it would make a cycle that keeps both alive.
    std::unique_ptr<FolderUploadOrchestrator> orchestrator;

    GroupHold hold;

    bool hasFirstFile() const { return firstFile.has_value(); }
    // Built from the hold, the group id and the presence of a first file as they are now, so
    // uploadFolder asks for it after those three are set.
    GroupWaiter waiter() const { return GroupWaiter(hold, groupId, hasFirstFile()); }
    UploadEngine &engine() const { return env->uploadEngine; }
};

// A free coroutine with parameters by value, so its frame owns the service and the strings. The
// captures of a coroutine lambda would end with the closure, possibly before the request does.
QCoro::Task<QString> createFolderWith(std::shared_ptr<czk::FileService> files, QString parentId, QString name)
{
    co_return co_await files->createFolder(parentId, name);
}

QCoro::Task<FolderUploadOrchestrator::ChildFolderPage> listChildFoldersWith(std::shared_ptr<czk::FileService> files,
                                                                           QString parentId, qint64 offset,
                                                                           qint64 limit)
{
    const czk::FilePage page =
        co_await files->listDirectory(parentId, offset, limit, {czk::FileSort::Field::updateTime, false},
                                      czk::FileTypeFilter::all, QString(), false, true, false, 0, false);
    FolderUploadOrchestrator::ChildFolderPage result;
    for (const czk::FileItem &item : page.items) {
        if (item.isFolder)
            result.folders.append({item.name, item.id});
    }
    // This is the listing's own total, passed on unchanged. The listing is asked for all file
    // types and files are dropped above, so a page can hold fewer folders than the entries it
    // covers.
    result.totalCount = page.totalCount;
    co_return result;
}

// The folder creation step under the services' gate, for a group that may go on; a group
// held meanwhile gives the gate back, waits and asks for it again.
template<typename T>
QCoro::Task<T> createUnderGate(std::shared_ptr<FolderUpload> upload, platform::CancelToken token,
                               std::function<QCoro::Task<T>()> operation)
{
    const GroupWaiter waiter = upload->waiter();
    // A round ends with the result, with an error that is passed on, or with a suspended group,
    // which alone leads to another round. The operation then starts again from its beginning, so
    // it has to bear being repeated.
    for (;;) {
        if (!upload->env)
            throw platform::CancellationError();
        try {
            co_return co_await upload->env->folderUploads.run(
                [&]() { return waiter.runUnlessGroupSuspended<T>(token, operation); });
        } catch (const FolderUploadOrchestratorError &e) {
            if (e.kind() != FolderUploadOrchestratorError::Case::suspended)
                throw;
        }
        // The wait stands after the handler because co_await is not allowed inside a catch block.
        // By now the gated run has ended, so other folder uploads can use the gate while this
        // group is held.
        co_await waiter.waitWhileGroupSuspended(token);
    }
}

// The token the engine cancels the running preparation of the group with.
platform::CancelToken preparationToken(const FolderUpload &upload)
{
    auto &preparations = upload.engine().groupPreparations();
    const auto found = preparations.find(upload.groupId);
    // Without a running preparation for the group a fresh token is returned, one the engine has no
    // hold on.
    if (found != preparations.end() && found->second->running)
        return *found->second->running;
    return {};
}

enum class FailurePath { firstFile, root, subfolder };

// Ends a run that failed at a step of its own: once the feeder has finished, the members still
// waiting for a folder fail with the step's text and the user is told.
QCoro::Task<bool> failPreparation(std::shared_ptr<FolderUpload> upload, platform::CancelToken token, FailurePath path,
                                  QString failedName)
{
    // Waiting for the feeder first means the batches are in the engine before the waiting members
    // are failed; a member added afterwards would be missed. A false result means the group is
    // gone, so neither failure text nor toast is given.
    if (!co_await upload->feeder)
        throw FolderUploadOrchestratorError::groupCancelled();
    token.throwIfCancelled();
    if (!upload->env)
        throw platform::CancellationError();
    switch (path) {
    case FailurePath::firstFile:
        upload->engine().failPreparingTasks(upload->groupId, czk::UserText(QStringLiteral("首个文件上传失败")));
        tell(upload->pane, text(QStringLiteral("文件夹「%@」上传失败"), failedName), true);
        break;
    case FailurePath::root:
        upload->engine().failPreparingTasks(upload->groupId, czk::UserText(QStringLiteral("创建文件夹失败")));
        tell(upload->pane, text(QStringLiteral("创建文件夹「%@」失败"), failedName), true);
        break;
    case FailurePath::subfolder:
        upload->engine().failPreparingTasks(upload->groupId, czk::UserText(QStringLiteral("创建子目录失败")));
        tell(upload->pane, text(QStringLiteral("创建子目录「%@」失败"), failedName), true);
        break;
    }
    // False tells the caller that the failure has already been shown, while cancellation travels
    // as an exception.
    co_return false;
}

std::optional<czk::UploadTaskState> firstFileTask(const FolderUpload &upload)
{
    // The group id is compared too, since the same local file may also be part of another upload.
    // The first file must be set: it is read without a test.
    for (const czk::UploadTaskState &task : upload.engine().tasks()) {
        if (task.sourcePath == upload.firstFile->url && task.groupId == upload.groupId)
            return task;
    }
    return std::nullopt;
}

// The cloud root folder of the upload, made on the way by the first file's upload (or made
// here without one). Nothing after a failure it reported itself.
QCoro::Task<bool> findRootFolder(std::shared_ptr<FolderUpload> upload, platform::CancelToken token)
{
    const GroupWaiter waiter = upload->waiter();
    if (!upload->hasFirstFile()) {
        std::exception_ptr failure;
        try {
            upload->rootCid = co_await createUnderGate<QString>(upload, token, [upload] {
                return createFolderWith(upload->files, upload->targetId, upload->name);
            });
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return true;
        // Cancellation and a cancelled group go up as exceptions without a toast. Other errors are
        // told here and end the run with false; the root id stays unset, so a later run would try
        // again.
        if (platform::isCancellation(failure))
            throw platform::CancellationError();
        if (isCase(failure, FolderUploadOrchestratorError::Case::groupCancelled))
            std::rethrow_exception(failure);
        // Nothing waits for a folder yet: the toast is all there is to tell.
        tell(upload->pane, text(QStringLiteral("创建文件夹「%@」失败"), upload->name), true);
        co_return false;
    }

    // For "a/b.txt" the upload reports the id of "a", which must not be taken for the root; for
    // "b.txt" it reports the root itself.
    const bool firstAtTop = !upload->firstFile->rel.contains(QLatin1Char('/'));
    for (;;) {
        co_await waiter.waitWhileGroupSuspended(token);
        if (!co_await waiter.pauseFor(kFirstFilePoll, token))
            throw platform::CancellationError();
        // The group may have been suspended during the pause, so the hold is waited out again
        // before the task's state is read.
        co_await waiter.waitWhileGroupSuspended(token);
        const std::optional<czk::UploadTaskState> task = firstFileTask(*upload);
        // A first file that is no longer among the engine's tasks means the group was removed
        // while this run was polling.
        if (!task)
            throw FolderUploadOrchestratorError::groupCancelled();
        // The upload reports the folder the file went into; that is the root only for a file
        // directly in it. Otherwise the root, made by then, is looked up by its name.
        if (task->resultCid && firstAtTop) {
            upload->rootCid = *task->resultCid;
            co_return true;
        }
        // Reached for a first file in a subfolder, or for one that completed without reporting a
        // folder.
        if (task->resultCid || task->status == Status::completed) {
            // The error is carried out of the handler because failPreparation has to be awaited,
            // which a catch block does not allow.
            std::exception_ptr failure;
            try {
                upload->rootCid = co_await createUnderGate<QString>(upload, token, [upload, token] {
                    return upload->orchestrator->folderId(upload->targetId, upload->name, true, token);
                });
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure)
                co_return true;
            if (platform::isCancellation(failure)
                || isCase(failure, FolderUploadOrchestratorError::Case::groupCancelled))
                std::rethrow_exception(failure);
            co_return co_await failPreparation(upload, token, FailurePath::root, upload->name);
        }
        if (task->status == Status::failed)
            co_return co_await failPreparation(upload, token, FailurePath::firstFile, upload->name);
    }
}

// One run of the group's preparation: root folder, subfolders, the fed members' folders, the
// refused files as failed members, the seal and the summary.
QCoro::Task<bool> prepareFolderUploadGroup(std::shared_ptr<FolderUpload> upload)
{
    // True means the group is sealed and summed up, false that a failure was already reported, and
    // an exception that the run was cancelled or the group went away.
    if (!upload->env)
        throw platform::CancellationError();
    const platform::CancelToken token = preparationToken(*upload);
    // Cancelling the preparation stops the feeder too.
    const auto link = token.onCancel([feeder = upload->feederToken] { feeder.cancel(); });
    const GroupWaiter waiter = upload->waiter();
    const auto checkGone = [&] {
        token.throwIfCancelled();
        if (!upload->env)
            throw platform::CancellationError();
        // Without a first file there were no kept files, so nothing has been enqueued yet and the
        // group is not asked whether it is alive.
        if (upload->hasFirstFile() && !waiter.isAlive())
            throw FolderUploadOrchestratorError::groupCancelled();
    };

    co_await waiter.waitWhileGroupSuspended(token);
    // A run after an earlier one that found the root goes straight on to the subfolders.
    if (!upload->rootCid && !co_await findRootFolder(upload, token))
        co_return false;
    const QString rootCid = *upload->rootCid;

    // Subfolders, parents first.
    checkGone();
    QStringList relativePaths;
    for (const QString &subdir : std::as_const(upload->subdirs)) {
        // With the root "/u/pics/", the subfolder "/u/pics/a/b" becomes "a/b". Entries keep the
        // order of subdirs, because the ids are matched back to the local paths by index below.
        relativePaths << (subdir.startsWith(upload->rootPath) ? subdir.mid(upload->rootPath.size())
                                                              : subdir.section(QLatin1Char('/'), -1));
    }
    QSet<QString> known;
    // The first file's upload path already runs through these folders, so ensureFolders is told
    // that they are known: "a/b/c.txt" adds "a" and "a/b".
    if (upload->firstFile) {
        for (const QString &path : ancestorFolders(upload->firstFile->rel))
            known.insert(path);
    }
    // Maps a local directory to its cloud folder id. It starts with the dropped folder and gains
    // one entry per subfolder.
    QHash<QString, QString> folderMap{{upload->folderPath, rootCid}};
    co_await waiter.waitWhileGroupSuspended(token);
    QHash<QString, QString> ids;
    std::optional<QString> failedFolder;
    try {
        ids = co_await createUnderGate<QHash<QString, QString>>(upload, token, [upload, rootCid, relativePaths,
                                                                                known, token] {
            return upload->orchestrator->ensureFolders(rootCid, relativePaths, known, token);
        });
    } catch (const FolderUploadOrchestrator::CreationFailure &failure) {
        failedFolder = failure.name;
    }
    // A path without an id counts as a failed creation too. The first such folder stops the loop
    // and is named in the message, so past this check each subfolder has its id.
    for (qsizetype i = 0; !failedFolder && i < relativePaths.size(); ++i) {
        const QString id = ids.value(relativePaths[i]);
        if (id.isEmpty())
            failedFolder = relativePaths[i].section(QLatin1Char('/'), -1);
        else
            folderMap.insert(upload->subdirs[i], id);
    }
    if (failedFolder)
        co_return co_await failPreparation(upload, token, FailurePath::subfolder, *failedFolder);

    // The fed members learn their folders and may start.
    if (!upload->rest.isEmpty()) {
        // The feeder has to finish before the activation, so that the members it adds are in the
        // group when the folders are given out.
        if (!co_await upload->feeder)
            throw FolderUploadOrchestratorError::groupCancelled();
        co_await waiter.waitWhileGroupSuspended(token);
        QMap<QString, QString> targets;
        // The key is the file's local path. The default matters when the dropped folder is "/":
        // the parent of "/a.txt" comes out empty, is not in the map, and so falls back to the root
        // id.
        for (const Entry &entry : std::as_const(upload->rest))
            targets.insert(entry.url, folderMap.value(parentPath(entry.url), rootCid));
        upload->engine().activateGroup(upload->groupId, targets);
    }
    checkGone();

    // Files over the membership's limit join the group as failed members in their folders.
    if (upload->prompt && !upload->refused.isEmpty()) {
        // The thread pool works on its own copy of the list, not on the shared upload state.
        const QList<Entry> refused = upload->refused;
        const QHash<QString, QByteArray> bookmarks = co_await czk::runOnThreadPool([refused] {
            QHash<QString, QByteArray> made;
            for (const Entry &entry : refused)
                made.insert(entry.url, makeUploadBookmark(entry.url));
            return made;
        });
        co_await waiter.waitWhileGroupSuspended(token);
        QList<UploadEngine::UploadItem> items;
        for (const Entry &entry : refused) {
            UploadEngine::UploadItem item;
            item.fileURL = QUrl::fromLocalFile(entry.url);
            item.targetDirectoryId = folderMap.value(parentPath(entry.url), rootCid);
            item.relativePath = entry.rel;
            item.bookmark = bookmarks.value(entry.url);
            item.size = entry.size;
            items << item;
        }
        upload->engine().enqueueFailedGroupItems(items, upload->groupId, upload->name,
                                                 czk::UserText{upload->prompt->title, {}});
    }

    // Sealing comes after the refused files have joined, as they are the last members this run
    // adds.
    upload->engine().sealGroup(upload->groupId);

    // Refused files are counted as well: 3 kept and 2 refused are told as 5.
    const qint64 added = upload->kept.size() + upload->refused.size();
    if (added > 0)
        tell(upload->pane, text(QStringLiteral("已添加 %lld 个文件上传到「%@」"), added, upload->name), false);
    else
        tell(upload->pane, text(QStringLiteral("文件夹「%@」结构已创建（无可上传文件）"), upload->name), false);
    if (upload->filteredCount > 0)
        tell(upload->pane, text(QStringLiteral("已按过滤规则跳过 %lld 个文件"), upload->filteredCount), false);
    if (upload->symlinkCount > 0)
        tell(upload->pane, text(QStringLiteral("已跳过 %lld 个符号链接"), upload->symlinkCount), false);
    if (upload->specialCount > 0)
        tell(upload->pane, text(QStringLiteral("已跳过 %lld 个不是普通文件的项目（如命名管道、设备）"), upload->specialCount),
             false);
    co_return true;
}

QCoro::Task<void> queuePlainFiles(QPointer<FilesViewModel> pane, QList<QUrl> files, QString directoryId)
{
    const QList<UploadEngine::UploadItem> items = co_await UploadEngine::makeItems(files, directoryId, std::nullopt);
    // Building the items takes time, and the pane or its services may be gone by now. From here on
    // the held services are used, so the pane may close.
    if (!pane || !pane->services())
        co_return;
    const HeldServices env = holdServices(*pane);
    std::optional<MembershipGuideConfig> prompt;
    qint64 totalBytes = 0;
    const QList<UploadEngine::UploadItem> kept = env->applyUploadSizeLimit(items, prompt, totalBytes);
    // This prompt does not stop the upload: files within the limit go on. The space prompt below
    // does, and then nothing is queued.
    if (prompt)
        env->screen.membership.setMembershipGuide(prompt);
    if (kept.isEmpty())
        co_return;
    std::optional<MembershipGuideConfig> spacePrompt = co_await env->screen.membership.spaceGuide(totalBytes);
    if (!env)
        co_return;
    if (spacePrompt) {
        env->screen.membership.setMembershipGuide(std::move(spacePrompt));
        co_return;
    }
    env->uploadEngine.enqueueUngrouped(kept);
}

} // namespace

// ---- limits and helpers

SizeSplit splitBySizeLimit(const FilesServices &env, const QList<Entry> &entries)
{
    // The membership's rule, applied to items that carry each entry's path below the folder
    // (unique within one scan) and size.
    QList<UploadEngine::UploadItem> items;
    items.reserve(entries.size());
    for (const Entry &entry : entries) {
        UploadEngine::UploadItem item;
        item.relativePath = entry.rel;
        item.size = entry.size;
        items.append(std::move(item));
    }
    SizeSplit split;
    const QList<UploadEngine::UploadItem> accepted = env.applyUploadSizeLimit(items, split.prompt, split.keptBytes);
    // Both lists are walked in step, which relies on the accepted items keeping the order of the
    // entries. For a, b, c with a and c accepted, a matches, b meets c and is refused, then c
    // matches. An accepted item out of order would make entries land in refused.
    qsizetype next = 0;
    for (const Entry &entry : entries) {
        if (next < accepted.size() && accepted[next].relativePath == entry.rel) {
            split.kept.append(entry);
            ++next;
        } else {
            split.refused.append(entry);
        }
    }
    return split;
}

// Picks the smallest file, but looks into subfolders only when no file lies directly in the
// folder, because a top file's upload reports the root id itself. With "a/x" of 1 byte, "y" of 10
// and "z" of 5, "z" at index 2 wins. Equal sizes keep the earlier one, and an empty list gives
// nothing.
std::optional<qsizetype> chooseFirstFile(const QList<Entry> &kept)
{
    const auto atTop = [](const Entry &entry) { return !entry.rel.contains(QLatin1Char('/')); };
    const bool anyAtTop = std::any_of(kept.cbegin(), kept.cend(), atTop);
    std::optional<qsizetype> best;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (anyAtTop && !atTop(kept[i]))
            continue;
        if (!best || kept[i].size < kept[*best].size)
            best = i;
    }
    return best;
}

QString firstFileUploadPath(const QString &folderName, const QString &relativePath)
{
    // With the folder "pics", "a/b.txt" goes to "pics/a" and "b.txt" to "pics".
    const QString folder = parentPath(relativePath);
    return folder.isEmpty() ? folderName : folderName + QLatin1Char('/') + folder;
}

QStringList ancestorFolders(const QString &relativePath)
{
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    QStringList folders;
    // Parents come before children: "a/b/c.txt" gives "a", then "a/b". A file without a folder
    // gives an empty list.
    for (qsizetype i = 1; i < parts.size(); ++i)
        folders << parts.mid(0, i).join(QLatin1Char('/'));
    return folders;
}

GroupHold groupHoldOf(const FilesServices &services)
{
    const QPointer<QObject> owner = services.owner;
    const QSet<QString> *suspended = &services.suspendedUploadFolders;
    // The set is read through a pointer at the time of asking, not copied into the closure. The
    // owner is tested first, since the set may go with it; once it is gone the group counts as not
    // suspended.
    return GroupHold{&services.uploadEngine,
                     [owner, suspended](const QString &groupId) { return owner && suspended->contains(groupId); },
                     services.screen.clock};
}

// ---- plain files

void uploadPlainFiles(FilesViewModel &pane, const QList<QUrl> &files, const QString &directoryId)
{
    const FilesServices *env = pane.services();
    if (!env)
        return;
    const QStringList patterns = uploadFilterPatterns(env->screen.defaults);
    QList<QUrl> kept;
    qint64 skipped = 0;
    for (const QUrl &file : files) {
        if (matchesUploadFilter(file.toLocalFile(), patterns))
            ++skipped;
        else
            kept << file;
    }
    if (skipped > 0)
        pane.showToast(text(QStringLiteral("已按过滤规则跳过 %lld 个文件"), skipped), false);
    if (kept.isEmpty())
        return;
    // Detached: it holds the pane weakly and reports through the membership prompts.
    auto task = queuePlainFiles(QPointer<FilesViewModel>(&pane), kept, directoryId);
    Q_UNUSED(task);
}

// ---- folders

QCoro::Task<void> uploadFolder(QPointer<FilesViewModel> pane, QUrl folder, QString directoryId)
{
    if (!pane || !pane->services())
        co_return;
    const HeldServices env = holdServices(*pane);
    const QString folderPath = withoutTrailingSlash(folder.toLocalFile());
    // The last section of "/" would be empty, so the root keeps its path as its name. "/u/pics/"
    // has already become "/u/pics" and is named "pics".
    const QString name = folderPath == QLatin1String("/") ? folderPath : folderPath.section(QLatin1Char('/'), -1);
    const QStringList patterns = uploadFilterPatterns(env->screen.defaults);
    tell(pane, text(QStringLiteral("正在读取「%@」…"), name), false);

    // The scan stops one file past the limit: a drop of a huge tree is refused without
    // walking all of it.
    const std::optional<czk::UploadFolderScanner::ScanResult> scan =
        co_await czk::runOnThreadPool([folderPath, patterns] {
            return czk::UploadFolderScanner::scan(
                folderPath, [&patterns](const QString &path) { return matchesUploadFilter(path, patterns); },
                kMaxFolderFiles + 1);
        });
    // The services are checked rather than the pane, so closing the pane during the scan does not
    // stop the upload.
    if (!env)
        co_return;
    if (!scan) {
        tell(pane, text(QStringLiteral("无法读取文件夹「%@」"), name), true);
        co_return;
    }
    // Exactly kMaxFolderFiles files still pass; the one extra file the scan may return is what
    // shows that there are more.
    if (scan->files.size() > kMaxFolderFiles) {
        tell(pane, text(QStringLiteral("文件数量超过50000个，不允许上传")), true);
        co_return;
    }
    // The depth is raised by one before the comparison, so a depth equal to kMaxFolderLevels is
    // already refused.
    if (scan->maxDirDepth + 1 > kMaxFolderLevels) {
        tell(pane, text(QStringLiteral("文件夹层级超过%lld层，不允许上传"), kMaxFolderLevels), true);
        co_return;
    }
    SizeSplit split = splitBySizeLimit(*env, scan->files);
    if (split.prompt)
        env->screen.membership.setMembershipGuide(split.prompt);
    // Space is asked for the kept files alone, as the refused ones are not uploaded. A prompt here
    // ends the upload before a group exists.
    std::optional<MembershipGuideConfig> spacePrompt = co_await env->screen.membership.spaceGuide(split.keptBytes);
    if (!env)
        co_return;
    if (spacePrompt) {
        env->screen.membership.setMembershipGuide(std::move(spacePrompt));
        co_return;
    }

    // The hand-off: one group named after the folder.
    auto upload = std::make_shared<FolderUpload>();
    upload->pane = pane;
    upload->env = env;
    upload->files = std::make_shared<czk::FileService>(env->screen.api);
    upload->folderPath = folderPath;
    upload->rootPath = folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
    upload->name = name;
    upload->targetId = directoryId;
    upload->subdirs = scan->subdirs;
    upload->filteredCount = scan->filteredCount;
    upload->symlinkCount = scan->symlinkCount;
    upload->specialCount = scan->specialCount;
    upload->kept = std::move(split.kept);
    upload->refused = std::move(split.refused);
    upload->prompt = std::move(split.prompt);
    upload->hold = groupHoldOf(*env);
    upload->groupId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();

    // A copy in the same order as kept, so the index of the first file can be used to remove it
    // below.
    upload->rest = upload->kept;
    if (const std::optional<qsizetype> first = chooseFirstFile(upload->kept)) {
        const Entry entry = upload->kept[*first];
        const QByteArray bookmark = co_await czk::runOnThreadPool([path = entry.url] { return makeUploadBookmark(path); });
        if (!env)
            co_return;
        UploadEngine::UploadItem item;
        item.fileURL = QUrl::fromLocalFile(entry.url);
        // The cloud folders may not exist yet, so the target is the destination directory and
        // uploadPath names the folders below it that the file belongs in.
        item.targetDirectoryId = directoryId;
        item.relativePath = entry.rel;
        item.uploadPath = firstFileUploadPath(name, entry.rel);
        item.bookmark = bookmark;
        item.size = entry.size;
        // Enqueued as ready, this file does not wait for the preparation, which follows its
        // progress to learn the root folder.
        env->uploadEngine.enqueueReadyGroupItems({item}, upload->groupId, name);
        upload->firstFile = entry;
        upload->rest.removeAt(*first);
    }
    // Started even when rest is empty, so that failPreparation has a task to wait for.
    upload->feeder = platform::SharedTask<bool>(
        enqueueFolderFilesInBatches(upload->rest, upload->groupId, name, upload->hold, upload->feederToken));
    tell(pane, text(QStringLiteral("正在创建「%@」目录结构…"), name), false);

    FolderUploadOrchestrator::Dependencies deps;
    const std::shared_ptr<czk::FileService> files = upload->files;
    deps.createFolder = [files](QString parentId, QString folderName) {
        return createFolderWith(files, parentId, folderName);
    };
    deps.listChildFolders = [files](QString parentId, qint64 offset, qint64 limit) {
        return listChildFoldersWith(files, parentId, offset, limit);
    };
    const GroupWaiter waiter = upload->waiter();
    deps.isSuspended = [waiter] { return waiter.isSuspended(); };
    const bool checkGroup = upload->hasFirstFile();
    // A group without a first file counts as alive, the same exception the preparation makes.
    deps.isGroupAlive = [waiter, checkGroup] { return !checkGroup || waiter.isAlive(); };
    const std::shared_ptr<platform::Clock> clock = env->screen.clock;
    deps.sleep = [clock](double seconds, platform::CancelToken token) {
        return clock->sleep(std::max(seconds, 0.0), token);
    };
    upload->orchestrator = std::make_unique<FolderUploadOrchestrator>(std::move(deps));

    // The closure shares ownership of the upload state, so it lives as long as the engine may
    // start another run. Each run gets its own reference as a parameter.
    co_await env->uploadEngine.prepareGroup(upload->groupId, [upload] { return prepareFolderUploadGroup(upload); });
}

} // namespace quorvel::FilesUploadIntake
