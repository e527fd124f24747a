#pragma once

// Reading the sharing services' answers: the lenient and strict member reads their records
// use, and the step that turns a record's decoding failure into the call's APIError.
#include "CoreZarnKit/api/APIEnvelope.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk::sharewire {

inline std::optional<qint64> lenientInt(const nlohmann::json &object, const char *key)
{
    const auto value = decodeOptionalMember<FlexibleInt>(object, key);
    return value ? std::optional<qint64>(value->value) : std::nullopt;
}

inline std::optional<QString> lenientText(const nlohmann::json &object, const char *key)
{
    const auto value = decodeOptionalMember<FlexibleString>(object, key);
    return value ? std::optional<QString>(value->value) : std::nullopt;
}

inline std::optional<QString> lenientID(const nlohmann::json &object, const char *key)
{
    const auto value = decodeOptionalMember<FlexibleID>(object, key);
    return value ? std::optional<QString>(value->value) : std::nullopt;
}

// A text member: absent for missing or null; any other JSON type than a string throws.
inline std::optional<QString> text(const nlohmann::json &object, const char *key)
{
    return strict::optionalString(object, key);
}

// An object member (missing or null: none); any other type throws.
inline const nlohmann::json *object(const nlohmann::json &parent, const char *key)
{
    const nlohmann::json *value = strict::optionalMember(parent, key);
    if (value && !value->is_object())
        throw JsonDecodingError(std::string("member \"") + key + "\" is not an object");
    return value;
}

// An array member (missing or null: none); any other type throws.
inline const nlohmann::json *array(const nlohmann::json &parent, const char *key)
{
    const nlohmann::json *value = strict::optionalMember(parent, key);
    if (value && !value->is_array())
        throw JsonDecodingError(std::string("member \"") + key + "\" is not an array");
    return value;
}

// An answer's payload as raw JSON: none when absent or null.
inline const nlohmann::json *rawPayload(const APIEnvelope<nlohmann::json> &envelope)
{
    return envelope.data ? &*envelope.data : nullptr;
}

// The same for a payload that must be an object (anything else throws).
inline const nlohmann::json *objectPayload(const APIEnvelope<nlohmann::json> &envelope)
{
    const nlohmann::json *data = rawPayload(envelope);
    if (data)
        strict::requireObject(*data, "payload");
    return data;
}

// The "list" array of an object payload; none when the payload or the list is absent.
inline const nlohmann::json *payloadList(const APIEnvelope<nlohmann::json> &envelope)
{
    const nlohmann::json *data = objectPayload(envelope);
    return data ? array(*data, "list") : nullptr;
}

// An avatar address as the service writes it: "http://" becomes "https://"; with
// `protocolRelative`, "//host/..." gets "https:" in front. Empty or unparsable text: none.
inline std::optional<QUrl> avatarAddress(QString text, bool protocolRelative)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QStringLiteral("http://")))
        text = QStringLiteral("https://") + text.mid(7);
    else if (protocolRelative && text.startsWith(QStringLiteral("//")))
        text.prepend(QStringLiteral("https:"));
    return strict::urlFromText(text);
}

// Runs a record's decoding; a shape it refuses becomes APIError::decoding with the reason.
template<typename F>
auto decoded(F &&decode) -> decltype(decode())
{
    try {
        return decode();
    } catch (const JsonDecodingError &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    } catch (const nlohmann::json::exception &e) {
        throw APIError::decoding(QString::fromUtf8(e.what()));
    }
}

// The payload's reading for an answer that must have succeeded: a refusal throws its APIError
// first (whatever its payload holds), then the reading runs as decoded() does.
template<typename F>
auto succeeded(const APIEnvelope<nlohmann::json> &envelope, F &&decode) -> decltype(decode())
{
    envelope.ensureSuccess();
    return decoded(std::forward<F>(decode));
}

} // namespace czk::sharewire
