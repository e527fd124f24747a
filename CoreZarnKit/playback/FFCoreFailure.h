#pragma once

#include "CoreZarnKit/player/EngineState.h"
#include "ffcore/FFCore.h"

namespace czk {

// The failure the playback core last recorded (ffcore_last_failure) as the engine tells it to its
// player; `whenNone` is the kind when the core recorded none. Any thread, as the core's session
// allows.
EngineFailure coreFailure(FFSession *core, EngineFailure::Kind whenNone = EngineFailure::Kind::other);

} // namespace czk
