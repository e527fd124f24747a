#pragma once

#include "CoreZarnKit/player/EngineState.h"

#include <QString>

namespace quorvel {

// What a player shows for a failure the playback engine reported, in the interface language,
// chosen by the failure's kind: the damaged or unreadable file's text, the service's refusal
// with its HTTP status, the disc image's and the sound's own texts, or "播放失败". The engine's
// words (the state's message) are the log's and never shown.
QString engineFailureText(const czk::EngineFailure &failure);

} // namespace quorvel
