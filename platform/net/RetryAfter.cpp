#include "platform/net/RetryAfter.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

// IMF-fixdate, then the two obsolete forms RFC 9110 still asks recipients to read. The day's
// name is left out: Qt checks it against the date, and a two-digit year reads as 19xx first.
std::optional<QDateTime> httpDate(const QString &text)
{
    const QLocale c = QLocale::c();
    const QString simplified = text.simplified();
    const qsizetype comma = simplified.indexOf(u',');
    QStringList forms;
    QString rest;
    if (comma >= 0) {
        rest = simplified.mid(comma + 1).trimmed();
        forms = {QStringLiteral("dd MMM yyyy HH:mm:ss 'GMT'"), QStringLiteral("dd-MMM-yy HH:mm:ss 'GMT'")};
    } else {
        rest = simplified.section(u' ', 1);
        forms = {QStringLiteral("MMM d HH:mm:ss yyyy")};
    }
    for (const QString &form : std::as_const(forms)) {
        QDateTime parsed = c.toDateTime(rest, form);
        if (!parsed.isValid())
            continue;
        parsed.setTimeSpec(Qt::UTC);
        // Two-digit years name the nearest century in the past (RFC 9110 5.6.7).
        if (parsed.date().year() < 1970)
            parsed = parsed.addYears(100);
        return parsed;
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
