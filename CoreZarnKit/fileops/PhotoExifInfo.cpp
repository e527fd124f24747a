/*
 * Reads a photo's EXIF summary from JSON and answers questions about it from the tag map. Decoding
 * stores tags as text without judging them; the getters look them up and interpret them on each
 * call, so a changed map shows at once. The shown sides rest on the orientation, which comes from
 * that same map.
 */
#include "CoreZarnKit/fileops/PhotoExifInfo.h"

#include "CoreZarnKit/support/FlexibleScalars.h"
#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

namespace {

// The first non-empty value among the keys, in their order. The service names a tag by its
// group ("Image.", "Photo.") and, for some photos, by the tag alone.
std::optional<QString> firstValue(const QMap<QString, QString> &exif, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        // A missing key gives an empty string, so an absent tag and a blank one both move on to
        // the next key.
        const QString value = exif.value(QString::fromLatin1(key)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

bool turnsAQuarter(const std::optional<int> &orientation)
{
    return orientation && *orientation >= 5;
}

} // namespace

std::optional<int> PhotoExifInfo::orientation() const
{
    const auto value = firstValue(exif, {"Image.Orientation", "Orientation"});
    if (!value)
        return std::nullopt;
    bool ok = false;
    const int number = value->toInt(&ok);
    // Text that is no number fails in toInt, while 0 or 9 parses but lies out of range; both read
    // as no orientation.
    if (!ok || number < 1 || number > 8)
        return std::nullopt;
    return number;
}

qint64 PhotoExifInfo::shownWidth() const
{
    // Stored as 4000 by 3000 with orientation 6, a picture is shown 3000 wide and 4000 high.
    return turnsAQuarter(orientation()) ? height : width;
}

qint64 PhotoExifInfo::shownHeight() const
{
    return turnsAQuarter(orientation()) ? width : height;
}

std::optional<QString> PhotoExifInfo::takenTime() const
{
    return firstValue(exif, {"Photo.DateTimeOriginal", "DateTimeOriginal", "Image.DateTimeOriginal"});
}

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
    // An "e" that is not an object leaves the map empty, and the other members are kept.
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
