/*
 * Turns requests for files and folders into engine tasks: it settles the destination, queues files
 * directly, and lists a folder's files in coroutines that feed the engine page by page. download,
 * downloadItems and startWebDownload hand their queueing step to askDestination, which runs it at
 * once or after the folder chooser answers. Queued ids then go to watchRefusals, so a failure
 * before the first byte reaches the caller; queueing has to come first, because an id the engine
 * does not hold is dropped from its watch. A folder's record in m_folderEnumerations holds the
 * number and cancel token that tie it to its running coroutine.
 */
#include "Quorvel/features/transfers/DriveDownloads.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/FolderDownloadService.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/LocalFileNames.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/FolderChooser.h"
#include "Quorvel/features/transfers/TransferFlyCenter.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <vector>

namespace quorvel {

namespace {

using czk::LocalFileNames::safeFallback;
using czk::LocalFileNames::safeLocalName;

// QDir::filePath returns an absolute second argument unchanged, so the relative part must never
// start at a root; callers build it from names passed through safeLocalName. "/dl/Trip" with
// "A/B/" gives "/dl/Trip/A/B/".
QString childFolder(const QString &folder, const QString &relative)
{
    return QDir(folder).filePath(relative);
}

// Creates the folders (with their parents) one after the other; failures are skipped.
void createDownloadFolders(const QStringList &relativePaths, const QString &root)
{
    for (const QString &relative : relativePaths)
        QDir().mkpath(childFolder(root, relative));
}

// The detail of a folder listing that failed, as the engine words a task's failure.
czk::UserText enumerationFailureText(const std::exception_ptr &failure)
{
    // Rethrowing is how the type behind an exception_ptr is recovered. An exception that does not
    // derive from std::exception has no text to read, so it falls through to the general message
    // below.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return czk::DownloadCommon::errorText(e);
    } catch (...) {
    }
    return czk::UserText(QStringLiteral("操作失败"));
}

} // namespace

DriveDownloads::DriveDownloads(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies)),
      m_log(AppLog::folderDownload())
{
    const StoredDirectory stored = loadDirectory();
    m_directory = stored.directory;
    m_directoryAccess = stored.access;
    // Refusals are found by looking at the engine's tasks again on each change it signals, so
    // checkRefusals returns early when nothing is watched.
    connect(&m_deps.engine, &czk::DownloadEngine::changed, this, &DriveDownloads::checkRefusals);
}

// Only the tokens are cancelled here. The records stay, and each coroutine clears its own handle
// through endFolderEnumeration as it unwinds.
void DriveDownloads::shutdown()
{
    for (auto &[id, record] : m_folderEnumerations)
        record.taskToken.cancel();
}

void DriveDownloads::launchFly(const QString &fileExtension)
{
    m_deps.fly.launch(fileExtension);
}

// ---- the download folder

DriveDownloads::StoredDirectory DriveDownloads::loadDirectory() const
{
    // The stored choice is the folder's path; it counts while it names a writable folder. An
    // unusable one stays stored, so the next start tries again.
    const QVariant stored = kDirectory.object(m_deps.defaults);
    // Both a string and UTF-8 bytes are accepted as the stored path. A missing value or another
    // type leaves the path empty, which leads to the Downloads folder below.
    QString path;
    if (stored.typeId() == QMetaType::QString)
        path = stored.toString();
    else if (stored.typeId() == QMetaType::QByteArray)
        path = QString::fromUtf8(stored.toByteArray());
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isAbsolute() && info.isDir() && info.isWritable())
        return StoredDirectory{info.absoluteFilePath(), info.absoluteFilePath()};
    // An empty access value marks the fallback folder, while a chosen folder fills both fields
    // with the same path.
    return StoredDirectory{m_deps.downloadsDirectory, std::nullopt};
}

