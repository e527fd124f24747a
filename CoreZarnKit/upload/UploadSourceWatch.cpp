#include "CoreZarnKit/upload/UploadSourceWatch.h"

#include <QFile>

#include <sys/stat.h>

namespace czk {

namespace {

// The one thread of every watch. Never destroyed: a watch may end while the process exits.
platform::SerialQueue &watchQueue()
{
    static platform::SerialQueue *queue = new platform::SerialQueue(QStringLiteral("upload.source-watch"));
    return *queue;
}

} // namespace

std::optional<UploadSourceWatch::Identity> UploadSourceWatch::identityOf(int fd)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return Identity{status.st_dev, status.st_ino, qint64(status.st_size)};
}

bool UploadSourceWatch::stillNames(const QString &path, const Identity &identity)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return Identity{status.st_dev, status.st_ino, qint64(status.st_size)} == identity;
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
