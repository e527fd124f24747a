/*
 * Reads loosely typed JSON scalars by trying one reading after another until one fits, ending in
 * zero, false or an empty text. Numbers go through jsonWholeNumber first where integers matter,
 * because it keeps all 64 bits; jsonNumber passes through a double and may round. Texts become
 * numbers in readTextAsNumber, and truncatedToInt64 guards the conversions from double to integer.
 * The from_json overloads at the end hook the wrappers into nlohmann::json.
 */
#include "CoreZarnKit/support/FlexibleScalars.h"

#include "CoreZarnKit/support/JsonQt.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace czk {

namespace {

// Built once and kept for the life of the process. Parsing with it keeps '.' as the decimal point
// whatever locale the program has set.
locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// strtod skips leading white space by itself, so " 5" would pass as 5 without this test.
bool isLeadingBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\0';
}

std::optional<double> jsonNumber(const nlohmann::json &json)
{
    // is_number_integer is also true for unsigned values, so they are excluded here and read as
    // quint64 below.
    if (json.is_number_integer() && !json.is_number_unsigned())
        return static_cast<double>(json.get<qint64>());
    if (json.is_number_unsigned())
        return static_cast<double>(json.get<quint64>());
    if (json.is_number_float())
        return json.get<double>();
    return std::nullopt;
}

} // namespace

std::optional<qint64> truncatedToInt64(double value)
{
    // NaN compares false with both bounds below and would reach the cast, which is undefined for
    // it.
    if (!std::isfinite(value))
        return std::nullopt;
    const double truncated = std::trunc(value);
    // [-2^63, 2^63): both bounds are exact doubles.
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(truncated);
}

std::optional<qint64> jsonWholeNumber(const nlohmann::json &json)
{
    // Unsigned comes first because is_number_integer accepts it too, and reading 2^63 as qint64
    // would turn it negative.
    if (json.is_number_unsigned()) {
        const auto v = json.get<quint64>();
        if (v > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(v);
    }
    if (json.is_number_integer())
        return json.get<qint64>();
    if (json.is_number_float()) {
        const double d = json.get<double>();
        // 3.0 passes and 3.5 does not. NaN differs from itself and stops here; infinity equals its
        // own truncation and is turned away by truncatedToInt64.
        if (std::trunc(d) != d)
            return std::nullopt;
        return truncatedToInt64(d);
    }
    return std::nullopt;
}

std::optional<double> readTextAsNumber(std::string_view text)
{
    if (text.empty() || isLeadingBlank(text.front()))
        return std::nullopt;
    // strtod_l needs a terminating NUL, which a string_view does not promise.
    const std::string copy(text);
    char *end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    // The whole text must be consumed: "12abc" stops after 2 of 5 characters and gives nothing. An
    // embedded NUL also ends the parse early.
    if (end == copy.c_str() || end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

FlexibleInt FlexibleInt::decode(const nlohmann::json &json)
{
    // Integers must not go through the double first: 9007199254740993 (2^53 + 1) would come out
    // one lower.
    if (auto whole = jsonWholeNumber(json))
        return {*whole};
    // Reached by fractions and by numbers outside the signed range: 12.9 gives 12, 1e30 gives 0.
    if (auto number = jsonNumber(json))
        return {truncatedToInt64(*number).value_or(0)};
    if (json.is_string()) {
        if (auto number = readTextAsNumber(json.get_ref<const std::string &>()))
            return {truncatedToInt64(*number).value_or(0)};
    }
    return {0};
}

FlexibleString FlexibleString::decode(const nlohmann::json &json)
{
    if (json.is_string())
        return {QString::fromStdString(json.get_ref<const std::string &>())};
    if (auto whole = jsonWholeNumber(json))
        return {QString::number(*whole)};
    if (auto number = jsonNumber(json)) {
        if (!std::isfinite(*number))
            return {};
        const double truncated = std::trunc(*number);
        // Printing through the integer turns -0.5 into "0" rather than "-0". Values beyond 64
        // bits, such as 1e20, are printed from the double without an exponent.
        if (auto exact = truncatedToInt64(truncated))
            return {QString::number(*exact)};
        return {QString::number(truncated, 'f', 0)};
    }
    return {};
}

// There is no fallback to a truncated double: 42.0 gives "42", but 7.5 gives the empty text
// instead of passing for 7.
FlexibleID FlexibleID::decode(const nlohmann::json &json)
{
    if (json.is_string())
        return {QString::fromStdString(json.get_ref<const std::string &>())};
    if (auto whole = jsonWholeNumber(json))
        return {QString::number(*whole)};
    return {};
}

FlexibleDouble FlexibleDouble::decode(const nlohmann::json &json)
{
    if (auto number = jsonNumber(json))
        return {*number};
    if (json.is_string())
        return {readTextAsNumber(json.get_ref<const std::string &>()).value_or(0.0)};
    return {0.0};
}

FlexibleBool FlexibleBool::decode(const nlohmann::json &json)
{
    if (json.is_boolean())
        return {json.get<bool>()};
    // Any nonzero whole number is true, so 2 is true while the text "2" is false. A fraction such
    // as 0.5 has no whole reading and ends up false.
    if (auto whole = jsonWholeNumber(json))
        return {*whole != 0};
    if (json.is_string()) {
        const QString text = QString::fromStdString(json.get_ref<const std::string &>());
        return {text == QLatin1String("1") || text.toLower() == QLatin1String("true")};
    }
    return {false};
}

// The pointer refers into `object`, so it is good only while that value lives and is not changed.
const nlohmann::json *findMember(const nlohmann::json &object, const char *key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> lenientString(const nlohmann::json &object, const char *key)
{
    return jsonString(object, key);
}

void from_json(const nlohmann::json &json, FlexibleInt &out) { out = FlexibleInt::decode(json); }
void from_json(const nlohmann::json &json, FlexibleString &out) { out = FlexibleString::decode(json); }
void from_json(const nlohmann::json &json, FlexibleID &out) { out = FlexibleID::decode(json); }
void from_json(const nlohmann::json &json, FlexibleDouble &out) { out = FlexibleDouble::decode(json); }
void from_json(const nlohmann::json &json, FlexibleBool &out) { out = FlexibleBool::decode(json); }

} // namespace czk