// The path is taken as given. The tests for an absolute, existing and writable folder run in
// loadDirectory at the next start, so a caller should pass a folder that already meets them.
void DriveDownloads::setDirectory(const QString &path)
{
    m_directoryAccess.reset();
    kDirectory.write(m_deps.defaults, path);
    m_directoryAccess = path;
    m_directory = path;
    emit directoryChanged();
}

void DriveDownloads::resetDirectory()
{
    m_directoryAccess.reset();
    kDirectory.remove(m_deps.defaults);
    m_directory = m_deps.downloadsDirectory;
    emit directoryChanged();
}

// ---- the destination question

void DriveDownloads::askDestination(const QString &message,
                                    Enqueue enqueue)
{
    // With the question switched off the queueing step runs before this call returns. With it on
    // the step runs later or not at all, so callers can't count on tasks being queued when
    // askDestination comes back.
    if (!kAskPath.read(m_deps.defaults)) {
        enqueue(*this, m_directory);
        return;
    }
    runDownloadQuestion(this, message, std::move(enqueue));
}

// Static, with its arguments taken by value, because the caller's frame is gone by the time the
// user answers. The weak pointer is tested again after the wait, and a dismissed question or an
// empty path ends the download without queueing.
QCoro::Task<void> DriveDownloads::runDownloadQuestion(QPointer<DriveDownloads> self, QString message,
                                                      Enqueue enqueue)
{
    // This copy keeps the chooser alive across the wait even if the object that owns the
    // dependencies is destroyed meanwhile.
    const std::shared_ptr<FolderChooser> chooser = self->m_deps.folderChooser;
    if (!chooser)
        co_return;
    const FolderChoice choice{message, czk::AppLanguageBundle::localized(QStringLiteral("下载到此处")),
                              self->m_directory};
    const std::optional<QString> destination = co_await chooser->chooseFolder(choice);
    if (!self || !destination || destination->isEmpty())
        co_return;
    enqueue(*self, *destination);
}

void DriveDownloads::download(const czk::FileItem &item, Refused refused)
{
    // The step receives the live object as a parameter instead of capturing this, so it is only
    // entered after runDownloadQuestion has checked that the object still exists.
    askDestination(czk::AppLanguageBundle::localizedFormat(QStringLiteral("选择「%@」的保存位置"), item.name),
                   [item, refused](DriveDownloads &downloads, const QString &destination) {
                       downloads.enqueueDownload(item, destination);
                       downloads.watchRefusals({item}, refused);
                   });
}

void DriveDownloads::downloadItems(const QList<czk::FileItem> &items, Refused refused)
{
    if (items.isEmpty())
        return;
    // One item goes through download so that the question names it and the fly-in can use its file
    // extension.
    if (items.size() == 1) {
        download(items.first(), std::move(refused));
        return;
    }
    askDestination(
        czk::AppLanguageBundle::localizedFormat(QStringLiteral("选择 %lld 个项目的保存位置"), qint64(items.size())),
        [items, refused](DriveDownloads &downloads, const QString &destination) {
            // Files are gathered into one addRequests call with one fly-in, while folders follow
            // one by one through enqueueDownload, each with its own fly-in. Three files and two
            // folders thus give one batch and three fly-ins.
            QList<czk::DownloadRequest> requests;
            for (const auto &item : items) {
                if (item.isFolder || !item.pickCode)
                    continue;
                requests << czk::DownloadRequest{*item.pickCode, safeLocalName(item.name, *item.pickCode),
                                                 item.size, destination, std::nullopt, item.sha1, false};
            }
            if (!requests.isEmpty()) {
                downloads.m_deps.engine.addRequests(requests, std::nullopt, std::nullopt, true);
                downloads.launchFly(QString());
            }
            for (const auto &item : items) {
                if (item.isFolder)
                    downloads.enqueueDownload(item, destination);
            }
            // The full list is passed, including items skipped above; the overload filters by the
            // same tests, so a file without a pick code or a folder without an id is not watched.
            downloads.watchRefusals(items, refused);
        });
}

// ---- refusals before a download starts

