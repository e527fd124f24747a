/*
 * Sets up the full list of one section, telling the base whether it is the recent one, and
 * collects the playable files.
 */
#include "Quorvel/listen/ListenFullListViewModel.h"

namespace quorvel {

ListenFullListViewModel::ListenFullListViewModel(ScreenServices services, czk::ListenSection section, QObject *parent)
    : MediaFullListModel(services, section == czk::ListenSection::recent, std::make_unique<Source>(section), parent),
      m_section(section), m_rows(new ListenItemRows(this))
{
    m_rows->setCountsFiles(section == czk::ListenSection::collection);
    m_rows->setSectionRaw(czk::toRaw(section));
}

QList<czk::FileItem> ListenFullListViewModel::playableFiles() const
{
    QList<czk::FileItem> files;
    // Entries without a file are skipped, so positions can differ from items(): five entries with
    // one lacking a file give four.
    for (const czk::ListenItem &item : items()) {
        if (auto file = item.asFileItem())
            files.append(*file);
    }
    return files;
}

} // namespace quorvel
