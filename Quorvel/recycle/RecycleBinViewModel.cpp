/*
 * Supplies the placeholder screen model with the recycle bin's title and clock.
 */
#include "Quorvel/recycle/RecycleBinViewModel.h"

namespace quorvel {

RecycleBinViewModel::RecycleBinViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("回收站"), std::move(clock), parent)
{
}

} // namespace quorvel
