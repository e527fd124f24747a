#include "Quorvel/transfers/TransferViewModel.h"

namespace quorvel {

TransferViewModel::TransferViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("传输管理"), std::move(clock), parent)
{
}

void TransferViewModel::setUnfinishedCounts(int uploads, int downloads)
{
    uploads = std::max(0, uploads);
    downloads = std::max(0, downloads);
    if (uploads == m_uploads && downloads == m_downloads)
        return;
    m_uploads = uploads;
    m_downloads = downloads;
    emit countsChanged();
}

} // namespace quorvel
