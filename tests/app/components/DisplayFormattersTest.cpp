/*
 * Checks the functions that turn byte counts, dates, durations and names into display text, mostly
 * by running tables of inputs against exact strings. Dates are read in one fixed zone and the
 * current time is passed in, so neither the machine's zone nor its clock affects a result. The
 * default locale and the interface language are process-wide: the tests that change them set them
 * again at their end. The tables with Chinese texts do not choose a language themselves, so they
 * need zh-Hans to be in effect.
 */
#include "tests/support/QtPrinters.h"

#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Berlin is one hour ahead of UTC in winter and two in summer, which gives the tests a day shift
// and two clock changes to work with.
const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

QDateTime berlin(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), kBerlin);
}

} // namespace

TEST(DisplayFormatters, FileSizesKeepTheirDecimalRulesWhateverTheLocale)
{
    // German writes a decimal comma, so a formatter that followed the default locale would give
    // 1,50KB and fail the table.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Sizes show three significant digits, so 1536 is 1.50KB, 10240 is 10.0KB and 102400 is 100KB.
    // The unit is chosen before rounding: 1048575 is still below 1 MB and reads 1024KB, not
    // 1.00MB. PB is the last unit, so 2^62 bytes, 2^12 PB, reads 4096PB. Zero and negative sizes
    // give a dash.
    const std::pair<qint64, const char *> cases[] = {
        {0, "-"},
        {-5, "-"},
        {1, "1B"},
        {1023, "1023B"},
        {1024, "1.00KB"},
        {1152, "1.12KB"},   // 1.125: an exact half rounds to even
        {1536, "1.50KB"},
        {10240, "10.0KB"},
        {102400, "100KB"},
        {1047040, "1022KB"}, // 1022.5
        {1048575, "1024KB"},
        {1048576, "1.00MB"},
        {qint64(1) << 40, "1.00TB"},
        {qint64(1) << 62, "4096PB"},
        {std::numeric_limits<qint64>::max(), "8192PB"},
    };
    for (const auto &[bytes, expected] : cases)
        EXPECT_EQ(formatFileSize(bytes), QString::fromUtf8(expected)) << bytes;
    // The default locale outlives the test, so German must not stay set for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

TEST(DisplayFormatters, DatesAndListTimes)
{
    const QDateTime now = berlin(2024, 6, 15, 9, 30);
    EXPECT_EQ(formatDateTime(std::nullopt, kBerlin), QStringLiteral("-"));
    EXPECT_EQ(formatDateTime(berlin(2024, 3, 5, 14, 5), kBerlin), QStringLiteral("2024-03-05 14:05"));
    // 23:30 UTC is 00:30 in Berlin, so the conversion also moves the date on to 6 March.
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC), kBerlin),
              QStringLiteral("2024-03-06 00:30"));

    EXPECT_EQ(formatListTime(std::nullopt, now, kBerlin), QStringLiteral("-"));
    EXPECT_EQ(formatListTime(berlin(2024, 6, 15, 0, 5), now, kBerlin), QStringLiteral("00:05"));
    EXPECT_EQ(formatListTime(berlin(2024, 6, 15, 21, 0), now, kBerlin), QStringLiteral("21:00")) << "later today";
    // Same day gives the time, same year the month and day, another year the full date. The
    // calendar year decides, not the distance.
    EXPECT_EQ(formatListTime(berlin(2024, 1, 1, 8, 0), now, kBerlin), QStringLiteral("01-01"));
    EXPECT_EQ(formatListTime(berlin(2023, 12, 31, 23, 59), now, kBerlin), QStringLiteral("2023-12-31"));
    EXPECT_EQ(formatListTime(berlin(2025, 2, 1, 8, 0), now, kBerlin), QStringLiteral("2025-02-01"));
}

