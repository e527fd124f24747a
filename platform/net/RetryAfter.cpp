#include "platform/net/RetryAfter.h"

#include <QLocale>

#include <algorithm>

namespace platform {

namespace {

// IMF-fixdate first, then the two obsolete forms RFC 9110 still asks recipients to read.
std::optional<QDateTime> httpDate(const QString &text)
{
    static const char *const formats[] = {"ddd, dd MMM yyyy HH:mm:ss 'GMT'", "dddd, dd-MMM-yy HH:mm:ss 'GMT'",
                                          "ddd MMM d HH:mm:ss yyyy"};
    const QLocale c = QLocale::c();
    const QString simplified = text.simplified();
    for (const char *format : formats) {
        QDateTime parsed = c.toDateTime(simplified, QString::fromLatin1(format));
        if (parsed.isValid()) {
            parsed.setTimeSpec(Qt::UTC);
            // Two-digit years name the nearest century in the past (RFC 9110 5.6.7).
            if (parsed.date().year() < 1970)
                parsed = parsed.addYears(100);
            return parsed;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<double> retryAfterSeconds(const HeaderList &headers, const QDateTime &now)
{
    const auto value = headerValue(headers, "Retry-After");
    if (!value)
        return std::nullopt;
    const QByteArray trimmed = value->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (std::all_of(trimmed.cbegin(), trimmed.cend(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Digits beyond the cap's own are the cap however many there are.
        if (trimmed.size() > 6)
            return kRetryAfterCap;
        return std::min(trimmed.toDouble(), kRetryAfterCap);
    }
    const auto at = httpDate(QString::fromLatin1(trimmed));
    if (!at)
        return std::nullopt;
    const double seconds = double(now.msecsTo(*at)) / 1000.0;
    return std::clamp(seconds, 0.0, kRetryAfterCap);
}

} // namespace platform
