/*
 * Hands the shared placeholder screen model its title and clock, and makes the first load an
 * ordinary reload.
 */
#include "Quorvel/recycle/RecentOperationsViewModel.h"

namespace quorvel {

RecentOperationsViewModel::RecentOperationsViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("最近操作"), std::move(clock), parent)
{
}

QCoro::Task<void> RecentOperationsViewModel::loadInitial()
{
    co_await reload();
}

} // namespace quorvel
