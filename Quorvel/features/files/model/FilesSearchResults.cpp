/*
 * Holds one search's hits, counts and cancel token; begin() opens a run and reset() drops it
 * together with its results.
 */
#include "Quorvel/features/files/model/FilesSearchResults.h"

#include "CoreZarnKit/files/FileItemOrdering.h"

namespace quorvel {

FilesSearchResults::FilesSearchResults(QObject *parent) : QObject(parent) {}

void FilesSearchResults::resort(bool folderPin, const czk::FileSort &sort)
{
    // Without an answer there is no list and none is made here, so "not answered" stays distinct
    // from an empty result.
    if (m_items)
        m_items = czk::sortFileItems(std::move(*m_items), folderPin, sort);
}

void FilesSearchResults::setCounts(qint64 reported, qint64 available)
{
    m_reportedCount = reported;
    emit reportedCountChanged();
    m_availableCount = available;
    emit availableCountChanged();
}

void FilesSearchResults::setScrollID(QUuid id)
{
    m_scrollID = id;
    emit scrollIDChanged();
}

platform::CancelToken FilesSearchResults::begin(const platform::CancelToken &lifetime)
{
    m_run.cancel();
    // A child token: cancelling this run leaves the pane's lifetime untouched, so a next run can
    // still start.
    m_run = lifetime.child();
    return m_run;
}

void FilesSearchResults::reset()
{
    m_run.cancel();
    m_items.reset();
    setCounts(0, 0);
}

} // namespace quorvel
