#pragma once

#include <QString>

#include <optional>

namespace czk {

// A sort order of a listing: a field with its wire value and a direction.
struct FileSort {
    enum class Field { name, size, createTime, updateTime, openTime, starTime };
    // The text listing requests send and listing answers report ("file_name", "file_size",
    // "user_ptime", "user_utime", "user_otime", "star_time").
    static QString toRaw(Field field);
    // Exact, case-sensitive match with the six wire values.
    static std::optional<Field> fieldFromRaw(const QString &raw);

    Field field = Field::name;
    bool ascending = true;

    bool operator==(const FileSort &) const = default;
};

} // namespace czk