void DriveDownloads::watchRefusals(const QList<czk::FileItem> &items, Refused refused)
{
    // Files are watched by pick code and folders by their id, the same keys under which
    // enqueueDownload and startFolderDownload hand them to the engine.
    QSet<QString> tasks;
    QSet<QString> groups;
    for (const czk::FileItem &item : items) {
        if (item.isFolder && !item.id.isEmpty())
            groups.insert(item.id);
        else if (!item.isFolder && item.pickCode)
            tasks.insert(*item.pickCode);
    }
    watchRefusals(std::move(tasks), std::move(groups), std::move(refused));
}

void DriveDownloads::watchRefusals(QSet<QString> tasks, QSet<QString> groups, Refused refused)
{
    if (!refused || (tasks.isEmpty() && groups.isEmpty()))
        return;
    m_refusalWatches.push_back(RefusalWatch{std::move(tasks), std::move(groups), std::move(refused)});
    // A task the engine refuses as it is added (its space check) has failed already.
    checkRefusals();
}

// Sorts each watch into one of three outcomes: told and removed at its first refusal, removed
// silently once none of its ids is left, or kept for the next engine change. Removing a watch as
// soon as it is refused is what limits a receiver to one call per download, even when several of
// its tasks fail.
void DriveDownloads::checkRefusals()
{
    if (m_refusalWatches.empty())
        return;
    using Status = czk::DownloadTaskState::Status;
    // Received bytes outweigh a later failure. A task that fails at 0 bytes is a refusal, while
    // one that fails after 4096 bytes counts as started and is dropped from the watch. A completed
    // empty file has no bytes, hence the status test.
    const auto started = [](const czk::DownloadTaskState &task) {
        return task.receivedBytes > 0 || task.status == Status::completed;
    };
    const auto reasonOf = [](const czk::DownloadTaskState &task) {
        return task.errorMessage.value_or(czk::UserText(QStringLiteral("下载失败，请重试")));
    };
    // The groups watched, as the task list stands: present, started, or the first refusal.
    struct GroupState {
        bool started = false;
        std::optional<czk::UserText> refusal;
    };
    // Group states are worked out once, in a single pass over the task list, and then shared by
    // all watches. Seeding the map with the watched groups lets that pass ignore tasks of other
    // groups.
    std::map<QString, GroupState> groups;
    for (const RefusalWatch &watch : m_refusalWatches) {
        for (const QString &group : watch.groups)
            groups.emplace(group, GroupState{});
    }
    std::set<QString> presentGroups;
    if (!groups.empty()) {
        for (const czk::DownloadTaskState &task : m_deps.engine.taskList()) {
            const auto found = task.groupId ? groups.find(*task.groupId) : groups.end();
            if (found == groups.end())
                continue;
            presentGroups.insert(found->first);
            if (started(task))
                found->second.started = true;
            else if (task.status == Status::failed && !found->second.refusal)
                found->second.refusal = reasonOf(task);
        }
    }

    // Receivers are copied out and called after the loop. Calling one inside it could add a watch
    // to m_refusalWatches and invalidate the iterator in use, and erasing the watch would destroy
    // the function being called.
    std::vector<std::pair<Refused, czk::UserText>> told;
    for (auto watch = m_refusalWatches.begin(); watch != m_refusalWatches.end();) {
        std::optional<czk::UserText> refusal;
        for (auto id = watch->tasks.begin(); id != watch->tasks.end() && !refusal;) {
            const std::optional<czk::DownloadTaskState> task = m_deps.engine.task(*id);
            // A task the engine no longer knows counts as gone, not refused. Ids that are neither
            // started nor failed stay in the set and are looked at again on the next change.
            if (!task || started(*task)) {
                id = watch->tasks.erase(id);
                continue;
            }
            if (task->status == Status::failed)
                refusal = reasonOf(*task);
            ++id;
        }
        for (auto group = watch->groups.begin(); group != watch->groups.end() && !refusal;) {
            const GroupState &state = groups[*group];
            // One started task clears the whole group. If a group holds one task failed at 0 bytes
            // and another with 10 bytes received, started is true and the failure is not reported.
            // A group with no task in the list is dropped as gone.
            if (!presentGroups.count(*group) || state.started) {
                group = watch->groups.erase(group);
                continue;
            }
            refusal = state.refusal;
            ++group;
        }
        if (refusal) {
            told.emplace_back(watch->refused, *refusal);
            watch = m_refusalWatches.erase(watch);
        } else if (watch->tasks.isEmpty() && watch->groups.isEmpty()) {
            watch = m_refusalWatches.erase(watch);
        } else {
            ++watch;
        }
    }
    // Told once the list is consistent: a receiver may start another download.
    for (const auto &[refused, reason] : told)
        refused(reason);
}

