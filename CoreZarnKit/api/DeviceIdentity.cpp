#include "CoreZarnKit/api/DeviceIdentity.h"

#include "CoreZarnKit/support/Graphemes.h"
#include "platform/defaults/UserDefaults.h"

#include <QSysInfo>
#include <QUuid>

namespace czk {

namespace {

// Exactly 32 characters of 0-9 and a-f; nothing before or after (not even a line feed).
bool isWellFormedDeviceID(const QString &text)
{
    if (text.size() != 32)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

} // namespace

QString DeviceIdentity::deviceID(platform::UserDefaults &defaults)
{
    if (const auto stored = defaults.string(defaultsKey); stored && isWellFormedDeviceID(*stored))
        return *stored;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')).toLower();
    defaults.set(defaultsKey, id);
    return id;
}

QString DeviceIdentity::deviceName()
{
    return nameFromHostName(QSysInfo::machineHostName());
}

QString DeviceIdentity::nameFromHostName(const QString &hostName)
{
    if (hostName.isEmpty())
        return kFallbackName;
    if (hostName.size() <= kMaxNameCharacters)
        return hostName;
    return hostName.left(graphemePrefixLength(hostName, kMaxNameCharacters));
}

} // namespace czk
