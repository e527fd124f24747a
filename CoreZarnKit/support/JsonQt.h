#pragma once

// nlohmann::json conversions for the Qt types the kit's records hold: QString (a JSON string
// read as UTF-8), QStringList (an array of strings). Reading anything else throws, which the
// lenient decoders of the records catch where the service's answers call for it.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace nlohmann {

template<>
struct adl_serializer<QString> {
    static void to_json(json &j, const QString &value) { j = value.toStdString(); }
    static void from_json(const json &j, QString &value)
    {
        value = QString::fromStdString(j.get_ref<const std::string &>());
    }
};

template<>
struct adl_serializer<QStringList> {
    static void to_json(json &j, const QStringList &value)
    {
        j = json::array();
        for (const auto &s : value)
            j.push_back(s.toStdString());
    }
    static void from_json(const json &j, QStringList &value)
    {
        value.clear();
        for (const auto &element : j)
            value << QString::fromStdString(element.get_ref<const std::string &>());
        if (!j.is_array())
            throw json::type_error::create(302, "type must be array", &j);
    }
};

} // namespace nlohmann

namespace czk {

// The member as text when it is a JSON string, else nothing.
inline std::optional<QString> jsonString(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string &>());
}

} // namespace czk