void DriveDownloads::startWebDownload(const czk::WebDownloadScheme::Request &request, Refused refused)
{
    if (request.files.isEmpty() && request.folders.isEmpty())
        return;
    const qint64 count = request.files.size() + request.folders.size();
    askDestination(
        czk::AppLanguageBundle::localizedFormat(QStringLiteral("选择 %lld 个项目的保存位置"), count),
        [request, refused](DriveDownloads &downloads, const QString &destination) {
            QList<czk::DownloadRequest> requests;
            QSet<QString> tasks;
            QSet<QString> groups;
            for (const auto &file : request.files) {
                // The size is passed as 0 and the hash as empty, where downloadItems passes the
                // item's own values.
                requests << czk::DownloadRequest{file.pickCode, safeLocalName(file.name, file.pickCode), 0,
                                                 destination, std::nullopt, std::nullopt, true};
                tasks.insert(file.pickCode);
            }
            if (!requests.isEmpty()) {
                downloads.m_deps.engine.addRequests(requests, std::nullopt, std::nullopt, true);
                downloads.launchFly(QString());
            }
            for (const auto &folder : request.folders) {
                const QString name = safeLocalName(folder.name, folder.cid);
                downloads.launchFly(QString());
                downloads.startFolderDownload(folder.cid, folder.pickCode, name, destination);
                // The cid serves as folder id and group id alike, so it is also the key the watch
                // uses.
                groups.insert(folder.cid);
            }
            downloads.watchRefusals(std::move(tasks), std::move(groups), refused);
        });
}

void DriveDownloads::downloadResolved(std::function<QCoro::Task<czk::DownloadInfo>()> resolve, const QString &id,
                                      const QString &name, qint64 size, const std::optional<QString> &sha1,
                                      Refused refused)
{
    // The id given here becomes the watched task id below, so it has to be the one under which the
    // engine keeps the task.
    m_deps.engine.addResolvedFile(std::move(resolve), id, name, size, m_directory, std::nullopt, std::nullopt,
                                  std::nullopt, sha1);
    launchFly(QFileInfo(name).suffix());
    watchRefusals({id}, {}, std::move(refused));
}

void DriveDownloads::watchRefusal(const QString &taskId, Refused refused)
{
    watchRefusals({taskId}, {}, std::move(refused));
}

void DriveDownloads::enqueueDownload(const czk::FileItem &item, const QString &destination)
{
    if (item.isFolder) {
        if (item.id.isEmpty())
            return;
        launchFly(QString());
        startFolderDownload(item.id, item.pickCode, safeLocalName(item.name, item.id), destination);
        return;
    }
    if (!item.pickCode)
        return;
    // The name is cleaned before use, with the pick code as second argument, and the extension for
    // the fly-in is read from the cleaned name.
    const QString name = safeLocalName(item.name, *item.pickCode);
    m_deps.engine.addFile(*item.pickCode, name, item.size, destination, std::nullopt, std::nullopt, std::nullopt,
                              item.sha1);
    launchFly(QFileInfo(name).suffix());
}

