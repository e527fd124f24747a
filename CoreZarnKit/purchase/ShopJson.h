#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

// Members of the shop's typed answers (catalog, coupon list), read strictly: a text member
// must be a string, and a document of another shape fails as a whole.
namespace czk::shopjson {

class ShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The member, or none when it is missing or null.
inline const nlohmann::json *present(const nlohmann::json &object, const char *key)
{
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

inline void requireObject(const nlohmann::json &value, const std::string &what)
{
    if (!value.is_object())
        throw ShapeError(what + " is not an object");
}

// A text member: none when absent, its text when a string; anything else throws ShapeError.
inline std::optional<QString> text(const nlohmann::json &object, const char *key)
{
    const auto *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw ShapeError(std::string("\"") + key + "\" is not a string");
    return QString::fromStdString(v->get_ref<const std::string &>());
}

// A member read by one of the lenient wrappers (FlexibleInt, FlexibleString, ...); none when absent.
template<typename Wrapper>
auto flexible(const nlohmann::json &object, const char *key)
{
    using Value = decltype(Wrapper{}.value);
    const auto *v = present(object, key);
    return v ? std::optional<Value>(Wrapper::decode(*v).value) : std::optional<Value>();
}

} // namespace czk::shopjson
