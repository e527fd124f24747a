/*
 * Builds the text for sizes, dates, durations, folder names and item counts. The date functions
 * turn an instant into the given zone before they compare calendar days or print, and answer "-"
 * for a missing or invalid date. Words come from the string tables, while numeric patterns are
 * fixed here.
 */
#include "Quorvel/foundation/components/DisplayFormatters.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>

namespace quorvel {

namespace {

// The index is the number of divisions by 1024, so the order matters.
constexpr std::array<const char *, 6> kSizeUnits = {"B", "KB", "MB", "GB", "TB", "PB"};

bool isLineBreak(QChar c)
{
    // The first range also takes in the tab, U+0009.
    const char16_t u = c.unicode();
    return (u >= 0x0009 && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QString weekdayName(const QDate &date)
{
    // Sunday first, as the week's names are listed; Qt counts Monday 1 to Sunday 7.
    static constexpr std::array<const char *, 7> names = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    // Sunday's 7 becomes 0 and Tuesday stays 2. The callers have checked that the date is valid.
    return localized(names[size_t(date.dayOfWeek() % 7)]);
}

} // namespace

QTimeZone displayTimeZone()
{
    struct Cached {
        QTimeZone zone;
        QElapsedTimer age;
    };
    // Each thread keeps its own zone and timer, so no lock is needed. A timer not yet started is
    // invalid, which forces the first lookup.
    thread_local Cached cached;
    if (!cached.age.isValid() || cached.age.hasExpired(60'000)) {
        cached.zone = QTimeZone::systemTimeZone();
        cached.age.start();
    }
    return cached.zone;
}

QString formatFileSize(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("-");
    double x = double(bytes);
    size_t unit = 0;
    while (x >= 1024 && unit < kSizeUnits.size() - 1) {
        x /= 1024;
        ++unit;
    }
    // The decimals follow the value before rounding: 1048575 bytes is 1023.999 KB, so it prints
    // without decimals as 1024KB and does not move on to MB.
    const int decimals = (unit == 0 || x >= 100) ? 0 : (x >= 10 ? 1 : 2);
    // std::to_chars prints as "%.*f" does in the C locale, whatever the program's locale.
    std::array<char, 64> buffer{};
    // The result needs no error check: the largest qint64 comes to about 8192 PB, far shorter than
    // the buffer.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data()) + QLatin1String(kSizeUnits[unit]);
}

QString formatDecimalFileSize(qint64 bytes)
{
    // A negative size is shown as zero bytes.
    return QLocale::c().formattedDataSize(std::max<qint64>(bytes, 0), 1, QLocale::DataSizeSIFormat);
}

QString formatDateTime(const std::optional<QDateTime> &date, const QTimeZone &zone)
{
    if (!date || !date->isValid())
        return QStringLiteral("-");
    return date->toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString formatListTime(const std::optional<QDateTime> &date, const QDateTime &now, const QTimeZone &zone)
{
    if (!date || !date->isValid())
        return QStringLiteral("-");
    const QDateTime local = date->toTimeZone(zone);
    const QDate today = now.toTimeZone(zone).date();
    if (local.date() == today)
        return local.toString(QStringLiteral("HH:mm"));
    // The calendar year decides, not the distance: on 1 January, yesterday's date is shown with
    // its year.
    if (local.date().year() == today.year())
        return local.toString(QStringLiteral("MM-dd"));
    return local.toString(QStringLiteral("yyyy-MM-dd"));
}

QString formatRelativeTime(const std::optional<QDateTime> &date, const QDateTime &now, const QTimeZone &zone)
{
    if (!date || !date->isValid())
        return QStringLiteral("-");
    const double since = double(date->msecsTo(now)) / 1000.0;
    // A date later than `now` gives a negative number and ends here too.
    if (since < 60)
        return localized("刚刚");
    // Elapsed time is tested before the calendar day, so 23:50 seen at 00:10 reads as 20 minutes
    // ago, not as yesterday. The cast drops the fraction: 3599 seconds are 59 minutes.
    if (since < 3600)
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld分钟前"), qint64(since / 60));

    const QDateTime local = date->toTimeZone(zone);
    const QDate today = now.toTimeZone(zone).date();
    QString lead;
    // Days are compared in the zone, and addDays carries over month and year ends.
    if (local.date() == today)
        lead = localized("今天");
    else if (local.date() == today.addDays(-1))
        lead = localized("昨天");
    else if (local.date() == today.addDays(-2))
        lead = localized("前天");
    else
        lead = local.toString(QStringLiteral("yyyy-MM-dd"));
    return lead + QLatin1Char(' ') + weekdayName(local.date()) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm"));
}

QString formatDuration(qint64 seconds)
{
    const qint64 s = qMax<qint64>(seconds, 0);
    // 3599 gives "59:59" and 3600 gives "1:00:00".
    if (s < 3600)
        return QString::asprintf("%02lld:%02lld", (s % 3600) / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

QString formatDurationVerbose(qint64 seconds)
{
    const qint64 s = qMax<qint64>(seconds, 0);
    // Zero parts are kept, so 3600 reads as 1 hour, 0 minutes, 0 seconds.
    if (s >= 3600)
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld小时%lld分钟%lld秒"), s / 3600,
                                                      (s % 3600) / 60, s % 60);
    if (s % 3600 < 60)
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld秒"), s % 60);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld分钟%lld秒"), (s % 3600) / 60, s % 60);
}

QString stripLineBreaks(const QString &text)
{
    // The usual text without breaks is returned shared, with nothing allocated.
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!isLineBreak(c))
            result += c;
    }
    return result;
}

QString shownFolderName(const QString &folderId, const QString &name)
{
    // Only the id marks the root; a folder that merely bears the root's name keeps it.
    if (folderId == QLatin1String("0"))
        return czk::AppLanguageBundle::localized(QStringLiteral("根目录"));
    return name;
}

QString itemsSummary(qint64 count, qint64 folders, const QString &size)
{
    using czk::AppLanguageBundle;
    // `count` includes the folders: 3 items with 1 folder leave 2 files. A part that is not above
    // zero is left out.
    const qint64 plain = count - folders;
    QStringList parts;
    if (plain > 0)
        parts << AppLanguageBundle::localizedFormat(QStringLiteral("文件 %lld 个"), plain);
    if (folders > 0)
        parts << AppLanguageBundle::localizedFormat(QStringLiteral("文件夹 %lld 个"), folders);
    // The brackets and the comma are the language's own (full-width in Chinese).
    const QString breakdown =
        parts.isEmpty() ? QString()
                        : AppLanguageBundle::localizedFormat(QStringLiteral("（%@）"),
                                                             parts.join(AppLanguageBundle::localized(QStringLiteral("，"))));
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个%@ · %@"), count, breakdown, size);
}

} // namespace quorvel
