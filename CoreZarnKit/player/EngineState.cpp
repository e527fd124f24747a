/*
 * Answers questions about a playback state: whether it counts as active, whether it equals
 * another, and how it reads in a log line.
 */
#include "CoreZarnKit/player/EngineState.h"

namespace czk {

bool EngineState::isActive() const
{
    return kind == Kind::loading || kind == Kind::playing || kind == Kind::buffering;
}

bool EngineState::operator==(const EngineState &other) const
{
    // Text or failure details left in a state of another kind are ignored, so two paused states
    // are equal whatever they carry.
    return kind == other.kind && (kind != Kind::failed || (message == other.message && failure == other.failure));
}

QString EngineState::description() const
{
    switch (kind) {
    case Kind::idle: return QStringLiteral("idle");
    case Kind::loading: return QStringLiteral("loading");
    case Kind::playing: return QStringLiteral("playing");
    case Kind::paused: return QStringLiteral("paused");
    case Kind::buffering: return QStringLiteral("buffering");
    case Kind::ended: return QStringLiteral("ended");
    case Kind::failed: return QStringLiteral("failed(\"%1\")").arg(message);
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new kind is not handled.
    return {};
}

} // namespace czk
