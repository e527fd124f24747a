#pragma once

#include <QString>

namespace platform {
class UserDefaults;
}

namespace czk {

// The device id and device name the client reports to the service.
class DeviceIdentity {
public:
    DeviceIdentity() = delete;

    // The user-defaults key of the device id.
    static inline const QString defaultsKey = QStringLiteral("device_id");
    // The name reported when the host has none.
    static inline const QString kFallbackName = QStringLiteral("Mac");
    // Longest device name, in user-perceived characters.
    static constexpr qsizetype kMaxNameCharacters = 64;

    // The id stored under "device_id" when it is exactly 32 lower-case hexadecimal digits;
    // otherwise a new one (a random UUID's digits in lower case), which is stored and returned.
    // Not synchronised: start-up calls it once, before any request is made.
    static QString deviceID(platform::UserDefaults &defaults);

    // The host's name, cut as nameFromHostName does.
    static QString deviceName();
    // "Mac" for an empty name; otherwise its first 64 user-perceived characters (grapheme
    // clusters, so an emoji made of several code points counts once).
    static QString nameFromHostName(const QString &hostName);
};

} // namespace czk
