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
        return errno == EEXIST ? Making::taken : Making::failed;
    // A size the disk refuses shows when the bytes are written.
    if (size > 0) {
        [[maybe_unused]] const int sized = ::ftruncate(fd, size);
    }
    ::close(fd);
    return Making::made;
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
        QFile::remove(partial);
        DownloadCommon::engineLog().info(QStringLiteral("%ld 个下载任务共用一个临时文件，各自从头下载：%{public}s"),
                                         qint64(positions.size()), partial);
        for (const qsizetype i : positions) {
            DownloadTaskState &task = tasks[i];
            task.segments.reset();
            task.receivedBytes = 0;
            task.partialPath.reset();
            separated.insert(task.id);
        }
    }
    return separated;
}

} // namespace czk
