/*
 * Gives the base a Source, the type that results() casts back to without a check.
 */
#include "Quorvel/features/watch/WatchFilterViewModel.h"

namespace quorvel {

WatchFilterViewModel::WatchFilterViewModel(ScreenServices services, Kind kind, QObject *parent)
    : MediaFilterModel(services, kind, std::make_unique<Source>(), parent), m_rows(new WatchItemRows(this))
{
}

} // namespace quorvel
