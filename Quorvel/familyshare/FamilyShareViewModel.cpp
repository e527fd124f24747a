/*
 * Gives the family sharing screen its title and leaves everything else to the placeholder base.
 */
#include "Quorvel/familyshare/FamilyShareViewModel.h"

namespace quorvel {

FamilyShareViewModel::FamilyShareViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("家庭共享"), std::move(clock), parent)
{
}

} // namespace quorvel
