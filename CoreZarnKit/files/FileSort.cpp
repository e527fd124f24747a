/*
 * Translates sort fields to and from their wire texts with one table searched in either direction,
 * so the two methods cannot disagree.
 */
#include "CoreZarnKit/files/FileSort.h"

#include <array>
#include <utility>

namespace czk {

namespace {
// A new Field needs a row here and a larger array size; without the row, toRaw() gives an empty
// string and fieldFromRaw() never returns it.
constexpr std::array<std::pair<FileSort::Field, const char *>, 6> kWireValues{{
    {FileSort::Field::name, "file_name"},
    {FileSort::Field::size, "file_size"},
    {FileSort::Field::createTime, "user_ptime"},
    {FileSort::Field::updateTime, "user_utime"},
    {FileSort::Field::openTime, "user_otime"},
    {FileSort::Field::starTime, "star_time"},
}};
} // namespace

QString FileSort::toRaw(Field field)
{
    for (const auto &[f, raw] : kWireValues) {
        if (f == field)
            return QString::fromLatin1(raw);
    }
    return {};
}

std::optional<FileSort::Field> FileSort::fieldFromRaw(const QString &raw)
{
    for (const auto &[f, text] : kWireValues) {
        if (raw == QLatin1String(text))
            return f;
    }
    return std::nullopt;
}

} // namespace czk
