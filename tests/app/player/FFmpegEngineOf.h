#pragma once

#include "CoreZarnKit/playback/FFmpegPlayerEngine.h"
#include "CoreZarnKit/playback/PlayerEngine.h"

namespace quorvel::test {

// The program's engine behind a player's interface, for what only it tells (the disc and SACD
// switches, the equaliser's state, the first frame, its audio graph). None without an engine.
inline czk::FFmpegPlayerEngine *ffmpegEngineOf(czk::PlayerEngine *engine)
{
    return dynamic_cast<czk::FFmpegPlayerEngine *>(engine);
}

} // namespace quorvel::test
