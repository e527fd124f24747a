/*
 * Hands a screen model its fixed title and its clock.
 */
#include "Quorvel/foundation/ui/ScreenModel.h"

namespace quorvel {

// Shared ownership keeps the clock alive while the model exists.
ScreenModel::ScreenModel(QString title, std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_title(std::move(title))
{
}

} // namespace quorvel