// Registers the group in the engine before any listing starts, so that a watch set right
// afterwards can find it. The folder id doubles as group id and map key, which means starting the
// same folder again cancels the running enumeration and replaces it.
void DriveDownloads::startFolderDownload(const QString &folderId, std::optional<QString> pickCode, const QString &name,
                                         const QString &destination)
{
    const QString destRoot = childFolder(destination, name);
    m_deps.engine.addFolderPlaceholder(folderId, name, destination);
    auto existing = m_folderEnumerations.find(folderId);
    if (existing == m_folderEnumerations.end()) {
        FolderEnumeration record;
        record.directoryId = folderId;
        record.pickCode = pickCode;
        record.groupName = name;
        record.destRoot = destRoot;
        existing = m_folderEnumerations.emplace(folderId, std::move(record)).first;
    } else if (existing->second.task) {
        existing->second.taskToken.cancel();
    }
    // A record kept from an earlier start keeps its fields; the new enumeration lists into the
    // destination chosen now.
    FolderEnumeration &record = existing->second;
    record.finished = false;
    // Numbers only grow and are not reused, so a cancelled enumeration that unwinds late can't be
    // mistaken for its successor.
    record.task = ++m_nextEnumerationTask;
    record.taskToken = m_deps.lifetime.child();
    runFolderEnumeration(this, folderId, pickCode, folderId, name, destRoot, *record.task, record.taskToken);
}

// Restarts an enumeration that was cancelled or failed; one that is sealed or still running is
// left alone. The record keeps no page position, so the listing begins again from the first page.
void DriveDownloads::resumeFolderEnumeration(const QString &groupId)
{
    auto it = m_folderEnumerations.find(groupId);
    if (it == m_folderEnumerations.end() || it->second.finished || it->second.task)
        return;
    FolderEnumeration &record = it->second;
    record.task = ++m_nextEnumerationTask;
    record.taskToken = m_deps.lifetime.child();
    runFolderEnumeration(this, record.directoryId, record.pickCode, groupId, record.groupName, record.destRoot,
                         *record.task, record.taskToken);
}

void DriveDownloads::cancelFolderEnumerations()
{
    for (auto &[id, record] : m_folderEnumerations) {
        if (record.task)
            record.taskToken.cancel();
        // Clearing the handle at once lets resumeFolderEnumeration start anew without waiting for
        // the cancelled coroutine to unwind.
        record.task.reset();
    }
}

// Without keepEntry the record goes too, so a later resume finds nothing, and the coroutine's own
// endFolderEnumeration call returns early.
void DriveDownloads::cancelFolderEnumeration(const QString &groupId, bool keepEntry)
{
    auto it = m_folderEnumerations.find(groupId);
    if (it == m_folderEnumerations.end())
        return;
    if (it->second.task)
        it->second.taskToken.cancel();
    it->second.task.reset();
    if (!keepEntry)
        m_folderEnumerations.erase(it);
}

void DriveDownloads::endFolderEnumeration(const QString &groupId, quint64 task, bool sealed)
{
    auto it = m_folderEnumerations.find(groupId);
    if (it == m_folderEnumerations.end())
        return;
    if (sealed)
        it->second.finished = true;
    // A record whose enumeration was restarted meanwhile keeps the new one's handle.
    if (it->second.task == task)
        it->second.task.reset();
}

