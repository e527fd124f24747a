#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// The one way the screens turn sizes, dates, durations and names into text, so that a value
// reads the same everywhere. Pure functions apart from the clock, the time zone and the
// string tables; safe from any thread. Size units, separators and date patterns are never
// translated, and numbers never take the locale's digits or separators.
//
// Dates are shown in `zone`, the system's time zone unless a caller (a test) names another.
namespace quorvel {

// The system's time zone, looked up again at most once a minute (a lookup reads the system's
// settings from disk, too slow for every row of a list).
QTimeZone displayTimeZone();

// "-" below 1 byte; else the size in B, KB, MB, GB, TB or PB (steps of 1024, at most PB):
// no decimals in bytes or from 100 up, one from 10 up, else two, rounded as C's "%.*f"
// rounds (an exact half to even): 1536 → "1.50KB", 1048575 → "1024KB", 2^62 → "4096PB".
QString formatFileSize(qint64 bytes);

// The size in decimal units, one decimal from a kilobyte up, as a file's size reads in the media
// library's pickers and pages: 31457280 → "31.5 MB", 999 → "999 bytes" (Qt's SI data sizes).
QString formatDecimalFileSize(qint64 bytes);

// "yyyy-MM-dd HH:mm", or "-" without a date.
QString formatDateTime(const std::optional<QDateTime> &date, const QTimeZone &zone = displayTimeZone());

// "HH:mm" for a date of today, "MM-dd" for one of this year, else "yyyy-MM-dd"; "-" without.
QString formatListTime(const std::optional<QDateTime> &date, const QDateTime &now = QDateTime::currentDateTimeUtc(),
                       const QTimeZone &zone = displayTimeZone());

// "刚刚" under a minute before `now` (and for any later date), "%lld分钟前" under an hour,
// else "今天", "昨天" or "前天" (by calendar day) or the "yyyy-MM-dd" date, then the weekday
// name and "HH:mm": "昨天 周二 21:07". "-" without a date. Texts are translated.
QString formatRelativeTime(const std::optional<QDateTime> &date, const QDateTime &now,
                           const QTimeZone &zone = displayTimeZone());

// "mm:ss" under an hour, else "h:mm:ss" (hours without a leading zero): 75 → "01:15",
// 360000 → "100:00:00". A negative count shows as 0.
QString formatDuration(qint64 seconds);

// "%lld小时%lld分钟%lld秒" from an hour up, "%lld秒" under a minute, else "%lld分钟%lld秒";
// translated. A negative count shows as 0.
QString formatDurationVerbose(qint64 seconds);

// The text without line breaks (U+000A…U+000D, U+0085, U+2028, U+2029) and tabs, nothing put
// in their place; a text without any comes back as it is, without a copy.
QString stripLineBreaks(const QString &text);

// The name a folder is shown by: the root ("0") reads "根目录" in the interface language, whatever
// name the service sent with it (its own Chinese one); any other folder its name as it came.
QString shownFolderName(const QString &folderId, const QString &name);

// A list's count of items with what they are and their size, in the interface language:
// "3 个（文件 2 个，文件夹 1 个） · 70.0MB"; no breakdown without any item.
QString itemsSummary(qint64 count, qint64 folders, const QString &size);

} // namespace quorvel
