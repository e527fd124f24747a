#include "CoreZarnKit/support/KitDefaults.h"

#include "CoreZarnKit/upload/FileSHA1.h"
#include "platform/defaults/UserDefaults.h"

#include <QStorageInfo>

#include <cmath>
#include <limits>

#include <unistd.h>

namespace czk {

platform::Logger KitLog::make(const QString &category)
{
    return platform::Logger(kSubsystem, category);
}

const platform::Logger &KitLog::rollingTextLog()
{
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

QUrl ServiceBases::cloudDownload(const ServiceHosts &hosts)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(hosts.cloudDownload);
    url.setPath(QStringLiteral("/web/"));
    return url;
}

QUrl ServiceBases::familyShare(const ServiceHosts &hosts)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(hosts.webAPI);
    url.setPath(QStringLiteral("/usershare"));
    return url;
}

QString KitDateFormats::rollingLogStamp(const QDateTime &moment, const QTimeZone &zone)
{
    return moment.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString KitDateFormats::failureLogTime(const QDateTime &moment, const QTimeZone &zone)
{
    const QDateTime local = moment.toTimeZone(zone);
    QString text = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const int offset = local.offsetFromUtc();
    if (offset == 0)
        return text + QLatin1Char('Z');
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
    const QStorageInfo info(path);
    if (!info.isValid() || !info.isReady())
        return std::nullopt;
    if (info.bytesAvailable() >= 1)
        return info.bytesAvailable();
    if (info.bytesFree() >= 0)
        return info.bytesFree();
    return std::nullopt;
}

QString sha1HexOfFile(const QString &path)
{
    return FileSHA1::hash(path);
}

DownloadEngineDefaults DownloadEngineDefaults::make(const platform::UserDefaults &defaults)
{
    DownloadEngineDefaults values;
    values.addressBatchSize = addressBatchSizeFrom(defaults);
    return values;
}

qint64 DownloadEngineDefaults::addressBatchSizeFrom(const platform::UserDefaults &defaults)
{
    const qint64 stored = defaults.integer(kAddressBatchSizeKey);
    if (stored <= 0)
        return kDefaultAddressBatchSize;
    return std::min(stored, kMaxAddressBatchSize);
}

QDateTime DownloadEngineDefaults::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

quint64 UploadEngineDefaults::initRetryDelayNanos(double seconds)
{
    if (!(seconds > 0))
        return 0;
    const double nanos = seconds * 1e9;
    // 2^64 is exactly representable; anything at or above it saturates.
    if (nanos >= 18446744073709551616.0)
        return std::numeric_limits<quint64>::max();
    return static_cast<quint64>(nanos);
}

} // namespace czk
