/*
 * Builds the transfer page's rows, detail blocks and counts out of the upload and download
 * engines. Row lists and per-group counts are made on first request and kept until drop(), so a
 * caller must drop them to see newer engine state. item(), detailBlocks(), group() and
 * activeCount() bypass those caches and read the engines directly. An id may name a folder group
 * or a single task, and lookups of one row try the groups first.
 */
#include "Quorvel/features/transfers/TransferRowSource.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/features/transfers/TransferDetail.h"
#include "platform/async/Clock.h"

namespace quorvel {

using UpStatus = czk::UploadTaskState::Status;
using DownStatus = czk::DownloadTaskState::Status;

namespace {

constexpr TransferGroup kGroups[] = {TransferGroup::active, TransferGroup::failed, TransferGroup::completed};

} // namespace

TransferRowSource::TransferRowSource(czk::UploadEngine &uploads, czk::DownloadEngine &downloads,
                                     std::shared_ptr<platform::Clock> clock)
    : m_uploads(uploads), m_downloads(downloads), m_clock(std::move(clock))
{
}

// Rows and counts go together so that they are rebuilt from the same engine state. The directory
// cache stays, as a path's parent does not change, and so do the folder progress floors, which
// have to carry over from one refresh to the next.
void TransferRowSource::drop()
{
    m_cachedUploadItems.clear();
    m_cachedDownloadItems.clear();
    m_cachedUploadCounts.reset();
    m_cachedDownloadCounts.reset();
}

// The result refers to the cached list itself, so it must not be held across drop(). Asking for
// another group leaves it intact.
const QList<TransferItem> &TransferRowSource::rows(TransferKind kind, TransferGroup group)
{
    if (kind == TransferKind::download) {
        auto it = m_cachedDownloadItems.find(group);
        if (it == m_cachedDownloadItems.end())
            it = m_cachedDownloadItems.emplace(group, downloadItems(group)).first;
        return it->second;
    }
    auto it = m_cachedUploadItems.find(group);
    if (it == m_cachedUploadItems.end())
        it = m_cachedUploadItems.emplace(group, uploadItems(group)).first;
    return it->second;
}

QString TransferRowSource::directory(const QString &path)
{
    // Each path is cut once and then remembered, since every rebuild of the rows asks for the same
    // directories again.
    auto it = m_fileDirectoryCache.constFind(path);
    if (it != m_fileDirectoryCache.constEnd())
        return *it;
    const QString parent = stripLastPathComponents(path, 1);
    m_fileDirectoryCache.insert(path, parent);
    return parent;
}

QList<TransferItem> TransferRowSource::uploadItems(TransferGroup group)
{
    QList<TransferItem> rows;
    const czk::UploadEngine &engine = m_uploads;
    // One reading of the time serves all folder rows of this build. Folders are appended first, so
    // they stand ahead of the single tasks until the page sorts them.
    const czk::ReferenceDate now(m_clock->now());
    for (const auto &[id, stats] : engine.groupStats()) {
        if (transferGroupOf(stats) == group)
            rows.append(uploadGroupItem(id, stats, engine.speeds().value(id, 0), now));
    }
    for (UpStatus status : uploadStatuses(group)) {
        // Read in place, as the download rows are: every refresh reads every task's state.
        const czk::UploadTaskList &tasks = engine.tasks();
        for (const QString &id : engine.ids(status)) {
            // An id listed under a status but absent from the task list gives no row.
            const std::optional<qsizetype> index = engine.indexOfTask(id);
            if (!index)
                continue;
            const czk::UploadTaskState &task = tasks[*index];
            rows.append(uploadTaskItem(task, engine.speeds().value(id, 0), directory(task.sourcePath)));
        }
    }
    return rows;
}

QList<TransferItem> TransferRowSource::downloadItems(TransferGroup group)
{
    QList<TransferItem> rows;
    czk::DownloadEngine &engine = m_downloads;
    const czk::ReferenceDate now(m_clock->now());
    for (const auto &[id, stats] : engine.groupStats()) {
        if (transferGroupOf(stats) != group)
            continue;
        // The folder's last floor is handed in, and what the variable holds after the call is
        // stored for the next build. Without a value nothing is stored, and the next build starts
        // without a floor again.
        std::optional<double> floor = progressFloor(id);
        rows.append(downloadGroupItem(id, stats, engine.groupSpeeds().value(id, 0), now, floor));
        if (floor)
            m_downloadFolderProgressFloors[id] = *floor;
    }
    const QMap<QString, qint64> speeds = engine.speeds();
    // The single tasks (those of no folder) of each status in turn, read in place in the
    // engine's order: a task's state is large, every refresh reads all of them, and going through
    // the list beats looking each id up. The engine holds each id once (its store included).
    const QList<czk::DownloadTaskState> &tasks = engine.taskList();
    for (DownStatus status : downloadStatuses(group)) {
        for (const czk::DownloadTaskState &task : tasks) {
            if (task.status == status && !task.groupId)
                rows.append(downloadTaskItem(task, speeds.value(task.id, 0), directory(task.destinationPath),
                                             engine.nextTryAt(task.id), engine.isAwaitingServer(task.id)));
        }
    }
    return rows;
}

std::optional<double> TransferRowSource::progressFloor(const QString &groupId) const
{
    auto it = m_downloadFolderProgressFloors.find(groupId);
    if (it == m_downloadFolderProgressFloors.end())
        return std::nullopt;
    return it->second;
}

std::optional<TransferItem> TransferRowSource::item(const QString &id, TransferKind kind)
{
    const czk::ReferenceDate now(m_clock->now());
    if (kind == TransferKind::upload) {
        const czk::UploadEngine &engine = m_uploads;
        auto stats = engine.groupStats().find(id);
        // A folder's row returns from here without blocks being filled in; only a single task gets
        // them below. Members of a folder are listed through detailBlocks().
        if (stats != engine.groupStats().end())
            return uploadGroupItem(id, stats->second, engine.speeds().value(id, 0), now);
        const std::optional<czk::UploadTaskState> task = engine.task(id);
        if (!task)
            return std::nullopt;
        TransferItem row = uploadTaskItem(*task, engine.speeds().value(id, 0), directory(task->sourcePath));
        row.blocks = uploadPartBlocks(*task, row.speed);
        return row;
    }
    czk::DownloadEngine &engine = m_downloads;
    auto stats = engine.groupStats().find(id);
    if (stats != engine.groupStats().end()) {
        // The same floor is read and written as in downloadItems(), so the detail sheet and the
        // list share one record for each folder.
        std::optional<double> floor = progressFloor(id);
        TransferItem row = downloadGroupItem(id, stats->second, engine.groupSpeeds().value(id, 0), now, floor);
        if (floor)
            m_downloadFolderProgressFloors[id] = *floor;
        return row;
    }
    const std::optional<czk::DownloadTaskState> task = engine.task(id);
    if (!task)
        return std::nullopt;
    const QMap<QString, qint64> speeds = engine.speeds();
    TransferItem row = downloadTaskItem(*task, speeds.value(id, 0), directory(task->destinationPath), engine.nextTryAt(id),
                                        engine.isAwaitingServer(id));
    row.blocks = downloadSegmentBlocks(*task, engine.activeSegments(id), speeds);
    return row;
}

QList<TransferBlock> TransferRowSource::detailBlocks(const QString &id, TransferKind kind, qint64 limit)
{
    if (kind == TransferKind::upload) {
        const czk::UploadEngine &engine = m_uploads;
        QList<czk::UploadTaskState> members;
        for (const czk::UploadTaskState &t : engine.tasks()) {
            if (t.groupId == id)
                members.append(t);
        }
        // Having members is what marks the id as a folder. Without any it is looked up as a single
        // task, whose parts are listed without regard to the limit, and an unknown id gives an
        // empty list.
        if (!members.isEmpty()) {
            members = runningFirst(members, [](const auto &t) { return t.status == UpStatus::running; }, limit);
            return uploadMemberBlocks(members, engine.speeds());
        }
        const std::optional<czk::UploadTaskState> task = engine.task(id);
        return task ? uploadPartBlocks(*task, engine.speeds().value(id, 0)) : QList<TransferBlock>();
    }
    czk::DownloadEngine &engine = m_downloads;
    auto isMember = [&id](const czk::DownloadTaskState &t) {
        // A task with the placeholder prefix and no relative path stands for the folder and is no
        // member row; one that has a relative path is listed.
        return t.groupId == id &&
               !(t.id.startsWith(czk::DownloadTaskState::kFolderPlaceholderPrefix) && !t.relativePath);
    };
    QList<czk::DownloadTaskState> members;
    for (const czk::DownloadTaskState &t : engine.taskList()) {
        if (isMember(t))
            members.append(t);
    }
    if (!members.isEmpty()) {
        members = runningFirst(members, [](const auto &t) { return t.status == DownStatus::running; }, limit);
        return downloadMemberBlocks(members, engine.speeds());
    }
    const std::optional<czk::DownloadTaskState> task = engine.task(id);
    return task ? downloadSegmentBlocks(*task, engine.activeSegments(id), engine.speeds()) : QList<TransferBlock>();
}

const std::map<TransferGroup, qint64> &TransferRowSource::uploadCounts()
{
    if (!m_cachedUploadCounts) {
        std::map<TransferGroup, qint64> counts;
        const czk::UploadEngine &engine = m_uploads;
        // A folder adds one to its group however many members it has; the task ids of each status
        // are added afterwards.
        for (const auto &[id, stats] : engine.groupStats())
            ++counts[transferGroupOf(stats)];
        for (TransferGroup g : kGroups) {
            for (UpStatus status : uploadStatuses(g))
                counts[g] += engine.ids(status).size();
        }
        m_cachedUploadCounts = std::move(counts);
    }
    return *m_cachedUploadCounts;
}

const std::map<TransferGroup, qint64> &TransferRowSource::downloadCounts()
{
    if (!m_cachedDownloadCounts) {
        std::map<TransferGroup, qint64> counts;
        const czk::DownloadEngine &engine = m_downloads;
        for (const auto &[id, stats] : engine.groupStats())
            ++counts[transferGroupOf(stats)];
        for (TransferGroup g : kGroups) {
            for (DownStatus status : downloadStatuses(g))
                counts[g] += engine.ids(status).size();
        }
        m_cachedDownloadCounts = std::move(counts);
    }
    return *m_cachedDownloadCounts;
}

qint64 TransferRowSource::count(TransferKind kind, TransferGroup group)
{
    const auto &counts = kind == TransferKind::download ? downloadCounts() : uploadCounts();
    auto it = counts.find(group);
    // A group that was never counted has no entry and reads as 0.
    return it == counts.end() ? 0 : it->second;
}

qint64 TransferRowSource::activeCount(bool isDownload) const
{
    qint64 remaining = 0;
    qint64 activeGroups = 0;
    const auto tally = [&](const auto &stats, qint64 unfinished) {
        // Takes the folder's open members out of the pending total, so that the folder can count
        // as one. With 12 pending and a folder of 10 members, 4 completed and 1 failed, 12 - 5
        // leaves 7, and the folder itself makes the result 8.
        remaining -= stats.memberCount - stats.completedCount - stats.failedCount;
        // A fully completed folder is not active. One with no members yet passes this test and
        // still counts as active if nothing has failed.
        if (stats.memberCount > 0 && stats.memberCount == stats.completedCount)
            return;
        // A folder with failures counts only while some member is still unfinished; once the rest
        // are done it is no longer active.
        if (stats.failedCount <= 0 || unfinished > 0)
            ++activeGroups;
    };
    if (isDownload) {
        remaining = m_downloads.pendingTotal();
        for (const auto &[id, s] : m_downloads.groupStats())
            tally(s, s.preparingCount + s.waitingCount + s.runningCount + s.pausedCount);
    } else {
        remaining = m_uploads.pendingTotal();
        for (const auto &[id, s] : m_uploads.groupStats())
            tally(s, s.waitingCount + s.hashingCount + s.runningCount + s.pausedCount);
    }
    // The subtraction can go below zero when the folders hold more open members than the pending
    // total: 3 pending less 5 gives -2, and then the folders alone are counted.
    return remaining > 0 ? activeGroups + remaining : activeGroups;
}

std::optional<TransferGroup> TransferRowSource::group(const QString &id, bool isDownload) const
{
    // Folder statistics decide before a task's own status, in the same order as item(), so both
    // agree on what an id means. An id known to neither gives no group.
    if (isDownload) {
        auto stats = m_downloads.groupStats().find(id);
        if (stats != m_downloads.groupStats().end())
            return transferGroupOf(stats->second);
        if (auto task = m_downloads.task(id))
            return transferGroupOf(task->status);
        return std::nullopt;
    }
    auto stats = m_uploads.groupStats().find(id);
    if (stats != m_uploads.groupStats().end())
        return transferGroupOf(stats->second);
    if (auto task = m_uploads.task(id))
        return transferGroupOf(task->status);
    return std::nullopt;
}

} // namespace quorvel
