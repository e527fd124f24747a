/*
 * Turns raw photo data into the strings, rows and measures the viewer displays, and reads typed
 * zoom entries back into numbers. The functions keep no state between calls apart from constant
 * patterns built on first use. For the camera rows, exifSummaryRows takes the first filled key,
 * parses it where a number is needed, formats it and pairs it with a localized label. Input that
 * cannot be read gives no value, or is shown as written, depending on the field.
 */
#include "Quorvel/features/photo/PhotoViewerTexts.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorvel::photoviewer {

namespace {

QString localized(const QString &key)
{
    return czk::AppLanguageBundle::localized(key);
}

constexpr double kStripMargin = 80;
// One slot is a cell together with the spacing after it, so kStripCellSpacing is already contained
// in it.
constexpr double kStripSlot = 56;
constexpr int kStripMinimumSlots = 6;
constexpr int kStripRaisedSlots = 5;
constexpr double kStripCellSpacing = 8;
constexpr double kStripPadding = 14;
// Measured in percent: enough to lift 99.9999999999 to 100 before truncation, yet far too small to
// turn 33.3 into 34.
constexpr double kZoomPercentSlack = 1e-6;

// The first non-empty value among the keys, in their order.
std::optional<QString> firstValue(const QMap<QString, QString> &exif, std::initializer_list<const char *> keys)
{
    // A key that is present but empty counts as missing, so an empty "FNumber" still falls through
    // to "Photo.FNumber".
    for (const char *key : keys) {
        const QString value = exif.value(QString::fromLatin1(key));
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

// The format must consume exactly one double. Output beyond 63 characters is cut, and the buffer
// stays terminated.
QString printf(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

// The value as a decimal integer with an optional sign, else none.
std::optional<qint64> signedInteger(const QString &value)
{
    // The pattern also refuses surrounding spaces, which toLongLong would accept. After it, a
    // failed conversion means the number overflows 64 bits.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(value).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

std::optional<QString> exifTimeText(const QString &written)
{
    const QString trimmed = written.trimmed();
    // The unknown time: every digit zero or left blank.
    const auto unknown = [](QChar c) { return c == u'0' || c == u':' || c == u' ' || c == u'-'; };
    // all_of is true for an empty range, so blank text ends here without a test of its own.
    if (std::all_of(trimmed.cbegin(), trimmed.cend(), unknown))
        return std::nullopt;
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})[:-](\\d{2})[:-](\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})"));
    const QRegularExpressionMatch match = form.match(trimmed);
    if (!match.hasMatch())
        return trimmed;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern checks only digits and separators: "2026:13:01 10:20:30" matches it but has no
    // month 13, so the text is returned as written. Seconds are validated too, although they are
    // not shown.
    if (!date.isValid() || !time.isValid())
        return trimmed;
    // Read as written, in no zone: a clock time that a change to summer time skips stays.
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm"));
}

std::optional<double> exifNumber(const QString &value)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (decimal.match(value).hasMatch()) {
        const double number = value.toDouble();
        // A decimal too large for a double, such as "1e999", is not returned here; it then fails
        // the two-part test below and gives none.
        if (std::isfinite(number))
            return number;
    }
    // "28/10" is no decimal, splits into two parts and gives 2.8.
    const QStringList parts = value.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 2 || !decimal.match(parts[0]).hasMatch() || !decimal.match(parts[1]).hasMatch())
        return std::nullopt;
    const double numerator = parts[0].toDouble();
    const double denominator = parts[1].toDouble();
    // The quotient is tested as well, since two finite parts can still overflow when divided.
    if (denominator == 0 || !std::isfinite(numerator / denominator))
        return std::nullopt;
    return numerator / denominator;
}

