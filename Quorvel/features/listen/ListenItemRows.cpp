/*
 * Supplies the audio count text to the shared row formatting, for role data and standalone
 * subtitles alike.
 */
#include "Quorvel/features/listen/ListenItemRows.h"

namespace quorvel {

QString ListenItemRows::subtitle(const czk::ListenItem &item, bool countsFiles)
{
    return subtitleOf(item, countsFiles, QStringLiteral("%lld 个音频"));
}

QVariant ListenItemRows::data(const QModelIndex &index, int role) const
{
    // An invalid or out-of-range index yields an empty QVariant.
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    return roleOf(m_items[index.row()], index.row(), role, QStringLiteral("%lld 个音频"));
}

} // namespace quorvel
