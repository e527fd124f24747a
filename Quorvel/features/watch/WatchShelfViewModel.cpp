/*
 * Keeps one row model per section of the video library home and fills them from the loaded pages
 * whenever sectionsChanged is emitted. Loading and reordering are passed on to the shared pages
 * object, while raw section names coming from QML are turned into sections first.
 */
#include "Quorvel/features/watch/WatchShelfViewModel.h"

#include "Quorvel/features/medialibrary/MediaPlayed.h"

namespace quorvel {

WatchShelfViewModel::WatchShelfViewModel(ScreenServices services, QObject *parent)
    : MediaShelfModel(std::move(services), parent)
{
    // The section's integer value is the index into m_rows, which has four places, so each
    // section's value must stay within 0 to 3. The rows are children of this model and are never
    // replaced.
    for (czk::WatchSection section : czk::kAllWatchSections) {
        auto *rows = new WatchItemRows(this);
        rows->setSectionRaw(czk::toRaw(section));
        rows->setCountsFiles(section == czk::WatchSection::collection);
        m_rows[int(section)] = rows;
    }
    connect(this, &MediaShelfModel::sectionsChanged, this, &WatchShelfViewModel::publishRows);
}

void WatchShelfViewModel::publishRows()
{
    for (czk::WatchSection section : czk::kAllWatchSections)
        m_rows[int(section)]->setItems(items(section));
}

WatchItemRows *WatchShelfViewModel::rowsFor(const QString &sectionRaw) const
{
    const auto section = czk::watchSectionFromRaw(sectionRaw);
    return section ? rows(*section) : nullptr;
}

QString WatchShelfViewModel::totalText(const QString &sectionRaw) const
{
    const auto section = czk::watchSectionFromRaw(sectionRaw);
    // An unknown section and one not yet loaded both give an empty text, while a loaded section
    // without entries gives "0".
    const std::optional<qint64> count = section ? totalCount(*section) : std::nullopt;
    return count ? QString::number(*count) : QString();
}

QString WatchShelfViewModel::sectionTitle(const QString &sectionRaw)
{
    const auto section = czk::watchSectionFromRaw(sectionRaw);
    return section ? czk::title(*section) : QString();
}

QCoro::Task<std::function<void()>> WatchShelfViewModel::fetchSections(platform::CancelToken token)
{
    return m_pages.fetchForModel(*this, std::move(token));
}

bool WatchShelfViewModel::moveRecentToFront(const QString &fileId)
{
    return m_pages.moveToFront(czk::WatchSection::recent, fileId);
}

void WatchShelfViewModel::markPlayed(const czk::WatchItem &item)
{
    // Without a file id there is nothing to mark or to find in the recent section, so both steps
    // are skipped.
    if (!item.fileId || item.fileId->isEmpty())
        return;
    sendPlayedMark<czk::WatchLibrary>(m_services.api, item.multimediaId, *item.fileId, m_lifetime.child());
    moveToFrontLater(*item.fileId);
}

} // namespace quorvel
