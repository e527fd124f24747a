/*
 * Formats a time with ICU in two steps: the generator turns the skeleton into the locale's own
 * pattern, and a formatter made from that pattern writes the time. One status passes through the
 * steps and is tested after each. An invalid time or a failed step gives an empty string.
 */
#include "CoreZarnKit/support/SkeletonDateText.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace czk {

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QString skeletonDateText(const QDateTime &time, const QString &skeleton, const QString &language)
{
    if (!time.isValid())
        return QString();
    // ICU reads "zh-Hans" as language and script.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(language.toStdString(), status);
    if (U_FAILURE(status)) {
        locale = icu::Locale::getRoot();
        // ICU calls do nothing when handed a failed status, so it is cleared before the generator
        // is made.
        status = U_ZERO_ERROR;
    }
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return QString();
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    if (U_FAILURE(status))
        return QString();
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return QString();
    icu::UnicodeString text;
    // UDate counts milliseconds since 1970 as Qt does, so the number needs no scaling.
    format.format(UDate(time.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

} // namespace czk
