/*
 * Presents media items to Qt views as a flat list and names the roles by which QML delegates read
 * them.
 */
#include "Quorvel/medialibrary/MediaItemRows.h"

namespace quorvel {

int MediaItemRows::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> MediaItemRows::roleNames() const
{
    return {{ItemIdRole, "itemId"},         {TitleRole, "title"},       {ArtistHintRole, "artistHint"},
            {DurationTextRole, "durationText"}, {CoverUrlRole, "coverUrl"}, {SubtitleRole, "subtitle"},
            {CardIdRole, "cardId"},         {DayHeaderRole, "dayHeader"}};
}

} // namespace quorvel
