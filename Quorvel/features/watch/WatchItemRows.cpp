/*
 * Passes video entries to the shared row helpers, with the same count pattern for cards and rows.
 */
#include "Quorvel/features/watch/WatchItemRows.h"

namespace quorvel {

QString WatchItemRows::subtitle(const czk::WatchItem &item, czk::WatchSection section)
{
    return subtitleOf(item, section == czk::WatchSection::collection, QStringLiteral("%lld 个视频"));
}

QVariant WatchItemRows::data(const QModelIndex &index, int role) const
{
    // count() is the size of m_items, so this also guards the indexing below.
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    return roleOf(m_items[index.row()], index.row(), role, QStringLiteral("%lld 个视频"));
}

} // namespace quorvel
