/*
 * Builds the display texts for an entry's type, size, contents and times. Words come from the
 * string tables in the interface language, while dates go through one ICU formatter fixed to
 * Chinese. The time rows combine these and vary with whether the properties are loaded.
 */
#include "Quorvel/features/files/details/properties/FilePropertiesText.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {
// The instant is shifted into `zone` by ICU: 1700000000000 ms in Asia/Shanghai with the long
// pattern gives "2023年11月15日(周三) 06:13:20". A missing or invalid date, or a formatter that fails
// to build, gives "-"; an invalid zone falls back to UTC.
QString formatInChinese(const std::optional<QDateTime> &date, const QTimeZone &zone, const char16_t *pattern)
{
    if (!date || !date->isValid())
        return QStringLiteral("-");
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("zh_CN"), status);
    if (U_FAILURE(status))
        return QStringLiteral("-");
    const QByteArray zoneId = zone.isValid() ? zone.id() : QByteArrayLiteral("UTC");
    // The formatter takes ownership of the zone object, so it must not be deleted here.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
    icu::UnicodeString text;
    format.format(UDate(date->toMSecsSinceEpoch()), text);
    // The length is passed because ICU's buffer need not end in a null. QString copies the
    // characters, so `text` may go afterwards.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
} // namespace

QString propertiesTypeText(const czk::FileItem &item)
{
    if (item.isFolder)
        return AppLanguageBundle::localized(QStringLiteral("文件夹"));
    if (!item.ext.isEmpty())
        return item.ext + QLatin1Char(' ') + AppLanguageBundle::localized(QStringLiteral("文件"));
    return AppLanguageBundle::localized(QStringLiteral("文件"));
}

QString propertiesSizeText(const czk::FileItem &item, const std::optional<czk::FileProperties> &info)
{
    // Loaded properties win outright, without a fallback to the entry's size.
    if (info)
        return info->sizeText;
    return item.isFolder ? QStringLiteral("—") : formatFileSize(item.size);
}

QString propertiesCountsText(qint64 folderCount, qint64 fileCount)
{
    QStringList parts;
    if (folderCount >= 1)
        parts << AppLanguageBundle::localizedFormat(QStringLiteral("文件夹 %lld"), folderCount);
    if (fileCount > 0)
        parts << AppLanguageBundle::localizedFormat(QStringLiteral("文件 %lld"), fileCount);
    // Counts of 2 and 5 give both parts joined, 3 and 0 the folder part alone, and 0 and 0 end
    // here, so the text is never empty. The cast keeps the argument 64 bits wide, as `%lld`
    // expects.
    if (parts.isEmpty())
        return AppLanguageBundle::localizedFormat(QStringLiteral("文件 %lld"), qint64(0));
    return parts.join(QStringLiteral("，"));
}

QString propertiesTimeText(const std::optional<QDateTime> &date, const QTimeZone &zone)
{
    return formatInChinese(date, zone, u"yyyy年MM月dd日(EEE) HH:mm:ss");
}

QString duplicateListTimeText(const std::optional<QDateTime> &date, const QTimeZone &zone)
{
    return formatInChinese(date, zone, u"yyyy-MM-dd HH:mm");
}

QList<PropertiesTimeRow> propertiesTimeRows(const czk::FileItem &item, const std::optional<czk::FileProperties> &info,
                                            const QTimeZone &zone)
{
    if (!info)
        return {{QStringLiteral("修改时间"), propertiesTimeText(item.modifiedTime, zone)}};
    // Creation, upload and modification rows always appear, with "-" for a missing date, while
    // receipt and last opening are left out without one. The list thus has three to five rows, and
    // the appends fix their order.
    QList<PropertiesTimeRow> rows{{QStringLiteral("创建时间"), propertiesTimeText(info->createTime, zone)},
                                  {QStringLiteral("上传时间"), propertiesTimeText(info->uploadTime, zone)}};
    if (info->receiveTime)
        rows.append({QStringLiteral("接收时间"), propertiesTimeText(info->receiveTime, zone)});
    rows.append({QStringLiteral("修改时间"), propertiesTimeText(info->modifyTime, zone)});
    if (info->openTime)
        rows.append({QStringLiteral("上次打开时间"), propertiesTimeText(info->openTime, zone)});
    return rows;
}

} // namespace quorvel
