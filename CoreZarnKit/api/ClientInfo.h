#pragma once

#include "CoreZarnKit/api/ServiceHosts.h"

#include <QString>

namespace platform {
class UserDefaults;
}

namespace czk {

// Which client the service is talking to: kind, version, a device id that survives launches
// and the computer's name. Built once at start-up and never changed; copies are
// interchangeable and may be read from any thread.
struct ClientInfo {
    // The service knows the desktop client by the macOS build's values; they stay on the wire.
    static inline const QString kClientType = QStringLiteral("os_mac");
    static inline const QString kDefaultClientVersion = QStringLiteral("1.0");

    QString clientType = kClientType;
    QString clientVersion = kDefaultClientVersion;
    QString deviceId;
    QString deviceName;

    bool operator==(const ClientInfo &) const = default;

    // The identity of this process: the application's version, the device id kept in
    // `defaults` (made and stored when missing) and the host's name.
    static ClientInfo current(platform::UserDefaults &defaults);
    // QCoreApplication::applicationVersion() when it is set, else "1.0".
    static QString applicationClientVersion();

    // Service addresses: "https://" + host + "/app/1.0/" (passport) or "/api/1.0/" (message,
    // life) + clientType + "/" + clientVersion + "/" + path. The path is appended exactly as
    // given (callers pass it without a leading slash).
    QString passportURL(const QString &path) const;
    QString passportURL(const QString &path, const ServiceHosts &hosts) const;
    QString messageURL(const QString &path) const;
    QString messageURL(const QString &path, const ServiceHosts &hosts) const;
    QString lifeURL(const QString &path) const;
    QString lifeURL(const QString &path, const ServiceHosts &hosts) const;
    // The same "/api/1.0/" form on any host (the QR host's calls among them).
    QString apiURL(const QString &host, const QString &path) const;

    // "Mozilla/5.0; Mac OS X/" + systemVersion() + "; Quorvel/" + clientVersion; the system
    // version is read anew on every call.
    QString userAgent() const;

    // The operating system's version as "major.minor", with ".patch" when the patch is not 0.
    static QString systemVersion();
    // The same for a product version text such as "12", "22.04" or "13.6.1": each of the first
    // three dot-separated parts is read as a decimal number (missing or unreadable parts
    // count as 0), so "22.04" gives "22.4" and "unknown" gives "0.0".
    static QString systemVersion(const QString &productVersion);
};

} // namespace czk