// Tries the whole-tree listing when there is a pick code and falls back to walking directory by
// directory if that fails or no code exists. Cancellation skips the fallback. The group is sealed
// only after a full listing; otherwise the record stays unfinished and can be resumed.
QCoro::Task<void> DriveDownloads::runFolderEnumeration(QPointer<DriveDownloads> self, QString directoryId,
                                                       std::optional<QString> pickCode, QString groupId,
                                                       QString groupName, QString destRoot, quint64 task,
                                                       platform::CancelToken token)
{
    if (!self)
        co_return;
    // The exception is stored and handled after the catch block, because co_await is not allowed
    // inside a handler and the fallback has to wait.
    std::exception_ptr failure;
    bool listed = false;
    if (pickCode && !pickCode->isEmpty()) {
        try {
            co_await enumerateFolderTree(self, *pickCode, groupId, groupName, destRoot, token);
            listed = true;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && platform::isCancellation(failure)) {
            if (self)
                self->endFolderEnumeration(groupId, task, false);
            co_return;
        }
        if (failure && self)
            self->m_log.warning(QStringLiteral("[folder-download] 专用枚举失败，回退逐目录: %@"),
                                        errorText(failure));
        failure = nullptr;
    }
    if (!listed) {
        try {
            co_await enumerateDirectory(self, directoryId, groupId, groupName, QString(), destRoot, token);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    if (!failure) {
        // A listing can return normally although it was cancelled during its last wait, since the
        // last page returns without testing the token. Sealing then would mark the group complete
        // after the user stopped it.
        const bool sealed = !token.isCancelled();
        if (sealed)
            self->m_deps.engine.sealGroup(groupId);
        self->endFolderEnumeration(groupId, task, sealed);
        co_return;
    }
    // An error that arrives once the token is cancelled is treated as part of the cancellation and
    // not shown as a failed group.
    if (!platform::isCancellation(failure) && !token.isCancelled()) {
        self->m_deps.engine.failFolderEnumeration(
            groupId, czk::UserText(QStringLiteral("文件列表计算失败：")).followedBy(enumerationFailureText(failure)));
    }
    self->endFolderEnumeration(groupId, task, false);
}

// Climbs from the folder to the nearest cached ancestor, then builds the path downwards and caches
// each level. With the root cached as "", A under the root and B under A, looking up B stacks B
// then A, stores "A/" for A and returns "A/B/"; a later lookup of A is a plain hit.
QString DriveDownloads::folderRelativePath(const QString &folderId, std::map<QString, QString> &cache,
                                           const std::map<QString, QString> &names,
                                           const std::map<QString, QString> &parents)
{
    if (auto hit = cache.find(folderId); hit != cache.end())
        return hit->second;
    std::vector<QString> stack;
    QString current = folderId;
    // The depth bound also ends the climb when parent links form a loop.
    while (!cache.contains(current) && names.contains(current) && parents.contains(current)
           && int(stack.size()) < kMaxFolderDepth) {
        stack.push_back(current);
        current = parents.at(current);
    }
    QString path;
    if (auto base = cache.find(current); base != cache.end())
        path = base->second;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        path += names.at(*it) + QLatin1Char('/');
        cache[*it] = path;
    }
    // A folder absent from the maps leaves the stack empty and is cached as "", so its files go
    // into the destination root.
    if (!cache.contains(folderId))
        cache[folderId] = path;
    return cache[folderId];
}

QCoro::Task<void> DriveDownloads::enumerateFolderTree(QPointer<DriveDownloads> self, QString pickCode, QString groupId,
                                                      QString groupName, QString destRoot, platform::CancelToken token)
{
    czk::FolderDownloadService listing(self->m_deps.api);
    const auto tree = co_await listing.fetchFolderTree(pickCode, token);
    token.throwIfCancelled();
    // Throwing the cancellation type makes a destroyed owner look like a cancel to
    // runFolderEnumeration, which then neither falls back nor reports.
    if (!self)
        throw platform::CancellationError();

    std::map<QString, QString> names;
    std::map<QString, QString> parents;
    for (const auto &folder : tree.folders) {
        // Every folder name becomes a local path component.
        names[folder.fid] = safeLocalName(folder.name, folder.fid);
        parents[folder.fid] = folder.parentId;
    }
    std::map<QString, QString> cache{{tree.rootId, QString()}};
    QStringList folders;
    for (const auto &folder : tree.folders) {
        const QString path = folderRelativePath(folder.fid, cache, names, parents);
        // An empty path means the root itself, which needs no entry in the list of subfolders.
        if (!path.isEmpty())
            folders << path;
    }
    // Disk work runs off the main thread, and the lambda holds copies because it must not touch
    // the object from there.
    if (!folders.isEmpty())
        co_await czk::runOnThreadPool([folders, destRoot] { createDownloadFolders(folders, destRoot); });
    token.throwIfCancelled();

    for (qint64 page = 1;; ++page) {
        if (!self)
            throw platform::CancellationError();
        czk::FolderDownloadService files(self->m_deps.api);
        const auto answer = co_await files.fetchFiles(pickCode, page, kFolderFilesPageSize, token);
        if (!self)
            throw platform::CancellationError();
        QList<czk::DownloadRequest> requests;
        for (const auto &file : answer.files) {
            const QString directory = folderRelativePath(file.parentId, cache, names, parents);
            const QString folder = directory.isEmpty() ? destRoot : childFolder(destRoot, directory);
            // The local name and the last part of the relative path both come from the pick code
            // here, unlike in enumerateDirectory, which uses the item's name.
            requests << czk::DownloadRequest{file.pickCode, safeFallback(file.pickCode), file.size, folder,
                                             directory + file.pickCode, file.sha1, true};
        }
        self->m_deps.engine.addRequests(requests, groupId, groupName, false);
        if (!answer.hasNextPage)
            co_return;
        token.throwIfCancelled();
    }
}

// Walks one directory and calls itself for each subfolder, finishing that subtree before asking
// for the next page. The prefix is empty at the top and otherwise ends in "/": inside "A/" a
// subfolder B gets "A/B/", and a file x.txt there has the relative path "A/B/x.txt".
QCoro::Task<void> DriveDownloads::enumerateDirectory(QPointer<DriveDownloads> self, QString directoryId,
                                                     QString groupId, QString groupName, QString relativePrefix,
                                                     QString destRoot, platform::CancelToken token)
{
    const QString fileFolder = relativePrefix.isEmpty() ? destRoot : childFolder(destRoot, relativePrefix);
    if (!relativePrefix.isEmpty())
        co_await czk::runOnThreadPool([fileFolder] { QDir().mkpath(fileFolder); });
    token.throwIfCancelled();
    qint64 offset = 0;
    for (;;) {
        if (!self)
            throw platform::CancellationError();
        czk::FileService files(self->m_deps.api);
        const czk::FilePage page = co_await files.listDirectory(
            directoryId, offset, kFolderWalkPageSize, czk::FileSort{czk::FileSort::Field::updateTime, false},
            czk::FileTypeFilter::all, QString(), false, true, false, 0, false);
        if (page.items.isEmpty())
            co_return;
        token.throwIfCancelled();
        if (!self)
            throw platform::CancellationError();
        QList<czk::DownloadRequest> requests;
        for (const auto &item : page.items) {
            if (item.isFolder || !item.pickCode)
                continue;
            const QString name = safeLocalName(item.name, *item.pickCode);
            requests << czk::DownloadRequest{*item.pickCode, name, item.size, fileFolder, relativePrefix + name,
                                             item.sha1, false};
        }
        // A page's files are queued before its subfolders are entered, so downloads can be added
        // while deeper levels are still being listed.
        self->m_deps.engine.addRequests(requests, groupId, groupName, false);
        for (const auto &item : page.items) {
            if (!item.isFolder)
                continue;
            co_await enumerateDirectory(self, item.id, groupId, groupName,
                                        relativePrefix + safeLocalName(item.name, item.id) + QLatin1Char('/'),
                                        destRoot, token);
        }
        // The offset advances by all items of the page, including folders and skipped files,
        // because it counts positions in the service's listing. With 250 items and full pages of
        // 100 it goes 0, 100, 200, and 250 then ends the loop. The empty-page test above ends it
        // when the total count is higher than what the service returns.
        offset += page.items.size();
        if (offset >= page.totalCount)
            co_return;
        token.throwIfCancelled();
    }
}

} // namespace quorvel
