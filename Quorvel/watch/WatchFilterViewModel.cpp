/*
 * Starts the shared browse model on a fresh Source and makes its rows.
 */
#include "Quorvel/watch/WatchFilterViewModel.h"

namespace quorvel {

WatchFilterViewModel::WatchFilterViewModel(AppEnvironment &env, Kind kind, QObject *parent)
    : MediaFilterModel(env, kind, std::make_unique<Source>(), parent), m_rows(new WatchItemRows(this))
{
}

} // namespace quorvel
