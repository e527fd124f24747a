/*
 * Puts the full list's subtitle and day header over the card rows and leaves other roles to
 * WatchItemRows.
 */
#include "Quorvel/features/watch/WatchFullListRows.h"

#include "Quorvel/features/watch/WatchFullListTexts.h"

namespace quorvel {

QVariant WatchFullListRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const czk::WatchItem &item = items()[index.row()];
    switch (role) {
    case SubtitleRole:
        return WatchFullListTexts::subtitle(m_section, item);
    case DayHeaderRole:
        // opensDay() is true only for a row with a watchedTime, so this test must come before the
        // dereference below.
        if (m_section != czk::WatchSection::recent || !WatchFullListTexts::opensDay(items(), index.row()))
            return QString();
        return WatchFullListTexts::dayText(*item.watchedTime, m_today());
    default:
        return WatchItemRows::data(index, role);
    }
}

} // namespace quorvel
