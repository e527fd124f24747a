/*
 * A placeholder screen model titled "链接分享"; the clock and parent go to the base.
 */
#include "Quorvel/share/ShareViewModel.h"

namespace quorvel {

ShareViewModel::ShareViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("链接分享"), std::move(clock), parent)
{
}

} // namespace quorvel
