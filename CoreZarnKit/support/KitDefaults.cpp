/*
 * Supplies the kit's shared loggers, its two log time formats and two thin wrappers over POSIX
 * disk calls. Each shared logger is a function-local static built through KitLog::make, so all
 * carry the same subsystem and differ in category. The time formats first convert the moment to
 * the requested zone.
 */
#include "CoreZarnKit/support/KitDefaults.h"

#include <QFile>

#include <cmath>

#include <sys/statvfs.h>
#include <unistd.h>

namespace czk {

platform::Logger KitLog::make(const QString &category)
{
    return platform::Logger(kSubsystem, category);
}

const platform::Logger &KitLog::rollingTextLog()
{
    // Initialization of a local static is thread-safe, and the object lives until the process
    // exits, so callers may hold on to the reference. The accessors below work the same way.
    static const platform::Logger logger = make(kRollingTextLogCategory);
    return logger;
}

const platform::Logger &KitLog::downloadEngine()
{
    static const platform::Logger logger = make(kDownloadEngineCategory);
    return logger;
}

const platform::Logger &KitLog::uploadEngine()
{
    static const platform::Logger logger = make(kUploadEngineCategory);
    return logger;
}

const platform::Logger &KitLog::downloadStore()
{
    static const platform::Logger logger = make(kDownloadStoreCategory);
    return logger;
}

const platform::Logger &KitLog::uploadStore()
{
    static const platform::Logger logger = make(kUploadStoreCategory);
    return logger;
}

const platform::Logger &KitLog::transferFailureLog()
{
    static const platform::Logger logger = make(kTransferFailureLogCategory);
    return logger;
}

QString KitDateFormats::rollingLogStamp(const QDateTime &moment, const QTimeZone &zone)
{
    return moment.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString KitDateFormats::failureLogTime(const QDateTime &moment, const QTimeZone &zone)
{
    const QDateTime local = moment.toTimeZone(zone);
    // The quotes make Qt write the T literally.
    QString text = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const int offset = local.offsetFromUtc();
    // The offset decides, not the zone's name: any zone standing at zero offset at that moment is
    // written as "Z".
    if (offset == 0)
        return text + QLatin1Char('Z');
    // The sign is written separately, so the digits come from the absolute value: -12600 seconds
    // gives 210 minutes and "-03:30".
    const int minutes = std::abs(offset) / 60;
    text += offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    text += QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}

int syncFileData(int fd)
{
    return ::fdatasync(fd);
}

std::optional<qint64> availableDiskCapacity(const QString &path)
{
    // Asked of the folder itself, not looked up in the mount table: a program in a chroot or a
    // container whose table leaves out the file system it stands on still learns its space.
    struct statvfs info {};
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is reported as 0.
    // With 1000 blocks of 4096 bytes the answer is 4096000.
    const auto unit = static_cast<qint64>(info.f_frsize ? info.f_frsize : info.f_bsize);
    if (info.f_bavail >= 1)
        return static_cast<qint64>(info.f_bavail) * unit;
    // f_bfree includes blocks reserved for privileged users, so the result can be above zero
    // although an ordinary user has none left.
    return static_cast<qint64>(info.f_bfree) * unit;
}

} // namespace czk
