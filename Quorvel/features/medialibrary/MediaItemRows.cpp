/*
 * Implements what the row model shares whatever its entry type; subclasses supply count().
 */
#include "Quorvel/features/medialibrary/MediaItemRows.h"

#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel {

MediaItemRows::MediaItemRows(QObject *parent) : QAbstractListModel(parent)
{
    // With no rows there is no first or last index to report, so an empty list emits nothing.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (count() > 0)
            emit dataChanged(index(0), index(count() - 1));
    });
}

int MediaItemRows::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> MediaItemRows::roleNames() const
{
    return {{ItemIdRole, "itemId"},         {TitleRole, "title"},       {ArtistHintRole, "artistHint"},
            {DurationTextRole, "durationText"}, {CoverUrlRole, "coverUrl"}, {SubtitleRole, "subtitle"},
            {CardIdRole, "cardId"},         {DayHeaderRole, "dayHeader"}};
}

} // namespace quorvel
