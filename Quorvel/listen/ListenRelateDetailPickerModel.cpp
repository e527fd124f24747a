/*
 * Fills the shared relate picker with audio entries: fetchPage lends m_results and m_rows to the
 * shared page fetch, and resultIds reads m_results back as id pairs.
 */
#include "Quorvel/listen/ListenRelateDetailPickerModel.h"

namespace quorvel {

ListenRelateDetailPickerModel::ListenRelateDetailPickerModel(ScreenServices services, qint64 excludeId, QObject *parent)
    : MediaRelateDetailPickerModel(services, excludeId, parent), m_rows(new ListenItemRows(this))
{
}

QList<std::pair<qint64, qint64>> ListenRelateDetailPickerModel::resultIds() const
{
    QList<std::pair<qint64, qint64>> ids;
    ids.reserve(m_results.size());
    // Entry id first, then multimedia id; both are qint64, so the compiler would not notice a
    // swap.
    for (const czk::ListenItem &item : m_results)
        ids.append({item.id, item.multimediaId});
    return ids;
}

QCoro::Task<MediaRelateDetailPickerModel::PageWriter>
ListenRelateDetailPickerModel::fetchPage(QString keyword, qint64 offset, platform::CancelToken token)
{
    return fetchLibraryPage<czk::ListenLibrary>(std::move(keyword), offset, m_results, m_rows, std::move(token));
}

} // namespace quorvel
