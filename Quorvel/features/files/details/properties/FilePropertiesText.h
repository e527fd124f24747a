#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/fileops/FileProperties.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// The texts of one entry's properties, as the properties sheet and the detail sidebar show
// them. Pure functions apart from the string tables; main thread or any other.
namespace quorvel {

// "文件夹" for a folder, the extension as stored then " 文件" ("mp4 文件"), else "文件".
QString propertiesTypeText(const czk::FileItem &item);

// The loaded size text; before that "—" for a folder, the formatted size for a file.
QString propertiesSizeText(const czk::FileItem &item, const std::optional<czk::FileProperties> &info);

// A folder's contents: "文件夹 %lld" when it holds sub-folders, "文件 %lld" when it holds files,
// joined by "，"; "文件 0" with neither.
QString propertiesCountsText(qint64 folderCount, qint64 fileCount);

// A time of the properties in zh_CN whatever the interface language: "2023年11月15日(周三)
// 06:13:20" in `zone`; "-" without a date.
QString propertiesTimeText(const std::optional<QDateTime> &date, const QTimeZone &zone);

// An upload time of the duplicates list in zh_CN: "2023-11-15 06:13"; "-" without a date.
QString duplicateListTimeText(const std::optional<QDateTime> &date, const QTimeZone &zone);

struct PropertiesTimeRow {
    QString label; // a text key: "创建时间", "修改时间"…
    QString value;
};

// Before the properties arrive, one "修改时间" row with the entry's time; once they have:
// creation, upload, receipt (only with a date), modification and last opening (only with a
// date).
QList<PropertiesTimeRow> propertiesTimeRows(const czk::FileItem &item, const std::optional<czk::FileProperties> &info,
                                            const QTimeZone &zone);

} // namespace quorvel
