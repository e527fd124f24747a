#pragma once

#include "platform/log/Logger.h"

namespace quorvel {

// The audio player's log, shared by the model and its parts.
inline const platform::Logger &audioPlayerLog()
{
    static const platform::Logger log(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("audio-player"));
    return log;
}

} // namespace quorvel
