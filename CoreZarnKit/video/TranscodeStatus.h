#pragma once

#include <QByteArray>

#include <optional>

namespace czk {

// A file's state in the service's transcoding queue.
struct TranscodeStatus {
    enum class State { queued = 1, done = 2, transcoding = 3, success = 4, failed = 127 };
    static std::optional<State> stateFromRaw(qint64 raw);

    State state = State::queued;
    // The queue figure the service reports ("count").
    qint64 queueCount = 0;
    // The estimated wait in seconds ("time").
    qint64 etaSeconds = 0;
    // "priority" is 2.
    bool accelerated = false;

    bool operator==(const TranscodeStatus &) const = default;

    // The queue address's answer: one object with the integers "status", "count", "time" and
    // "priority", all required. Throws APIError::decoding with "转码状态解析失败：…" for
    // another shape and "未知转码 status 值：N" for a status outside the table.
    static TranscodeStatus decode(const QByteArray &body);
};

} // namespace czk
