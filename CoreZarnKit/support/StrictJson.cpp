/*
 * Checks parsed JSON against the shape a reader expects and converts its values to Qt types. The
 * member reads go through optionalMember, which treats a missing member and null alike; the
 * required forms then turn that absence into an error. Parse and shape errors leave as
 * JsonDecodingError, while the helpers that make dates and URLs give nothing for bad input.
 */
#include "CoreZarnKit/support/StrictJson.h"

#include "CoreZarnKit/support/FlexibleScalars.h"

#include <cmath>

namespace czk::strict {

namespace {

// Never returns, which callers rely on: they dereference their value right after the check.
[[noreturn]] void typeMismatch(const char *key, const char *expected)
{
    throw JsonDecodingError(std::string("member \"") + key + "\" is not " + expected);
}

} // namespace

std::optional<QDateTime> dateFromUnixSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    // Rounded, not cut: 0.0016 seconds becomes 2 milliseconds. A huge finite number may turn
    // infinite here; the range test below refuses that too, before the cast to qint64 would be
    // undefined.
    const double millis = std::round(seconds * 1000.0);
    // QDateTime keeps milliseconds in a qint64; stay well inside it.
    if (!(millis > -9.0e18 && millis < 9.0e18))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(millis), Qt::UTC);
}

double referenceSeconds(const QDateTime &date)
{
    // For 2001-01-02 00:00 UTC this is 978393600 - 978307200 = 86400.
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
}

std::optional<QDateTime> dateFromReferenceSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    return dateFromUnixSeconds(seconds + kReferenceDateOffset);
}

std::optional<QUrl> urlFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode refuses malformed text that the default tolerant mode would try to mend.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

nlohmann::json parseBody(const QByteArray &body)
{
    try {
        return nlohmann::json::parse(body.constData(), body.constData() + body.size());
    } catch (const nlohmann::json::exception &e) {
        throw JsonDecodingError(e.what());
    }
}

void requireObject(const nlohmann::json &value, const char *what)
{
    if (!value.is_object())
        throw JsonDecodingError(std::string(what) + " is not a JSON object");
}

const nlohmann::json *optionalMember(const nlohmann::json &object, const char *key)
{
    requireObject(object, "record");
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    // Points into `object`, so the result is usable only while that object lives unchanged; the
    // reference from requiredArray is bound in the same way.
    return &*it;
}

std::optional<QString> optionalString(const nlohmann::json &object, const char *key)
{
    const auto *value = optionalMember(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        typeMismatch(key, "a string");
    return toQString(*value);
}

std::optional<bool> optionalBool(const nlohmann::json &object, const char *key)
{
    const auto *value = optionalMember(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        typeMismatch(key, "a boolean");
    return value->get<bool>();
}

std::optional<qint64> optionalInteger(const nlohmann::json &object, const char *key)
{
    const auto *value = optionalMember(object, key);
    if (!value)
        return std::nullopt;
    auto whole = jsonWholeNumber(*value);
    if (!whole)
        typeMismatch(key, "an integer");
    return whole;
}

std::optional<double> optionalNumber(const nlohmann::json &object, const char *key)
{
    const auto *value = optionalMember(object, key);
    if (!value)
        return std::nullopt;
    // Integers pass as well: a member 3 reads as 3.0.
    if (!value->is_number())
        typeMismatch(key, "a number");
    return value->get<double>();
}

QString requiredString(const nlohmann::json &object, const char *key)
{
    auto value = optionalString(object, key);
    // A value of the wrong type has already thrown in optionalString, so nothing here means
    // missing or null.
    if (!value)
        typeMismatch(key, "present");
    return *value;
}

bool requiredBool(const nlohmann::json &object, const char *key)
{
    auto value = optionalBool(object, key);
    if (!value)
        typeMismatch(key, "present");
    return *value;
}

qint64 requiredInteger(const nlohmann::json &object, const char *key)
{
    auto value = optionalInteger(object, key);
    if (!value)
        typeMismatch(key, "present");
    return *value;
}

const nlohmann::json &requiredArray(const nlohmann::json &object, const char *key)
{
    const auto *value = optionalMember(object, key);
    if (!value)
        typeMismatch(key, "present");
    if (!value->is_array())
        typeMismatch(key, "an array");
    return *value;
}

} // namespace czk::strict
