#pragma once

#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/log/Logger.h"

namespace quorvel {

// The video player model's log category.
inline const platform::Logger &playerLog()
{
    static const platform::Logger log(czk::KitLog::kSubsystem, QStringLiteral("player"));
    return log;
}

} // namespace quorvel
