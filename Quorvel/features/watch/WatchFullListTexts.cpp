/*
 * Builds the date texts of a section's full list. The texts are formatted through skeleton() in
 * the app's current language, while opensDay() decides by calendar day which rows get a header.
 */
#include "Quorvel/features/watch/WatchFullListTexts.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/SkeletonDateText.h"
#include "Quorvel/features/watch/WatchItemRows.h"

namespace quorvel::WatchFullListTexts {

namespace {

QString skeleton(const QDateTime &time, const char *pattern)
{
    return czk::skeletonDateText(time, QString::fromLatin1(pattern), czk::AppLanguageBundle::currentLanguage());
}

} // namespace

QString subtitle(czk::WatchSection section, const czk::WatchItem &item)
{
    using czk::AppLanguageBundle;
    if (section == czk::WatchSection::recent && item.watchedTime)
        return AppLanguageBundle::localized(QStringLiteral("上次观看时间 ")) + skeleton(*item.watchedTime, "Md") +
               u' ' + skeleton(*item.watchedTime, "HHmm");
    return WatchItemRows::subtitle(item, section);
}

bool opensDay(const QList<czk::WatchItem> &items, qsizetype index)
{
    if (index < 0 || index >= items.size() || !items[index].watchedTime)
        return false;
    if (index == 0 || !items[index - 1].watchedTime)
        return true;
    // Days are compared in local time: at UTC+8, 15:30 and 16:30 UTC on 1 May are 23:30 on 1 May
    // and 00:30 on 2 May, so the two rows fall on different days.
    return items[index].watchedTime->toLocalTime().date() != items[index - 1].watchedTime->toLocalTime().date();
}

QString dayText(const QDateTime &time, const QDate &today)
{
    const QDate day = time.toLocalTime().date();
    if (day == today)
        return czk::AppLanguageBundle::localized(QStringLiteral("今天"));
    // Calendar arithmetic crosses month ends: with today at 1 March 2023, 28 February gives "昨天".
    // A day after today takes the dated form below.
    if (day == today.addDays(-1))
        return czk::AppLanguageBundle::localized(QStringLiteral("昨天"));
    return skeleton(time, "Md") + u' ' + skeleton(time, "EEE");
}

} // namespace quorvel::WatchFullListTexts
