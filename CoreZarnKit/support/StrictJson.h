#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace czk {

// A JSON document, or one of its values, that does not have the shape a record requires.
// The records of the file model throw it from their strict readers; what holds the record
// decides whether that fails the whole answer or only leaves a payload out.
class JsonDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace strict {

// Seconds between 1970-01-01 and 2001-01-01 (the reference date of stored times).
inline constexpr double kReferenceDateOffset = 978307200.0;

// An instant from seconds after 1970-01-01 00:00:00 UTC, with fraction (kept to the
// millisecond); nothing when the number is not finite or out of range.
std::optional<QDateTime> dateFromUnixSeconds(double seconds);
// The stored form of an instant: seconds after 2001-01-01 00:00:00 UTC, with fraction.
double referenceSeconds(const QDateTime &date);
std::optional<QDateTime> dateFromReferenceSeconds(double seconds);

// An absolute address made from a text; nothing when the text is not a valid URL.
std::optional<QUrl> urlFromText(const QString &text);

// Strict member reads. A missing member or null gives nothing; a present value of another
// JSON type throws JsonDecodingError. An "integer" is a whole JSON number within the signed
// 64-bit range. `object` must be a JSON object (throws otherwise).
std::optional<QString> optionalString(const nlohmann::json &object, const char *key);
std::optional<bool> optionalBool(const nlohmann::json &object, const char *key);
std::optional<qint64> optionalInteger(const nlohmann::json &object, const char *key);
std::optional<double> optionalNumber(const nlohmann::json &object, const char *key);
// The member's value when present and not null (any type), else nothing.
const nlohmann::json *optionalMember(const nlohmann::json &object, const char *key);

// An array member whose elements each decode with Record::decode(element); nothing when
// missing or null. Throws JsonDecodingError when the member is not an array, and lets an
// element's own decoding error through.
template<typename Record>
std::optional<QList<Record>> optionalArray(const nlohmann::json &object, const char *key)
{
    const auto *value = optionalMember(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_array())
        throw JsonDecodingError(std::string("member \"") + key + "\" is not an array");
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(value->size()));
    for (const auto &element : *value)
        records.append(Record::decode(element));
    return records;
}

// Required forms: a missing member or null throws as well.
QString requiredString(const nlohmann::json &object, const char *key);
bool requiredBool(const nlohmann::json &object, const char *key);
qint64 requiredInteger(const nlohmann::json &object, const char *key);
const nlohmann::json &requiredArray(const nlohmann::json &object, const char *key);

void requireObject(const nlohmann::json &value, const char *what);

// The JSON document of an answer body; throws JsonDecodingError when it does not parse.
nlohmann::json parseBody(const QByteArray &body);

inline QString toQString(const nlohmann::json &string) { return QString::fromStdString(string.get_ref<const std::string &>()); }
inline std::string toStd(const QString &text) { return text.toStdString(); }

} // namespace strict
} // namespace czk
