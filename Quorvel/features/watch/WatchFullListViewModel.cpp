/*
 * Joins one section's source to its rows and gives the rows a callback for the current local date.
 */
#include "Quorvel/features/watch/WatchFullListViewModel.h"

#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/Clock.h"

namespace quorvel {

// The lambda captures the clock itself, because the services parameter is gone once construction
// ends.
WatchFullListViewModel::WatchFullListViewModel(ScreenServices services, czk::WatchSection section, QObject *parent)
    : MediaFullListModel(services, MediaFullListSection::of(section), std::make_unique<Source>(section), parent),
      m_section(section),
      m_rows(new WatchFullListRows(section, [clock = services.clock] { return clock->now().toLocalTime().date(); }, this))
{
    showSectionIn(*m_rows);
}

} // namespace quorvel
