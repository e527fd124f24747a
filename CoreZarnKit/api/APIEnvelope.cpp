#include "CoreZarnKit/api/APIEnvelope.h"

namespace czk::detail {

nlohmann::json parseEnvelopeObject(const QByteArray &body)
{
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception &e) {
        // Parse errors, and numbers out of range (a literal such as 1e400).
        throw EnvelopeDecodingError(e.what());
    }
    if (!object.is_object())
        throw EnvelopeDecodingError(std::string("the answer is not a JSON object but ") + object.type_name());
    return object;
}

EnvelopeFields readEnvelopeFields(const nlohmann::json &object)
{
    EnvelopeFields fields;
    if (auto it = object.find("state"); it != object.end()) {
        if (it->is_boolean())
            fields.state = it->get<bool>();
        else if (auto whole = jsonWholeNumber(*it))
            fields.state = *whole != 0;
    }
    for (const char *key : {"code", "errno", "errNo", "errcode", "errCode", "err_code"}) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null())
            continue;
        const qint64 value = FlexibleInt::decode(*it).value;
        if (value != 0) {
            fields.code = value;
            break;
        }
    }
    for (const char *key : {"message", "error", "error_msg", "msg"}) {
        if (auto text = jsonString(object, key); text && !text->isEmpty()) {
            fields.message = *text;
            break;
        }
    }
    return fields;
}

bool isEmptyPayload(const nlohmann::json &value)
{
    return ((value.is_array() || value.is_object()) && value.empty())
        || (value.is_string() && value.get_ref<const std::string &>().empty())
        || (value.is_boolean() && !value.get<bool>());
}

} // namespace czk::detail

namespace czk {

void ensureNotRefused(const nlohmann::json &answer)
{
    if (!answer.is_object() || !answer.contains("state"))
        return;
    const detail::EnvelopeFields fields = detail::readEnvelopeFields(answer);
    if (!fields.state)
        throw APIError::businessFailure(fields.code, fields.message);
}

} // namespace czk
