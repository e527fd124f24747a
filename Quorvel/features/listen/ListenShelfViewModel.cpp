/*
 * Serves the audio sections as row models and as text. The pages in m_pages hold the entries; when
 * the base class emits sectionsChanged, publishRows hands each section's entries to the row model
 * made for it in the constructor. Lookups by raw name go through listenSectionFromRaw and give
 * null or empty text for a name that is no section.
 */
#include "Quorvel/features/listen/ListenShelfViewModel.h"

#include "Quorvel/features/medialibrary/MediaPlayed.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

namespace quorvel {

ListenShelfViewModel::ListenShelfViewModel(ScreenServices services, QObject *parent) : MediaShelfModel(services, parent)
{
    for (czk::ListenSection section : czk::kAllListenSections) {
        auto *rows = new ListenItemRows(this);
        rows->setSectionRaw(czk::toRaw(section));
        rows->setCountsFiles(section == czk::ListenSection::collection);
        // The enum value is the index into m_rows, so the sections' values must stay within its
        // four slots, 0 to 3.
        m_rows[int(section)] = rows;
    }
    connect(this, &MediaShelfModel::sectionsChanged, this, &ListenShelfViewModel::publishRows);
}

void ListenShelfViewModel::publishRows()
{
    for (czk::ListenSection section : czk::kAllListenSections)
        m_rows[int(section)]->setItems(items(section));
}

ListenItemRows *ListenShelfViewModel::rows(czk::ListenSection section) const
{
    return m_rows[int(section)];
}

ListenItemRows *ListenShelfViewModel::rowsFor(const QString &sectionRaw) const
{
    const auto section = czk::listenSectionFromRaw(sectionRaw);
    return section ? rows(*section) : nullptr;
}

QString ListenShelfViewModel::totalText(const QString &sectionRaw) const
{
    const auto section = czk::listenSectionFromRaw(sectionRaw);
    // An unknown section and a total that is not held both end as empty text, while a total of 0
    // gives "0".
    const std::optional<qint64> count = section ? total(*section) : std::nullopt;
    return count ? QString::number(*count) : QString();
}

QString ListenShelfViewModel::sectionTitle(const QString &sectionRaw)
{
    const auto section = czk::listenSectionFromRaw(sectionRaw);
    return section ? czk::title(*section) : QString();
}

QCoro::Task<std::function<void()>> ListenShelfViewModel::fetchSections(platform::CancelToken token)
{
    return m_pages.fetchForModel(*this, std::move(token));
}

bool ListenShelfViewModel::moveRecentToFront(const QString &fileId)
{
    return m_pages.moveToFront(czk::ListenSection::recent, fileId);
}

void ListenShelfViewModel::notePlayed(const czk::ListenItem &item)
{
    // Without a file id there is neither a mark to send nor an entry to move.
    if (!item.fileId || item.fileId->isEmpty())
        return;
    sendPlayedMark<czk::ListenLibrary>(m_services.api, item.multimediaId, *item.fileId, m_lifetime.child());
    moveToFrontLater(*item.fileId);
}

} // namespace quorvel
