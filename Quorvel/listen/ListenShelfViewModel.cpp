#include "Quorvel/listen/ListenShelfViewModel.h"

namespace quorvel {

ListenShelfViewModel::ListenShelfViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("我听"), std::move(clock), parent)
{
}

} // namespace quorvel
