/*
 * Joins the shared browse model to an audio source and a row model it owns.
 */
#include "Quorvel/features/listen/ListenFilterViewModel.h"

namespace quorvel {

ListenFilterViewModel::ListenFilterViewModel(ScreenServices services, Kind kind, QObject *parent)
    : MediaFilterModel(services, kind, std::make_unique<Source>(), parent), m_rows(new ListenItemRows(this))
{
}

} // namespace quorvel
