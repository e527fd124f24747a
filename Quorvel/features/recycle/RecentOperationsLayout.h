#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"
#include "CoreZarnKit/files/FileItem.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// One line of the recent-operations list: a day's header or an operation group. Lines are
// known by position ("g:" and the group's index), so a row's own state stays with its place.
struct RecentOperationRow {
    bool isHeader = false;
    QString date;
    // A header's records: over every loaded group of that date, the larger of its total and its
    // delivered files.
    qint64 count = 0;
    // A group's index in the model's groups.
    int index = -1;

    QString id() const { return isHeader ? QStringLiteral("h:") + date : QStringLiteral("g:") + QString::number(index); }
    bool operator==(const RecentOperationRow &) const = default;
};

// How the log is drawn, apart from any window.
namespace RecentOperationsLayout {

// No files ("文件信息不可用"), one file, a strip of image thumbnails, a box of file lines.
enum class Layout { noItems, single, imageStrip, fileList };
Layout layoutOf(const czk::RecentOperationGroup &group);
// Files a layout shows before its overflow: 0, 1, 6, 5.
int shownFiles(Layout layout);
// The overflow after the shown files, from the service's total: "+4" on the strip, "+1个文件" in
// the box; empty when none.
QString overflowText(const czk::RecentOperationGroup &group);
// A header before each run of one date, then the run's groups.
QList<RecentOperationRow> buildRows(const QList<czk::RecentOperationGroup> &groups);
// "今天 · 11月17日 周五", "昨天 · …", else "11月15日 周三"; a date not "yyyy-MM-dd" unchanged.
QString sectionTitle(const QString &date, const QDate &today);
// For video and audio with a duration: "时长 02:00", "已播放 25% · 02:00", "已看完 · 02:00".
std::optional<QString> playProgressText(const czk::FileItem &file);

} // namespace RecentOperationsLayout

} // namespace quorvel
