#pragma once

#include <QString>
#include <QtGlobal>

namespace czk {

// What kind of failure ended playback, as the engine tells its player: the player chooses what
// it shows by the kind, never by the engine's words (which are for the log).
struct EngineFailure {
    enum class Kind {
        other,           // the network, the system or the engine
        unreadableMedia, // the medium's data is damaged, or in a form that cannot be played
        cutShort,        // playback reached the end of data that stops well before the duration
        httpStatus,      // the stream's server answered an error status (`httpStatus`)
        discImage,       // a disc image that opens as none of the disc kinds
        audioDecoding,   // the sound, all there is to play, could not be decoded
    };

    Kind kind = Kind::other;
    qint64 httpStatus = 0; // for httpStatus only

    // The medium itself is damaged or cannot be read, as opposed to the network, the service or
    // the engine failing.
    bool isDamagedMedia() const { return kind == Kind::unreadableMedia || kind == Kind::cutShort; }
    bool operator==(const EngineFailure &) const = default;
};

// Where playback stands, as the playback engine publishes it and the players show it. Two
// failed states are equal exactly when their messages and failures are.
struct EngineState {
    enum class Kind { idle, loading, playing, paused, buffering, ended, failed };

    Kind kind = Kind::idle;
    QString message;       // only for failed: the engine's words, or what a player shows
    EngineFailure failure; // only for failed

    static EngineState idle() { return {}; }
    static EngineState loading() { return {Kind::loading, {}, {}}; }
    static EngineState playing() { return {Kind::playing, {}, {}}; }
    static EngineState paused() { return {Kind::paused, {}, {}}; }
    static EngineState buffering() { return {Kind::buffering, {}, {}}; }
    static EngineState ended() { return {Kind::ended, {}, {}}; }
    static EngineState failed(QString message, EngineFailure failure = {})
    {
        return {Kind::failed, std::move(message), failure};
    }

    // Loading, playing and buffering: the controls show their pause symbol.
    bool isActive() const;
    bool operator==(const EngineState &other) const;
    // "playing", "failed(message)", ...: for diagnostic lines.
    QString description() const;
};

} // namespace czk
