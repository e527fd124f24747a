/*
 * Supplies the shared relate picker with video entries: fetched pages go to m_results and m_rows,
 * and resultIds() reports what is held.
 */
#include "Quorvel/watch/WatchRelateDetailPickerModel.h"

namespace quorvel {

WatchRelateDetailPickerModel::WatchRelateDetailPickerModel(ScreenServices services, qint64 excludeId, QObject *parent)
    : MediaRelateDetailPickerModel(services, excludeId, parent), m_rows(new WatchItemRows(this))
{
}

// Pairs of entry id and library id in the order of m_results, so a position in one is the same
// position in the other.
QList<std::pair<qint64, qint64>> WatchRelateDetailPickerModel::resultIds() const
{
    QList<std::pair<qint64, qint64>> ids;
    ids.reserve(m_results.size());
    for (const czk::WatchItem &item : m_results)
        ids.append({item.id, item.multimediaId});
    return ids;
}

QCoro::Task<MediaRelateDetailPickerModel::PageWriter>
WatchRelateDetailPickerModel::fetchPage(QString keyword, qint64 offset, platform::CancelToken token)
{
    return fetchLibraryPage<czk::WatchLibrary>(std::move(keyword), offset, m_results, m_rows, std::move(token));
}

} // namespace quorvel
