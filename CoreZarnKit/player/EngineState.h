#pragma once

#include <QString>

namespace czk {

// Where playback stands, as the playback engine publishes it and the players show it. Two
// failed states are equal exactly when their messages are.
struct EngineState {
    enum class Kind { idle, loading, playing, paused, buffering, ended, failed };

    Kind kind = Kind::idle;
    QString message; // only for failed

    static EngineState idle() { return {}; }
    static EngineState loading() { return {Kind::loading, {}}; }
    static EngineState playing() { return {Kind::playing, {}}; }
    static EngineState paused() { return {Kind::paused, {}}; }
    static EngineState buffering() { return {Kind::buffering, {}}; }
    static EngineState ended() { return {Kind::ended, {}}; }
    static EngineState failed(QString message) { return {Kind::failed, std::move(message)}; }

    // Loading, playing and buffering: the controls show their pause symbol.
    bool isActive() const;
    bool operator==(const EngineState &other) const;
    // "playing", "failed(message)", ...: for diagnostic lines.
    QString description() const;
};

} // namespace czk
