#pragma once

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/JsonQt.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace czk {

// The payload of calls whose answer carries nothing the caller needs: decodes from any
// JSON value and reads nothing of it.
struct EmptyData {
    bool operator==(const EmptyData &) const = default;
};
inline void from_json(const nlohmann::json &, EmptyData &) {}

// An answer body that is not a JSON object (the only way envelope decoding fails).
class EnvelopeDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
struct EnvelopeFields {
    bool state = false;
    qint64 code = 0;
    QString message;
};
// Parses the body and reads the envelope's own members; throws EnvelopeDecodingError.
nlohmann::json parseEnvelopeObject(const QByteArray &body);
EnvelopeFields readEnvelopeFields(const nlohmann::json &object);
// A payload that says "nothing" the way the service writes it for any type: an empty array,
// object or string, or false.
bool isEmptyPayload(const nlohmann::json &value);
} // namespace detail

// For answers read without an envelope: an object that carries a "state" member reading false
// is the service's refusal. Throws APIError (notLoggedIn for code 990009, else server with the
// answer's code and message); anything else passes.
void ensureNotRefused(const nlohmann::json &answer);

// The service's answer envelope around a payload of type T, decoded leniently: the success
// flag, the business code and message under the several names the service uses, and the
// payload under "data" (absent when missing, null, or not decodable as T).
template<typename T>
struct APIEnvelope {
    bool state = false;
    qint64 code = 0;
    QString message;
    std::optional<T> data;
    // Why a "data" member that carries something did not decode as T (data is then absent).
    std::optional<QString> dataError;

    // Throws EnvelopeDecodingError when the body is not JSON or its top level not an object.
    static APIEnvelope decode(const QByteArray &body)
    {
        const nlohmann::json object = detail::parseEnvelopeObject(body);
        const detail::EnvelopeFields fields = detail::readEnvelopeFields(object);
        APIEnvelope envelope;
        envelope.state = fields.state;
        envelope.code = fields.code;
        envelope.message = fields.message;
        auto it = object.find("data");
        if (it != object.end() && !it->is_null()) {
            try {
                envelope.data.emplace(it->template get<T>());
            } catch (const std::exception &e) {
                envelope.data.reset();
                if (!detail::isEmptyPayload(*it))
                    envelope.dataError = QString::fromUtf8(e.what());
            }
        }
        return envelope;
    }

    // The payload; throws APIError (decoding "响应缺少 data 字段" when successful but without
    // payload, notLoggedIn for code 990009, else server).
    T unwrap() const
    {
        if (state) {
            if (!data)
                throw APIError::decoding(QStringLiteral("响应缺少 data 字段"));
            return *data;
        }
        throw failure();
    }

    void ensureSuccess() const
    {
        if (!state)
            throw failure();
    }

private:
    APIError failure() const { return APIError::businessFailure(code, message); }
};

} // namespace czk
