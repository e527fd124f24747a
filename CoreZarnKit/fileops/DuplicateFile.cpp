#include "CoreZarnKit/fileops/DuplicateFile.h"

#include "CoreZarnKit/fileops/NumericText.h"
#include "CoreZarnKit/files/FlexibleScalars.h"
#include "CoreZarnKit/files/StrictJson.h"

namespace czk {

namespace {

const nlohmann::json *member(const nlohmann::json &object, const char *key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString stringOrEmpty(const nlohmann::json &object, const char *key)
{
    const auto *value = member(object, key);
    return value && value->is_string() ? strict::toQString(*value) : QString();
}

} // namespace

DuplicateFile DuplicateFile::decode(const nlohmann::json &value)
{
    strict::requireObject(value, "duplicate");
    DuplicateFile copy;
    if (const auto *fid = member(value, "fid"))
        copy.id = FlexibleString::decode(*fid).value;
    copy.sha1 = stringOrEmpty(value, "sha1");
    copy.pickCode = stringOrEmpty(value, "pc");
    copy.name = stringOrEmpty(value, "fn");
    copy.icon = stringOrEmpty(value, "ico");
    if (const auto *te = member(value, "te"))
        copy.uploadTime = dateFromUnixSecondsText(FlexibleString::decode(*te).value);
    if (const auto *fs = member(value, "fs"))
        copy.size = parseNumericText(FlexibleString::decode(*fs).value).value_or(0);
    if (const auto *c = member(value, "c"))
        copy.status = FlexibleInt::decode(*c).value;
    // "paths": the holding folder, its two members read strictly among themselves.
    if (const auto *paths = member(value, "paths"); paths && paths->is_object()) {
        try {
            std::optional<QString> parentId;
            if (const auto *fid = strict::optionalMember(*paths, "file_id"))
                parentId = FlexibleString::decode(*fid).value;
            const auto parentName = strict::optionalString(*paths, "file_name");
            copy.parentId = parentId.value_or(QStringLiteral("0"));
            copy.parentName = parentName.value_or(QString());
        } catch (const JsonDecodingError &) {
            copy.parentId = QStringLiteral("0");
            copy.parentName.clear();
        }
    }
    return copy;
}

void from_json(const nlohmann::json &value, DuplicateFile &out)
{
    out = DuplicateFile::decode(value);
}

} // namespace czk
