/*
 * Sets up the shared filter model with its own source and rows parented to it.
 */
#include "Quorvel/listen/ListenFilterViewModel.h"

namespace quorvel {

ListenFilterViewModel::ListenFilterViewModel(AppEnvironment &env, Kind kind, QObject *parent)
    : MediaFilterModel(env, kind, std::make_unique<Source>(), parent), m_rows(new ListenItemRows(this))
{
}

} // namespace quorvel
