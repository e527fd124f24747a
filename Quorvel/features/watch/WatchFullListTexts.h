#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"

#include <QDate>
#include <QList>
#include <QString>

namespace quorvel::WatchFullListTexts {

// The second line of an entry's card or row in a section's full list: "上次观看时间 " with the
// month-day and the 24-hour time of the last watch (recent), else the card's line (the number of
// videos of a collection, the artist hint). Dates follow the interface language.
QString subtitle(czk::WatchSection section, const czk::WatchItem &item);

// The recent list's row at `index` opens a day: it has a watch time and the row before has none
// or one of another day.
bool opensDay(const QList<czk::WatchItem> &items, qsizetype index);

// "今天", "昨天", else the month-day and the short weekday.
QString dayText(const QDateTime &time, const QDate &today);

} // namespace quorvel::WatchFullListTexts
