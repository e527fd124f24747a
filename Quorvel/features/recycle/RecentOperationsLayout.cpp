/*
 * Turns the log's groups into what the list draws: a layout for each group, the flat rows of
 * headers and groups, and the texts beside them. layoutOf decides first, and overflowText counts
 * from the same layout, so the files shown and the overflow agree. buildRows stores positions into
 * the list it was given, so its rows hold only for that list. Texts are looked up at each call, so
 * a change of language needs a fresh call.
 */
#include "Quorvel/features/recycle/RecentOperationsLayout.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::PreviewKind;

namespace RecentOperationsLayout {

Layout layoutOf(const czk::RecentOperationGroup &group)
{
    if (group.items.isEmpty())
        return Layout::noItems;
    if (!group.hasMultipleItems())
        return Layout::single;
    return group.isImageOperation() ? Layout::imageStrip : Layout::fileList;
}

int shownFiles(Layout layout)
{
    switch (layout) {
    case Layout::noItems:
        return 0;
    case Layout::single:
        return 1;
    case Layout::imageStrip:
        return 6;
    case Layout::fileList:
        return 5;
    }
    return 0;
}

QString overflowText(const czk::RecentOperationGroup &group)
{
    const Layout layout = layoutOf(group);
    // A total of 10 on the strip leaves 10 - 6 = 4, read as "+4". A total at or below the shown
    // files gives zero or less, and no text.
    const qint64 beyond = group.total - shownFiles(layout);
    if (layout == Layout::imageStrip && beyond >= 1)
        return QStringLiteral("+") + QString::number(beyond);
    if (layout == Layout::fileList && beyond >= 1)
        return AppLanguageBundle::localizedFormat(QStringLiteral("+%lld个文件"), beyond);
    return {};
}

QList<RecentOperationRow> buildRows(const QList<czk::RecentOperationGroup> &groups)
{
    // Summed in a pass of its own because a header is appended before the rest of its date has
    // been seen. A date that comes back in a later run gets a second header with the same full
    // count.
    QHash<QString, qint64> perDate;
    for (const auto &group : groups)
        perDate[group.date] += std::max<qint64>(group.total, group.items.size());
    QList<RecentOperationRow> rows;
    // Optional rather than an empty string, so that a first group with an empty date still gets
    // its header.
    std::optional<QString> previous;
    for (int i = 0; i < groups.size(); ++i) {
        const QString &date = groups[i].date;
        if (!previous || *previous != date)
            rows.append({true, date, perDate.value(date), -1});
        rows.append({false, date, 0, i});
        previous = date;
    }
    return rows;
}

QString sectionTitle(const QString &date, const QDate &today)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return date;
    static const std::array<const char *, 7> names = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so the index stays within 0 to 6; the
    // validity check above rules out the 0 of an invalid date.
    const QString weekday = AppLanguageBundle::localized(QString::fromUtf8(names[size_t(day.dayOfWeek() - 1)]));
    const QString monthDay =
        AppLanguageBundle::localizedFormat(QStringLiteral("%lld月%lld日"), qint64(day.month()), qint64(day.day()));
    if (day == today)
        return AppLanguageBundle::localizedFormat(QStringLiteral("今天 · %@ %@"), monthDay, weekday);
    if (day == today.addDays(-1))
        return AppLanguageBundle::localizedFormat(QStringLiteral("昨天 · %@ %@"), monthDay, weekday);
    return monthDay + QLatin1Char(' ') + weekday;
}

std::optional<QString> playProgressText(const czk::FileItem &file)
{
    const PreviewKind kind = czk::PreviewKinds::forItem(file);
    if (kind != PreviewKind::video && kind != PreviewKind::audio)
        return std::nullopt;
    const qint64 duration = file.playDuration.value_or(0);
    // A missing duration counts as zero here, which also keeps the division below from dividing by
    // zero.
    if (duration <= 0)
        return std::nullopt;
    const QString durationText = formatDuration(duration);
    const qint64 watched = file.watchedSeconds;
    if (watched < 1)
        return AppLanguageBundle::localized(QStringLiteral("时长 ")) + durationText;
    if (watched < duration) {
        // The cast cuts the fraction off: 119 of 120 seconds is 99.17 and reads 99%, not 100%.
        const auto percent = qint64(double(watched) / double(duration) * 100.0);
        return AppLanguageBundle::localized(QStringLiteral("已播放 ")) + QString::number(percent)
               + QStringLiteral("% · ") + durationText;
    }
    return AppLanguageBundle::localized(QStringLiteral("已看完 · ")) + durationText;
}

} // namespace RecentOperationsLayout

} // namespace quorvel