QList<InfoRow> exifSummaryRows(const QMap<QString, QString> &exif)
{
    QList<InfoRow> rows;
    // Make and model share one row, and either of them alone is enough for it.
    QStringList device;
    if (auto make = firstValue(exif, {"Image.Make"}))
        device << *make;
    if (auto model = firstValue(exif, {"Image.Model"}))
        device << *model;
    if (!device.isEmpty())
        rows.append({localized(QStringLiteral("设备：")), device.join(QLatin1Char(' '))});
    if (auto lens = firstValue(exif, {"Photo.LensModel", "LensModel", "Image.LensModel"}))
        rows.append({localized(QStringLiteral("镜头：")), *lens});
    if (auto focal = firstValue(exif, {"FocalLength", "Photo.FocalLength"})) {
        // A value that is no number drops the row. %.4g leaves out trailing zeros: "50/1" reads
        // "50 mm" and "4.25" reads "4.25 mm".
        if (auto number = exifNumber(*focal))
            rows.append({localized(QStringLiteral("焦距：")), printf("%.4g mm", *number)});
    }
    if (auto aperture = firstValue(exif, {"FNumber", "Photo.FNumber"})) {
        if (auto number = exifNumber(*aperture))
            rows.append({localized(QStringLiteral("光圈：")), printf("f/%.1f", *number)});
    }
    // Kept as text, so "1/125" reads "1/125 s" and is not turned into 0.008.
    if (auto shutter = firstValue(exif, {"ExposureTime", "Photo.ExposureTime"}))
        rows.append({localized(QStringLiteral("快门速度：")), *shutter + QStringLiteral(" s")});
    if (auto iso = firstValue(exif, {"ISOSpeedRatings", "Photo.ISOSpeedRatings"}))
        rows.append({localized(QStringLiteral("ISO：")), *iso});
    if (auto balance = firstValue(exif, {"WhiteBalance", "Photo.WhiteBalance"})) {
        // Only the exact texts "0" and "1" are translated; another value is shown as it came.
        const QString value = *balance == QLatin1String("0")   ? localized(QStringLiteral("自动"))
                              : *balance == QLatin1String("1") ? localized(QStringLiteral("手动"))
                                                               : *balance;
        rows.append({localized(QStringLiteral("白平衡：")), value});
    }
    if (auto flash = firstValue(exif, {"Flash", "Photo.Flash"})) {
        // Bit 0 of the EXIF flash value says whether it fired.
        const auto number = signedInteger(*flash);
        // 25 is odd and reads as fired, 16 as not fired. The test is against 0 because a negative
        // odd number leaves -1. A value that is no integer still gets a row, as not fired.
        const bool fired = number && (*number % 2) != 0;
        rows.append({localized(QStringLiteral("闪光灯：")), fired ? localized(QStringLiteral("闪光")) : localized(QStringLiteral("未闪光"))});
    }
    return rows;
}

QString sizeText(const std::optional<czk::PhotoExifInfo> &exif, qint64 size)
{
    const QString bytes = formatFileSize(size);
    if (exif && exif->width > 0 && exif->height > 0)
        return QStringLiteral("%1 X %2    %3").arg(exif->shownWidth()).arg(exif->shownHeight()).arg(bytes);
    return bytes;
}

QList<FolderLink> folderLinks(const QList<czk::PathNode> &path)
{
    QList<FolderLink> links{{QStringLiteral("0"), localized(QStringLiteral("根目录"))}};
    for (qsizetype i = 0; i < path.size(); ++i) {
        // Only the first entry is compared with the root's id. An empty path leaves the root link
        // alone.
        if (i == 0 && path[i].id == QLatin1String("0"))
            continue;
        links.append({path[i].id, path[i].name});
    }
    return links;
}

int stripSlots(double width)
{
    const double fitting = std::floor((width - kStripMargin) / kStripSlot);
    // A width of 416 fits exactly 6 slots and gives 6; 415 fits 5 and gives 5, as does every
    // narrower width, even zero. The cap keeps the conversion to int in range.
    return fitting < kStripMinimumSlots ? kStripRaisedSlots : int(std::min(fitting, 1e6));
}

double stripContentWidth(qsizetype count)
{
    // The last cell has no spacing after it, hence the subtraction: 10 photos take 560 - 8 + 14 =
    // 566.
    return double(count) * kStripSlot - kStripCellSpacing + kStripPadding;
}

std::optional<qint64> zoomEntryPercent(const QString &entry)
{
    QString kept;
    for (const QChar c : entry) {
        // Other characters are dropped, not refused: "150 %" gives 150, and "1.5" gives 15 because
        // the point is lost.
        if (c.isNumber())
            kept.append(c);
    }
    if (kept.isEmpty())
        return std::nullopt;
    // isNumber also accepts digits of other scripts and signs such as a superscript two. They are
    // kept above so that they void the whole entry here; "5²" gives none, not 5.
    for (const QChar c : kept) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 percent = kept.toLongLong(&ok);
    return ok ? std::optional<qint64>(percent) : std::nullopt;
}

qint64 zoomPercentShown(double scale)
{
    // A scale worked out from a typed percentage (100 % over a fit of 1.875) comes back a hair
    // below it; the hair is not a percent less.
    const double percent = std::trunc(scale * 100 + kZoomPercentSlack);
    // Checked before the cast, because converting a NaN, an infinity or a value beyond 64 bits to
    // an integer is undefined. Such scales show 0.
    if (!std::isfinite(percent) || std::fabs(percent) > 1e15)
        return 0;
    return qint64(percent);
}

} // namespace quorvel::photoviewer