TEST(DisplayFormatters, RelativeTimesCountCalendarDaysInTheZone)
{
    // Each case carries its own current time, because the midnight and clock-change cases depend
    // on both ends.
    struct Case {
        QDateTime date;
        QDateTime now;
        const char *expected;
    };
    const QDateTime noon = berlin(2024, 3, 5, 12, 0); // a Tuesday
    // Under a minute, or slightly in the future, reads as just now; under an hour reads in whole
    // minutes, rounded down, so 3599 seconds is 59. After that calendar days count, not spans of
    // 24 hours: 29 March 23:00 is only 25.5 hours before 31 March 00:30 but two dates back.
    const Case cases[] = {
        {noon.addSecs(30), noon, "刚刚"},
        {noon.addSecs(-59), noon, "刚刚"},
        {noon.addSecs(-60), noon, "1分钟前"},
        {noon.addSecs(-3599), noon, "59分钟前"},
        {noon.addSecs(-3600), noon, "今天 周二 11:00"},
        {berlin(2024, 3, 4, 21, 7), noon, "昨天 周一 21:07"},
        {berlin(2024, 3, 3, 0, 1), noon, "前天 周日 00:01"},
        {berlin(2024, 3, 2, 23, 59), noon, "2024-03-02 周六 23:59"},
        // Just after midnight, 40 minutes back is yesterday but reads in minutes.
        {berlin(2024, 3, 4, 23, 40), berlin(2024, 3, 5, 0, 20), "40分钟前"},
        {berlin(2024, 3, 4, 23, 0), berlin(2024, 3, 5, 0, 20), "昨天 周一 23:00"},
        // The clocks went forward at 02:00 on Sunday 31 March 2024: 01:30 to 03:20 is 50 minutes.
        {berlin(2024, 3, 31, 1, 30), berlin(2024, 3, 31, 3, 20), "50分钟前"},
        {berlin(2024, 3, 30, 23, 30), berlin(2024, 3, 31, 10, 0), "昨天 周六 23:30"},
        {berlin(2024, 3, 29, 23, 0), berlin(2024, 3, 31, 0, 30), "前天 周五 23:00"},
        // And back at 03:00 on 27 October: 02:30 is passed twice.
        {berlin(2024, 10, 27, 1, 0), berlin(2024, 10, 27, 2, 30), "今天 周日 01:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatRelativeTime(c.date, c.now, kBerlin), QString::fromUtf8(c.expected))
            << c.date.toString(Qt::ISODate).toStdString() << " at " << c.now.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(formatRelativeTime(std::nullopt, noon, kBerlin), QStringLiteral("-"));
}

TEST(DisplayFormatters, Durations)
{
    // Hours appear from 3600 seconds on and are not padded, while minutes and seconds keep two
    // digits.
    const std::pair<qint64, const char *> clock[] = {
        {0, "00:00"},      {59, "00:59"},       {75, "01:15"},         {3599, "59:59"},
        {3600, "1:00:00"}, {36125, "10:02:05"}, {360000, "100:00:00"}, {-5, "00:00"},
    };
    for (const auto &[seconds, expected] : clock)
        EXPECT_EQ(formatDuration(seconds), QString::fromUtf8(expected)) << seconds;

    // Once a larger unit shows, the smaller ones follow even at zero, so 3600 seconds names 0
    // minutes and 0 seconds.
    const std::pair<qint64, const char *> verbose[] = {
        {0, "0秒"},           {45, "45秒"},           {59, "59秒"},   {60, "1分钟0秒"},
        {600, "10分钟0秒"},   {3600, "1小时0分钟0秒"}, {3661, "1小时1分钟1秒"}, {3725, "1小时2分钟5秒"},
        {7322, "2小时2分钟2秒"}, {-30, "0秒"},
    };
    for (const auto &[seconds, expected] : verbose)
        EXPECT_EQ(formatDurationVerbose(seconds), QString::fromUtf8(expected)) << seconds;
}

TEST(DisplayFormatters, TextsFollowTheInterfaceLanguage)
{
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    const QDateTime noon = berlin(2024, 3, 5, 12, 0);
    EXPECT_EQ(formatDurationVerbose(7322), QStringLiteral("2h 2m 2s"));
    EXPECT_EQ(formatRelativeTime(berlin(2024, 3, 4, 21, 7), noon, kBerlin), QStringLiteral("Yesterday Mon 21:07"));
    EXPECT_EQ(formatRelativeTime(noon.addSecs(-120), noon, kBerlin), QStringLiteral("2 min ago"));
    // The language is shared with the other tests, whose expected texts are Chinese.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
}

TEST(DisplayFormatters, LineBreaksAndTabsAreDroppedWithoutReplacement)
{
    const QString plain = QString::fromUtf8("no breaks here");
    const QString same = stripLineBreaks(plain);
    EXPECT_EQ(same, plain);
    // Equal addresses mean both strings share one buffer; constData is used because it does not
    // detach.
    EXPECT_EQ(same.constData(), plain.constData()) << "a text without line breaks is not copied";
    EXPECT_EQ(stripLineBreaks(QStringLiteral("a\nb")), QStringLiteral("ab"));
    EXPECT_EQ(stripLineBreaks(QStringLiteral("a\r\nb")), QStringLiteral("ab"));
    EXPECT_EQ(stripLineBreaks(QStringLiteral("one\ttwo")), QStringLiteral("onetwo"));
    // Covers the line separator, next line, paragraph separator, vertical tab and form feed.
    EXPECT_EQ(stripLineBreaks(QString::fromUtf16(u"x\u2028y\u0085z\u2029\u000B\u000C")), QStringLiteral("xyz"));
    EXPECT_EQ(stripLineBreaks(QStringLiteral("文件\n名")), QStringLiteral("文件名"));
}
