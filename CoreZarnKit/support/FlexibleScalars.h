#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace czk {

// Lenient scalar members of the service's JSON. The same member arrives as a number in one
// answer and as a string in another; each wrapper takes what it can use and reads anything
// else as zero, false or the empty text. Decoding never fails because of the value.

// Counts, sizes, Unix times, 0/1 flags, codes. Out-of-range, infinite and NaN numbers read as 0.
struct FlexibleInt {
    qint64 value = 0;
    static FlexibleInt decode(const nlohmann::json &json);
};

// Texts that may arrive as numbers.
struct FlexibleString {
    QString value;
    static FlexibleString decode(const nlohmann::json &json);
};

// Identifiers that may arrive as numbers (never from a number with a fraction).
struct FlexibleID {
    QString value;
    static FlexibleID decode(const nlohmann::json &json);
};

// Amounts and other numbers that may arrive as strings.
struct FlexibleDouble {
    double value = 0;
    static FlexibleDouble decode(const nlohmann::json &json);
};

// Flags that may arrive as booleans, numbers or strings.
struct FlexibleBool {
    bool value = false;
    static FlexibleBool decode(const nlohmann::json &json);
};

void from_json(const nlohmann::json &json, FlexibleInt &out);
void from_json(const nlohmann::json &json, FlexibleString &out);
void from_json(const nlohmann::json &json, FlexibleID &out);
void from_json(const nlohmann::json &json, FlexibleDouble &out);
void from_json(const nlohmann::json &json, FlexibleBool &out);

// The integer reading: a JSON number that is a whole number within the signed 64-bit range.
std::optional<qint64> jsonWholeNumber(const nlohmann::json &json);
// A text that is one whole C-locale floating-point number (as strtod reads it, hexadecimal,
// infinity and NaN included), with nothing left over and no leading blank.
std::optional<double> readTextAsNumber(std::string_view text);
// A double truncated toward zero when finite and within [-2^63, 2^63).
std::optional<qint64> truncatedToInt64(double value);

// A member that may be absent: missing or null gives nothing, anything else decodes.
template<typename Wrapper>
std::optional<Wrapper> decodeOptionalMember(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return Wrapper::decode(*it);
}

// A member's value as it stands, null included; nothing when it is missing or `object` is
// not an object.
const nlohmann::json *findMember(const nlohmann::json &object, const char *key);

// A member's text when it is a string; nothing for any other value, null, or a missing member.
std::optional<QString> lenientString(const nlohmann::json &object, const char *key);

} // namespace czk
