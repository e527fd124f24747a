#include "CoreZarnKit/download/DownloadPartialFiles.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadPaths.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace czk {

namespace {

// Seconds a file's time may lie before its task's addition (file systems that keep coarse times).
constexpr qint64 kFileTimeLeeway = 2;

bool holdsPartialFile(const DownloadTaskState &task)
{
    return task.status != DownloadTaskState::Status::completed && !task.isFolderPlaceholder();
}

// Something is there, a link that leads nowhere too. A name that cannot be looked at (its folder
// is not there or cannot be read) is free as far as can be told: making the file then fails,
// and the writer tells why.
bool takenOnDisk(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

std::optional<QString> DownloadPartialFiles::named(const DownloadTaskState &task)
{
    if (!holdsPartialFile(task))
        return std::nullopt;
    if (task.partialPath)
        return task.partialPath;
    // Records of earlier versions name none: the plain form holds their bytes. One without
    // bytes has nothing there to keep, and may not have made it (a file there may be another
    // program's), so it makes a file as a new task does.
    const auto segments = task.segments.value_or(QList<DownloadSegment>());
    const bool hasBytes = task.receivedBytes > 0
        || std::any_of(segments.cbegin(), segments.cend(), [](const DownloadSegment &s) { return s.received > 0; });
    if (hasBytes)
        return DownloadPaths::partialPath(task.destinationPath);
    return std::nullopt;
}

QSet<QString> DownloadPartialFiles::claimed(const QList<DownloadTaskState> &tasks, const QString &except)
{
    QSet<QString> claimed;
    claimed.reserve(tasks.size());
    for (const DownloadTaskState &task : tasks) {
        if (task.id == except)
            continue;
        if (const auto partial = named(task))
            claimed.insert(*partial);
    }
    return claimed;
}

QString DownloadPartialFiles::freeName(const QString &destinationPath, const QSet<QString> &claimed)
{
    for (int n = 0;; ++n) {
        const QString candidate = DownloadPaths::numberedPartialPath(destinationPath, n);
        if (!claimed.contains(candidate) && !takenOnDisk(candidate))
            return candidate;
    }
}

DownloadPartialFiles::Making DownloadPartialFiles::make(const QString &path, qint64 size)
{
    QDir().mkpath(DownloadPaths::folderOf(path));
    // O_EXCL: whatever appeared at the name since it was chosen (a link too) is not opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return {errno == EEXIST ? Outcome::taken : Outcome::failed, std::nullopt};
    // A size the disk refuses shows when the bytes are written.
    if (size > 0) {
        [[maybe_unused]] const int sized = ::ftruncate(fd, size);
    }
    const DownloadPartialFileId id = idOf(fd);
    ::close(fd);
    return {Outcome::made, id};
}

namespace {

bool isOwn(const struct stat &info, const std::optional<DownloadPartialFileId> &id)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1
        && (!id || (quint64(info.st_dev) == id->device && quint64(info.st_ino) == id->inode));
}

} // namespace

DownloadPartialFileId DownloadPartialFiles::idOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return {};
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

DownloadPartialFiles::Standing DownloadPartialFiles::standing(const QString &path,
                                                              const std::optional<DownloadPartialFileId> &id)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Standing::absent : Standing::unreachable;
    return isOwn(info, id) ? Standing::own : Standing::foreign;
}

DownloadPartialFiles::Opened DownloadPartialFiles::openOwn(const QString &path,
                                                           const std::optional<DownloadPartialFileId> &id, int flags)
{
    // O_NONBLOCK: a pipe that no one reads, or a device, would hold the open up for good.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            return {-1, Standing::absent, error};
        case ELOOP: // a link
        case ENXIO: // a pipe that no one reads, a device that is not there
        case EISDIR:
        case EWOULDBLOCK:
        case ETXTBSY:
        case ENODEV:
            return {-1, Standing::foreign, error};
        default:
            return {-1, Standing::unreachable, error};
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !isOwn(info, id)) {
        ::close(fd);
        return {-1, Standing::foreign, 0};
    }
    // A regular file never waits; the writes need no flag of the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {fd, Standing::own, 0};
}

void DownloadPartialFiles::removeOwn(const QString &path, const std::optional<DownloadPartialFileId> &id)
{
    if (standing(path, id) == Standing::own)
        ::unlink(QFile::encodeName(path).constData());
}

void DownloadPartialFiles::dropEarlierEmptyFile(const DownloadTaskState &task)
{
    if (task.partialPath || named(task) || task.totalBytes < 1 || !holdsPartialFile(task))
        return;
    const QString path = DownloadPaths::partialPath(task.destinationPath);
    const Opened opened = openOwn(path, std::nullopt, O_RDONLY);
    if (opened.fd < 0)
        return;
    struct stat info {};
    const bool stat = ::fstat(opened.fd, &info) == 0;
    // No data anywhere in it: the first byte of data lies past its end.
    const bool empty = stat && ::lseek(opened.fd, 0, SEEK_DATA) < 0 && errno == ENXIO;
    ::close(opened.fd);
    const QDateTime added = task.addedAt.toDateTime().addSecs(-kFileTimeLeeway);
    if (!empty || info.st_size != task.totalBytes || QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec, Qt::UTC) < added)
        return;
    // Still the file looked at.
    if (standing(path, DownloadPartialFileId{quint64(info.st_dev), quint64(info.st_ino)}) != Standing::own)
        return;
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        DownloadCommon::engineLog().info(QStringLiteral("删除早先版本留下的空临时文件：%{public}s"), path);
}

QSet<QString> DownloadPartialFiles::separateShared(QList<DownloadTaskState> &tasks)
{
    std::map<QString, QList<qsizetype>> holders;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (const auto partial = named(tasks[i]))
            holders[*partial] << i;
    }
    QSet<QString> separated;
    for (const auto &[partial, positions] : holders) {
        if (positions.size() < 2)
            continue;
        removeOwn(partial, std::nullopt);
        DownloadCommon::engineLog().info(QStringLiteral("%ld 个下载任务共用一个临时文件，各自从头下载：%{public}s"),
                                         qint64(positions.size()), partial);
        for (const qsizetype i : positions) {
            DownloadTaskState &task = tasks[i];
            task.segments.reset();
            task.receivedBytes = 0;
            task.partialPath.reset();
            task.partialFileId.reset();
            separated.insert(task.id);
        }
    }
    return separated;
}

} // namespace czk
