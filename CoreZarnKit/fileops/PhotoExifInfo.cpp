#include "CoreZarnKit/fileops/PhotoExifInfo.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

PhotoExifInfo PhotoExifInfo::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "photo exif");
    PhotoExifInfo info;
    if (const auto *w = findMember(value, "w"))
        info.width = FlexibleInt::decode(*w).value;
    if (const auto *h = findMember(value, "h"))
        info.height = FlexibleInt::decode(*h).value;
    info.location = lenientString(value, "location");
    info.tag = lenientString(value, "tag");
    if (const auto *e = findMember(value, "e"); e && e->is_object()) {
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
