#include "CoreZarnKit/fileops/PhotoExifInfo.h"

#include "CoreZarnKit/files/FlexibleScalars.h"
#include "CoreZarnKit/files/StrictJson.h"

namespace czk {

PhotoExifInfo PhotoExifInfo::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "photo exif");
    PhotoExifInfo info;
    auto find = [&](const char *key) -> const nlohmann::json * {
        auto it = value.find(key);
        return it == value.end() ? nullptr : &*it;
    };
    if (const auto *w = find("w"))
        info.width = FlexibleInt::decode(*w).value;
    if (const auto *h = find("h"))
        info.height = FlexibleInt::decode(*h).value;
    if (const auto *location = find("location"); location && location->is_string())
        info.location = strict::toQString(*location);
    if (const auto *tag = find("tag"); tag && tag->is_string())
        info.tag = strict::toQString(*tag);
    if (const auto *e = find("e"); e && e->is_object()) {
        for (auto it = e->begin(); it != e->end(); ++it)
            info.exif.insert(QString::fromStdString(it.key()), FlexibleID::decode(it.value()).value);
    }
    return info;
}

void from_json(const nlohmann::json &value, PhotoExifInfo &out)
{
    out = PhotoExifInfo::decode(value);
}

} // namespace czk
