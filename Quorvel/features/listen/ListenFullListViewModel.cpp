/*
 * Connects one audio shelf section to the shared full list and collects its playable files.
 */
#include "Quorvel/features/listen/ListenFullListViewModel.h"

namespace quorvel {

ListenFullListViewModel::ListenFullListViewModel(ScreenServices services, czk::ListenSection section, QObject *parent)
    : MediaFullListModel(services, MediaFullListSection::of(section), std::make_unique<Source>(section), parent),
      m_section(section), m_rows(new ListenItemRows(this))
{
    // Done in the body because m_rows is set after the base constructor has run.
    showSectionIn(*m_rows);
}

QList<czk::FileItem> ListenFullListViewModel::playableFiles() const
{
    QList<czk::FileItem> files;
    // Entries without a file are skipped, so positions here can differ from those in items().
    for (const czk::ListenItem &item : items()) {
        if (auto file = item.asFileItem())
            files.append(*file);
    }
    return files;
}

} // namespace quorvel
