#include "CoreZarnKit/upload/UploadSourceWatch.h"

#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/upload/UploadSourceFileError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace czk {

namespace {

// The one thread of every watch. Never destroyed: a watch may end while the process exits.
platform::SerialQueue &watchQueue()
{
    static platform::SerialQueue *queue = new platform::SerialQueue(QStringLiteral("upload.source-watch"));
    return *queue;
}

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + qint64(time.tv_nsec);
}

UploadSourceWatch::Identity identityFrom(const struct stat &status)
{
    return {status.st_dev, status.st_ino, qint64(status.st_size), nanoseconds(status.st_mtim),
            nanoseconds(status.st_ctim)};
}

} // namespace

std::optional<UploadSourceWatch::Identity> UploadSourceWatch::identityOf(int fd)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return identityFrom(status);
}

bool UploadSourceWatch::stillNames(const QString &path, const Identity &identity)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return identityFrom(status) == identity;
}

UserText UploadSourceWatch::notUploadableText(const QString &path)
{
    return UserText::of(QStringLiteral("不是可上传的文件：%@"), path.section(QLatin1Char('/'), -1));
}

UserText UploadSourceWatch::changedText()
{
    return UserText::of(QStringLiteral("源文件已被修改或无法读取"));
}

UploadSourceWatch::Identity UploadSourceWatch::sourceAt(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throwErrno("stat", path);
    if (!S_ISREG(status.st_mode))
        throw UploadSourceFileError(notUploadableText(path));
    return identityFrom(status);
}

int UploadSourceWatch::openSource(const QString &path, const std::optional<Identity> &expected)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        throwErrno("open", path);
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular || (expected && identityFrom(status) != *expected)) {
        ::close(fd);
        throw UploadSourceFileError(expected ? changedText() : notUploadableText(path));
    }
    // Reads of a regular file block as they always do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

UploadSourceWatch::UploadSourceWatch(QString path, Identity identity, std::function<bool()> watching,
                                     std::function<void()> changed)
{
    // The handler runs on the queue alone, one look after another: `told` needs no lock.
    auto told = std::make_shared<bool>(false);
    m_timer = watchQueue().startTimer(
        kInterval, kInterval,
        [path = std::move(path), identity, watching = std::move(watching), changed = std::move(changed), told] {
            if (*told || !watching() || stillNames(path, identity))
                return;
            *told = true;
            changed();
        });
}

UploadSourceWatch::~UploadSourceWatch()
{
    m_timer->cancel();
}

} // namespace czk
