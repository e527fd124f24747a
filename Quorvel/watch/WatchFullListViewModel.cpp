/*
 * Sets up one section's full list: only the recent section passes true to the base, and only the
 * collection section's rows count files.
 */
#include "Quorvel/watch/WatchFullListViewModel.h"

namespace quorvel {

WatchFullListViewModel::WatchFullListViewModel(AppEnvironment &env, czk::WatchSection section, QObject *parent)
    : MediaFullListModel(env, section == czk::WatchSection::recent, std::make_unique<Source>(section), parent),
      m_section(section), m_rows(new WatchItemRows(this))
{
    m_rows->setCountsFiles(section == czk::WatchSection::collection);
    m_rows->setSectionRaw(czk::toRaw(section));
}

} // namespace quorvel
