/*
 * Decodes the transcoding queue's answer in two steps: the four integers are read first, with JSON
 * errors rethrown as APIError, and then the status number is mapped to a State.
 */
#include "CoreZarnKit/video/TranscodeStatus.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

std::optional<TranscodeStatus::State> TranscodeStatus::stateFromRaw(qint64 raw)
{
    // The codes have a gap between 4 and 127, so each is matched by itself; a range check with a
    // cast would let 5 through.
    switch (raw) {
    case 1: return State::queued;
    case 2: return State::done;
    case 3: return State::transcoding;
    case 4: return State::success;
    case 127: return State::failed;
    default: return std::nullopt;
    }
}

TranscodeStatus TranscodeStatus::decode(const QByteArray &body)
{
    qint64 status = 0;
    TranscodeStatus result;
    qint64 priority = 0;
    try {
        const nlohmann::json json = strict::parseBody(body);
        strict::requireObject(json, "transcode status");
        status = strict::requiredInteger(json, "status");
        result.queueCount = strict::requiredInteger(json, "count");
        result.etaSeconds = strict::requiredInteger(json, "time");
        priority = strict::requiredInteger(json, "priority");
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QStringLiteral("转码状态解析失败：") + QString::fromUtf8(e.what()));
    }
    const auto state = stateFromRaw(status);
    // A well-formed answer with status 9 ends here, and its message carries the number.
    if (!state)
        throw APIError::decoding(QStringLiteral("未知转码 status 值：") + QString::number(status));
    result.state = *state;
    result.accelerated = priority == 2;
    return result;
}

} // namespace czk
