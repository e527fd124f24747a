#include "Quorvel/watch/WatchShelfViewModel.h"

namespace quorvel {

WatchShelfViewModel::WatchShelfViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("我看"), std::move(clock), parent)
{
}

} // namespace quorvel
