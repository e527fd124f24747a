/*
 * Opens the partial file for a request and keeps its writer under the request's key.
 * DownloadPartialFiles first judges what stands at the path; only the task's own file, or one
 * newly created here, reaches the map, so a throw leaves the map as it was. A separate pass
 * compares the held descriptors with the names on the disk to find tasks whose file was deleted or
 * swapped.
 */
#include "CoreZarnKit/download/DownloadPartWriters.h"

#include "CoreZarnKit/download/DownloadCommon.h"
#include "CoreZarnKit/download/DownloadPartialFiles.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/transfer/SystemError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace czk {

std::shared_ptr<DownloadPartWriter> DownloadPartWriters::open(const QString &key, const QString &path,
                                                              const std::optional<DownloadPartialFileId> &id,
                                                              bool truncate, bool taskHasWrittenBytes)
{
    const DownloadPartialFiles::Opened opened = DownloadPartialFiles::openOwn(path, id, O_WRONLY);
    int fd = opened.fd;
    switch (opened.standing) {
    case DownloadPartialFiles::Standing::own:
        break;
    case DownloadPartialFiles::Standing::foreign:
        throw NotOwnFile("not the task's partial file " + path.toStdString());
    case DownloadPartialFiles::Standing::unreachable:
        // The open's error travels in the result, because later calls may have overwritten errno
        // by now.
        errno = opened.error;
        throwErrno("open", path);
    case DownloadPartialFiles::Standing::absent: {
        if (taskHasWrittenBytes || id)
            throw std::system_error(ENOENT, std::generic_category(), "partial file gone " + path.toStdString());
        // Made again under the name the task's record holds, exclusively: a file that another
        // program put there meanwhile is not written into.
        QDir().mkpath(DownloadPaths::folderOf(path));
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // With O_EXCL a link at the name gives EEXIST as well, even one that leads nowhere.
        if (fd < 0 && errno == EEXIST)
            throw NotOwnFile("another file at the partial file's name " + path.toStdString());
        if (fd < 0)
            throwErrno("create", path);
        break;
    }
    }
    // The cut acts on the file, not on this descriptor alone: what other segments of the task
    // wrote there goes too.
    if (truncate && ::ftruncate(fd, 0) != 0) {
        // Bytes past what is written again stay; the finished file is cut to its size.
    }
    auto writer = std::make_shared<DownloadPartWriter>(fd);
    // A writer already under this key is replaced; its descriptor stays open until its last holder
    // lets go.
    m_writers.insert(key, writer);
    return writer;
}

QSet<QString> DownloadPartWriters::tasksWithLostFiles(
    const std::function<std::optional<QString>(const QString &taskId)> &partialPathOfRunning) const
{
    QSet<QString> lost;
    for (auto it = m_writers.cbegin(); it != m_writers.cend(); ++it) {
        // Several keys can belong to one task, so a task already found lost is not looked at
        // again.
        const auto parsed = DownloadCommon::parseSegmentKey(it.key());
        if (!parsed || lost.contains(parsed->taskId))
            continue;
        const std::optional<QString> partial = partialPathOfRunning(parsed->taskId);
        if (!partial)
            continue;
        // The file written into has no name any more, or its name is another file's now.
        struct stat written {};
        struct stat named {};
        if (::fstat(it.value()->fd(), &written) != 0)
            continue;
        // Device and inode together identify a file: written as inode 9 while the name now leads
        // to inode 7 means lost. An lstat that fails for whatever reason counts as lost too.
        if (written.st_nlink == 0 || ::lstat(QFile::encodeName(*partial).constData(), &named) != 0
            || named.st_dev != written.st_dev || named.st_ino != written.st_ino)
            lost.insert(parsed->taskId);
    }
    return lost;
}

} // namespace czk
