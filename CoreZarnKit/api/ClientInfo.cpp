#include "CoreZarnKit/api/ClientInfo.h"

#include "CoreZarnKit/api/DeviceIdentity.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

#include <array>

namespace czk {

namespace {

QString address(const QString &host, const char *api, const ClientInfo &info, const QString &path)
{
    return QStringLiteral("https://") + host + QLatin1Char('/') + QLatin1String(api) + QStringLiteral("/1.0/")
        + info.clientType + QLatin1Char('/') + info.clientVersion + QLatin1Char('/') + path;
}

// The leading decimal digits of a version part; 0 when it has none.
qint64 versionNumber(const QString &part)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,9})"));
    const auto match = digits.match(part);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

} // namespace

ClientInfo ClientInfo::current(platform::UserDefaults &defaults)
{
    ClientInfo info;
    info.clientVersion = applicationClientVersion();
    info.deviceId = DeviceIdentity::deviceID(defaults);
    info.deviceName = DeviceIdentity::deviceName();
    return info;
}

QString ClientInfo::applicationClientVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? kDefaultClientVersion : version;
}

QString ClientInfo::passportURL(const QString &path) const
{
    return passportURL(path, ServiceHosts::current());
}

QString ClientInfo::passportURL(const QString &path, const ServiceHosts &hosts) const
{
    return address(hosts.passport, "app", *this, path);
}

QString ClientInfo::messageURL(const QString &path) const
{
    return messageURL(path, ServiceHosts::current());
}

QString ClientInfo::messageURL(const QString &path, const ServiceHosts &hosts) const
{
    return apiURL(hosts.message, path);
}

QString ClientInfo::lifeURL(const QString &path) const
{
    return lifeURL(path, ServiceHosts::current());
}

QString ClientInfo::lifeURL(const QString &path, const ServiceHosts &hosts) const
{
    return apiURL(hosts.life, path);
}

QString ClientInfo::apiURL(const QString &host, const QString &path) const
{
    return address(host, "api", *this, path);
}

QString ClientInfo::userAgent() const
{
    return QStringLiteral("Mozilla/5.0; Mac OS X/") + systemVersion() + QStringLiteral("; Quorvel/") + clientVersion;
}

QString ClientInfo::systemVersion()
{
    // Qt reads the system's release file again at every call, and every request names it.
    static const QString version = systemVersion(QSysInfo::productVersion());
    return version;
}

QString ClientInfo::systemVersion(const QString &productVersion)
{
    const QStringList parts = productVersion.split(QLatin1Char('.'));
    std::array<qint64, 3> triple{0, 0, 0};
    for (qsizetype i = 0; i < qsizetype(triple.size()) && i < parts.size(); ++i)
        triple[size_t(i)] = versionNumber(parts[i]);
    QString text = QString::number(triple[0]) + QLatin1Char('.') + QString::number(triple[1]);
    if (triple[2] != 0)
        text += QLatin1Char('.') + QString::number(triple[2]);
    return text;
}

} // namespace czk
