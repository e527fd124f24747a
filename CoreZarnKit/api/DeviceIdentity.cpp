#include "CoreZarnKit/api/DeviceIdentity.h"

#include "platform/defaults/UserDefaults.h"

#include <QSysInfo>
#include <QUuid>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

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

// The UTF-16 length of the first `count` grapheme clusters of text.
qsizetype graphemePrefixLength(const QString &text, qsizetype count)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks)
        return std::min(text.size(), count);
    const icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    breaks->setText(unicode);
    int32_t end = breaks->first();
    for (qsizetype i = 0; i < count; ++i) {
        const int32_t next = breaks->next();
        if (next == icu::BreakIterator::DONE)
            return text.size();
        end = next;
    }
    return end;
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
