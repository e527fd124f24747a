/*
 * Turns the engines' task states and group statistics into the rows and detail blocks a transfer
 * list draws. A row builder copies the figures over, asks transferGroupOf for the sub-list and a
 * label function for the status text, then sets flags and paths that depend on that sub-list.
 * Folder rows are judged by counts of member states, so the order of the tests decides which state
 * wins when members differ. Nothing is kept between calls: the one value that outlives a call is
 * the progress floor, which downloadGroupItem reads and writes through its caller's reference.
 */
#include "Quorvel/features/transfers/TransferRows.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;
using UpStatus = czk::UploadTaskState::Status;
using DownStatus = czk::DownloadTaskState::Status;

namespace {

// The parent of a "/"-separated path: trailing separators go first; "/a" gives "/", "a" gives "".
QString parentPath(const QString &path)
{
    QString p = path;
    // The size test keeps a lone separator, so "///" shrinks to "/" and not to an empty string.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // The root is its own parent, so stripping more levels than a path has comes to rest here.
    if (p == QLatin1String("/"))
        return p;
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

// Completed outranks failed, and failed outranks running. Statuses with no flag of their own, such
// as paused, preparing or hashing, come out as waiting.
TransferBlock::State memberState(bool running, bool failed, bool completed)
{
    if (completed)
        return TransferBlock::State::completed;
    if (failed)
        return TransferBlock::State::failed;
    return running ? TransferBlock::State::running : TransferBlock::State::waiting;
}

} // namespace

QString rawValue(TransferKind kind)
{
    return kind == TransferKind::upload ? QStringLiteral("上传") : QStringLiteral("下载");
}

QString rawValue(TransferGroup group)
{
    switch (group) {
    case TransferGroup::active:
        return QStringLiteral("active");
    case TransferGroup::failed:
        return QStringLiteral("failed");
    // Completed leaves the switch for the final return, which gives the function a value on each
    // path while the switch still names each group.
    case TransferGroup::completed:
        break;
    }
    return QStringLiteral("completed");
}

std::optional<TransferGroup> transferGroupFromRaw(const QString &raw)
{
    // Compares against rawValue itself, so the two directions cannot drift apart. The match is
    // exact and case-sensitive; other text gives no group.
    for (TransferGroup g : {TransferGroup::active, TransferGroup::failed, TransferGroup::completed}) {
        if (rawValue(g) == raw)
            return g;
    }
    return std::nullopt;
}

double TransferItem::progress() const
{
    if (displayProgress)
        return *displayProgress;
    // Guards the division for tasks whose size is zero or not known. The ratio below is not
    // capped, unlike the one downloadGroupItem computes.
    if (totalBytes < 1)
        return 0;
    return double(doneBytes) / double(totalBytes);
}

TransferGroup transferGroupOf(const czk::UploadGroupStats &s)
{
    // Without the memberCount test an empty group would satisfy 0 == 0 and count as completed; as
    // it is, one with no failures falls through to active.
    if (s.memberCount > 0 && s.memberCount == s.completedCount)
        return TransferGroup::completed;
    if (s.failedCount <= 0)
        return TransferGroup::active;
    // Failures move a folder to the failed list only once no member is waiting, hashing, running
    // or paused. With 10 members, 7 completed and 3 failed, it is failed; with 6 completed, 3
    // failed and 1 paused, it is still active.
    if (s.waitingCount + s.hashingCount + s.runningCount + s.pausedCount <= 0)
        return TransferGroup::failed;
    return TransferGroup::active;
}

TransferGroup transferGroupOf(const czk::DownloadGroupStats &s)
{
    // Comes before the other tests because the file list is still growing: a folder whose known
    // files are all done, or have failed, stays active until preparing ends.
    if (s.preparingCount > 0)
        return TransferGroup::active;
    if (s.isAllCompleted())
        return TransferGroup::completed;
    if (s.failedCount <= 0)
        return TransferGroup::active;
    // Reached only with at least one failure, so the unfinished members alone decide: some left
    // means active, none means failed.
    return s.hasUnfinishedMembers() ? TransferGroup::active : TransferGroup::failed;
}

// Whatever is neither failed nor completed counts as active, paused tasks included. uploadStatuses
// is the inverse of this mapping and the two must agree: a new status would land in active here,
// yet be absent from that list until added.
TransferGroup transferGroupOf(UpStatus status)
{
    if (status == UpStatus::failed)
        return TransferGroup::failed;
    return status == UpStatus::completed ? TransferGroup::completed : TransferGroup::active;
}

// Paired with downloadStatuses in the same way as the upload mapping is with uploadStatuses.
TransferGroup transferGroupOf(DownStatus status)
{
    if (status == DownStatus::failed)
        return TransferGroup::failed;
    return status == DownStatus::completed ? TransferGroup::completed : TransferGroup::active;
}

QList<UpStatus> uploadStatuses(TransferGroup group)
{
    switch (group) {
    case TransferGroup::active:
        return {UpStatus::preparing, UpStatus::waiting, UpStatus::hashing, UpStatus::running, UpStatus::paused};
    case TransferGroup::failed:
        return {UpStatus::failed};
    case TransferGroup::completed:
        break;
    }
    return {UpStatus::completed};
}

QList<DownStatus> downloadStatuses(TransferGroup group)
{
    switch (group) {
    case TransferGroup::active:
        return {DownStatus::preparing, DownStatus::waiting, DownStatus::running, DownStatus::paused};
    case TransferGroup::failed:
        return {DownStatus::failed};
    case TransferGroup::completed:
        break;
    }
    return {DownStatus::completed};
}

// The result is a lookup key, not display text. The folder label for preparing ends in "…" and is
// therefore a different key.
QString uploadStatusKey(UpStatus status)
{
    switch (status) {
    case UpStatus::preparing:
        return QStringLiteral("创建目录结构中");
    case UpStatus::waiting:
        return QStringLiteral("排队中");
    case UpStatus::hashing:
        return QStringLiteral("计算SHA1");
    case UpStatus::running:
        return QStringLiteral("上传中");
    case UpStatus::paused:
        return QStringLiteral("已暂停");
    case UpStatus::failed:
        return QStringLiteral("失败");
    case UpStatus::completed:
        break;
    }
    return QStringLiteral("已完成");
}

QString downloadStatusKey(DownStatus status)
{
    switch (status) {
    case DownStatus::preparing:
        return QStringLiteral("正在计算文件列表");
    case DownStatus::waiting:
        return QStringLiteral("排队中");
    case DownStatus::running:
        return QStringLiteral("下载中");
    case DownStatus::paused:
        return QStringLiteral("已暂停");
    case DownStatus::failed:
        return QStringLiteral("失败");
    case DownStatus::completed:
        break;
    }
    return QStringLiteral("已完成");
}

QString uploadFolderLabel(const czk::UploadGroupStats &s)
{
    // Tested before the group, since transferGroupOf for uploads does not look at preparingCount
    // and could already call the folder failed.
    if (s.preparingCount > 0)
        return AppLanguageBundle::localized(QStringLiteral("创建目录结构中…"));
    const TransferGroup group = transferGroupOf(s);
    if (group == TransferGroup::failed)
        return AppLanguageBundle::localizedFormat(QStringLiteral("部分失败（%lld/%lld）"), s.completedCount,
                                                  s.memberCount);
    if (group == TransferGroup::completed)
        return AppLanguageBundle::localizedFormat(QStringLiteral("已完成 %lld 个文件"), s.memberCount);
    // Hashing members count as uploading here, although a single row in that state has its own
    // label.
    if (s.runningCount > 0 || s.hashingCount > 0)
        return AppLanguageBundle::localizedFormat(QStringLiteral("上传中 %lld/%lld"), s.completedCount, s.memberCount);
    // By now nothing is preparing, running or hashing, so with nobody waiting the folder is at
    // rest: 2 completed and 3 paused members read as paused 2/5. One waiting member is enough to
    // show queued instead.
    if (s.waitingCount == 0)
        return AppLanguageBundle::localizedFormat(QStringLiteral("已暂停 %lld/%lld"), s.completedCount, s.memberCount);
    return AppLanguageBundle::localizedFormat(QStringLiteral("排队中 %lld/%lld"), s.completedCount, s.memberCount);
}

QString downloadFolderLabel(const czk::DownloadGroupStats &s)
{
    // While no real file is known, a count would read 0/0, so the text goes without one. Counts in
    // this function come from the real members, leaving out the placeholder.
    if (s.preparingCount > 0 && s.realCount == 0)
        return AppLanguageBundle::localized(QStringLiteral("正在计算文件列表…"));
    if (s.preparingCount > 0)
        return AppLanguageBundle::localizedFormat(QStringLiteral("正在计算文件列表… %lld/%lld"), s.realCompleted,
                                                  s.realCount);
    const TransferGroup group = transferGroupOf(s);
    // A failed folder without a single real file never got its list, so "partly failed (0/0)"
    // would mislead.
    if (group == TransferGroup::failed && s.realCount == 0)
        return AppLanguageBundle::localized(QStringLiteral("文件列表计算失败"));
    if (group == TransferGroup::failed)
        return AppLanguageBundle::localizedFormat(QStringLiteral("部分失败（%lld/%lld）"), s.realCompleted,
                                                  s.realCount);
    if (group == TransferGroup::completed)
        return AppLanguageBundle::localizedFormat(QStringLiteral("已完成 %lld 个文件"), s.realCount);
    if (s.realRunning > 0)
        return AppLanguageBundle::localizedFormat(QStringLiteral("下载中 %lld/%lld"), s.realCompleted, s.realCount);
    // Looks at runningCount as well as realRunning: if something is running that is not a real
    // member, the folder reads as queued, not paused.
    if (s.waitingCount == 0 && s.runningCount == 0)
        return AppLanguageBundle::localizedFormat(QStringLiteral("已暂停 %lld/%lld"), s.realCompleted, s.realCount);
    return AppLanguageBundle::localizedFormat(QStringLiteral("排队中 %lld/%lld"), s.realCompleted, s.realCount);
}

QString stripLastPathComponents(const std::optional<QString> &path, qint64 count)
{
    if (!path)
        return QString();
    QString result = *path;
    // Each round drops one component: "/a/b/c.txt" with a count of 2 goes to "/a/b" and then "/a".
    // A count that is too large ends at "/" for absolute paths and at an empty string for relative
    // ones.
    for (qint64 i = 0; i < count; ++i)
        result = parentPath(result);
    return result;
}

QString directoryPath(const czk::DownloadGroupStats &s)
{
    // A real file's destination is cut back by its own depth, so a destination of "/d/f/s/x" with
    // depth 2 gives "/d/f". Before any real file exists the placeholder's destination is used
    // uncut, or an empty string if there is none.
    if (s.firstRealDest)
        return stripLastPathComponents(s.firstRealDest, s.firstRealRelDepth);
    return s.placeholderDest.value_or(QString());
}

TransferItem uploadTaskItem(const czk::UploadTaskState &task, qint64 speed, const QString &directory)
{
    TransferItem item;
    item.id = task.id;
    item.fileName = task.fileName;
    item.addedAt = task.addedAt;
    item.totalBytes = task.totalBytes;
    item.doneBytes = task.sentBytes;
    item.speed = speed;
    item.group = transferGroupOf(task.status);
    item.statusLabel = uploadStatusKey(task.status);
    // At most one of these three flags is set, as each tests the same status; a waiting or hashing
    // task sets none.
    item.isPaused = task.status == UpStatus::paused;
    item.isRunning = task.status == UpStatus::running;
    item.isPreparing = task.status == UpStatus::preparing;
    item.errorMessage = task.errorMessage;
    // The directory id is set only for a finished upload that has no share id and names a target,
    // so a reader of the row can take its presence as "there is a folder to open".
    if (task.status == UpStatus::completed && !task.shareId && !task.targetDirectoryId.isEmpty())
        item.cloudDirectoryId = task.targetDirectoryId;
    if (task.status == UpStatus::completed)
        item.averageSpeed = task.averageSpeed();
    item.kind = TransferKind::upload;
    item.directory = directory;
    return item;
}

TransferItem downloadTaskItem(const czk::DownloadTaskState &task, qint64 speed, const QString &directory,
                              const std::optional<QDateTime> &nextTry, bool awaitingServer)
{
    TransferItem item;
    item.id = task.id;
    item.fileName = task.fileName;
    item.addedAt = task.addedAt;
    item.totalBytes = task.totalBytes;
    item.doneBytes = task.receivedBytes;
    item.speed = speed;
    item.group = transferGroupOf(task.status);
    item.statusLabel = downloadStatusKey(task.status);
    // A put-off retry outranks waiting for the server when both hold. Both need the running
    // status, so a leftover retry time cannot relabel a paused or failed task. The row still
    // reports isRunning, because the status itself is unchanged.
    if (task.status == DownStatus::running && nextTry) {
        // This label is already translated, since it carries a local time such as 14:05:09; the
        // other labels set here are plain keys.
        item.statusLabel = AppLanguageBundle::localizedFormat(QStringLiteral("等待重试，%@ 再试"),
                                                              nextTry->toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    } else if (task.status == DownStatus::running && awaitingServer) {
        item.statusLabel = QStringLiteral("等待服务器响应");
        item.isAwaitingServer = true;
        // The speed still averages the last bytes; nothing arrives now.
        item.speed = 0;
    }
    item.isPaused = task.status == DownStatus::paused;
    item.isRunning = task.status == DownStatus::running;
    item.isPreparing = task.status == DownStatus::preparing;
    item.errorMessage = task.errorMessage;
    if (task.status == DownStatus::completed) {
        // Points at the file itself, whereas a finished folder row uses its directory.
        item.revealPath = task.destinationPath;
        item.averageSpeed = task.averageSpeed();
    }
    item.kind = TransferKind::download;
    item.directory = directory;
    return item;
}

TransferItem uploadGroupItem(const QString &groupId, const czk::UploadGroupStats &s, qint64 speed,
                             const czk::ReferenceDate &now)
{
    TransferItem item;
    item.id = groupId;
    item.fileName = s.groupName ? *s.groupName : AppLanguageBundle::localized(QStringLiteral("文件夹"));
    item.addedAt = s.minAdded.value_or(now);
    item.totalBytes = s.totalBytes;
    item.doneBytes = s.doneBytes;
    item.speed = speed;
    item.group = transferGroupOf(s);
    item.statusLabel = uploadFolderLabel(s);
    // Quiet means no member is working or about to. The row then counts as paused if any member is
    // paused or failed, so a folder with 3 completed and 2 failed members is both in the failed
    // group and isPaused.
    const bool quiet = s.preparingCount == 0 && s.waitingCount == 0 && s.runningCount == 0 && s.hashingCount == 0;
    item.isPaused = quiet && s.pausedCount + s.failedCount > 0;
    // A speed above zero keeps the folder running even when the counts show no running member.
    item.isRunning = s.runningCount > 0 || speed > 0;
    item.errorMessage = s.memberError;
    if (item.group == TransferGroup::completed && !s.rootShareId)
        item.cloudDirectoryId = s.rootTargetDirectoryId;
    item.kind = TransferKind::upload;
    item.directory = stripLastPathComponents(s.firstSourcePath, s.firstRelDepth);
    item.isFolder = true;
    item.fileCount = s.memberCount;
    item.isPreparing = s.preparingCount > 0;
    return item;
}

TransferItem downloadGroupItem(const QString &groupId, const czk::DownloadGroupStats &s, qint64 speed,
                               const czk::ReferenceDate &now, std::optional<double> &floor)
{
    TransferItem item;
    item.id = groupId;
    item.fileName = s.groupName ? *s.groupName : AppLanguageBundle::localized(QStringLiteral("文件夹"));
    // Once real files exist their earliest time is used, so the placeholder no longer affects it.
    // The fallbacks are the placeholder's time and finally now.
    const std::optional<czk::ReferenceDate> added = s.realCount > 0 ? s.minAddedReal : s.minAddedAll;
    item.addedAt = added ? *added : s.placeholderAdded.value_or(now);
    item.totalBytes = s.totalBytes;
    item.doneBytes = s.doneBytes;
    item.speed = speed;
    item.group = transferGroupOf(s);
    item.statusLabel = downloadFolderLabel(s);
    const bool quiet = s.preparingCount == 0 && s.waitingCount == 0 && s.runningCount == 0;
    item.isPaused = quiet && s.pausedCount + s.failedCount > 0;
    item.isRunning = s.realRunning > 0 || speed > 0;
    // An error from the placeholder goes first, ahead of one from a single member.
    item.errorMessage = s.placeholderError ? s.placeholderError : s.memberError;
    item.kind = TransferKind::download;
    item.directory = directoryPath(s);
    // Needs item.directory and item.group, so it must stay below both assignments.
    if (item.group == TransferGroup::completed)
        item.revealPath = item.directory;
    item.isFolder = true;
    item.fileCount = s.realCount;
    item.isPreparing = s.preparingCount > 0;

    // Completion sets 1.0 outright, so an empty folder or one with no known size still shows a
    // full bar. The floor then stays at 1.0 until the caller drops it.
    if (item.group == TransferGroup::completed) {
        floor = 1.0;
        item.displayProgress = 1.0;
    } else if (s.preparingCount <= 0) {
        // The zero test avoids dividing by an unknown total. While members are preparing this
        // branch is skipped: the floor stays as it was, displayProgress stays unset, and
        // progress() falls back to done / total.
        const double fraction = s.totalBytes > 0 ? std::min(1.0, double(s.doneBytes) / double(s.totalBytes)) : 0.0;
        // The floor only rises. If 60 of 100 bytes were done and the total then grows to 200, the
        // fraction falls to 0.3 but the bar holds at 0.6 until more than 120 bytes are done.
        floor = std::max(floor.value_or(0.0), std::clamp(fraction, 0.0, 1.0));
        item.displayProgress = floor;
    }
    return item;
}

QList<TransferBlock> uploadPartBlocks(const czk::UploadTaskState &task, qint64 speed)
{
    QList<TransferBlock> blocks;
    // Without resume data or with a part size or total of zero or less there is nothing to split;
    // leaving here also keeps the division below from dividing by zero.
    if (!task.resume || task.resume->partSize <= 0 || task.totalBytes <= 0)
        return blocks;
    const qint64 partSize = task.resume->partSize;
    // Rounds up so that a short last part gets a block: 25 bytes in parts of 10 give (25 + 9) / 10
    // = 3 blocks, of 10, 10 and 5 bytes.
    const qint64 count = std::max<qint64>(1, (task.totalBytes + partSize - 1) / partSize);
    // Holds part numbers, which start at 1, while block ids start at 0; hence the i + 1 in the
    // lookup below.
    QSet<qint64> finished;
    for (const auto &part : task.resume->parts)
        finished.insert(part.partNumber);
    blocks.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        TransferBlock block;
        const qint64 offset = i * partSize;
        block.id = i;
        block.total = std::min(partSize, task.totalBytes - offset);
        block.label = AppLanguageBundle::localizedFormat(QStringLiteral("分块 %lld"), i + 1);
        if (finished.contains(i + 1)) {
            // A finished part counts as full whatever sentBytes says.
            block.received = block.total;
            // The other running case takes sentBytes as a position in the file and picks the part
            // containing it. The range is half open, so at most one block matches: with parts of
            // 10, 12 sent bytes give the second block 2 received, and exactly 20 start the third
            // at 0. That block gets the whole task's speed; the rest stay waiting with nothing
            // received.
            block.state = TransferBlock::State::completed;
        } else if (task.status == UpStatus::running && offset <= task.sentBytes &&
                   task.sentBytes < offset + block.total) {
            block.received = task.sentBytes - offset;
            block.state = TransferBlock::State::running;
            block.speed = speed;
        }
        blocks.append(block);
    }
    return blocks;
}

QList<TransferBlock> downloadSegmentBlocks(const czk::DownloadTaskState &task, const QSet<qint64> &activeSegments,
                                           const QMap<QString, qint64> &speeds)
{
    QList<TransferBlock> blocks;
    if (!task.segments)
        return blocks;
    blocks.reserve(task.segments->size());
    for (const czk::DownloadSegment &s : *task.segments) {
        TransferBlock block;
        block.id = s.index;
        block.label = AppLanguageBundle::localizedFormat(QStringLiteral("链接 %lld"), s.index + 1);
        // The end is inclusive, so 0 to 99 is 100 bytes. An end before the start means the size is
        // not known, and total stays 0.
        const bool sized = s.end >= s.start;
        block.total = sized ? s.end - s.start + 1 : 0;
        block.received = s.received;
        const bool active = activeSegments.contains(s.index);
        // An inactive segment keeps speed 0 even if the table still has an entry for it.
        if (active)
            block.speed = speeds.value(czk::DownloadCommon::segmentKey(task.id, s.index), 0);
        // Without the sized test a segment of unknown size would count as completed at once, since
        // 0 received already reaches a total of 0. A full segment is completed even while it is
        // still listed as active.
        if (sized && s.received >= block.total)
            block.state = TransferBlock::State::completed;
        else
            block.state = active ? TransferBlock::State::running : TransferBlock::State::waiting;
        blocks.append(block);
    }
    return blocks;
}

QList<TransferBlock> uploadMemberBlocks(const QList<czk::UploadTaskState> &members, const QMap<QString, qint64> &speeds)
{
    QList<TransferBlock> blocks;
    blocks.reserve(members.size());
    for (qsizetype i = 0; i < members.size(); ++i) {
        const auto &m = members[i];
        // The braces fill TransferBlock by position, so the values must follow its field order:
        // id, label, speed, received, total, state. The id is the member's place in the list and
        // changes if the list is reordered. The label prefers the relative path, which tells apart
        // files of the same name in different subfolders.
        blocks.append({i, m.relativePath.value_or(m.fileName), speeds.value(m.id, 0), m.sentBytes, m.totalBytes,
                       memberState(m.status == UpStatus::running, m.status == UpStatus::failed,
                                   m.status == UpStatus::completed)});
    }
    return blocks;
}

QList<TransferBlock> downloadMemberBlocks(const QList<czk::DownloadTaskState> &members,
                                          const QMap<QString, qint64> &speeds)
{
    QList<TransferBlock> blocks;
    blocks.reserve(members.size());
    for (qsizetype i = 0; i < members.size(); ++i) {
        const auto &m = members[i];
        // Filled by position like the upload blocks, with receivedBytes as the received value; a
        // member missing from the speed table shows 0.
        blocks.append({i, m.relativePath.value_or(m.fileName), speeds.value(m.id, 0), m.receivedBytes, m.totalBytes,
                       memberState(m.status == DownStatus::running, m.status == DownStatus::failed,
                                   m.status == DownStatus::completed)});
    }
    return blocks;
}

} // namespace quorvel
